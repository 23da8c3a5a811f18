// SPDX-License-Identifier: MIT
#include "SettingsViewModel.h"

#include "DesktopUtils.h"
#include "FileUtils.h"
#include "ImageUtils.h"
#include "Log.h"
#include "SettingsChanges.h"
#include "SystemUtils.h"
#include "UiThread.h"
#include "WallpaperPath.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

namespace Chimora {
namespace {

// One set of hooks for the whole program, made empty on first use; the one-argument constructor
// copies it, so InstallHooks only reaches models made after the call.
SettingsViewModel::Hooks& InstalledHooks()
{
    static SettingsViewModel::Hooks hooks;
    return hooks;
}

// An absent text and an empty one both count as none, so an empty override falls through to the
// next source of colour.
bool HasText(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// An invalid QColor, which the picker property uses for no colour, becomes no colour, the reverse
// of CurrentAccentColor; the channels of a valid colour lie in 0..255, so each fits a uint8_t.
std::optional<Color> ToColor(const QColor& value)
{
    if (!value.isValid())
        return std::nullopt;
    const QColor rgb = value.toRgb();
    return Color{static_cast<uint8_t>(rgb.alpha()), static_cast<uint8_t>(rgb.red()), static_cast<uint8_t>(rgb.green()),
                 static_cast<uint8_t>(rgb.blue())};
}

// Always a value: an empty theme name is written as an empty text rather than as an absent one,
// and both read back as an empty CurrentAppTheme.
std::optional<std::string> ToText(const QString& value)
{
    return value.toStdString();
}

} // namespace

void SettingsViewModel::InstallHooks(Hooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

SettingsViewModel::SettingsViewModel(QObject* parent) : SettingsViewModel(InstalledHooks(), parent) {}

SettingsViewModel::SettingsViewModel(Hooks hooks, QObject* parent) : ViewModelBase(parent), _hooks(std::move(hooks))
{
    _appThemes = {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")};
    // Taken over as they are: making the page changes nothing, so no hook runs and nothing is written.
    const BaseSettings settings = FileUtils::ReadSettings();
    _currentAppTheme = settings.SystemTheme ? QString::fromStdString(*settings.SystemTheme) : QString();
    _includeSystemSounds = settings.IncludeSystemSounds;
    _hideWhenMinimized = settings.HideWhenMinimized;
    _launchStartup = settings.LaunchStartup;
    _preventSleep = settings.PreventSleep;
    _twentyFourHourClock = settings.TwentyFourHourClock;
    _startMinimized = settings.StartMinimized;
    _enableTransparency = settings.EnableTransparency;
    _useManualBlur = settings.UseManualBlur;
    _keepRunningWhenClosed = settings.KeepRunningWhenClosed;
    _supportsTransparency = true;
    // Resolved the same way as on each later change of the file, so the first value and the
    // followed ones agree.
    _currentAccentColor = GetAccentColor(settings);
    // Read once here from the desktop; the property is CONSTANT, so the page never sees it change.
    _isManualBlurCapable = SystemUtils::IsSupportedDesktop();
    // Following is connected before the refresh, so a notice the refresh raises already reaches
    // this model's UnreadableCopyChanged; with no changes object the page neither follows the file
    // nor shows the notice.
    if (_hooks.changes) {
        connect(_hooks.changes, &SettingsChanges::Changed, this, &SettingsViewModel::Follow);
        connect(_hooks.changes, &SettingsChanges::UnreadableCopyChanged, this,
                &SettingsViewModel::UnreadableCopyChanged);
        // A file found damaged before the page was first shown.
        _hooks.changes->RefreshUnreadableCopy();
    }
}

void SettingsViewModel::Follow(const BaseSettings& settings)
{
    // Assigns and notifies only when the value differs, and runs no write hook, so following the
    // file never writes it back; a file whose PreventSleep did not change emits nothing for it.
    const auto show = [this](auto& field, auto value, void (SettingsViewModel::*changed)()) {
        if (field == value)
            return;
        field = std::move(value);
        emit(this->*changed)();
    };
    show(_currentAppTheme, settings.SystemTheme ? QString::fromStdString(*settings.SystemTheme) : QString(),
         &SettingsViewModel::CurrentAppThemeChanged);
    show(_enableTransparency, settings.EnableTransparency, &SettingsViewModel::EnableTransparencyChanged);
    show(_useManualBlur, settings.UseManualBlur, &SettingsViewModel::UseManualBlurChanged);
    show(_twentyFourHourClock, settings.TwentyFourHourClock, &SettingsViewModel::TwentyFourHourClockChanged);
    show(_hideWhenMinimized, settings.HideWhenMinimized, &SettingsViewModel::HideWhenMinimizedChanged);
    show(_startMinimized, settings.StartMinimized, &SettingsViewModel::StartMinimizedChanged);
    show(_launchStartup, settings.LaunchStartup, &SettingsViewModel::LaunchStartupChanged);
    show(_preventSleep, settings.PreventSleep, &SettingsViewModel::PreventSleepChanged);
    show(_includeSystemSounds, settings.IncludeSystemSounds, &SettingsViewModel::IncludeSystemSoundsChanged);
    show(_keepRunningWhenClosed, settings.KeepRunningWhenClosed, &SettingsViewModel::KeepRunningWhenClosedChanged);
    // The picker keeps the colour as the user picked it while it is the one stored (which drops the alpha).
    const auto accent = GetAccentColor(settings);
    // For example, red at half alpha in the picker and the opaque red read back from the file give
    // the same hex text, so nothing is assigned or emitted.
    if (ImageUtils::ToHex(accent) != ImageUtils::ToHex(_currentAccentColor))
        show(_currentAccentColor, accent, &SettingsViewModel::CurrentAccentColorChanged);
}

std::optional<Color> SettingsViewModel::GetAccentColor(const BaseSettings& settings) const
{
    // Sources are tried in this order: the override, then AccentColor, then the desktop hook; the
    // first that has text or a hook wins, and with none of them the result is no colour.
    if (HasText(settings.AccentColorOverride))
        return ImageUtils::FromHex(settings.AccentColorOverride);
    if (HasText(settings.AccentColor))
        return ImageUtils::FromHex(settings.AccentColor);
    if (_hooks.platformAccentColor)
        return _hooks.platformAccentColor();
    return std::nullopt;
}

QString SettingsViewModel::VersionText() const
{
    const auto version = SystemUtils::GetApplicationVersion();
    return version ? QStringLiteral("Version ") + QString::fromStdString(*version) : QStringLiteral("Dev Build");
}

void SettingsViewModel::Post(std::function<void()> work)
{
    UiThread::Post(this, std::move(work));
}

void SettingsViewModel::SetCurrentAppTheme(const QString& value)
{
    // Every setter below has this form: SetProperty stores and notifies, and its last argument
    // writes the one matching field to settings.json through FileUtils::UpdateSettings.
    SetProperty(_currentAppTheme, value, "CurrentAppTheme", &SettingsViewModel::CurrentAppThemeChanged,
                [&] { OnCurrentAppThemeChanged(value); });
}

void SettingsViewModel::OnCurrentAppThemeChanged(const QString& value)
{
    // The theme follows the write, and the window's background follows the theme.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.SystemTheme = ToText(value); });
}

void SettingsViewModel::SetEnableTransparency(bool value)
{
    SetProperty(_enableTransparency, value, "EnableTransparency", &SettingsViewModel::EnableTransparencyChanged,
                [&] { OnEnableTransparencyChanged(value); });
}

void SettingsViewModel::OnEnableTransparencyChanged(bool value)
{
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.EnableTransparency = value; });
}

void SettingsViewModel::SetUseManualBlur(bool value)
{
    SetProperty(_useManualBlur, value, "UseManualBlur", &SettingsViewModel::UseManualBlurChanged,
                [&] { OnUseManualBlurChanged(value); });
}

void SettingsViewModel::OnUseManualBlurChanged(bool value)
{
    // On, the blurred wallpaper is prepared in the background; off, the picture goes.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.UseManualBlur = value; });
}

QColor SettingsViewModel::CurrentAccentColor() const
{
    // No colour reads as an invalid QColor, which the picker treats as none; QColor takes the
    // channels as red, green, blue, alpha.
    if (!_currentAccentColor)
        return QColor();
    const Color& c = *_currentAccentColor;
    return QColor(c.R, c.G, c.B, c.A);
}

void SettingsViewModel::SetCurrentAccentColor(const QColor& value)
{
    // Goes through ToColor, so an invalid colour from QML clears the accent just as the optional
    // overload does.
    SetCurrentAccentColor(ToColor(value));
}

void SettingsViewModel::SetCurrentAccentColor(const std::optional<Color>& value)
{
    SetProperty(_currentAccentColor, value, "CurrentAccentColor", &SettingsViewModel::CurrentAccentColorChanged,
                [&] { OnCurrentAccentColorChanged(value); });
}

void SettingsViewModel::OnCurrentAccentColorChanged(const std::optional<Color>& value)
{
    // Only DoResetAccentColor sets this flag, around its second call; it is cleared as it is used,
    // so at most one change is skipped.
    if (_suppressNextAccentChange) {
        _suppressNextAccentChange = false;
        return;
    }
    // A missing colour and one with alpha 0 both mean reset: the override is removed instead of
    // stored, so a fully transparent pick never becomes the accent.
    const bool reset = !value || value->A == 0;
    // The accent follows the write as it is stored, opaque, so it looks the same after the next start; after a
    // reset it is the wallpaper's colour, or the desktop's.
    FileUtils::UpdateSettings(
        [&](BaseSettings& s) { s.AccentColorOverride = reset ? std::nullopt : ImageUtils::ToHex(value); });
    Log::Debug("Resetting accent color override: {Reset}", reset);
}

void SettingsViewModel::OnResetAccentColor()
{
    Log::Debug("Resetting accent color");
    // Without a confirm hook, as where there is no window, the link does nothing. The reset is
    // posted rather than run inside the callback, so it happens after the dialog's handler; a
    // model destroyed meanwhile leaves self null and nothing is queued.
    if (_hooks.confirmResetAccent)
        // The dialog may outlive the page's model.
        _hooks.confirmResetAccent([self = QPointer(this)] {
            if (self)
                self->Post([model = self.data()] { model->DoResetAccentColor(); });
        });
}

void SettingsViewModel::DoResetAccentColor()
{
    // When a colour was shown, clearing it runs the write hook as a reset, which removes the
    // override from the file.
    SetCurrentAccentColor(std::optional<Color>());
    // The colour shown next is the one now in force, not a choice of the user's: it is not stored.
    _suppressNextAccentChange = true;
    // The override is cleared once more, and the record the write returns gives the colour in
    // force without it, such as the stored AccentColor or the desktop's.
    const BaseSettings settings =
        FileUtils::UpdateSettings([](BaseSettings& s) { s.AccentColorOverride = std::nullopt; });
    SetCurrentAccentColor(GetAccentColor(settings));
    // With no colour to show the hook did not run; the flag must not swallow the user's next pick.
    _suppressNextAccentChange = false;
}

void SettingsViewModel::SetTwentyFourHourClock(bool value)
{
    SetProperty(_twentyFourHourClock, value, "TwentyFourHourClock", &SettingsViewModel::TwentyFourHourClockChanged,
                [&] { OnTwentyFourHourClockChanged(value); });
}

void SettingsViewModel::OnTwentyFourHourClockChanged(bool value)
{
    // The store sets UseTwentyFourHourClock with the write; the cards' times follow the write.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.TwentyFourHourClock = value; });
}

void SettingsViewModel::SetHideWhenMinimized(bool value)
{
    SetProperty(_hideWhenMinimized, value, "HideWhenMinimized", &SettingsViewModel::HideWhenMinimizedChanged,
                [&] { OnHideWhenMinimizedChanged(value); });
}

void SettingsViewModel::OnHideWhenMinimizedChanged(bool value)
{
    // The window reads it at each minimize.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.HideWhenMinimized = value; });
}

void SettingsViewModel::SetStartMinimized(bool value)
{
    SetProperty(_startMinimized, value, "StartMinimized", &SettingsViewModel::StartMinimizedChanged,
                [&] { OnStartMinimizedChanged(value); });
}

void SettingsViewModel::OnStartMinimizedChanged(bool value)
{
    // Read at the next start.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.StartMinimized = value; });
}

void SettingsViewModel::SetLaunchStartup(bool value)
{
    SetProperty(_launchStartup, value, "LaunchStartup", &SettingsViewModel::LaunchStartupChanged,
                [&] { OnLaunchStartupChanged(value); });
}

void SettingsViewModel::OnLaunchStartupChanged(bool value)
{
    // The file is written first; then the desktop's startup entry is registered with the text
    // SystemUtils builds, or removed.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.LaunchStartup = value; });
    if (value)
        SystemUtils::EnableSystemStartup(SystemUtils::GetStartupEntryText());
    else
        SystemUtils::DisableSystemStartup();
}

void SettingsViewModel::SetPreventSleep(bool value)
{
    SetProperty(_preventSleep, value, "PreventSleep", &SettingsViewModel::PreventSleepChanged,
                [&] { OnPreventSleepChanged(value); });
}

void SettingsViewModel::OnPreventSleepChanged(bool value)
{
    // Keeping the computer awake follows the write.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.PreventSleep = value; });
}

void SettingsViewModel::SetIncludeSystemSounds(bool value)
{
    SetProperty(_includeSystemSounds, value, "IncludeSystemSounds", &SettingsViewModel::IncludeSystemSoundsChanged,
                [&] { OnIncludeSystemSoundsChanged(value); });
}

void SettingsViewModel::OnIncludeSystemSoundsChanged(bool value)
{
    // Read whenever the alert form lists its sounds.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.IncludeSystemSounds = value; });
}

void SettingsViewModel::SetKeepRunningWhenClosed(bool value)
{
    SetProperty(_keepRunningWhenClosed, value, "KeepRunningWhenClosed",
                &SettingsViewModel::KeepRunningWhenClosedChanged, [&] { OnKeepRunningWhenClosedChanged(value); });
}

void SettingsViewModel::OnKeepRunningWhenClosedChanged(bool value)
{
    // Read when the window is closed.
    FileUtils::UpdateSettings([&](BaseSettings& s) { s.KeepRunningWhenClosed = value; });
}

QString SettingsViewModel::UnreadableCopy() const
{
    // The QPointer turns null once the changes object is gone, and then, as when there is none,
    // there is no notice to show.
    return _hooks.changes ? _hooks.changes->UnreadableCopy() : QString();
}

void SettingsViewModel::DismissUnreadableCopy()
{
    if (_hooks.changes)
        _hooks.changes->DismissUnreadableCopy();
}

void SettingsViewModel::OpenDataFolder()
{
    const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(FileUtils::GetAppConfigFolder()));
    // openUrl reports failure only by returning false; the page gets no sign of it beyond the log.
    if (!QDesktopServices::openUrl(folder))
        Log::Error("Unable to open the data folder {Folder}", FileUtils::GetAppConfigFolder());
}

QString SettingsViewModel::DocumentationAddress()
{
    // The address is fixed at build time; with none configured it falls back to the installed user
    // guide as a file URL, fully encoded so that characters such as spaces become escapes.
    const QString configured = QStringLiteral(CHIMORA_DOCUMENTATION_URL);
    return configured.isEmpty()
               ? QUrl::fromLocalFile(QString::fromStdString(DesktopUtils::InstalledGuideFile().string()))
                     .toString(QUrl::FullyEncoded)
               : configured;
}

QString SettingsViewModel::FeedbackAddress()
{
    const QString configured = QStringLiteral(CHIMORA_FEEDBACK_URL);
    // The feedback fallback is the same guide file with a fragment for its part on reporting a
    // problem, chosen whether or not a documentation address is configured.
    return configured.isEmpty()
               ? QUrl::fromLocalFile(QString::fromStdString(DesktopUtils::InstalledGuideFile().string()))
                         .toString(QUrl::FullyEncoded) +
                     QStringLiteral("#reporting-a-problem")
               : configured;
}

void SettingsViewModel::OpenDocumentation()
{
    // The address is handed over as text, whether it is a configured one or the local guide's file
    // URL.
    DesktopUtils::OpenWebSite(DocumentationAddress().toStdString());
}

void SettingsViewModel::OpenFeedback()
{
    DesktopUtils::OpenWebSite(FeedbackAddress().toStdString());
}

} // namespace Chimora

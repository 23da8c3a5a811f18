// SPDX-License-Identifier: MIT
#pragma once

#include "BaseSettings.h"
#include "Color.h"
#include "ViewModelBase.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace Chimora {

class SettingsChanges;

// The settings page's model. It reads settings.json when it is made, and from then on keeps its values for the
// controls, following the file as it changes; each change the user makes is written to the file at once, and
// takes effect through the store's change signal.
class SettingsViewModel : public ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList AppThemes READ AppThemes CONSTANT)
    Q_PROPERTY(QString CurrentAppTheme READ CurrentAppTheme WRITE SetCurrentAppTheme NOTIFY CurrentAppThemeChanged)
    Q_PROPERTY(
        bool EnableTransparency READ EnableTransparency WRITE SetEnableTransparency NOTIFY EnableTransparencyChanged)
    Q_PROPERTY(bool UseManualBlur READ UseManualBlur WRITE SetUseManualBlur NOTIFY UseManualBlurChanged)
    // An invalid colour stands for no colour.
    Q_PROPERTY(
        QColor CurrentAccentColor READ CurrentAccentColor WRITE SetCurrentAccentColor NOTIFY CurrentAccentColorChanged)
    Q_PROPERTY(bool TwentyFourHourClock READ TwentyFourHourClock WRITE SetTwentyFourHourClock NOTIFY
                   TwentyFourHourClockChanged)
    Q_PROPERTY(bool HideWhenMinimized READ HideWhenMinimized WRITE SetHideWhenMinimized NOTIFY HideWhenMinimizedChanged)
    Q_PROPERTY(bool StartMinimized READ StartMinimized WRITE SetStartMinimized NOTIFY StartMinimizedChanged)
    Q_PROPERTY(bool LaunchStartup READ LaunchStartup WRITE SetLaunchStartup NOTIFY LaunchStartupChanged)
    Q_PROPERTY(bool PreventSleep READ PreventSleep WRITE SetPreventSleep NOTIFY PreventSleepChanged)
    Q_PROPERTY(bool IncludeSystemSounds READ IncludeSystemSounds WRITE SetIncludeSystemSounds NOTIFY
                   IncludeSystemSoundsChanged)
    Q_PROPERTY(bool KeepRunningWhenClosed READ KeepRunningWhenClosed WRITE SetKeepRunningWhenClosed NOTIFY
                   KeepRunningWhenClosedChanged)
    // The file name of the copy kept of a settings file that could not be read; empty when there is nothing to
    // tell, or the user closed the notice.
    Q_PROPERTY(QString UnreadableCopy READ UnreadableCopy NOTIFY UnreadableCopyChanged)
    Q_PROPERTY(bool SupportsTransparency READ SupportsTransparency CONSTANT)
    Q_PROPERTY(bool IsManualBlurCapable READ IsManualBlurCapable CONSTANT)
    // "Version 1.0.4", or "Dev Build" for a build without a version.
    Q_PROPERTY(QString VersionText READ VersionText CONSTANT)
    // The address under the legal notice: where the program's own pages are.
    Q_PROPERTY(QString HomeAddress READ HomeAddress CONSTANT)
public:
    // What the model needs of the program. The settings themselves take effect through the store's change
    // signal (SettingsRoute), never here; each hook runs on the UI thread, and one left unset is skipped, as
    // where there is no window.
    struct Hooks {
        // The stored settings as they change (also by another program): the controls follow them.
        QPointer<SettingsChanges> changes; // goes before the pages it serves, at the end of the run
        // The desktop's own accent colour, where it names one.
        std::function<std::optional<Color>()> platformAccentColor;
        // Asks whether to reset the accent colour; runs onReset when the user confirms.
        std::function<void(std::function<void()> onReset)> confirmResetAccent;
    };

    // The hooks models made without their own take: the program installs the window's, and none at the end.
    static void InstallHooks(Hooks hooks);

    explicit SettingsViewModel(QObject* parent = nullptr);
    SettingsViewModel(Hooks hooks, QObject* parent = nullptr);

    QStringList AppThemes() const { return _appThemes; }
    QString CurrentAppTheme() const { return _currentAppTheme; }
    void SetCurrentAppTheme(const QString& value);
    bool EnableTransparency() const { return _enableTransparency; }
    void SetEnableTransparency(bool value);
    bool UseManualBlur() const { return _useManualBlur; }
    void SetUseManualBlur(bool value);
    QColor CurrentAccentColor() const;
    void SetCurrentAccentColor(const QColor& value);
    void SetCurrentAccentColor(const std::optional<Color>& value);
    bool TwentyFourHourClock() const { return _twentyFourHourClock; }
    void SetTwentyFourHourClock(bool value);
    bool HideWhenMinimized() const { return _hideWhenMinimized; }
    void SetHideWhenMinimized(bool value);
    bool StartMinimized() const { return _startMinimized; }
    void SetStartMinimized(bool value);
    bool LaunchStartup() const { return _launchStartup; }
    void SetLaunchStartup(bool value);
    bool PreventSleep() const { return _preventSleep; }
    void SetPreventSleep(bool value);
    bool IncludeSystemSounds() const { return _includeSystemSounds; }
    void SetIncludeSystemSounds(bool value);
    bool KeepRunningWhenClosed() const { return _keepRunningWhenClosed; }
    void SetKeepRunningWhenClosed(bool value);
    QString UnreadableCopy() const;
    bool SupportsTransparency() const { return _supportsTransparency; }
    bool IsManualBlurCapable() const { return _isManualBlurCapable; }
    QString VersionText() const;
    QString HomeAddress() const { return DocumentationAddress(); }

    // The colour the picker shows for these settings: the user's, else the wallpaper's, else the desktop's.
    std::optional<Color> GetAccentColor(const BaseSettings& settings) const;
    // The "Reset accent color" link: asks first.
    Q_INVOKABLE void OnResetAccentColor();
    void DoResetAccentColor();
    // The help cards open the user guide, the feedback card its part on reporting a problem.
    Q_INVOKABLE void OpenDocumentation();
    Q_INVOKABLE void OpenFeedback();
    // The notice about an unreadable settings file: its button shows the folder with the copy, and its close
    // button closes it for good.
    Q_INVOKABLE void OpenDataFolder();
    Q_INVOKABLE void DismissUnreadableCopy();

    // The addresses the help cards open.
    static QString DocumentationAddress();
    static QString FeedbackAddress();

signals:
    void CurrentAppThemeChanged();
    void EnableTransparencyChanged();
    void UseManualBlurChanged();
    void CurrentAccentColorChanged();
    void TwentyFourHourClockChanged();
    void HideWhenMinimizedChanged();
    void StartMinimizedChanged();
    void LaunchStartupChanged();
    void PreventSleepChanged();
    void IncludeSystemSoundsChanged();
    void KeepRunningWhenClosedChanged();
    void UnreadableCopyChanged();

private:
    void OnCurrentAppThemeChanged(const QString& value);
    void OnEnableTransparencyChanged(bool value);
    void OnUseManualBlurChanged(bool value);
    void OnCurrentAccentColorChanged(const std::optional<Color>& value);
    void OnTwentyFourHourClockChanged(bool value);
    void OnHideWhenMinimizedChanged(bool value);
    void OnStartMinimizedChanged(bool value);
    void OnLaunchStartupChanged(bool value);
    void OnPreventSleepChanged(bool value);
    void OnIncludeSystemSoundsChanged(bool value);
    void OnKeepRunningWhenClosedChanged(bool value);
    // Takes over the values of a stored record, without hooks: the controls show the file as it now is.
    void Follow(const BaseSettings& settings);
    // Runs work on the UI thread after the current hook; dropped once this model is gone.
    void Post(std::function<void()> work);

    Hooks _hooks;
    QStringList _appThemes;
    QString _currentAppTheme;
    bool _enableTransparency = false;
    bool _useManualBlur = false;
    std::optional<Color> _currentAccentColor;
    bool _twentyFourHourClock = false;
    bool _hideWhenMinimized = false;
    bool _startMinimized = false;
    bool _launchStartup = false;
    bool _preventSleep = false;
    bool _includeSystemSounds = false;
    bool _keepRunningWhenClosed = false;
    bool _supportsTransparency = false;
    bool _isManualBlurCapable = false;
    // Set for the one colour the reset shows, which is the wallpaper's and not the user's choice.
    bool _suppressNextAccentChange = false;
};

} // namespace Chimora

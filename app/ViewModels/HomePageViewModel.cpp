// SPDX-License-Identifier: MIT
#include "HomePageViewModel.h"

#include "AlertFormModel.h"
#include "DateTimeUtils.h"
#include "DesktopUtils.h"
#include "FileUtils.h"
#include "Log.h"
#include "UiThread.h"

#include <QDesktopServices>
#include <QMetaObject>
#include <QUrl>

namespace Chimora {

HomePageViewModel::HomePageViewModel(TimerService& timers, QObject* parent) : ViewModelBase(parent), _scheduler(timers)
{
    _scheduler.SetListener(this);
}

HomePageViewModel::~HomePageViewModel()
{
    _sync.Stop();
    _toggles.Stop();
    _scheduler.Stop();
    _scheduler.SetListener(nullptr);
}

void HomePageViewModel::Start()
{
    try {
        ShowDamagedFile(_sync.Load());
    } catch (const std::exception& e) {
        Log::Error(e, "Error loading alerts");
        DesktopUtils::MessageBox("Oops", "There was a problem loading the database.");
    }
    // The tick runs also for a list that starts empty, so an alert made later is kept current too.
    _scheduler.SetupAlertTasks();
    _scheduler.InitLiveUpdatingTimer();
    _sync.StartWatching([this](const AppUtils::DatabaseRead& read) { Post([this, read] { ShowDamagedFile(read); }); });
}

void HomePageViewModel::ShowDamagedFile(const AppUtils::DatabaseRead& read)
{
    if (!read.Failed() || !read.keptCopy)
        return;
    const QString name = QString::fromStdString(read.keptCopy->filename().string());
    _damagedFileInPlace = true;
    if (name == _damagedFileCopy)
        return;
    _damagedFileCopy = name;
    emit DamagedFileCopyChanged();
}

void HomePageViewModel::OpenDataFolder()
{
    const QString folder = QString::fromStdString(FileUtils::GetAppConfigFolder());
    if (_openFolder)
        _openFolder(folder);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        Log::Error("Unable to open the data folder {Folder}", folder.toStdString());
}

void HomePageViewModel::DismissDamagedFile()
{
    if (_damagedFileCopy.isEmpty())
        return;
    _damagedFileCopy.clear();
    emit DamagedFileCopyChanged();
    // The copy keeps what the file held; the file now takes the list shown, so the next start has nothing to
    // tell about that copy again.
    if (std::exchange(_damagedFileInPlace, false)) {
        const auto lock = _sync.LockChanges();
        _scheduler.WriteAlertChanges();
    }
}

void HomePageViewModel::Post(std::function<void()> work)
{
    UiThread::Post(this, std::move(work));
}

// The scheduler tells of changes on the thread that made them; the rows follow on the UI thread, in order.
void HomePageViewModel::OnInserted(int row, const std::shared_ptr<AlertItem>& alert)
{
    Post([this, row, alert] { _alerts.Insert(row, alert); });
}

void HomePageViewModel::OnRemoved(int row)
{
    Post([this, row] { _alerts.Remove(row); });
}

void HomePageViewModel::OnReplaced(int row, const std::shared_ptr<AlertItem>& alert)
{
    Post([this, row, alert] { _alerts.Replace(row, alert); });
}

void HomePageViewModel::OnCountChanged(size_t)
{
    Post([this] { UpdateMainWindowAlertCount(); });
}

void HomePageViewModel::OnSaveFailed(const std::exception& e)
{
    Log::Error(e, "Error writing alerts");
    DesktopUtils::MessageBox("Oops", "There was a problem updating the database.");
    // What was not saved does not stay on screen: the list goes back to what the file holds.
    _sync.RollBack();
}

void HomePageViewModel::UpdateMainWindowAlertCount()
{
    // Runs on the UI thread after the row changes posted before it, so the rows are the list as it was then.
    SetHasAlerts(_alerts.rowCount() > 0);
    try {
        if (_hooks.updateBadge)
            _hooks.updateBadge(_alerts.Alerts());
        if (_hooks.updateTray)
            _hooks.updateTray(_alerts.Alerts());
    } catch (const std::exception& e) {
        Log::Error(e, "Error updating alert count and tray icon menu");
    }
}

void HomePageViewModel::SetHasAlerts(bool value)
{
    SetProperty(_hasAlerts, value, "HasAlerts", &HomePageViewModel::HasAlertsChanged);
}

void HomePageViewModel::AlertNotFound()
{
    DesktopUtils::MessageBox("Oops", "The alert cannot be found. You may want to restart the app.");
}

std::shared_ptr<AlertItem> HomePageViewModel::FillAlertItem(const AlertFormModel& form)
{
    auto alert = std::make_shared<AlertItem>();
    const QString title = form.Title().trimmed();
    alert->SetTitle(title.isEmpty() ? std::string("Untitled Alert") : title.toStdString());
    for (int day = 0; day < 7; ++day)
        alert->GetDay(day).SetIsEnabled(form.IsDay(day));
    alert->SetIsEnabled(form.IsEnabled());
    alert->SetAlertInterval(form.AlertInterval());
    alert->SetReminderOffset(form.ReminderOffset());
    alert->SetStartTime(form.StartTime());
    alert->SetEndTime(form.EndTime());
    alert->SetAlertSound(form.AlertSound().toStdString());
    alert->SetAlertVolume(form.AlertVolume());
    alert->SetReminderSound(form.ReminderSound().toStdString());
    alert->SetReminderVolume(form.ReminderVolume());
    return alert;
}

void HomePageViewModel::ShowAlertForm(QString title, QString primaryButtonText, std::shared_ptr<AlertFormModel> form,
                                      std::function<void()> onSave)
{
    if (_hooks.showAlertForm)
        _hooks.showAlertForm({std::move(title), std::move(primaryButtonText), std::move(form), std::move(onSave)});
}

void HomePageViewModel::AddNewAlert()
{
    std::shared_ptr<AlertFormModel> form;
    try {
        form = std::make_shared<AlertFormModel>();
    } catch (const std::exception& e) {
        // The dialog is not opened; the user is not told.
        Log::Error(e, "Error building the alert form");
        return;
    }
    const auto* model = form.get();
    ShowAlertForm(QStringLiteral("Create Alert"), QStringLiteral("Create Alert"), std::move(form),
                  [this, model] { SaveNewAlert(*model); });
}

void HomePageViewModel::SaveNewAlert(const AlertFormModel& form)
{
    const auto lock = _sync.LockChanges();
    const auto alert = FillAlertItem(form);
    // New alerts go on top; inserting subscribes the list to the record's sounding.
    _scheduler.Insert(0, alert);
    DateTimeUtils::GenerateAlertTimes(*alert);
    DateTimeUtils::GenerateReminderTimes(*alert);
    _scheduler.Arm(*alert);
    _scheduler.WriteAlertChanges();
    Post([this] { UpdateMainWindowAlertCount(); });
}

void HomePageViewModel::EditAlert(const QString& id)
{
    const auto old = _scheduler.Find(id.toStdString());
    if (!old) {
        AlertNotFound();
        return;
    }
    std::shared_ptr<AlertFormModel> form;
    try {
        form = std::make_shared<AlertFormModel>(*old);
    } catch (const std::exception& e) {
        Log::Error(e, "Error building the alert form");
        return;
    }
    const auto* model = form.get();
    ShowAlertForm(QStringLiteral("Edit Alert"), QStringLiteral("Save Changes"), std::move(form),
                  [this, old, model] { SaveEditedAlert(old, *model); });
}

void HomePageViewModel::SaveEditedAlert(const std::shared_ptr<AlertItem>& old, const AlertFormModel& form)
{
    const auto lock = _sync.LockChanges();
    // The file may have been taken in since the dialog opened, and the alert with it.
    if (_scheduler.IndexOf(*old) < 0)
        return;
    if (old->IsAlertTaskArmed())
        old->CancelAlertTask();
    if (old->IsReminderTaskArmed())
        old->CancelReminderTask();
    // The edit is a new record in the old one's place: a new Id, and the old record is dropped.
    const auto alert = FillAlertItem(form);
    DateTimeUtils::GenerateAlertTimes(*alert);
    DateTimeUtils::GenerateReminderTimes(*alert);
    if (!_scheduler.Replace(*old, alert))
        return;
    _scheduler.Arm(*alert);
    _scheduler.WriteAlertChanges();
    Post([this] { UpdateMainWindowAlertCount(); });
}

void HomePageViewModel::ToggleEnabled(const QString& id)
{
    const auto alert = _scheduler.Find(id.toStdString());
    if (!alert) {
        AlertNotFound();
        return;
    }
    _toggles.Post([this, alert] { DoToggle(alert); });
}

void HomePageViewModel::DoToggle(const std::shared_ptr<AlertItem>& alert)
{
    const auto lock = _sync.LockChanges();
    if (_scheduler.IndexOf(*alert) < 0)
        return;
    try {
        alert->SetIsEnabled(!alert->IsEnabled());
        if (alert->IsAlertTaskArmed())
            alert->CancelAlertTask();
        if (alert->IsReminderTaskArmed())
            alert->CancelReminderTask();
        DateTimeUtils::GenerateAlertTimes(*alert);
        DateTimeUtils::GenerateReminderTimes(*alert);
        _scheduler.Arm(*alert);
        _scheduler.Redraw(*alert);
        _scheduler.WriteAlertChanges();
    } catch (const std::exception& e) {
        Log::Error(e, "Error switching alert {Title} on or off", alert->Title());
    }
}

void HomePageViewModel::WaitForToggles()
{
    _toggles.Drain();
}

void HomePageViewModel::DeleteAlert(const QString& id)
{
    auto remove = [this, id = id.toStdString()] {
        const auto lock = _sync.LockChanges();
        const auto alert = _scheduler.Find(id);
        if (!alert)
            return;
        alert->Dispose();
        _scheduler.Remove(*alert);
        _scheduler.WriteAlertChanges();
    };
    if (_hooks.confirmDelete)
        _hooks.confirmDelete(std::move(remove));
}

} // namespace Chimora

// SPDX-License-Identifier: MIT
#pragma once

#include "AlertFileSync.h"
#include "AlertListListener.h"
#include "AlertListModel.h"
#include "AlertScheduler.h"
#include "SerialQueue.h"
#include "ViewModelBase.h"

#include <functional>
#include <memory>

namespace Chimora {

class AlertFormModel;

// The alert list page's model: a Qt adapter over the alert scheduler, which owns the records, arms them, ticks
// every minute and saves. Changes reach the card rows on the UI thread, in the order they were made.
class HomePageViewModel : public ViewModelBase, private AlertListListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")
    Q_PROPERTY(Chimora::AlertListModel* Alerts READ Alerts CONSTANT)
    Q_PROPERTY(bool HasAlerts READ HasAlerts NOTIFY HasAlertsChanged)
    // The file name of the copy kept of an alerts.json that could not be read; empty while there is none to tell.
    Q_PROPERTY(QString DamagedFileCopy READ DamagedFileCopy NOTIFY DamagedFileCopyChanged)
public:
    using AlertList = AlertScheduler::AlertList;

    // A create or edit dialog: its title, its primary button, the form it shows and what confirming does.
    struct AlertFormDialog {
        QString Title;
        QString PrimaryButtonText;
        std::shared_ptr<AlertFormModel> Form;
        std::function<void()> OnSave;
    };

    // What the list hands on; each runs on the UI thread.
    struct Hooks {
        // The badge and then the tray menu follow the list after every change.
        std::function<void(const AlertList&)> updateBadge;
        std::function<void(const AlertList&)> updateTray;
        // Asks "Delete Alert?"; runs onDelete when the user confirms.
        std::function<void(std::function<void()> onDelete)> confirmDelete;
        // Shows the create or edit dialog over its form; runs onSave when the user confirms.
        std::function<void(AlertFormDialog dialog)> showAlertForm;
    };

    explicit HomePageViewModel(TimerService& timers, QObject* parent = nullptr);
    ~HomePageViewModel() override;

    void SetHooks(Hooks hooks) { _hooks = std::move(hooks); }
    // How a folder is shown to the user; the desktop's file manager unless set.
    void SetFolderOpener(std::function<void(const QString& folder)> open) { _openFolder = std::move(open); }
    // Loads alerts.json, arms every alert and starts the minute tick.
    void Start();

    AlertListModel* Alerts() { return &_alerts; }
    bool HasAlerts() const { return _hasAlerts; }
    QString DamagedFileCopy() const { return _damagedFileCopy; }
    AlertScheduler& Scheduler() { return _scheduler; }
    AlertFileSync& FileSync() { return _sync; }

    Q_INVOKABLE void AddNewAlert();
    Q_INVOKABLE void EditAlert(const QString& id);
    Q_INVOKABLE void ToggleEnabled(const QString& id);
    Q_INVOKABLE void DeleteAlert(const QString& id);
    // The damaged-file bar: its button shows the data folder, its close button closes it for that copy.
    Q_INVOKABLE void OpenDataFolder();
    Q_INVOKABLE void DismissDamagedFile();

    // A new record from what the form holds: a fresh Id, the title trimmed ("Untitled Alert" when that
    // leaves nothing), the days and the settings; none of the form's sentences.
    static std::shared_ptr<AlertItem> FillAlertItem(const AlertFormModel& form);

    // Returns once every switch on or off asked for so far has been done.
    void WaitForToggles();

signals:
    void HasAlertsChanged();
    void DamagedFileCopyChanged();

private:
    void OnInserted(int row, const std::shared_ptr<AlertItem>& alert) override;
    void OnRemoved(int row) override;
    void OnReplaced(int row, const std::shared_ptr<AlertItem>& alert) override;
    void OnCountChanged(size_t count) override;
    void OnSaveFailed(const std::exception& e) override;

    // Runs work on the UI thread after what was posted before; dropped once this model is gone.
    void Post(std::function<void()> work);
    void UpdateMainWindowAlertCount();
    void SetHasAlerts(bool value);
    void ShowDamagedFile(const AppUtils::DatabaseRead& read);
    void DoToggle(const std::shared_ptr<AlertItem>& alert);
    void ShowAlertForm(QString title, QString primaryButtonText, std::shared_ptr<AlertFormModel> form,
                       std::function<void()> onSave);
    void SaveNewAlert(const AlertFormModel& form);
    void SaveEditedAlert(const std::shared_ptr<AlertItem>& old, const AlertFormModel& form);
    static void AlertNotFound();

    AlertScheduler _scheduler;
    AlertFileSync _sync{_scheduler};
    AlertListModel _alerts;
    bool _hasAlerts = false;
    QString _damagedFileCopy;
    // Whether alerts.json still holds the damaged content the bar tells of, so closing the bar saves the list.
    bool _damagedFileInPlace = false;
    Hooks _hooks;
    std::function<void(const QString& folder)> _openFolder;
    // Switching on or off runs off the UI thread, one at a time.
    SerialQueue _toggles;
};

} // namespace Chimora

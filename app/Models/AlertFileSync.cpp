// SPDX-License-Identifier: MIT
#include "AlertFileSync.h"

#include "AlertJson.h"
#include "DateTimeUtils.h"
#include "Log.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Chimora {
namespace {

std::string SavedForm(const std::shared_ptr<AlertItem>& alert)
{
    return AlertJson::Write({alert});
}

} // namespace

AlertFileSync::AlertFileSync(AlertScheduler& scheduler) : _scheduler(scheduler) {}

AlertFileSync::~AlertFileSync()
{
    Stop();
}

AppUtils::DatabaseRead AlertFileSync::Load()
{
    auto read = AppUtils::ReadDatabase();
    _scheduler.Load(read.alerts);
    return read;
}

void AlertFileSync::StartWatching(ReadFailed readFailed)
{
    if (_watch)
        return;
    _readFailed = std::move(readFailed);
    _watch = std::make_unique<FileUtils::FileWatch>(AppUtils::GetDatabaseFile(),
                                                    [this] { _queue.Post([this] { Reload(); }); });
}

void AlertFileSync::RollBack()
{
    _queue.Post([this] {
        const auto lock = LockChanges();
        // A save asked for before this one may still succeed; the file as it is then is what the list shows.
        _scheduler.Flush();
        try {
            Apply(AppUtils::KnownDatabase());
        } catch (const std::exception& e) {
            Log::Error(e, "Unable to put the alert list back to what alerts.json holds");
        }
    });
}

void AlertFileSync::Reload()
{
    const auto lock = LockChanges();
    // The program's own pending saves land first; they are no change by anyone else.
    _scheduler.Flush();
    std::optional<AppUtils::DatabaseRead> read;
    try {
        read = AppUtils::ReadDatabaseIfChanged();
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to read alerts.json again after a change");
        return;
    }
    if (!read)
        return;
    if (read->Failed()) {
        // The alerts shown are kept: they are the last list the file held, and a copy keeps what it holds now.
        if (_readFailed)
            _readFailed(*read);
        return;
    }
    Log::Information("alerts.json was changed by another program; showing its {Count} alerts", read->alerts.size());
    try {
        Apply(read->alerts);
    } catch (const std::exception& e) {
        Log::Error(e, "Unable to show the alerts of the changed alerts.json");
    }
}

void AlertFileSync::Apply(const AlertScheduler::AlertList& fromFile)
{
    std::vector<std::shared_ptr<AlertItem>> list = _scheduler.Snapshot();
    std::unordered_map<std::string, std::shared_ptr<AlertItem>> current;
    for (const auto& alert : list)
        current.emplace(alert->Id(), alert);

    // What each place is to hold: the record in memory when the file holds it unchanged, else the file's.
    std::vector<std::shared_ptr<AlertItem>> wanted;
    std::unordered_set<const AlertItem*> kept;
    std::unordered_map<const AlertItem*, std::shared_ptr<AlertItem>> changed; // in memory -> from the file
    std::unordered_set<const AlertItem*> fresh;
    for (const auto& alert : fromFile) {
        const auto found = current.find(alert->Id());
        if (found != current.end() && !kept.count(found->second.get()) && !changed.count(found->second.get())) {
            if (SavedForm(found->second) == SavedForm(alert)) {
                kept.insert(found->second.get());
                wanted.push_back(found->second);
                continue;
            }
            changed.emplace(found->second.get(), alert);
        }
        fresh.insert(alert.get());
        wanted.push_back(alert);
    }
    auto ready = [&](const std::shared_ptr<AlertItem>& alert) {
        DateTimeUtils::GenerateAlertTimes(*alert);
        DateTimeUtils::GenerateReminderTimes(*alert);
    };

    // Records the file changed are replaced in place; those it no longer holds go.
    for (const auto& alert : std::vector(list)) {
        if (kept.count(alert.get()))
            continue;
        alert->Dispose();
        if (const auto replacement = changed.find(alert.get()); replacement != changed.end()) {
            ready(replacement->second);
            if (_scheduler.Replace(*alert, replacement->second)) {
                _scheduler.Arm(*replacement->second);
                std::replace(list.begin(), list.end(), alert, replacement->second);
                fresh.erase(replacement->second.get());
                continue;
            }
        }
        _scheduler.Remove(*alert);
        list.erase(std::find(list.begin(), list.end(), alert));
    }
    // Then every place is put in order, moving a kept record or adding a new one.
    for (size_t row = 0; row < wanted.size(); ++row) {
        const auto& alert = wanted[row];
        if (row < list.size() && list[row] == alert)
            continue;
        if (fresh.erase(alert.get())) {
            ready(alert);
            _scheduler.Insert(static_cast<int>(row), alert);
            _scheduler.Arm(*alert);
        } else {
            _scheduler.Remove(*alert);
            list.erase(std::find(list.begin(), list.end(), alert));
            _scheduler.Insert(static_cast<int>(row), alert);
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(row), alert);
    }
}

void AlertFileSync::Drain()
{
    _queue.Drain();
}

void AlertFileSync::Stop()
{
    _watch.reset();
    _queue.Stop();
}

} // namespace Chimora

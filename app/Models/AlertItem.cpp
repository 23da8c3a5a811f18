// SPDX-License-Identifier: MIT
#include "AlertItem.h"

#include <cstdio>
#include <random>

namespace Chimora {

AlertItem::AlertItem() : _id(NewId()) {}

AlertItem::AlertItem(NullableString id) : _id(std::move(id)) {}

AlertItem::~AlertItem()
{
    // The alert wait is cancelled before the reminder wait, as Dispose does, so that neither
    // sounds after the record is gone.
    Cancel(false);
    Cancel(true);
}

std::string AlertItem::NewId()
{
    // A random (version 4) GUID in its hyphenated lower-case form.
    thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }()};
    uint64_t high = random();
    uint64_t low = random();
    // Sets bits 12 to 15 to 4, so the third group always starts with 4.
    high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Sets the top two bits to 10, so the fourth group starts with 8, 9, a or b.
    low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    // 36 characters of the 8-4-4-4-12 form plus the terminating NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

NullableString AlertItem::Get(const NullableString& field) const
{
    // The copy is made under the lock, so a reader never sees a string while another thread
    // assigns it.
    std::lock_guard lock(_mutex);
    return field;
}

std::string AlertItem::Text(const NullableString& field) const
{
    std::lock_guard lock(_mutex);
    return field.value_or(std::string());
}

void AlertItem::Set(NullableString& field, NullableString value)
{
    std::lock_guard lock(_mutex);
    field = std::move(value);
}

// One lock for all four, so no reader sees new and old texts mixed.
void AlertItem::SetTexts(NullableString id, NullableString title, NullableString alertSound,
                         NullableString reminderSound)
{
    std::lock_guard lock(_mutex);
    _id = std::move(id);
    _title = std::move(title);
    _alertSound = std::move(alertSound);
    _reminderSound = std::move(reminderSound);
}

TimeList AlertItem::AlertTimes() const
{
    std::lock_guard lock(_mutex);
    return _alertTimes;
}

void AlertItem::SetAlertTimes(TimeList times)
{
    std::lock_guard lock(_mutex);
    _alertTimes = std::move(times);
}

TimeList AlertItem::ReminderTimes() const
{
    std::lock_guard lock(_mutex);
    return _reminderTimes;
}

void AlertItem::SetReminderTimes(TimeList times)
{
    std::lock_guard lock(_mutex);
    _reminderTimes = std::move(times);
}

void AlertItem::SetPlayedReceiver(std::shared_ptr<PlayedReceiver> receiver)
{
    std::lock_guard lock(_mutex);
    _receiver = std::move(receiver);
}

void AlertItem::ClearPlayedReceiver(const PlayedReceiver& receiver)
{
    // Declared before the guard, so it is destroyed after the lock is released, and the receiver's
    // destructor runs without _mutex held.
    std::shared_ptr<PlayedReceiver> cleared; // let go of outside the lock
    std::lock_guard lock(_mutex);
    if (_receiver.get() == &receiver)
        cleared = std::move(_receiver);
}

void AlertItem::RaisePlayed(bool reminder)
{
    // Receiver and id are copied under the lock and used outside it, so the receiver and event
    // handlers can read the record's members.
    std::shared_ptr<PlayedReceiver> receiver;
    std::string id;
    {
        std::lock_guard lock(_mutex);
        receiver = _receiver;
        id = _id.value_or(std::string());
    }
    if (receiver)
        receiver->OnPlayed(*this, id, reminder);
    (reminder ? ReminderPlayed : AlertPlayed).Raise(*this, id);
}

bool AlertItem::HasSound(bool reminder) const
{
    std::lock_guard lock(_mutex);
    const auto& sound = reminder ? _reminderSound : _alertSound;
    // A sound that is absent or "" counts as none.
    return sound && !sound->empty();
}

std::optional<LocalDateTime> AlertItem::FirstAlertTimeAfter(LocalDateTime t) const
{
    std::lock_guard lock(_mutex);
    return _alertTimes.FirstAfter(t);
}

std::optional<LocalDateTime> AlertItem::FirstReminderTimeAfter(LocalDateTime t) const
{
    std::lock_guard lock(_mutex);
    return _reminderTimes.FirstAfter(t);
}

} // namespace Chimora

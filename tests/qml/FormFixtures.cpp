// SPDX-License-Identifier: MIT
#include "FormFixtures.h"

#include "AlertFormModel.h"
#include "AlertItem.h"
#include "BaseSettings.h"
#include "DesktopUtils.h"
#include "DialogService.h"
#include "SettingsFile.h"
#include "SoundLibrary.h"

#include <QQmlEngine>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace Chimora {
namespace {

// A tenth of a second of a quiet 16-bit mono tone.
void WriteWave(const std::filesystem::path& path)
{
    // 800 samples at 8000 per second, two bytes each, give 1600 bytes of data.
    const uint32_t rate = 8000, samples = 800, bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the first size bytes of value as they lie in memory; on a little-endian machine these
    // are its low bytes, the order WAV fields use.
    const auto put = [&out](uint32_t value, int size) { out.write(reinterpret_cast<const char*>(&value), size); };
    out << "RIFF";
    // The RIFF size counts all that follows it: 4 bytes of "WAVE", 24 of fmt chunk and 8 of data
    // header make 36, plus the 1600 sample bytes.
    put(36 + bytes, 4);
    out << "WAVEfmt ";
    // The fmt chunk fields are: size 16, PCM format 1, one channel, the sample rate, a byte rate
    // of 8000 * 2 = 16000, a block align of 2, and 16 bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out << "data";
    put(bytes, 4);
    for (uint32_t i = 0; i < samples; ++i)
        put(static_cast<uint16_t>(i % 16 < 8 ? 800 : -800), 2);
}

} // namespace

FormFixtures::FormFixtures(QObject* parent) : QObject(parent)
{
    // Each message the program shows through DesktopUtils is recorded as "title|text" and
    // announced. With a dialog service set, done runs when any button is pressed; otherwise it
    // runs at once, so the caller never waits.
    DesktopUtils::SetMessagePresenter(
        [this](const std::string& title, const std::string& text, std::function<void()> done) {
            _messages.append(QString::fromStdString(title + "|" + text));
            emit MessagesChanged();
            if (_service)
                _service->ShowMessage(QString::fromStdString(title), QString::fromStdString(text),
                                      [done = std::move(done)](DialogService::Button) { done(); });
            else
                done();
        });
}

FormFixtures::~FormFixtures()
{
    // Clears the presenter, so that no later message calls into this destroyed object.
    DesktopUtils::SetMessagePresenter(nullptr);
}

void FormFixtures::WriteSettings(bool twentyFourHourClock)
{
    BaseSettings settings;
    settings.TwentyFourHourClock = twentyFourHourClock;
    FileUtils::WriteSettings(settings);
    // Keeps UseTwentyFourHourClock equal to the setting just written.
    UseTwentyFourHourClock = twentyFourHourClock;
}

QString FormFixtures::AddUserSound(const QString& name)
{
    const auto path = std::filesystem::path(AppUtils::GetUserSoundsPath()) / name.toStdString();
    std::filesystem::create_directories(path.parent_path());
    WriteWave(path);
    return QString::fromStdString(path.string());
}

QString FormFixtures::AddPickableFile(const QString& name, bool sound)
{
    const auto folder = std::filesystem::path(qEnvironmentVariable("HOME").toStdString()) / "Music";
    std::filesystem::create_directories(folder);
    const auto path = folder / name.toStdString();
    if (sound)
        WriteWave(path);
    else
        std::ofstream(path) << "not a sound";
    return QString::fromStdString(path.string());
}

void FormFixtures::RemoveFile(const QString& path)
{
    std::filesystem::remove(path.toStdString());
}

void FormFixtures::ClearUserSounds()
{
    // Removing and recreating the folder leaves it present and empty.
    const std::filesystem::path folder = AppUtils::GetUserSoundsPath();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

AlertFormModel* FormFixtures::StoredForm(const QVariantMap& members)
{
    AlertItem alert;
    // Members that are not given take these defaults: title Water, interval 900, offset 0, volumes
    // 100, and empty sounds.
    alert.SetTitle(members.value("Title", "Water").toString().toStdString());
    alert.SetAlertInterval(members.value("AlertInterval", 900).toInt());
    alert.SetReminderOffset(members.value("ReminderOffset", 0).toInt());
    alert.SetAlertSound(members.value("AlertSound").toString().toStdString());
    alert.SetReminderSound(members.value("ReminderSound").toString().toStdString());
    alert.SetAlertVolume(members.value("AlertVolume", 100).toInt());
    alert.SetReminderVolume(members.value("ReminderVolume", 100).toInt());
    auto* form = new AlertFormModel(alert);
    // With JavaScript ownership, QML's garbage collector may delete the form once no script refers
    // to it.
    QQmlEngine::setObjectOwnership(form, QQmlEngine::JavaScriptOwnership);
    return form;
}

void FormFixtures::ClearMessages()
{
    _messages.clear();
    emit MessagesChanged();
}

void FormFixtures::ShowMessagesIn(DialogService* service)
{
    // It is held as a QPointer, so a destroyed service reads as null and messages go back to
    // finishing at once.
    _service = service;
}

void FormFixtures::MessageBox(const QString& title, const QString& text)
{
    // Goes through DesktopUtils and therefore through the presenter set in the constructor, so it
    // lands in Messages after any message asked for earlier.
    DesktopUtils::MessageBox(title.toStdString(), text.toStdString());
}

} // namespace Chimora

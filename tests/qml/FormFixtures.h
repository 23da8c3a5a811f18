// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace Chimora {

class AlertFormModel;
class DialogService;

// What the form tests set up through the program's own code: settings, sound files, stored alerts turned into
// form models, and the messages the program showed.
class FormFixtures : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Messages READ Messages NOTIFY MessagesChanged)
public:
    explicit FormFixtures(QObject* parent = nullptr);
    ~FormFixtures() override;

    Q_INVOKABLE void WriteSettings(bool twentyFourHourClock);
    // A short sound in the user's sound folder; returns its full path.
    Q_INVOKABLE QString AddUserSound(const QString& name);
    // A file outside the sound folders, as the user would pick it: a short sound, or text; returns its path.
    Q_INVOKABLE QString AddPickableFile(const QString& name, bool sound);
    Q_INVOKABLE void RemoveFile(const QString& path);
    Q_INVOKABLE void ClearUserSounds();
    // A form over a stored alert with these members (Title, AlertInterval, ReminderOffset, AlertSound,
    // ReminderSound, AlertVolume, ReminderVolume); the caller owns it.
    Q_INVOKABLE Chimora::AlertFormModel* StoredForm(const QVariantMap& members);
    // Each message shown as "title|text", in order.
    QStringList Messages() const { return _messages; }
    Q_INVOKABLE void ClearMessages();
    // Shows a message of its own: once it is in Messages, every message asked for before it is too.
    Q_INVOKABLE void MessageBox(const QString& title, const QString& text);
    // Messages are also shown as the program shows them, as message boxes of this service; null stops that.
    Q_INVOKABLE void ShowMessagesIn(Chimora::DialogService* service);

signals:
    void MessagesChanged();

private:
    QStringList _messages;
    QPointer<DialogService> _service;
};

} // namespace Chimora

// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Chimora {

class AlertFormModel;

// What the alert form's handlers need from the program: reading a duration box, telling the reminder half
// from the alert half, playing a sound of the form and telling the user.
class AlertFormUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Reads a duration box's text leniently and holds it to the range: { seconds, text }, text being what
    // the box shows afterwards.
    Q_INVOKABLE static QVariantMap FormatAsTime(const QString& text, bool allowNegative, int minimumSeconds);
    Q_INVOKABLE static bool IsReminderAlert(const QString& tag);
    Q_INVOKABLE static bool PlayAudio(Chimora::AlertFormModel* form, bool reminder, int volume);
    Q_INVOKABLE static void MessageBox(const QString& title, const QString& message);
};

} // namespace Chimora

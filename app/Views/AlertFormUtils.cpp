// SPDX-License-Identifier: MIT
#include "AlertFormUtils.h"

#include "AlertFormAudio.h"
#include "AlertFormModel.h"
#include "ControlUtils.h"
#include "DesktopUtils.h"

using namespace std::chrono;

namespace Chimora {

// The text is converted to std::string and parsed by ControlUtils, which gives back both the value
// and the text the box should show.
QVariantMap AlertFormUtils::FormatAsTime(const QString& text, bool allowNegative, int minimumSeconds)
{
    const auto time = ControlUtils::FormatAsTime(text.toStdString(), allowNegative, minimumSeconds);
    // Whole milliseconds, then whole seconds, each cut toward zero.
    const auto seconds = duration_cast<milliseconds>(time.value).count() / 1000;
    // A value of -2.7 s becomes -2700 ms and then -2 seconds, handed over as an int beside the new
    // text.
    return {{QStringLiteral("seconds"), static_cast<int>(seconds)},
            {QStringLiteral("text"), QString::fromStdString(time.text)}};
}

bool AlertFormUtils::IsReminderAlert(const QString& tag)
{
    return ControlUtils::IsReminderAlert(tag.toStdString());
}

bool AlertFormUtils::PlayAudio(AlertFormModel* form, bool reminder, int volume)
{
    // A null form plays nothing and gives false without reaching the audio code.
    return form && AudioUtils::PlayAudio(*form, reminder, volume);
}

void AlertFormUtils::MessageBox(const QString& title, const QString& message)
{
    // Both strings are converted to std::string for the desktop call.
    DesktopUtils::MessageBox(title.toStdString(), message.toStdString());
}

} // namespace Chimora

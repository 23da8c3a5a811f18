// SPDX-License-Identifier: MIT
#include "AlertFormAudio.h"

#include "AlertFormModel.h"
#include "SoundOutput.h"

#include <filesystem>

namespace Chimora::AudioUtils {

bool PlayAudio(const AlertFormModel& form, bool reminder, int32_t volume)
{
    const std::string path = (reminder ? form.ReminderSound() : form.AlertSound()).toStdString();
    std::error_code error;
    // The error_code form of exists keeps an unreadable path from throwing; such a path counts as
    // missing and nothing plays.
    if (path.empty() || !std::filesystem::exists(path, error))
        return false;
    return SoundOutput::Play(path, volume);
}

} // namespace Chimora::AudioUtils

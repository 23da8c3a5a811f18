// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace Chimora {
class AlertFormModel;
}

// The alert editor's way into sound playback. It lives with the form model rather than with the player,
// which knows nothing of view-models.
namespace Chimora::AudioUtils {

// Plays the form's ReminderSound when reminder is set and its AlertSound otherwise, at volume; false when that
// sound is empty or no file is there, and otherwise what PlayAudio(path, volume) returns.
bool PlayAudio(const AlertFormModel& form, bool reminder, int32_t volume);

} // namespace Chimora::AudioUtils

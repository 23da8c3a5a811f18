// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// SFML reports a failed load only as text on sf::err(), and FluidSynth through its log callback. These
// calls keep that text per thread, so a failed PlayAudio can attach the reason to its log line even when
// several threads play at once.
namespace Chimora::LibraryMessages {

// Routes both libraries' messages here. Idempotent; not safe to race with itself (AudioUtils calls it once).
void Install();
// Forgets what the calling thread has gathered so far.
void Clear();
// The first non-blank line gathered on the calling thread since the last Clear, or an empty string.
std::string FirstLine();
// Adds text as if a library had printed it on the calling thread.
void Add(std::string_view text);

} // namespace Chimora::LibraryMessages

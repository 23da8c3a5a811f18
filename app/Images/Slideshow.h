// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>
#include <string>

namespace Chimora::ImageUtils {

// Whether the bytes are a GNOME slideshow: an XML document whose root element is <background>.
bool IsSlideshow(const QByteArray& bytes);
// The picture a GNOME slideshow shows at `now`: the slides (<static> and <transition>) follow one another from
// <starttime> (local time) in a loop; a transition counts as its <from> picture for its first half and as its
// <to> picture after. Of several sizes of one picture the largest is taken. A relative path is taken from
// `folder`. None for a slideshow without a picture; throws std::runtime_error for XML that is not well formed.
std::optional<std::string> SlideshowPicture(const QByteArray& xml, const std::string& folder, const QDateTime& now);

} // namespace Chimora::ImageUtils

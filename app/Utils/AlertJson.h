// SPDX-License-Identifier: MIT
#pragma once

#include "AlertItem.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Chimora::AlertJson {

using AlertList = std::vector<std::shared_ptr<AlertItem>>;

// The compact form of alerts.json: members in their fixed order, strict escaping.
std::string Write(const AlertList& alerts);
// Reads alerts.json; a top-level null reads as an empty list. Bytes that are not UTF-8 (a title saved by another
// program in Latin-1) read as U+FFFD, and repaired is set when there were any, so one bad byte does not cost
// every alert. Throws JsonReadError for anything that is not a list of alert objects of the right types.
AlertList Read(std::string_view text, bool* repaired = nullptr);
// The same over a whole file's text, parsed where it lies when it has room to spare past its end.
AlertList Read(const std::string& text, bool* repaired = nullptr);
// The same; a long list is parsed about pieceBytes at a time (Read takes 64 KiB), which tests make small.
AlertList ReadInPiecesOf(std::string_view text, size_t pieceBytes, bool* repaired = nullptr);

} // namespace Chimora::AlertJson

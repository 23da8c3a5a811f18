// SPDX-License-Identifier: MIT
#include "StringUtils.h"

#include <array>

namespace Chimora::StringUtils {

std::string Pluralize(int32_t count, std::string_view singular, std::string_view plural)
{
    // Only a count of exactly 1 takes the singular. For example, -1 gives "-1 alerts".
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

uint32_t DecodeUtf8(std::string_view text, size_t& i)
{
    // Precondition: i < text.size(). The byte at i is read without a bounds check.
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte's high bits set the length: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives
    // 4. A stray continuation byte (10xxxxxx) or a byte from 0xF8 up falls to the else branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text uses up only its lead byte, so the bytes after it
    // are decoded on their own.
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds 6 bits. For example, C3 A9 starts with cp = 0x03 and becomes
        // (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length. An overlong form such as C0 80 decodes to 0, which is below Smallest[2] =
    // 0x80, so it is refused.
    static constexpr std::array<uint32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

std::optional<std::string> RepairUtf8(std::string_view text)
{
    size_t i = 0;
    // Most text is well-formed: find the first bad byte before copying anything.
    for (;;) {
        if (i == text.size())
            return std::nullopt;
        const size_t start = i;
        // A real U+FFFD (EF BF BD) also decodes to 0xFFFD. Comparing the bytes at start tells it
        // apart from a bad byte.
        if (DecodeUtf8(text, i) == 0xFFFD && text.substr(start, 3) != "\xEF\xBF\xBD") {
            i = start;
            break;
        }
    }
    // Each bad byte grows by two when it becomes three bytes, hence the slack in the reserve.
    std::string repaired(text.substr(0, i));
    repaired.reserve(text.size() + 16);
    while (i < text.size()) {
        const size_t start = i;
        if (DecodeUtf8(text, i) == 0xFFFD)
            repaired += "\xEF\xBF\xBD";
        else
            repaired.append(text.substr(start, i - start));
    }
    return repaired;
}

std::u16string ToUtf16(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = DecodeUtf8(text, i);
        // For example, U+1F600 gives v = 0xF600. That becomes 0xD800 + 0x3D = 0xD83D and 0xDC00 +
        // 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    return units;
}

std::string TrimStart(std::string_view text, std::string_view prefix)
{
    // An empty prefix always matches, so the text comes back whole.
    if (text.substr(0, prefix.size()) == prefix)
        text.remove_prefix(prefix.size());
    return std::string(text);
}

} // namespace Chimora::StringUtils

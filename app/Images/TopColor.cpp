// SPDX-License-Identifier: MIT
#include "TopColor.h"

#include "ColorUtils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace Chimora::ImageUtils {

bool IsAccentCandidate(Rgba p)
{
    if (IsDarkColor(p.R, p.G, p.B, 120))
        return false;
    const int max = std::max({p.R, p.G, p.B});
    const int min = std::min({p.R, p.G, p.B});
    // Compared in whole numbers: lightness (max + min) / 510 in [0.3, 0.7], saturation at least 0.4.
    const int sum = max + min;
    if (sum * 10 < 3 * 510 || sum * 10 > 7 * 510)
        return false;
    if (max == min)
        return false;
    const int denominator = sum <= 255 ? sum : 510 - sum;
    return (max - min) * 10 >= 4 * denominator;
}

TopColorResult FindTopColor(const uint8_t* rgba, int width, int height, size_t stride)
{
    struct Entry {
        uint32_t value;
        size_t count;
    };
    std::vector<Entry> entries; // in first-seen order
    // An open-addressed table from value to entry, at most half full: a photo has up to one distinct value per
    // pixel, and the general-purpose map spends most of the extraction's time allocating its nodes.
    size_t capacity = 16;
    while (capacity < size_t(width) * size_t(height) * 2)
        capacity *= 2;
    std::vector<int32_t> slots(capacity, -1);
    std::vector<uint32_t> keys(capacity);
    const size_t mask = capacity - 1;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            uint32_t value;
            std::memcpy(&value, rgba + stride * y + size_t(x) * 4, 4);
            size_t slot = (value * 0x9E3779B1u) & mask;
            while (slots[slot] >= 0 && keys[slot] != value)
                slot = (slot + 1) & mask;
            if (slots[slot] < 0) {
                slots[slot] = int32_t(entries.size());
                keys[slot] = value;
                entries.push_back({value, 0});
            }
            ++entries[size_t(slots[slot])].count;
        }
    }
    auto toPixel = [](uint32_t value) { return std::bit_cast<Rgba>(value); };
    const Entry* best = nullptr;
    for (const auto& entry : entries)
        if ((!best || entry.count > best->count) && IsAccentCandidate(toPixel(entry.value)))
            best = &entry;
    return {best ? toPixel(best->value) : Rgba{}, entries.size()};
}

} // namespace Chimora::ImageUtils

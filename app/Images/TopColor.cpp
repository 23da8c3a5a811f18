// SPDX-License-Identifier: MIT
#include "TopColor.h"

#include "ColorUtils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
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
    std::unordered_map<uint32_t, size_t> index;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            uint32_t value;
            std::memcpy(&value, rgba + stride * y + size_t(x) * 4, 4);
            const auto [it, added] = index.try_emplace(value, entries.size());
            if (added)
                entries.push_back({value, 0});
            ++entries[it->second].count;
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

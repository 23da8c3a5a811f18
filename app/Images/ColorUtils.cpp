// SPDX-License-Identifier: MIT
#include "ColorUtils.h"

#include "Log.h"

#include <QColor>
#include <QString>

#include <cctype>

namespace Chimora::ImageUtils {
namespace {

// The value 0 to 15 of a hex digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<Color> ParseHexDigits(const std::string& digits)
{
    // Called only with 3 or 6 digits, so six slots are enough.
    int values[6];
    for (size_t i = 0; i < digits.size(); ++i)
        if ((values[i] = HexDigit(digits[i])) < 0)
            return std::nullopt;
    // The short form repeats each digit: "A" is 10, times 17 is 170, the same as "AA".
    if (digits.size() == 3)
        return Color{255, uint8_t(values[0] * 17), uint8_t(values[1] * 17), uint8_t(values[2] * 17)};
    // Two digits per channel: "7F" gives 7 * 16 + 15 = 127.
    return Color{255, uint8_t(values[0] * 16 + values[1]), uint8_t(values[2] * 16 + values[3]),
                 uint8_t(values[4] * 16 + values[5])};
}

// Only letters name a web colour; Qt's own parser would also take forms this text never has.
std::optional<Color> ParseName(const std::string& name)
{
    for (char c : name)
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return std::nullopt;
    // Lower-cased first, so "Red" and "RED" find the same named colour.
    const QColor color = QColor::fromString(QString::fromStdString(name).toLower());
    if (!color.isValid())
        return std::nullopt;
    return Color{255, uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue())};
}

} // namespace

std::optional<std::string> ToHex(const std::optional<Color>& color)
{
    if (!color)
        return std::nullopt;
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "#";
    // Each byte becomes two digits: 200 is 12 * 16 + 8, written "C8".
    for (uint8_t v : {color->R, color->G, color->B}) {
        text += Digits[v >> 4];
        text += Digits[v & 15];
    }
    return text;
}

std::optional<Color> FromHex(const std::optional<std::string>& hex)
{
    if (!hex || hex->empty())
        return std::nullopt;
    Log::Debug("Getting color from hex: {Hex}", *hex);
    // A leading "#" means digits; any other text is tried as a colour name.
    if ((*hex)[0] == '#') {
        const std::string digits = hex->substr(1);
        // Any other length, such as "#12345678", gives none.
        return digits.size() == 3 || digits.size() == 6 ? ParseHexDigits(digits) : std::nullopt;
    }
    return ParseName(*hex);
}

bool IsDarkColor(uint8_t red, uint8_t green, uint8_t blue, int threshold)
{
    // Example with threshold 60: (70, 20, 25) fails this test, but half is 30 and two channels are
    // at most 30, so it counts as dark.
    if (red <= threshold && green <= threshold && blue <= threshold)
        return true;
    const int half = threshold / 2;
    return (red <= half) + (green <= half) + (blue <= half) >= 2;
}

Color GetNearestColor(Rgba pixel)
{
    return Color{255, pixel.R, pixel.G, pixel.B};
}

} // namespace Chimora::ImageUtils

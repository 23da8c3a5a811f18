// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Chimora {

// One property value of a log event: kept typed so the JSON sink can write it as a field of its own.
using LogValue = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string>;

// How a type becomes a log value. Other parts of the program specialise it for their own types
// (times of day, date-times) so that a template argument renders in their form.
template <class T, class Enable = void> struct LogValueOf {
    static LogValue Get(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return value;
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            return static_cast<int64_t>(value);
        else if constexpr (std::is_integral_v<T>)
            return static_cast<uint64_t>(value);
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<double>(value);
        else if constexpr (std::is_same_v<T, std::filesystem::path>)
            return value.string();
        else if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return std::string(std::string_view(value));
        else
            static_assert(sizeof(T) == 0, "no log form for this type: specialise LogValueOf");
    }
};

template <class T> struct LogValueOf<std::optional<T>> {
    static LogValue Get(const std::optional<T>& value) { return value ? LogValueOf<T>::Get(*value) : LogValue{}; }
};

template <class T> LogValue ToLogValue(const T& value)
{
    if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<T, std::nullptr_t>)
        return std::string(std::string_view(value));
    else
        return LogValueOf<T>::Get(value);
}

} // namespace Chimora

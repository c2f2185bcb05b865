// Whole numbers read from text the way a command line or a script means
// them: the whole text is the number (no blanks, no '+', no trailing
// characters) and a value outside the allowed range is no value at all,
// never a wrapped or clamped one. Header-only so that the tools that link no
// engine code can use it too.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

template <class T>
std::optional<T> ParseInteger(std::string_view text, T min, T max) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc{} || end != last || value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace engine

/*
 * Reads JSON values with checks on type and range, reporting failure through the result instead of
 * exceptions. The readers of named members write `out` only on success, so a default placed there
 * beforehand survives an absent or unsuitable member.
 */
#include "player/PlayerJson.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace PlayerJson {

std::optional<nlohmann::json> Parse(const std::string& text) {
    // With exceptions off, a syntax error or an empty text yields a discarded value, tested next.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

bool AsInt(const nlohmann::json& value, int& out) {
    // Has to come first: `is_number_integer` is true for unsigned numbers too, and a huge one read
    // as `int64_t` could wrap into the int range. Here 2147483648 is refused.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    // Floating-point numbers end here as well, so 3.0 is not taken as 3.
    return false;
}

bool ReadInt(const nlohmann::json& object, const char* name, int& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    return AsInt(*it, out);
}

bool ReadBool(const nlohmann::json& object, const char* name, bool& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& object, const char* name, std::string& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

std::optional<int> IntFromText(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // `from_chars` stops at the first foreign character, so "12a" leaves `ptr` short of `last`. It
    // takes a leading minus, but no plus sign or space.
    if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

}  // namespace PlayerJson

// Tolerant reading of the JSON texts the player's records keep in the store:
// nothing here throws, and every reader says whether the value had the
// expected shape so the caller can fall back to its defaults.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace PlayerJson {

// The parsed value, or nothing when the text is not JSON.
std::optional<nlohmann::json> Parse(const std::string& text);

// A JSON integer that fits an int.
bool AsInt(const nlohmann::json& value, int& out);

// Optional members of a record: an absent member leaves `out` untouched and
// answers true; a member of another type answers false.
bool ReadInt(const nlohmann::json& object, const char* name, int& out);
bool ReadBool(const nlohmann::json& object, const char* name, bool& out);
bool ReadString(const nlohmann::json& object, const char* name, std::string& out);

// "12" -> 12; anything but a plain decimal integer that fits an int -> nothing.
std::optional<int> IntFromText(const std::string& text);

}  // namespace PlayerJson

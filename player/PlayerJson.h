// Tolerant reading of the JSON texts the player's records keep in the store:
// nothing here throws, and every reader says whether the value had the
// expected shape so the caller can fall back to its defaults.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// One member of a flat record: its name in the JSON object and its place in the record.
template <typename Record>
struct Field {
    const char* name;
    std::variant<int Record::*, bool Record::*, std::string Record::*> member;
};

// The record as an object whose members come in the order of `fields`.
template <typename Record, typename Fields>
nlohmann::ordered_json WriteFields(const Record& record, const Fields& fields) {
    nlohmann::ordered_json j;
    for (const Field<Record>& f : fields) std::visit([&](auto member) { j[f.name] = record.*member; }, f.member);
    return j;
}

// A record from an object: absent members keep their defaults; a member of
// another type, or a value that is no object, gives nothing.
template <typename Record, typename Fields>
std::optional<Record> ReadFields(const nlohmann::json& value, const Fields& fields) {
    if (!value.is_object()) return std::nullopt;
    Record record;
    for (const Field<Record>& f : fields) {
        bool ok = std::visit(
            [&](auto member) {
                auto& out = record.*member;
                using T = std::decay_t<decltype(out)>;
                if constexpr (std::is_same_v<T, int>) return ReadInt(value, f.name, out);
                else if constexpr (std::is_same_v<T, bool>) return ReadBool(value, f.name, out);
                else return ReadString(value, f.name, out);
            },
            f.member);
        if (!ok) return std::nullopt;
    }
    return record;
}

// The items of a JSON list that read as records; `rejected` counts the others.
template <typename Record>
std::vector<Record> ReadList(const nlohmann::json& list, int& rejected) {
    std::vector<Record> out;
    rejected = 0;
    for (const auto& item : list) {
        if (std::optional<Record> r = Record::FromJson(item))
            out.push_back(std::move(*r));
        else
            ++rejected;
    }
    return out;
}

}  // namespace PlayerJson

/*
 * Converts between the text of a stored move and a MoveRecord. Parse cuts at the colon, lets the
 * letter before it choose the kind and reads the numbers behind it through Split and ParseInt.
 * ToMoveText writes that form back; the wording of ToString is one Parse takes for neither kind.
 */
#include "flow/autoplay/MoveRecord.h"

#include <vector>

namespace {
// Empty pieces are kept: "3--7" cut at '-' gives three parts, the middle one empty.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::optional<int> ParseInt(const std::string& s) {
    // At most nine digits, so the largest value, 999999999, fits an int and stoi cannot throw.
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(s);
}
}  // namespace

std::optional<MoveRecord> MoveRecord::Parse(const std::string& text) {
    auto parts = Split(text, ':');
    if (parts.size() != 2) return std::nullopt;
    MoveRecord m;
    if (parts[0] == "M") {
        m.type = DealCard;
        m.fromStackId = ParseInt(parts[1]).value_or(0);
    } else if (parts[0] == "T") {
        m.type = MoveCard;
        auto nums = Split(parts[1], '-');
        if (nums.size() == 3) {
            auto f = ParseInt(nums[0]), i = ParseInt(nums[1]), t = ParseInt(nums[2]);
            // All three numbers must be readable before one is stored.
            if (f && i && t) {
                m.fromStackId = *f;
                m.fromStackIndex = *i;
                m.toStackId = *t;
            }
        }
    } else {
        // An unknown letter still yields a record; Encode in SolutionCode.cpp refuses this type.
        m.type = -1;
    }
    return m;
}

std::string MoveRecord::ToString() const {
    return "type : " + std::to_string(type) + " " + std::to_string(fromStackId) + "-" + std::to_string(fromStackIndex) +
           "-" + std::to_string(toStackId);
}

std::string MoveRecord::ToMoveText() const {
    if (type == DealCard) return "M:" + std::to_string(fromStackId);
    return "T:" + std::to_string(fromStackId) + "-" + std::to_string(fromStackIndex) + "-" + std::to_string(toStackId);
}

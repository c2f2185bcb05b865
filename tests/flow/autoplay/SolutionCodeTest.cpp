/*
 * Checks the compact byte form of a solution in both directions. Moves are encoded, decoded and
 * compared as text; then moves that do not fit and blobs that are damaged must be refused with a
 * reason. The helpers turn text into moves and back, and build blobs by hand with a valid
 * checksum, so that a test reaches the check it is meant for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/autoplay/SolutionCode.h"

namespace {

// The texts must be valid, since the result of Parse is used without a check.
std::vector<MoveRecord> Moves(const std::string& texts) {
    std::vector<MoveRecord> out;
    std::istringstream in(texts);
    for (std::string t; in >> t;) out.push_back(*MoveRecord::Parse(t));
    return out;
}

// Joins with single spaces, so a line compared with this result has to be written the same way.
std::string Texts(const std::vector<MoveRecord>& moves) {
    std::string s;
    for (const MoveRecord& m : moves) s += (s.empty() ? "" : " ") + m.ToMoveText();
    return s;
}

// The checksum the blob ends with, so a case can forge a blob whose only
// fault is the one it is about.
std::string Sealed(std::string body) {
    // Two running sums modulo 255, the second adding up the first, so the order of the bytes
    // counts too. For 1, 1, 0, 84 the first sum goes 1, 2, 2, 86 and the second 1, 3, 5, 91, so 86
    // and 91 are appended. Reading the bytes as unsigned matters for values such as 150, which
    // would be negative in a signed char.
    std::uint32_t a = 0, b = 0;
    for (unsigned char c : body) {
        a = (a + c) % 255;
        b = (b + a) % 255;
    }
    body.push_back(static_cast<char>(a));
    body.push_back(static_cast<char>(b));
    return body;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

TEST(SolutionCode, RoundTripsEveryKindOfMoveInTwoBytesAtMost) {
    const std::vector<std::string> lines = {
        "",
        "M:14",
        "T:0-0-9 T:9-127-0 M:22 T:8-4-4 T:4-8-8 M:18",
        "T:7-19-5 T:2-16-6 M:21 T:0-10-2 T:1-0-0",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const auto moves = Moves(line);
        std::string error;
        auto blob = solution_code::Encode(moves, &error);
        ASSERT_TRUE(blob) << error;
        // The 5 covers three header bytes and two checksum bytes, so the six moves of the third
        // line may take 17 bytes at most and an empty solution 5.
        EXPECT_LE(blob->size(), 5 + 2 * moves.size());
        auto back = solution_code::Decode(*blob, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(Texts(*back), line);
    }
}

struct EncodeRefusal {
    std::string name;
    MoveRecord move;
    std::string reason;
};

TEST(SolutionCode, RefusesToEncodeWhatItCannotHold) {
    auto card = [](int f, int i, int t) { return MoveRecord{MoveRecord::MoveCard, f, i, t}; };
    const std::vector<EncodeRefusal> cases = {
        {"pile above 9", card(10, 0, 1), "piles 0 to 9"},
        {"negative pile", card(0, 0, -1), "piles 0 to 9"},
        {"onto its own pile", card(3, 2, 3), "piles 0 to 9"},
        {"card position above 127", card(1, 128, 2), "card position"},
        {"stock pile above 127", MoveRecord{MoveRecord::DealCard, 128, 0, 0}, "stock pile"},
        {"no move at all", MoveRecord{}, "neither"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // A valid deal goes first, so the message has to name the second move, counted from 1, and
        // not just any move.
        EXPECT_FALSE(solution_code::Encode({MoveRecord{MoveRecord::DealCard, 14, 0, 0}, c.move}, &error));
        EXPECT_NE(error.find("move 2"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // 70000 valid moves are refused for their number alone; 65535 is the most that two bytes can
    // count.
    EXPECT_FALSE(solution_code::Encode(std::vector<MoveRecord>(70000, MoveRecord{MoveRecord::DealCard, 14, 0, 0}), &error));
    EXPECT_NE(error.find("65535"), std::string::npos) << error;
}

struct DamageCase {
    std::string name;
    std::function<std::string(std::string)> spoil;  // gets a good blob of "T:8-4-4 M:22"
    std::string reason;
};

TEST(SolutionCode, RefusesADamagedBlobWithAReason) {
    const std::string good = *solution_code::Encode(Moves("T:8-4-4 M:22"));
    // Cases about the content are sealed again after the change, as the checksum would otherwise
    // be the reason reported. The flipped bit and the lost byte keep the old checksum, because
    // there it is what must notice the damage. In the last two cases the second byte states 1 and
    // 3 moves while two follow.
    const std::vector<DamageCase> cases = {
        {"empty", [](std::string) { return std::string(); }, "too short"},
        {"only the header", [](std::string b) { return b.substr(0, 3); }, "too short"},
        {"another version", [](std::string b) { b[0] = 2; return Sealed(b.substr(0, b.size() - 2)); }, "version 2"},
        {"a flipped bit", [](std::string b) { b[3] ^= 0x01; return b; }, "checksum"},
        {"a lost byte", [](std::string b) { return b.substr(0, 4) + b.substr(5); }, "checksum"},
        {"a pile move cut off", [](std::string) { return Sealed(Bytes({1, 1, 0, 84})); }, "cut off"},
        {"a byte that is no move", [](std::string) { return Sealed(Bytes({1, 1, 0, 110})); }, "no move"},
        {"a move onto its own pile", [](std::string) { return Sealed(Bytes({1, 1, 0, 44, 3})); }, "no move"},
        {"a card position above 127", [](std::string) { return Sealed(Bytes({1, 1, 0, 84, 200})); }, "card position"},
        {"more moves than it says", [](std::string) { return Sealed(Bytes({1, 1, 0, 150, 150})); }, "says 1"},
        {"fewer moves than it says", [](std::string) { return Sealed(Bytes({1, 3, 0, 150, 150})); }, "says 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(solution_code::Decode(c.spoil(good), &error));
        // The reason is compared as well, so a blob refused by a different check than the intended
        // one fails its case.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace

// The compact form of a stored solution, as the level database keeps it:
//
//   byte 0      format version (1)
//   bytes 1-2   number of moves, little endian
//   moves       a pile move "T:f-i-t" is two bytes, f * 10 + t (below 100)
//               then i; a stock deal "M:s" is one byte, 128 + s
//   last two    Fletcher-16 checksum of everything before it
//
// A four-suit solution of 200 moves takes about 400 bytes instead of the
// 2 KB of its text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "flow/autoplay/MoveRecord.h"

namespace solution_code {

constexpr unsigned char kVersion = 1;

// None (with the reason in `error`) for a move the form cannot hold: a pile
// outside 0-9, a move onto its own pile, a card position above 127, a stock
// pile above 127, or more than 65535 moves.
std::optional<std::string> Encode(const std::vector<MoveRecord>& moves, std::string* error = nullptr);

// None (with the reason in `error`) for a blob that is not one Encode wrote:
// another version, a wrong length or count, a byte that is no move, or a
// checksum that does not match.
std::optional<std::vector<MoveRecord>> Decode(const std::string& blob, std::string* error = nullptr);

}  // namespace solution_code

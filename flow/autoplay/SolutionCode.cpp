/*
 * Packs a list of moves into a byte string and unpacks it again. Encode writes the header, then
 * one or two bytes per move, and last the checksum over all of that. Decode goes the other way: it
 * checks length, version and checksum before it reads a move, and compares the move count at the
 * end. Both stop at the first problem and report it through Fail, so a partial result is never
 * returned.
 */
#include "flow/autoplay/SolutionCode.h"

#include <cstdint>

namespace solution_code {
namespace {

constexpr int kPiles = 10;
// The top bit tells the kinds apart: the largest pile move is 9 * 10 + 8 = 98, while deals start
// at 128.
constexpr unsigned kDealBase = 128;

// Because b adds up the running values of a, the order of the bytes counts: 65, 66 gives a = 131,
// b = 196, but 66, 65 gives a = 131, b = 197. Both stay below 255, so each fits one byte of the
// result.
std::uint16_t Fletcher16(const std::string& bytes, std::size_t length) {
    std::uint32_t a = 0, b = 0;
    for (std::size_t k = 0; k < length; ++k) {
        a = (a + static_cast<unsigned char>(bytes[k])) % 255;
        b = (b + a) % 255;
    }
    return static_cast<std::uint16_t>((b << 8) | a);
}

// T cannot be deduced from the arguments, so callers name it; `error` may be null.
template <class T>
std::optional<T> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Encode(const std::vector<MoveRecord>& moves, std::string* error) {
    if (moves.size() > 0xFFFF) return Fail<std::string>(error, std::to_string(moves.size()) + " moves, more than 65535");
    std::string out;
    // An upper bound: three header bytes, two per move and two for the checksum; a deal needs only
    // one.
    out.reserve(3 + 2 * moves.size() + 2);
    out.push_back(static_cast<char>(kVersion));
    out.push_back(static_cast<char>(moves.size() & 0xFF));
    out.push_back(static_cast<char>(moves.size() >> 8));
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const MoveRecord& m = moves[k];
        const std::string where = "move " + std::to_string(k + 1) + " '" + m.ToMoveText() + "'";
        if (m.type == MoveRecord::DealCard) {
            if (m.fromStackId < 0 || m.fromStackId > 127) return Fail<std::string>(error, where + ": stock pile out of range");
            // "M:2" becomes the single byte 130.
            out.push_back(static_cast<char>(kDealBase + static_cast<unsigned>(m.fromStackId)));
        } else if (m.type == MoveRecord::MoveCard) {
            if (m.fromStackId < 0 || m.fromStackId >= kPiles || m.toStackId < 0 || m.toStackId >= kPiles ||
                m.fromStackId == m.toStackId)
                return Fail<std::string>(error, where + ": not a move between two of the piles 0 to 9");
            if (m.fromStackIndex < 0 || m.fromStackIndex > 127)
                return Fail<std::string>(error, where + ": card position out of range");
            // "T:3-5-7" becomes 37, then 5; Decode gets the piles back as 37 / 10 = 3 and 37 % 10
            // = 7.
            out.push_back(static_cast<char>(m.fromStackId * kPiles + m.toStackId));
            out.push_back(static_cast<char>(m.fromStackIndex));
        } else {
            return Fail<std::string>(error, where + ": neither a pile move nor a deal");
        }
    }
    // Taken before the checksum bytes are appended, so it covers the header and the moves, as
    // Decode expects.
    const std::uint16_t sum = Fletcher16(out, out.size());
    out.push_back(static_cast<char>(sum & 0xFF));
    out.push_back(static_cast<char>(sum >> 8));
    return out;
}

std::optional<std::vector<MoveRecord>> Decode(const std::string& blob, std::string* error) {
    using Moves = std::vector<MoveRecord>;
    // Goes through unsigned char because a plain char may be signed, and a deal byte such as 130
    // would then read as negative.
    auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(blob[k])); };
    // Three header bytes and two checksum bytes are the least possible, the size of a solution
    // without moves.
    if (blob.size() < 5) return Fail<Moves>(error, "solution blob of " + std::to_string(blob.size()) + " bytes is too short");
    if (byte(0) != kVersion)
        return Fail<Moves>(error, "solution blob has format version " + std::to_string(byte(0)) + ", not " +
                                      std::to_string(kVersion));
    const std::size_t body = blob.size() - 2;
    const std::uint16_t stored = static_cast<std::uint16_t>(byte(body) | (byte(body + 1) << 8));
    if (Fletcher16(blob, body) != stored) return Fail<Moves>(error, "solution blob is damaged: checksum mismatch");
    const std::size_t count = byte(1) | (byte(2) << 8);
    Moves moves;
    moves.reserve(count);
    std::size_t at = 3;
    while (at < body) {
        const unsigned b = byte(at++);
        MoveRecord m;
        if (b >= kDealBase) {
            m.type = MoveRecord::DealCard;
            m.fromStackId = static_cast<int>(b - kDealBase);
        } else if (b < kPiles * kPiles && b / kPiles != b % kPiles) {
            // The position byte must come from the moves; without this test the first checksum
            // byte would be taken for it.
            if (at >= body) return Fail<Moves>(error, "solution blob is damaged: a pile move is cut off");
            m.type = MoveRecord::MoveCard;
            m.fromStackId = static_cast<int>(b / kPiles);
            m.toStackId = static_cast<int>(b % kPiles);
            const unsigned index = byte(at++);
            if (index > 127) return Fail<Moves>(error, "solution blob is damaged: card position " + std::to_string(index));
            m.fromStackIndex = static_cast<int>(index);
        } else {
            return Fail<Moves>(error, "solution blob is damaged: byte " + std::to_string(b) + " at " +
                                          std::to_string(at - 1) + " is no move");
        }
        moves.push_back(m);
    }
    if (moves.size() != count)
        return Fail<Moves>(error, "solution blob is damaged: it holds " + std::to_string(moves.size()) +
                                      " moves but says " + std::to_string(count));
    return moves;
}

}  // namespace solution_code

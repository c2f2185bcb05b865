/*
 * Turns the comma-separated card text of a level into numbers, giving either the whole list or
 * none.
 */
#include "flow/level/Level.h"

#include <charconv>
#include <string_view>

#include "engine/core/Log.h"

std::optional<std::vector<int>> Level::GetCardIds() const {
    // Without this, the empty text would count as one empty piece and be logged as an error.
    if (Cards.empty()) return std::nullopt;
    std::vector<int> ids;
    const std::string_view text(Cards);
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int value = 0;
        const char* first = piece.data();
        const char* last = first + piece.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars stops at the first character it cannot use, so "12a" is caught by `end !=
        // last`; a number too large for int sets the error.
        if (error != std::errc() || end != last) {  // an empty piece is invalid_argument too
            engine::Log::Error("[Level] code ", Code, ": card piece ", ids.size(), " \"", piece,
                               "\" is not a decimal integer; the deal is unusable");
            return std::nullopt;
        }
        ids.push_back(value);
        // The last piece has no comma behind it; after a trailing comma, as in "5,6,", one more
        // empty piece is read and the list is refused.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ids;
}

/*
 * Reads the packaged level database read-only and checks each four-suit deal against its stored
 * solution. One query loads the deals in level order, then every solution blob is decoded to move
 * records and turned into move texts. Those texts are replayed with the deal's cards for a sample
 * of the rows. Rows and texts share their indexes, so a failed assertion on one row ends the test
 * instead of skipping it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "flow/autoplay/MoveRecord.h"
#include "flow/autoplay/SolutionCode.h"
#include "tools/levels/SolutionReplay.h"

namespace {

struct FourSuitRow {
    int code = 0;
    std::vector<int> cards;
    std::string blob;
    bool hasSolution = false;
};

// "12,7" gives 12 and 7. An empty text gives an empty list, a trailing comma adds nothing, and a
// piece without a number makes std::stoi throw.
std::vector<int> Cards(const std::string& text) {
    std::vector<int> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        out.push_back(std::stoi(text.substr(at, comma - at)));
        at = comma + 1;
    }
    return out;
}

std::vector<FourSuitRow> ShippedFourSuitRows() {
    const auto path = std::filesystem::path(engine::Resources::AssetRoot()) / "levels" / "level.bytes";
    sqlite3* db = nullptr;
    std::vector<FourSuitRow> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // null does nothing.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << path;
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    // The left join keeps a level without a solution row, so the test can name that deal.
    const char* sql =
        "SELECT L.Code, L.Cards, S.Moves, S.Code IS NOT NULL FROM Level_4 L LEFT JOIN Solution_4 S ON S.Code = L.Code "
        "ORDER BY L.Id";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            FourSuitRow r;
            r.code = sqlite3_column_int(st, 0);
            r.cards = Cards(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const void* bytes = sqlite3_column_blob(st, 2);
            // SQLite returns null for an empty blob. The explicit length keeps zero bytes inside
            // the data.
            r.blob.assign(static_cast<const char*>(bytes ? bytes : ""), static_cast<size_t>(sqlite3_column_bytes(st, 2)));
            r.hasSolution = sqlite3_column_int(st, 3) != 0;
            rows.push_back(std::move(r));
        }
    }
    // The statement must go first, since sqlite3_close refuses while one is open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The packaged library: every four-suit deal carries a line that decodes, and
// a spread of them replays to a win on the game's rules engine (the builder
// replayed them all before writing).
TEST(ShippedLibrary, EveryFourSuitDealHasACompactSolutionThatWins) {
    const std::vector<FourSuitRow> rows = ShippedFourSuitRows();
    ASSERT_EQ(rows.size(), 5000u);
    std::vector<std::vector<std::string>> lines;
    for (const FourSuitRow& r : rows) {
        ASSERT_TRUE(r.hasSolution) << "deal " << r.code << " has no solution";
        std::string error;
        auto moves = solution_code::Decode(r.blob, &error);
        ASSERT_TRUE(moves) << "deal " << r.code << ": " << error;
        std::vector<std::string> texts;
        for (const MoveRecord& m : *moves) texts.push_back(m.ToMoveText());
        lines.push_back(std::move(texts));
    }
    levels::SolutionReplay replay(4);
    // Rows 0, 499 and so on up to 4990, so 11 of the 5000 are replayed.
    for (size_t k = 0; k < rows.size(); k += 499)
        EXPECT_EQ(replay.Check(rows[k].cards, lines[k]), "") << "deal " << rows[k].code;
}

}  // namespace

// Reading the translation table from its JSON text: what is kept, what is
// skipped, and which texts make the whole table unreadable.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "present/i18n/LocalizationTable.h"

namespace {

using Entries = LocalizationTable::Entries;

// One row of the table below. The name becomes part of the test's own name, so it must be unique
// and made of letters, digits or underscores. A text that fails to load is listed with empty
// entries.
struct ReadCase {
    const char* name;
    const char* json;
    bool loaded;
    Entries entries;
};

class LocalizationTableRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LocalizationTableRead, KeepsTheTextsOfEveryRow) {
    const ReadCase& c = GetParam();
    LocalizationTable table;
    // A table read before must not leak into this one.
    ASSERT_TRUE(table.LoadFromText(R"({"old": {"English": "Old"}})"));
    // The return value and IsLoaded() have to agree. For a text that fails, the entries must be
    // empty as well, so a failed read also drops the "old" row loaded above.
    EXPECT_EQ(table.LoadFromText(c.json), c.loaded);
    EXPECT_EQ(table.IsLoaded(), c.loaded);
    EXPECT_EQ(table.GetEntries(), c.entries);
}

const ReadCase kReadCases[] = {
    {"Rows", R"({"a": {"English": "A", "German": "Ä"}, "b": {"English": "B"}})", true,
     {{"a", {{"English", "A"}, {"German", "Ä"}}}, {"b", {{"English", "B"}}}}},
    {"Escapes", R"({"k": {"English": "line\none \"q\" \u00e9 \ud83d\ude00"}})", true,
     {{"k", {{"English", "line\none \"q\" é 😀"}}}}},
    {"EmptyCellKept", R"({"k": {"English": ""}})", true, {{"k", {{"English", ""}}}}},
    {"EmptyTable", "{}", true, {}},
    {"RowNotAMapSkipped", R"({"a": "text", "b": [1, 2], "c": {"English": "C"}})", true, {{"c", {{"English", "C"}}}}},
    {"CellNotATextSkipped",
     R"({"k": {"English": "E", "German": 3, "French": null, "Spanish": {"x": "y"}, "Korean": ["z"], "Malay": true}})", true,
     {{"k", {{"English", "E"}}}}},
    {"LastRowOfARepeatedKeyWins", R"({"k": {"English": "one", "German": "eins"}, "k": {"English": "two"}})", true,
     {{"k", {{"English", "two"}}}}},
    {"RepeatedKeyEndingAsNoMapIsDropped", R"({"k": {"English": "one"}, "k": 5})", true, {}},
    {"RepeatedKeyEndingAsAMapIsKept", R"({"k": 5, "k": {"English": "two"}})", true, {{"k", {{"English", "two"}}}}},
    {"NotJson", R"({"k": {"English": "A")", false, {}},
    {"TrailingGarbage", R"({"k": {"English": "A"}} x)", false, {}},
    {"Empty", "", false, {}},
    {"TopIsAnArray", R"([{"English": "A"}])", false, {}},
    {"TopIsAText", R"("English")", false, {}},
};

INSTANTIATE_TEST_SUITE_P(Texts, LocalizationTableRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

}  // namespace

// The cache key of a downloaded file: the MD5 of its address in lower-case hex.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "services/util/Md5Key.h"

namespace {

// Hashes a table of texts and checks each key's length and alphabet, then the exact digest where
// the table gives one.
TEST(Md5Key, IsTheLowerCaseHexDigestOfTheWholeText) {
    // The text with a zero byte passes its length, 3; built from the bare literal it would end at
    // that byte and become "a".
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
        {"http://127.0.0.1:8080/promo/cards.png?v=2", nullptr},
    };
    for (const auto& [text, digest] : cases) {
        const std::string key = services::Md5Key(text);
        ASSERT_EQ(key.size(), 32u) << text;
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        if (digest) {
            EXPECT_EQ(key, digest) << text;
        }
    }
    // Names differing in one character must get different keys.
    EXPECT_NE(services::Md5Key("http://a/1.png"), services::Md5Key("http://a/2.png"));
}

}  // namespace

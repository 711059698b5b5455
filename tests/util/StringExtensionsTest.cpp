#include "lib/util/StringExtensions.h"

#include <gtest/gtest.h>

using VaroLib::StringExtensions;

TEST(StringExtensions, CountChar) {
    EXPECT_EQ(StringExtensions::CountChar("banana", U'a'), 3);
    EXPECT_EQ(StringExtensions::CountChar("", U'a'), 0);
    EXPECT_EQ(StringExtensions::CountChar("\u3000a\u3000", U'\u3000'), 2);
    EXPECT_EQ(StringExtensions::CountChar(std::string_view("a\0b\0", 4), U'\0'), 2);
}

TEST(StringExtensions, IsNullorSpace) {
    struct Case {
        std::string text;
        bool blank;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"\u3000", true},
        {" \u3000 ", true},
        {std::string("\0 ", 2), true},
        {"\t", false},
        {"\n", false},
        {"\u00A0", false}, // no-break space is not one of the three
        {"a", false},
        {" a ", false},
        {" \u0301", true}, // a space with a combining mark is still one blank element
        {"\xFF ", false},  // a malformed byte is a character, not a blank
        // Combining marks of every script attach to the space before them.
        {" \u093C", true},
        {" \u0E38", true},
        {" \u05C1", true},
        {" \U0001D165", true},
        {"a\u200D ", false},                 // a joiner joins emoji, not a letter and a space
        {std::string("\0\u0301", 3), false}, // a mark after NUL stands alone
        {"\xC0\xA0", false},                 // an overlong space is not a space
        {"\xE0\x80\xA0", false},
        {"\xED\xA0\x80 ", false}, // nor is an encoded surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(StringExtensions::IsNullorSpace(std::string_view(c.text)), c.blank);
    }
    EXPECT_TRUE(StringExtensions::IsNullorSpace(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullorSpace(std::optional<std::string>{}));
    EXPECT_FALSE(StringExtensions::IsNullorSpace(std::optional<std::string>{"x"}));
}

TEST(StringExtensions, TextElementsJoinMarksAndSequences) {
    EXPECT_EQ(StringExtensions::TextElementCount("e\u0301"), 1);
    EXPECT_EQ(StringExtensions::TextElementCount("\U0001F600"), 1); // beyond 16 bits
    EXPECT_EQ(StringExtensions::TextElementCount("\U0001F468\u200D\U0001F469"), 1);
    EXPECT_EQ(StringExtensions::TextElementCount("\r\n"), 1);
    EXPECT_EQ(StringExtensions::TextElementCount("ab"), 2);
    EXPECT_EQ(StringExtensions::TextElementCount("\xE3\x80"), 2); // truncated: each byte alone
    EXPECT_EQ(StringExtensions::TextElementCount("\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8"), 2); // two flags
    EXPECT_EQ(StringExtensions::TextElementCount("\u1100\u1161\u11A8"), 1); // a Hangul syllable in parts
    EXPECT_EQ(StringExtensions::CountChar("\xC0\xA0", U' '), 0);
}

// Outside text in messages and stored lines: one line, valid UTF-8, short.
#include "engine/core/TextEscape.h"

#include <gtest/gtest.h>

using engine::QuoteText;

TEST(TextEscape, QuotedTextIsOneShortPrintableLine) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"L_2", "L_2"},
        {"重い ブロック", "重い ブロック"},            // printable text stays as it is
        {"a\nb\rc\td", "a\\nb\\rc\\td"},               // a newline no longer splits the message
        {std::string("cut\0here", 8), "cut\\x00here"}, // nor does a NUL cut it
        {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},              // terminal controls
        {"\xFF\xC0\xA0", "\\xFF\\xC0\\xA0"},           // bytes that are not UTF-8, overlong forms too
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // an encoded surrogate
        {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
        {"\u2028\u202E\u0085", "\\u2028\\u202E\\u0085"}, // line separators, direction overrides, C1 controls
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteText(c.text), c.quoted) << testing::PrintToString(c.text);
}

TEST(TextEscape, LongTextIsCutWithItsLength) {
    const std::string huge(10'000'000, 'x');
    const std::string quoted = QuoteText(huge);
    EXPECT_EQ(quoted, std::string(engine::kQuotedChars, 'x') + "... (10000000 bytes in all)");
    EXPECT_EQ(QuoteText("ééé", 2), "éé... (6 bytes in all)"); // counted in characters, cut between them
    EXPECT_EQ(engine::OneLine("{\"id\":\"a\nb\"}"), "{\"id\":\"a\\nb\"}"); // JSON keeps its own quotes
}

TEST(TextEscape, ValidUtf8ReplacesEveryBadByte) {
    EXPECT_EQ(engine::ValidUtf8("ok é \U0001F600"), "ok é \U0001F600");
    EXPECT_EQ(engine::ValidUtf8("\xFF"), "\uFFFD");
    EXPECT_EQ(engine::ValidUtf8("a\xE0\x80\xA0z"), "a\uFFFD\uFFFD\uFFFDz");
    EXPECT_EQ(engine::ValidUtf8("\xF0\x9F\x98"), "\uFFFD\uFFFD\uFFFD"); // a cut four-byte character
}

#pragma once
// Text from outside (files, the command line) made safe to print or store:
// valid UTF-8, and one short line when quoted in a message.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How many characters of outside text a message quotes.
inline constexpr std::size_t kQuotedChars = 200;

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// `text` for a one-line message: control characters, quotes, backslashes and
// bytes that are not UTF-8 written as escapes (\n, \", \\, \xFF, \u2028), and
// text beyond `maxChars` characters cut with a note of the full length.
std::string QuoteText(std::string_view text, std::size_t maxChars = kQuotedChars);

// The same for text that is already quoted in its own way (a JSON value):
// quotes and backslashes stay as they are.
std::string OneLine(std::string_view text, std::size_t maxChars = kQuotedChars);

} // namespace engine

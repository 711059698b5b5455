#pragma once
// Character counts and blank tests on UTF-8 text.
#include <optional>
#include <string>
#include <string_view>

namespace VaroLib {

struct StringExtensions {
    // How many characters (code points) of `s` equal `c`.
    static int CountChar(std::string_view s, char32_t c);
    // True for none, for the empty string and for text made only of spaces
    // (U+0020), ideographic spaces (U+3000) and U+0000. Tabs, line breaks and
    // other spaces are not blank.
    static bool IsNullorSpace(const char* instr);
    static bool IsNullorSpace(std::string_view instr);
    static bool IsNullorSpace(const std::optional<std::string>& instr);
    // User-perceived characters: a base character with its combining marks,
    // joined emoji sequences and CR LF count as one.
    static int TextElementCount(std::string_view s);
};

} // namespace VaroLib

/*
 * Decodes UTF-8 into code points, counts them singly or as grapheme clusters, and compares the two
 * counts to decide whether text is blank.
 */
#include "lib/util/StringExtensions.h"

#include <utf8proc.h>
#include <vector>

namespace VaroLib {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8; a byte that does not start a valid character (overlong
// forms and surrogates included) becomes one replacement character.
std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                                    utf8proc_ssize_t(s.size() - i), &cp);
        // Stepping one byte after a failure keeps the loop moving and lets the next valid
        // character be found: bytes 61 FF 62 give 'a', U+FFFD, 'b'.
        if (n <= 0 || cp < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(char32_t(cp));
        i += std::size_t(n);
    }
    return out;
}

} // namespace

int StringExtensions::CountChar(std::string_view s, char32_t c) {
    int n = 0;
    for (char32_t cp : Decode(s))
        n += cp == c ? 1 : 0;
    return n;
}

int StringExtensions::TextElementCount(std::string_view s) {
    // Extended grapheme clusters, by the Unicode rules that utf8proc carries.
    const std::vector<char32_t> cps = Decode(s);
    // Clusters are one more than the breaks between neighbours: e, U+0301, x has one break and
    // counts 2. `state` must carry over from pair to pair, since joined emoji and flags depend on
    // more than two code points.
    int n = cps.empty() ? 0 : 1;
    utf8proc_int32_t state = 0;
    for (std::size_t i = 1; i < cps.size(); ++i)
        if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(cps[i - 1]), utf8proc_int32_t(cps[i]), &state))
            ++n;
    return n;
}

bool StringExtensions::IsNullorSpace(const char* instr) {
    return instr == nullptr || IsNullorSpace(std::string_view(instr));
}

bool StringExtensions::IsNullorSpace(std::string_view instr) {
    if (instr.empty()) return true;
    const int blanks = CountChar(instr, U' ') + CountChar(instr, U'\u3000') + CountChar(instr, U'\0');
    // Blank when the blanks account for every element: "a " has 2 elements but 1 blank, so it is
    // not.
    return TextElementCount(instr) == blanks;
}

bool StringExtensions::IsNullorSpace(const std::optional<std::string>& instr) {
    return !instr || IsNullorSpace(std::string_view(*instr));
}

} // namespace VaroLib

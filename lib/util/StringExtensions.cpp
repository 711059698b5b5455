#include "lib/util/StringExtensions.h"

#include <vector>

namespace VaroLib {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8; a malformed byte becomes one replacement character.
std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cont = static_cast<unsigned char>(s[i + k]);
            if ((cont >> 6) != 0x2) ok = false;
            else cp = (cp << 6) | (cont & 0x3F);
        }
        if (ok && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

// Characters that attach to the one before them.
bool Extends(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || c == 0x200C || c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0x3099 && c <= 0x309A) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace

int StringExtensions::CountChar(std::string_view s, char32_t c) {
    int n = 0;
    for (char32_t cp : Decode(s)) n += cp == c ? 1 : 0;
    return n;
}

int StringExtensions::TextElementCount(std::string_view s) {
    const std::vector<char32_t> cps = Decode(s);
    int n = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const bool joinsPrevious = i > 0 && (Extends(cps[i]) || cps[i - 1] == 0x200D ||
                                             (cps[i - 1] == U'\r' && cps[i] == U'\n'));
        if (!joinsPrevious) ++n;
    }
    return n;
}

bool StringExtensions::IsNullorSpace(const char* instr) {
    return instr == nullptr || IsNullorSpace(std::string_view(instr));
}

bool StringExtensions::IsNullorSpace(std::string_view instr) {
    if (instr.empty()) return true;
    const int blanks = CountChar(instr, U' ') + CountChar(instr, U'\u3000') + CountChar(instr, U'\0');
    return TextElementCount(instr) == blanks;
}

bool StringExtensions::IsNullorSpace(const std::optional<std::string>& instr) {
    return !instr || IsNullorSpace(std::string_view(*instr));
}

} // namespace VaroLib

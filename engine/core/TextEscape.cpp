#include "engine/core/TextEscape.h"

#include <fmt/format.h>
#include <utf8proc.h>

namespace engine {
namespace {

// Bytes taken by the character at the start of `text` and the character; 0
// bytes when `text` starts with something that is not UTF-8 (overlong forms,
// surrogates and stray continuation bytes included).
std::size_t NextCharacter(std::string_view text, char32_t& out) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                utf8proc_ssize_t(text.size()), &cp);
    if (n <= 0 || cp < 0) return 0;
    out = char32_t(cp);
    return std::size_t(n);
}

// Characters that move the cursor, end a line or reorder text on a terminal.
bool NeedsEscape(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t n = NextCharacter(text.substr(i), c);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

namespace {

std::string Escape(std::string_view text, std::size_t maxChars, bool quotes) {
    std::string out;
    std::size_t chars = 0, i = 0;
    for (; i < text.size() && chars < maxChars; ++chars) {
        char32_t c = 0;
        const std::size_t n = NextCharacter(text.substr(i), c);
        if (n == 0) {
            out += fmt::format("\\x{:02X}", unsigned(static_cast<unsigned char>(text[i])));
            ++i;
            continue;
        }
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (quotes && c == '"')
            out += "\\\"";
        else if (quotes && c == '\\')
            out += "\\\\";
        else if (NeedsEscape(c))
            out += c < 0x80 ? fmt::format("\\x{:02X}", unsigned(c)) : fmt::format("\\u{:04X}", unsigned(c));
        else
            out.append(text.substr(i, n));
        i += n;
    }
    if (i < text.size()) out += fmt::format("... ({} bytes in all)", text.size());
    return out;
}

} // namespace

std::string QuoteText(std::string_view text, std::size_t maxChars) {
    return Escape(text, maxChars, true);
}
std::string OneLine(std::string_view text, std::size_t maxChars) {
    return Escape(text, maxChars, false);
}

} // namespace engine

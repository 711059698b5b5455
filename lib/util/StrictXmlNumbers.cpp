/*
 * Replaces the XML archive's loading of truth values, integers and floating-point numbers with
 * readers that accept an element's whole text or throw. Each specialisation passes its type and a
 * description to a shared template, which fetches the text, converts it and checks that nothing is
 * left over. A refusal travels as cereal's exception out through the running load, which XMLLoad
 * and MemoryLoad turn into false.
 */
#include "lib/util/StrictXmlNumbers.h"

#include "engine/core/TextEscape.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace cereal {
namespace {

[[noreturn]] void Refuse(const std::string& text, const char* type) {
    throw Exception("'" + engine::QuoteText(text, 60) + "' is not a " + type);
}

// Shared by the integer types. The range check comes from T itself: "300" read as unsigned char
// gives an out-of-range error, while "255" passes.
template <class T> void ReadWhole(XMLInputArchive& ar, T& t, const char* type) {
    std::string text;
    ar.loadValue(text); // the element's text, as the archive holds it
    T value{};
    const char* end = text.data() + text.size();
    // Digits with a '-' only where the type has one: no '+', no spaces, nothing after.
    if constexpr (std::is_unsigned_v<T>)
        if (!text.empty() && text[0] == '-') Refuse(text, type);
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // `stop` must reach the end: for "117578x10" it halts at the 'x', so the text is refused
    // although 117578 was parsed.
    if (text.empty() || ec != std::errc() || stop != end) Refuse(text, type);
    // Assigned only after every check, so a refused text leaves the caller's value unchanged.
    t = value;
}

// Converts straight to T, so rounding happens once and ERANGE reflects T's own limits.
template <class T> T ParseFloat(const char* s, char** end) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(s, end);
    else if constexpr (std::is_same_v<T, double>)
        return std::strtod(s, end);
    else
        return std::strtold(s, end);
}

// What the writer gives: a decimal or exponent form, "inf" or "nan", maybe a
// subnormal. A value too large for the type is refused; one too small to be
// told from zero is zero.
template <class T> void ReadReal(XMLInputArchive& ar, T& t, const char* type) {
    std::string text;
    ar.loadValue(text);
    const char first = text.empty() ? '\0' : text[0];
    // The strto functions skip leading spaces and accept a '+', so the first character is checked
    // before they run. This also refuses empty text.
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9') || first == 'i' || first == 'n'))
        Refuse(text, type);
    // Without this "0x10" would load as 16.
    if (text.find_first_of("xXpP") != std::string::npos) Refuse(text, type); // no hexadecimal forms
    char* stop = nullptr;
    // The strto functions set errno on a range error but never clear it, so an old ERANGE would
    // otherwise be taken for this conversion's.
    errno = 0;
    const T value = ParseFloat<T>(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) Refuse(text, type);
    // Both conditions are needed: the text "inf" gives infinity without ERANGE and is kept, and a
    // tiny value may set ERANGE without being infinite.
    if (errno == ERANGE && std::isinf(value)) Refuse(text, type);
    t = value;
}

} // namespace

// The match is exact, so "1", "True" and empty text all throw.
template <> void CEREAL_LOAD_FUNCTION_NAME<bool, traits::sfinae>(XMLInputArchive& ar, bool& t) {
    std::string text;
    ar.loadValue(text);
    if (text == "true")
        t = true;
    else if (text == "false")
        t = false;
    else
        Refuse(text, "truth value (true or false)");
}

// Read as a number, not a character: "65" gives the value 65, and "A" is refused.
template <> void CEREAL_LOAD_FUNCTION_NAME<signed char, traits::sfinae>(XMLInputArchive& ar, signed char& t) {
    ReadWhole(ar, t, "whole number from -128 to 127");
}
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned char, traits::sfinae>(XMLInputArchive& ar, unsigned char& t) {
    ReadWhole(ar, t, "whole number from 0 to 255");
}
template <> void CEREAL_LOAD_FUNCTION_NAME<short, traits::sfinae>(XMLInputArchive& ar, short& t) {
    ReadWhole(ar, t, "16-bit whole number");
}
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned short, traits::sfinae>(XMLInputArchive& ar, unsigned short& t) {
    ReadWhole(ar, t, "16-bit whole number of no sign");
}
template <> void CEREAL_LOAD_FUNCTION_NAME<int, traits::sfinae>(XMLInputArchive& ar, int& t) {
    ReadWhole(ar, t, "32-bit whole number");
}
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned int, traits::sfinae>(XMLInputArchive& ar, unsigned int& t) {
    ReadWhole(ar, t, "32-bit whole number of no sign");
}
template <> void CEREAL_LOAD_FUNCTION_NAME<long, traits::sfinae>(XMLInputArchive& ar, long& t) {
    ReadWhole(ar, t, "64-bit whole number");
}
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned long, traits::sfinae>(XMLInputArchive& ar, unsigned long& t) {
    ReadWhole(ar, t, "64-bit whole number of no sign");
}
template <> void CEREAL_LOAD_FUNCTION_NAME<long long, traits::sfinae>(XMLInputArchive& ar, long long& t) {
    ReadWhole(ar, t, "64-bit whole number");
}
template <>
void CEREAL_LOAD_FUNCTION_NAME<unsigned long long, traits::sfinae>(XMLInputArchive& ar,
                                                                   unsigned long long& t) {
    ReadWhole(ar, t, "64-bit whole number of no sign");
}
// "1e39" is refused here because it overflows a float, though the double reader accepts it.
template <> void CEREAL_LOAD_FUNCTION_NAME<float, traits::sfinae>(XMLInputArchive& ar, float& t) {
    ReadReal(ar, t, "number (float)");
}
template <> void CEREAL_LOAD_FUNCTION_NAME<double, traits::sfinae>(XMLInputArchive& ar, double& t) {
    ReadReal(ar, t, "number (double)");
}
template <> void CEREAL_LOAD_FUNCTION_NAME<long double, traits::sfinae>(XMLInputArchive& ar, long double& t) {
    ReadReal(ar, t, "number (long double)");
}

} // namespace cereal

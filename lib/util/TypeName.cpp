/*
 * Turns a type's mangled name into readable C++ for messages. Plain and nested class names are
 * decoded here by a small parser that gives up on anything else; DemangledName then falls back to
 * the platform's demangler, or to the raw name.
 */
#include "lib/util/TypeName.h"

#ifndef __EMSCRIPTEN__
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#endif

namespace VaroLib {
namespace {

// A <source-name>: its length in decimal, then that many characters; advances `at`.
std::optional<std::string_view> SourceName(std::string_view mangled, std::size_t& at) {
    std::size_t length = 0, digits = 0;
    // Six digits at most keep the length below a million, so it cannot overflow.
    while (at < mangled.size() && mangled[at] >= '0' && mangled[at] <= '9' && digits < 6) {
        length = length * 10 + std::size_t(mangled[at++] - '0');
        ++digits;
    }
    if (digits == 0 || length == 0 || length > mangled.size() - at) return std::nullopt;
    const std::string_view name = mangled.substr(at, length);
    at += length;
    return name;
}

} // namespace

// "N7VaroLib5ScoreE" gives "VaroLib::Score": the 'N' opens a nested name, each length-prefixed
// part is appended, and 'E' closes it. Without the 'N' exactly one part is read.
std::optional<std::string> PlainClassName(std::string_view mangled) {
    std::size_t at = 0;
    const bool nested = !mangled.empty() && mangled[0] == 'N';
    at += nested;
    std::string out;
    if (mangled.substr(at, 2) == "St") out = "std", at += 2;
    do {
        const std::optional<std::string_view> name = SourceName(mangled, at);
        if (!name) return std::nullopt;
        if (!out.empty()) out += "::";
        out += name->starts_with("_GLOBAL__N") ? "(anonymous namespace)" : std::string(*name);
    } while (nested && at < mangled.size() && mangled[at] != 'E');
    if (nested && (at == mangled.size() || mangled[at++] != 'E')) return std::nullopt;
    // Leftover text, such as template arguments, means the name is not plain.
    if (at != mangled.size()) return std::nullopt;
    return out;
}

std::string DemangledName(const std::type_info& type) {
    if (std::optional<std::string> plain = PlainClassName(type.name())) return *std::move(plain);
#ifdef __EMSCRIPTEN__
    // The page links no full demangler (a twentieth of its code); its classes are plain names.
    return type.name();
#else
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
#endif
}

} // namespace VaroLib

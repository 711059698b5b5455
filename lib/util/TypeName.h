#pragma once
// Readable class names for log lines ("GameManager is nothing").
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace VaroLib {

// The demangled name of a type as the compiler knows it ("GameManager", "VaroLib::Pattern::X").
std::string DemangledName(const std::type_info& type);

// The readable form of a mangled class name made only of plain names in namespaces and classes
// ("11GameManager", "N7VaroLib7Pattern1XE", an anonymous namespace, std::), as the full
// demangler writes it; nothing for any other name (templates, pointers, functions, ...).
std::optional<std::string> PlainClassName(std::string_view mangled);

template <class T> std::string TypeNameOf() {
    return DemangledName(typeid(T));
}

} // namespace VaroLib

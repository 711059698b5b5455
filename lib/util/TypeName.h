#pragma once
// Readable class names for log lines ("GameManager is nothing").
#include <string>
#include <typeinfo>

namespace VaroLib {

// The demangled name of a type as the compiler knows it ("GameManager", "VaroLib::Pattern::X").
std::string DemangledName(const std::type_info& type);

template <class T> std::string TypeNameOf() {
    return DemangledName(typeid(T));
}

} // namespace VaroLib

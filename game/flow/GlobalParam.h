#pragma once
// The boxed values of the game manager's global parameter table: a 32-bit
// integer, a bool or a list of integers. A list is shared, so a reader that
// changes it in place changes the stored one; every other value is a copy.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using GlobalParamList = std::vector<std::int32_t>;
using GlobalParamValue = std::variant<std::int32_t, bool, std::shared_ptr<GlobalParamList>>;
// A read: std::nullopt when the key is absent.
using GlobalParam = std::optional<GlobalParamValue>;
using GlobalParamMap = std::map<std::string, GlobalParamValue>;

// The integer in `value`, or `fallback` when it is absent or of another kind.
inline std::int32_t ParamInt(const GlobalParam& value, std::int32_t fallback = 0) {
    if (value)
        if (auto* i = std::get_if<std::int32_t>(&*value)) return *i;
    return fallback;
}

// The bool in `value`, or std::nullopt when it is absent or of another kind.
inline std::optional<bool> ParamBool(const GlobalParam& value) {
    if (value)
        if (auto* b = std::get_if<bool>(&*value)) return *b;
    return std::nullopt;
}

// The shared list in `value`, or null when it is absent or of another kind.
inline std::shared_ptr<GlobalParamList> ParamList(const GlobalParam& value) {
    if (value)
        if (auto* l = std::get_if<std::shared_ptr<GlobalParamList>>(&*value)) return *l;
    return nullptr;
}

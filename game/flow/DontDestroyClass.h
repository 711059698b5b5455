#pragma once
// ParamTable: any component's access to the table that carries values across
// one scene change.
#include "engine/core/Component.h"
#include "game/flow/DontDestroyParam.h"

#include <any>
#include <stdexcept>
#include <string>
#include <type_traits>

// A read of a key that holds a value of another type.
struct ParamTypeMismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DontDestroyClass {
    // The live table, made (with "Table Created.") when there is none.
    static VaroLib::Pattern::ParamMap& ParamTable(const engine::Component& self);

    // The value under `key` as T; T's default when the key is absent or holds
    // none. A value of another type throws ParamTypeMismatch and changes nothing.
    template <class T> static T ParamTable(const engine::Component& self, const std::string& key) {
        static_assert(std::is_default_constructible_v<T>);
        VaroLib::Pattern::ParamMap& table = ParamTable(self);
        auto it = table.find(key);
        if (it == table.end() || !it->second.has_value()) return T{};
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        throw ParamTypeMismatch("ParamTable: \"" + key + "\" holds another type");
    }

    // Stores `val` under `key`, replacing an earlier value.
    static void ParamTable(const engine::Component& self, const std::string& key, std::any val);
};

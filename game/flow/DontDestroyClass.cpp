#include "game/flow/DontDestroyClass.h"

VaroLib::Pattern::ParamMap& DontDestroyClass::ParamTable(const engine::Component&) {
    using Store = VaroLib::Pattern::Singleton<VaroLib::Pattern::DontDestroyParam>;
    // A store whose table was dropped is never handed out: a fresh one replaces it.
    if (!Store::Instance()->table()) Store::Instance()->Dispose();
    return *Store::Instance()->table();
}

void DontDestroyClass::ParamTable(const engine::Component& self, const std::string& key, std::any val) {
    ParamTable(self).insert_or_assign(key, std::move(val));
}

#include "game/flow/DontDestroyParam.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace VaroLib::Pattern {

DontDestroyParam::DontDestroyParam() : link_(std::make_shared<Link>()) {
    link_->table = std::make_shared<ParamMap>();
    if (engine::World::exists()) {
        std::weak_ptr<Link> weak = link_;
        auto onLoaded = [weak](const std::string&) {
            if (std::shared_ptr<Link> link = weak.lock()) OnSceneLoaded(link);
        };
        link_->subscription = engine::World::current().sceneLoaded().Add(onLoaded);
        link_->subscribed = true;
    }
    engine::Log::Info("Table Created.");
}

// A store disposed by hand stays subscribed, but its expired link makes the
// notification a no-op: removing it here could reach another world's event.
DontDestroyParam::~DontDestroyParam() = default;

void DontDestroyParam::OnSceneLoaded(const std::shared_ptr<Link>& link) {
    engine::Log::Info("Table Deleted.");
    // Raised by the world this store subscribed to, so the id is that world's.
    if (link->subscribed) engine::World::current().sceneLoaded().Remove(link->subscription);
    link->subscribed = false;
    link->table.reset();
    if (instance() && instance()->link_ == link) instance().reset();
}

} // namespace VaroLib::Pattern

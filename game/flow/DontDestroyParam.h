#pragma once
// A table of values handed from one scene to the next: it comes into being on
// first use and is dropped when the next scene has loaded.
#include "engine/core/Event.h"
#include "lib/util/Singleton.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace VaroLib::Pattern {

using ParamMap = std::map<std::string, std::any>;

class DontDestroyParam : public Singleton<DontDestroyParam> {
  public:
    DontDestroyParam();
    ~DontDestroyParam() override;

    // The live table; null once the store has been dropped.
    ParamMap* table() const { return link_->table.get(); }

  private:
    // What the scene-loaded subscription reaches: it outlives nothing it
    // points to, so a notification after the store is gone does nothing.
    struct Link {
        std::shared_ptr<ParamMap> table;
        engine::SubscriptionId subscription = 0;
        bool subscribed = false;
    };
    static void OnSceneLoaded(const std::shared_ptr<Link>& link);
    std::shared_ptr<Link> link_;
};

} // namespace VaroLib::Pattern

#pragma once
// Scenes by name, and the single-scene load that completes at the start of the
// next frame (step 1).
#include "engine/core/Event.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class World;
class ObjectStore;

using SceneBuilder = std::function<void(World&)>;

class SceneLoader {
  public:
    void Register(const std::string& name, SceneBuilder builder);
    bool Has(const std::string& name) const { return scenes_.count(name) > 0; }
    bool LoadAsync(const std::string& name);
    // Step 1: the load started in the previous frame replaces the scene's objects.
    void CompletePendingLoad(World& world, ObjectStore& objects);

    const std::string& activeSceneName() const { return activeScene_; }
    Event<const std::string&>& sceneLoaded() { return sceneLoaded_; }
    bool loadPending() const { return !pendingScene_.empty(); }

  private:
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_, pendingScene_;
    Event<const std::string&> sceneLoaded_;
};

} // namespace engine

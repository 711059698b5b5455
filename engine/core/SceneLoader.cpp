/*
 * Keeps scene builders by name and changes scenes in two stages: a request only records the name,
 * and completing it clears the old scene's objects, builds the new ones and tells the listeners.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectStore.h"

namespace engine {

void SceneLoader::Register(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

bool SceneLoader::LoadAsync(const std::string& name) {
    if (!Has(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings.");
        return false;
    }
    pendingScene_ = name;
    return true;
}

void SceneLoader::CompletePendingLoad(World& world, ObjectStore& objects) {
    if (pendingScene_.empty()) return;
    // Cleared before the builder runs, so a load requested during it stays pending for the next
    // call.
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    objects.DestroySceneObjects();
    activeScene_ = name;
    const SceneBuilder& build = scenes_.at(name);
    objects.BuildAndWake([&] { build(world); });
    sceneLoaded_.Invoke(name);
}

} // namespace engine

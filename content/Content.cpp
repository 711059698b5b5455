#include "content/Content.h"

#include "content/StageData.h"

namespace content {
namespace {
std::string& Dir() {
    static std::string dir = BALLAST_CONTENT_DIR;
    return dir;
}
} // namespace

const std::string& ContentDir() {
    return Dir();
}
void SetContentDir(std::string dir) {
    Dir() = std::move(dir);
}

void RegisterScenes(engine::World& world) {
    // Check the data at start-up, so a bad file stops the program before any scene plays.
    LoadedStages();
    for (const SceneEntry& scene : Scenes())
        world.RegisterScene(scene.name, scene.build);
}

std::vector<SceneEntry> Scenes() {
    return {{"Title", BuildTitleScene},
            {"Result", BuildResultScene},
            {"Stage02", BuildStage02Scene},
            {"Sketch", BuildSketchScene}};
}

} // namespace content

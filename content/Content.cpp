#include "content/Content.h"

#include "content/ContentLookup.h"
#include "content/StageData.h"

namespace content {
namespace {
#ifdef BALLAST_CONTENT_DIR
constexpr const char* kSourceContentDir = BALLAST_CONTENT_DIR; // a developer's build only
#else
constexpr const char* kSourceContentDir = "";
#endif

std::vector<std::string> SearchedDirs() {
    return ContentCandidates(RunningExecutable(), kSourceContentDir);
}
std::string& Dir() {
    static std::string dir = FirstContentDir(SearchedDirs()); // empty: none found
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
    if (ContentDir().empty()) throw ContentError(NoContentMessage(SearchedDirs()));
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

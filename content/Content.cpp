#include "content/Content.h"

#include "content/ContentLookup.h"
#include "content/StageData.h"
#include "engine/core/World.h"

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
// Found once, from the program's own place: the same for every run of the process.
const std::string& FoundDir() {
    static const std::string dir = FirstContentDir(SearchedDirs()); // empty: none found
    return dir;
}
// The folder of one world's run: its definition's, else the one found.
struct ContentFolder {
    explicit ContentFolder(engine::World& world)
        : dir(world.def().contentDir.empty() ? FoundDir() : world.def().contentDir) {}
    std::string dir;
};
} // namespace

const std::string& ContentDir() {
    return engine::World::exists() ? engine::World::current().Local<ContentFolder>().dir : FoundDir();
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

#pragma once
// The game's content: scene builders registered by name, and the folder that
// stage and block data are read from.
#include "content/ContentError.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/render/UI.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace content {

struct SceneEntry {
    std::string name;
    engine::SceneBuilder build;
};

// The content folder (stages.json, blocks.json); --content DIR replaces it.
const std::string& ContentDir();

// Loads and checks the data files, then registers every scene of the game.
// Throws ContentError on bad data.
void RegisterScenes(engine::World& world);
// Every scene of the game, by name, in the order they are registered.
std::vector<SceneEntry> Scenes();

// Scene builders, one per scene.
void BuildTitleScene(engine::World& world);
void BuildResultScene(engine::World& world);
void BuildStage02Scene(engine::World& world);
void BuildSketchScene(engine::World& world);
// The title's small button into the Sketch scene (put it over the title's tap area).
void AddSketchButton(engine::World& world, engine::GameObjectRef canvas);

// The speaker button (mute and unmute) at a canvas position; it takes its own tap.
engine::UIButton& AddSpeakerButton(engine::World& world, engine::GameObjectRef canvas, glm::vec2 pos);

// The persistent game manager's template (with its UI: mask, fps label, debug windows).
const engine::Template& GameManagerTemplate();

} // namespace content

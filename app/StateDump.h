#pragma once
// The state dump written by --dump-state: frame, scene, params, log, objects,
// texts and, in the stage scene, stage; pad and gestures where they exist.

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class World;
}

namespace app {

nlohmann::ordered_json DumpState(engine::World& world);
// The dump as --dump-state writes it. Text from outside (replay names, content ids)
// that is not valid UTF-8 is written with replacement characters.
std::string DumpStateText(engine::World& world);

// Pieces of the dump, for tests.
nlohmann::ordered_json DumpObjects(engine::World& world);
nlohmann::ordered_json DumpTexts(engine::World& world);
nlohmann::ordered_json DumpLog();
nlohmann::ordered_json DumpParams(); // the game manager's global parameter table, {} without a manager
nlohmann::ordered_json DumpStage(engine::World& world);    // null outside the stage scene
nlohmann::ordered_json DumpPad(engine::World& world);      // null without a drawing pad
nlohmann::ordered_json DumpGestures(engine::World& world); // null without gesture components

} // namespace app

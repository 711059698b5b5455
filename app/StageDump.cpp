// Params and stage sections of the state dump; they know the game's types.
#include "app/StateDump.h"

namespace app {

using json = nlohmann::ordered_json;

json DumpParams() { return json::object(); }
json DumpStage(engine::World&) { return nullptr; }

} // namespace app

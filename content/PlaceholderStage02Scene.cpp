// Stand-in until the real scene is built: delete this file when Stage02Scene.cpp lands.
#include "content/Content.h"

namespace content {
void BuildStage02Scene(engine::World& w) { w.CreateObject("Stage02"); }
} // namespace content

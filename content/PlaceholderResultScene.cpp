// Stand-in until the real scene is built: delete this file when ResultScene.cpp lands.
#include "content/Content.h"

namespace content {
void BuildResultScene(engine::World& w) { w.CreateObject("Result"); }
} // namespace content

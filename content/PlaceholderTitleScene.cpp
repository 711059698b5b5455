// Stand-in until the real scene is built: delete this file when TitleScene.cpp lands.
#include "content/Content.h"

namespace content {
void BuildTitleScene(engine::World& w) { w.CreateObject("Title"); }
} // namespace content

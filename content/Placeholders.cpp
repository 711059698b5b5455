// Scenes not built yet; each builder moves to its own file when it is written.
#include "content/Content.h"

namespace content {
void BuildTitleScene(engine::World& w) { w.CreateObject("Title"); }
void BuildResultScene(engine::World& w) { w.CreateObject("Result"); }
void BuildStage02Scene(engine::World& w) { w.CreateObject("Stage02"); }
const engine::Template& GameManagerTemplate() {
    static engine::Template t{"GameManager", [](engine::World& w) -> engine::GameObject& { return w.CreateObject("GameManager"); }};
    return t;
}
} // namespace content

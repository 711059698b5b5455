// Stand-in until the real template is built: delete this file when GameManagerTemplate.cpp lands.
#include "content/Content.h"

namespace content {
const engine::Template& GameManagerTemplate() {
    static engine::Template t{"GameManager",
                              [](engine::World& w) -> engine::GameObject& { return w.CreateObject("GameManager"); }};
    return t;
}
} // namespace content

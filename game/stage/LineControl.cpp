#include "game/stage/LineControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <utility>

LineControl::LineControl() {
    Expose("EffectStart", [this] { EffectStart(); });
    Expose("EffectEnd", [this] { EffectEnd(); });
}

void LineControl::EffectStart() {}

void LineControl::EffectEnd() {
    // Taken out before it runs: a second end call must not pay the line twice.
    if (auto action = std::exchange(m_EndCallback, nullptr)) action();
    // The effect's top object is this object's parent; without one, this is the top.
    engine::GameObjectRef parent = transform().parent();
    engine::Destroy(parent ? parent : gameObjectRef());
}

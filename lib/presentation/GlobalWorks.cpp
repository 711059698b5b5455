/*
 * Keeps one fade controller reference per world and refills it on demand. A live controller is
 * returned at once; otherwise the scene object is found or made, put on the fade layer and
 * remembered.
 */
#include "lib/presentation/GlobalWorks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace VaroLib {

namespace {
struct FadeControlInUse {
    engine::Ref<FadeControl> control;
};
} // namespace

engine::Ref<FadeControl>& GlobalWorks::mFadeControl() {
    return engine::World::current().Local<FadeControlInUse>().control;
}

void GlobalWorks::Init() {
    engine::Log::Info("init start");
    GetFadeControl();
}

FadeControl* GlobalWorks::LiveControl() {
    return mFadeControl().get();
}

void GlobalWorks::Forget(const FadeControl& control) {
    // A controller other than the one in use leaves the reference as it is.
    if (LiveControl() == &control) mFadeControl() = {};
}

engine::Ref<FadeControl> GlobalWorks::GetFadeControl() {
    if (LiveControl()) return mFadeControl();
    mFadeControl() = {};

    engine::World& world = engine::World::current();
    engine::GameObjectRef found = world.Find("FadeControl");
    if (!found) {
        engine::GameObject& obj = world.CreateObject("FadeControl");
        obj.AddComponent<FadeControl>(); // wakes at once and registers "system"
        found = obj.ref();
    }
    found->layer = FADE_LAYER;
    found->transform().SetParent({});
    // Looked up on found and new objects alike; an object without a controller gives an empty
    // reference, so the next call searches again.
    mFadeControl() = found->GetComponent<FadeControl>();
    return mFadeControl();
}

} // namespace VaroLib

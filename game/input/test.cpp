/*
 * Logs this object's name when a collider enters its trigger.
 */
#include "game/input/test.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void test::OnTriggerEnter(engine::Collider3D&) {
    engine::Log::Info("hit ==>" + gameObject().name);
}

/*
 * Calls DontDestroyOnLoad on its own object at Start and every Update.
 */
#include "game/flow/DebugPrintControl.h"

#include "engine/core/World.h"

void DebugPrintControl::Start() {
    engine::DontDestroyOnLoad(gameObjectRef());
}
void DebugPrintControl::Update() {
    engine::DontDestroyOnLoad(gameObjectRef());
}

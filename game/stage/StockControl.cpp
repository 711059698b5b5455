/*
 * Sends the enter, stay and exit events of a trigger zone to one shared lookup, which finds the
 * block behind a tagged collider and changes nothing.
 */
#include "game/stage/StockControl.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/stage/blockbase.h"

StockControl::StockControl() {
    Expose("StopAnimation", [this] { StopAnimation(); });
}

void StockControl::OnTriggerEnter2D(engine::Collider2D& other) {
    NoticeBlock(other);
}
void StockControl::OnTriggerStay2D(engine::Collider2D& other) {
    NoticeBlock(other);
}
void StockControl::OnTriggerExit2D(engine::Collider2D& other) {
    NoticeBlock(other);
}

void StockControl::StopAnimation() {}

// The zone only looks the block up; passing blocks change no state.
void StockControl::NoticeBlock(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("Block")) return;
    // The tag is on the collider's node but the block component is on its parent, which may be
    // absent.
    engine::GameObjectRef parent = other.gameObject().transform().parent();
    [[maybe_unused]] blockbase* block = parent ? parent->GetComponent<blockbase>() : nullptr;
}

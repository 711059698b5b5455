/*
 * Asks the held block each frame where it would land, lays one pooled sprite object over each
 * rectangle of that landing and switches the pool's objects on or off to match. Without a stage, a
 * held block or a landing, the count shown is zero. Nothing here shrinks the pool, so it keeps the
 * size of the largest landing met.
 */
#include "game/stage/LandingShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/stage/StageControl.h"
#include "game/stage/blockbase.h"

void LandingShadow::Update() {
    StageControl* stage = m_Stage.get();
    blockbase* held = stage ? stage->getscr.get() : nullptr;
    const std::optional<blockbase::tLanding> landing = held ? held->LandingIfDropped() : std::nullopt;
    if (!landing) return Show(0);
    const std::vector<engine::Rect> rects = held->LandingCells(*landing);
    while (cells_.size() < rects.size()) {
        engine::GameObject& o = world().CreateObject("LandingCell", gameObjectRef());
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = m_CellSprite;
        cells_.push_back(o.ref());
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        engine::GameObject* o = cells_[i].get();
        if (!o) continue;
        const engine::Rect& c = rects[i];
        o->transform().SetPosition({c.x + c.width / 2, c.y + c.height / 2, 0});
        if (auto* r = o->GetComponent<engine::SpriteRenderer>()) {
            r->drawSize = {c.width, c.height};
            r->color = landing->onBoard ? m_BoardColor : m_TrayColor;
            r->sortingOrder = landing->onBoard ? m_SortingOrder : m_TraySortingOrder;
        }
    }
    Show(rects.size());
}

// Turns on the first count objects and turns off the surplus: count 3 in a pool of 5 leaves
// indices 3 and 4 off.
void LandingShadow::Show(std::size_t count) {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (engine::GameObject* o = cells_[i].get(); o && o->activeSelf() != (i < count))
            o->SetActive(i < count);
}

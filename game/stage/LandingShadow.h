#pragma once
// While a block is held, a faint copy of its cells where it would come to rest
// if the finger lifted now: on the board where its fall would stop, or in the
// tray where it would wait. It only draws; the stage reads nothing from it.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/picture/Texture.h"
#include "engine/render/Color.h"

#include <memory>
#include <vector>

class StageControl;

class LandingShadow final : public engine::Component {
  public:
    engine::Ref<StageControl> m_Stage;
    std::shared_ptr<engine::Sprite> m_CellSprite; // one cell, stretched to each rectangle
    engine::Color m_BoardColor{1, 1, 1, 0.35f};
    engine::Color m_TrayColor{1, 1, 1, 0.3f};
    int m_SortingOrder = -40; // on the board: over the board and its free-area marks, under every block
    // In the tray: over every block, the held one too, which would hide its own
    // waiting place most of the time.
    int m_TraySortingOrder = 1000000;

    const char* TypeName() const override { return "LandingShadow"; }
    void Update() override;

  private:
    // Made when first needed, so a stage in which nothing is held has none.
    std::vector<engine::GameObjectRef> cells_;
    void Show(std::size_t count);
};

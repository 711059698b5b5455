#pragma once
// A trigger zone of the stage scene that notices blocks passing through it.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

class StageControl;

class StockControl : public engine::Component {
  public:
    StockControl();
    const char* TypeName() const override { return "StockControl"; }

    engine::Ref<StageControl> m_StageControl;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // Called by the zone's animation; nothing to do.
    void StopAnimation();

  private:
    void NoticeBlock(engine::Collider2D& other);
};

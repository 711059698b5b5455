#pragma once
// The component on a line effect: its animation calls EffectStart when it
// begins and EffectEnd when it is over; the end runs the stage's action and
// removes the whole effect.
#include "engine/core/Component.h"

#include <functional>

class LineControl : public engine::Component {
  public:
    LineControl();
    const char* TypeName() const override { return "LineControl"; }

    std::function<void()> m_EndCallback;

    void EffectStart();
    void EffectEnd();
};

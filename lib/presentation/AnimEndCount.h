#pragma once
// Counts the ends of an animation's passes. The animation calls the exposed
// CallBackAnimEndCount as an event; an owner can set m_CallBack to hear of each.
#include "engine/core/Component.h"

#include <any>
#include <cstdint>
#include <functional>

namespace VaroLib {

class AnimEndCount final : public engine::Component {
  public:
    std::int32_t m_LoopCount = 0;                  // ends since creation or the last reset
    std::function<void(AnimEndCount&)> m_CallBack; // called after each count, if set
    std::any m_Work;                               // the owner's own data; never touched here

    AnimEndCount();
    const char* TypeName() const override { return "AnimEndCount"; }
    void Awake() override;

    void ResetAnimCount();
    void CallBackAnimEndCount();
};

} // namespace VaroLib

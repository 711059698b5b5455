#include "lib/presentation/AnimEndCount.h"

namespace VaroLib {

AnimEndCount::AnimEndCount() {
    Expose("CallBackAnimEndCount", [this] { CallBackAnimEndCount(); });
}

void AnimEndCount::Awake() {
    m_CallBack = nullptr;
    m_LoopCount = 0;
}

void AnimEndCount::ResetAnimCount() {
    m_LoopCount = 0;
}

void AnimEndCount::CallBackAnimEndCount() {
    ++m_LoopCount;
    if (m_CallBack) {
        // A copy, so that a callback that replaces m_CallBack does not end its own call.
        auto callback = m_CallBack;
        callback(*this);
    }
}

} // namespace VaroLib

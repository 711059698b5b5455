#pragma once
// The library's access point to the fade controller: finds the one in the scene or makes one.
#include "engine/core/Refs.h"
#include "lib/presentation/FadeControl.h"

namespace VaroLib {

class GlobalWorks {
  public:
    // The controller in use in the active world; empty until first found. Cleared
    // when it is destroyed.
    static engine::Ref<FadeControl>& mFadeControl();

    static void Init();
    // The live controller in use, else the active object "FadeControl" (created with a
    // controller when missing). Empty when that object carries no controller.
    static engine::Ref<FadeControl> GetFadeControl();

  private:
    friend class FadeControl;
    static FadeControl* LiveControl();
    static void Forget(const FadeControl& control);
};

} // namespace VaroLib

#pragma once
// One fade record: the colour a full-screen sprite shows and the timed fade driving it.
#include "engine/core/Refs.h"
#include "engine/render/Color.h"
#include "engine/render/SpriteRenderer.h"

#include <string>

namespace VaroLib {

struct tFadeData {
    std::string name;                           // registry key; sprite object names start with it
    engine::Color mFadeNowColor{0, 0, 0, 0};    // shown now
    engine::Color mFadeStockColor{0, 0, 0, 0};  // where the running fade started
    engine::Color mFadeTargetColor{0, 0, 0, 0}; // where the running fade ends
    bool mFadeActive = false;                   // a timed fade is running
    float mFadeCounter = 0;                     // seconds elapsed in the running fade
    float mFadeTargetCounter = 0;               // seconds the running fade lasts
    engine::Ref<engine::SpriteRenderer> mSprRen;
    std::string mSortLayer;
    int mOrder = 0;
};

} // namespace VaroLib

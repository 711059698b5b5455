#pragma once
// Reference screen metrics of the library.

namespace VaroLib {

class ScreenWorks {
  public:
    static constexpr float ScreenX = 640.0f;    // reference screen width, pixels
    static constexpr float ScreenY = 1136.0f;   // reference screen height, pixels
    static constexpr float SpriteUnit = 100.0f; // pixels per world unit
};

} // namespace VaroLib

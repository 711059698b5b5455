#pragma once
// Where fade sprites live: an object layer cameras can cull and a sorting layer drawn on top.
#include <string>

namespace VaroLib {

// Object layer number of "fade". Cameras draw it when bit FADE_LAYER of their culling
// mask is set (the default mask draws every layer).
inline constexpr int FADE_LAYER = 8;

// The rendering and sorting layer name given to every fade sprite by default.
inline const std::string FADE_LAYER_NAME = "fade";

// Appends "fade" as the topmost sorting layer when it is not registered yet;
// an existing "fade" keeps its place.
void EnsureFadeSortingLayer();

} // namespace VaroLib

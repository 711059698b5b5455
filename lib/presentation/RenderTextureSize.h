#pragma once
// The size shared by both render-texture components: the output size divided by
// a whole factor.
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace VaroLib {

// A target of (width / divScale) x (height / divScale), truncated, with a
// 24-bit depth buffer and 32-bit ARGB colour. A `divScale` below 1 would
// divide by zero: it counts as 1 and `owner` logs a warning.
std::shared_ptr<engine::RenderTexture> MakeReducedTarget(std::int32_t width, std::int32_t height,
                                                         std::int32_t divScale, std::string_view owner);

} // namespace VaroLib

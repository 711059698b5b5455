/*
 * Sizes a reduced render target, replacing a factor below 1 before it is used as the divisor.
 */
#include "lib/presentation/RenderTextureSize.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace VaroLib {
namespace {

std::int32_t CheckedDivScale(std::int32_t divScale, std::string_view owner) {
    if (divScale >= 1) return divScale;
    engine::Log::Warning(fmt::format("{}: m_DivScale {} is below 1; 1 is used", owner, divScale));
    return 1;
}

} // namespace

std::shared_ptr<engine::RenderTexture> MakeReducedTarget(std::int32_t width, std::int32_t height,
                                                         std::int32_t divScale, std::string_view owner) {
    const std::int32_t div = CheckedDivScale(divScale, owner);
    // Integer division drops the remainder of each side separately: 641 x 1136 with a factor of 2
    // gives 320 x 568.
    return engine::MakeRenderTexture(width / div, height / div, 24, engine::RenderTextureFormat::ARGB32);
}

} // namespace VaroLib

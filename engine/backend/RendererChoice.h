#pragma once
// Which of SDL's renderers a window draws with. Kept free of SDL so that the
// choice is tested on its own.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RendererKind { Accelerated, Software };

// What BALLAST_RENDERER asks for: "auto" (or unset/empty) leaves the choice to
// ChooseRenderer, "software" and "accelerated" force one. Anything else is refused
// with a message in `error`.
struct RendererSetting {
    std::optional<RendererKind> forced; // empty: automatic
};
std::optional<RendererSetting> ParseRendererSetting(const char* value, std::string& error);

// The automatic choice: a GPU is reachable only through a render node; without one a
// GL renderer is a software rasteriser, slower to start and to draw with than SDL's own
// software renderer for this 2D game.
RendererKind ChooseRenderer(RendererSetting setting, bool renderNodeAvailable);

// Whether the GL driver's renderer string names a software rasteriser (Mesa's
// llvmpipe, softpipe, swrast), as a GL stack without a GPU reports.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// Whether this process may open a GPU render node (/dev/dri/renderD*).
bool RenderNodeAvailable();

} // namespace engine

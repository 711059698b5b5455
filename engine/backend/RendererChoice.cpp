/*
 * The choice joins a setting, read from text, with a probe of the machine: a forced kind wins, and
 * otherwise a usable render node decides. The rasteriser test stands apart and looks only at a
 * driver's name.
 */
#include "engine/backend/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#if !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace engine {

std::optional<RendererSetting> ParseRendererSetting(const char* value, std::string& error) {
    const std::string_view v = value ? value : "";
    if (v.empty() || v == "auto") return RendererSetting{};
    if (v == "software") return RendererSetting{RendererKind::Software};
    if (v == "accelerated") return RendererSetting{RendererKind::Accelerated};
    // The message shows at most 40 bytes, with unprintable ones as question marks, so a long or
    // binary value cannot garble it.
    std::string shown(v.substr(0, 40));
    std::replace_if(
        shown.begin(), shown.end(), [](unsigned char c) { return !std::isprint(c); }, '?');
    error = fmt::format("BALLAST_RENDERER must be auto, software or accelerated (it is '{}')", shown);
    return std::nullopt;
}

RendererKind ChooseRenderer(RendererSetting setting, bool renderNodeAvailable) {
    if (setting.forced) return *setting.forced;
    return renderNodeAvailable ? RendererKind::Accelerated : RendererKind::Software;
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool RenderNodeAvailable() {
#if defined(__EMSCRIPTEN__)
    return true; // the browser decides; WebGL is its accelerated path
#else
    // With an error code, a missing directory gives an empty loop and so false, not an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        // The name must begin with renderD, so card0 is passed over, and both reading and writing
        // must be allowed.
        if (name.rfind("renderD", 0) == 0 && access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
#endif
}

} // namespace engine

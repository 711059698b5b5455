#pragma once
// Text labels rasterised with SDL_ttf at the pixel size they are shown at,
// kept while they are in use (by text, size, weight, outline and colour).
#include "engine/backend/SdlHandles.h"
#include "engine/render/Color.h"

#include <map>
#include <string>
#include <tuple>

namespace engine::sdl {

inline constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct TextStyle {
    int pixelSize = 16;
    bool bold = false;
    bool outline = false;
    Color color{};
};

class TextCache {
  public:
    explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    // Checks that both fonts open; false with a message otherwise.
    static bool FontsAvailable(std::string& error);

    struct Label {
        TexturePtr texture;
        int width = 0, height = 0;
        int lastUsed = 0;
    };
    // The label for this text and style, or null if it cannot be drawn.
    const Label* Get(const std::string& text, const TextStyle& style);
    // Drops labels that were not drawn for a while (call once per frame).
    void EndFrame();

  private:
    TTF_Font* FontFor(int pixelSize, bool bold, int outline);
    SDL_Surface* Rasterise(const std::string& text, const TextStyle& style);
    // Why Rasterise gave no surface, for the warning.
    static const char* RasteriseError();

    using Key = std::tuple<std::string, int, bool, bool, std::uint32_t>;
    SDL_Renderer* renderer_;
    std::map<std::tuple<int, bool, int>, Font> fonts_;
    std::map<Key, Label> labels_;
    int frame_ = 0;
};

} // namespace engine::sdl

// The page's PNG codec: none. The page draws its art from code and writes no files (no
// screenshots, no image tools), so it links no PNG library; a call that still comes here
// gets a refusal in a few words, as a broken file would.
#include "engine/picture/PngDecode.h"
#include "engine/picture/PngEncode.h"
#include "engine/picture/PngLayout.h"

namespace engine {

bool DecodePng(const std::string& bytes, const PngLimits& limits, Texture&, std::string& why) {
    PngLayout layout;
    if (!ReadPngLayout(bytes, limits, layout, why)) return false;
    return why = "cannot be decoded: the page reads no PNG files", false;
}

bool EncodePngRows(const std::uint8_t*, std::ptrdiff_t, int, int, std::string&, std::string& why) {
    return why = "the page writes no PNG files", false;
}

} // namespace engine

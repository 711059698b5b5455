#pragma once
// Windows icon files whose images are PNG files, the form browsers and desktops read.
#include <string>
#include <vector>

namespace icons {

struct IcoImage {
    int size = 0;    // square, 1 to 256 pixels
    std::string png; // the image's PNG bytes
};

// The .ico bytes holding `images` in the given order; empty when there are none
// or one is out of range.
std::string PackIco(const std::vector<IcoImage>& images);

} // namespace icons

// ballast_icons OUTDIR: the program's icons, for the desktop and the page.
#include "engine/core/AtomicFile.h"
#include "engine/picture/PngFile.h"
#include "web/icons/IcoFile.h"
#include "web/icons/IconArt.h"

#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Draws the icon set at fixed pixel sizes and writes it into one folder as separate PNG files plus
// a favicon.ico. main prepares the folder, then WriteIcons stops at the first failure and passes
// its reason back through `error`. Files written before a failure stay in place.
constexpr int kIconSizes[] = {48, 64, 128, 192, 256, 512};
// From 16, DrawIcon's lower limit, to 256 at most, PackIco's upper one. At 48 px a block's cell is
// (48 - 2 * 6.24) / 3 = 11.84 px, under the 24 px digit limit, so these blocks carry no digits.
constexpr int kFaviconSizes[] = {16, 32, 48};
constexpr int kMaskableSizes[] = {192, 512};

bool WriteIcons(const std::filesystem::path& dir, std::string& error) {
    for (int size : kIconSizes) {
        const std::string path = (dir / fmt::format("icon-{}.png", size)).string();
        if (!engine::SavePng(path, icons::DrawIcon(size), error)) return false;
    }
    for (int size : kMaskableSizes) {
        const std::string path = (dir / fmt::format("icon-maskable-{}.png", size)).string();
        if (!engine::SavePng(path, icons::DrawMaskableIcon(size), error)) return false;
    }
    std::vector<icons::IcoImage> images;
    for (int size : kFaviconSizes) {
        icons::IcoImage image{size, {}};
        // The encoder's message is formatted before the assignment replaces it; the comma then
        // yields false.
        if (!engine::EncodePng(icons::DrawIcon(size), image.png, error))
            return error = fmt::format("cannot make the {} px favicon: {}", size, error), false;
        images.push_back(std::move(image));
    }
    return engine::WriteFileAtomically((dir / "favicon.ico").string(), icons::PackIco(images), error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty()) {
        fmt::print(stderr, "usage: ballast_icons OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder sets no error code, so reruns overwrite its icons.
    if (ec || !std::filesystem::is_directory(dir)) {
        fmt::print(stderr, "ballast_icons: cannot make the folder '{}': {}\n", dir.string(),
                   ec ? ec.message() : "a file of that name is in the way");
        return 2;
    }
    std::string error;
    if (!WriteIcons(dir, error)) {
        fmt::print(stderr, "ballast_icons: {}\n", error);
        // 1 means drawing or saving failed; 2, bad arguments or folder.
        return 1;
    }
    return 0;
}

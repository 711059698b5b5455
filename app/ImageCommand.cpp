#include "app/ImageCommand.h"

#include "engine/backend/PngFile.h"
#include "engine/render/Texture.h"
#include "lib/imaging/EdgeDetection.h"
#include "lib/imaging/VaroTextureScale.h"

#include <fmt/format.h>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace app {
namespace {

constexpr const char* kUsage = "usage: ballast image edges IN.png OUT.png\n"
                               "       ballast image scale point|bilinear WxH IN.png OUT.png\n";

struct Failure {
    std::string message;
};

// The picture appears whole or not at all (see engine::SavePng).
void SaveWhole(const std::string& path, const engine::Texture& tex) {
    if (!path.ends_with(".png"))
        throw Failure{fmt::format("the output file name must end in .png, got '{}'", path)};
    std::string error;
    if (!engine::SavePng(path, tex, error)) throw Failure{error};
}

engine::Texture Load(const std::string& path, const engine::PngLimits& limits = {}) {
    engine::Texture tex;
    std::string error;
    if (!engine::LoadPng(path, tex, error, limits)) throw Failure{error};
    return tex;
}

void Edges(const std::string& in, const std::string& out) {
    engine::Texture tex = Load(in);
    tex.texels = VaroLib::EdgeDetection::SolelFilter(tex.texels, tex.width, tex.height);
    SaveWhole(out, tex);
}

void Scale(const std::string& mode, const std::string& size, const std::string& in, const std::string& out) {
    if (mode != "point" && mode != "bilinear")
        throw Failure{fmt::format("scale: expected point or bilinear, got '{}'", mode)};
    static const std::regex pattern(R"(([0-9]{1,9})x([0-9]{1,9}))");
    std::smatch m;
    if (!std::regex_match(size, m, pattern))
        throw Failure{fmt::format("scale: expected a size WxH such as 640x480, got '{}'", size)};
    // The scaler's source limits, checked on the file's header before its texels are read.
    const engine::PngLimits limits{VaroLib::VaroTextureScale::kMaxSide,
                                   mode == "point" ? VaroLib::VaroTextureScale::kMaxPointSourceTexels
                                                   : VaroLib::VaroTextureScale::kMaxTexels};
    engine::Texture tex = Load(in, limits);
    std::string error;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]);
    const bool ok = mode == "point" ? VaroLib::VaroTextureScale::Point(tex, w, h, error)
                                    : VaroLib::VaroTextureScale::Bilinear(tex, w, h, error);
    if (!ok) throw Failure{"scale: " + error};
    SaveWhole(out, tex);
}

} // namespace

bool IsImageCommand(int argc, const char* const* argv) {
    return argc >= 2 && std::string(argv[1]) == "image";
}

int RunImageCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> args(argv + 2, argv + argc); // after "ballast image"
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    try {
        if (args.size() == 3 && args[0] == "edges")
            Edges(args[1], args[2]);
        else if (args.size() == 5 && args[0] == "scale")
            Scale(args[1], args[2], args[3], args[4]);
        else
            throw Failure{std::string("expected 'edges' or 'scale' with their files\n") + kUsage};
        return 0;
    } catch (const Failure& f) {
        err << "ballast image: " << f.message << (f.message.ends_with('\n') ? "" : "\n");
    } catch (const std::exception& e) { // out of memory and the like: still one message
        err << "ballast image: " << e.what() << "\n";
    }
    return 2;
}

} // namespace app

#include "app/ImageCommand.h"

#include "engine/core/TextEscape.h"
#include "engine/picture/PngFile.h"
#include "engine/picture/Texture.h"
#include "lib/imaging/EdgeDetection.h"
#include "lib/imaging/VaroTextureScale.h"

#include <fmt/format.h>
#include <ostream>
#include <string>

namespace app {
namespace {

// Messages quote file names, which may hold anything a file name can.
constexpr std::size_t kMessageChars = 1000;

struct Failure {
    std::string message;
};

// The picture appears whole or not at all (see engine::SavePng).
void SaveWhole(const std::string& path, const engine::Texture& tex) {
    if (!path.ends_with(".png"))
        throw Failure{
            fmt::format("the output file name must end in .png, got '{}'", engine::QuoteText(path))};
    std::string error;
    if (!engine::SavePng(path, tex, error)) throw Failure{error};
}

engine::Texture Load(const std::string& path, const engine::PngLimits& limits = {}) {
    engine::Texture tex;
    std::string error;
    if (!engine::LoadPng(path, tex, error, limits)) throw Failure{error};
    return tex;
}

void Edges(const ImageJob& job) {
    engine::Texture tex = Load(job.in);
    tex.texels = VaroLib::EdgeDetection::SolelFilter(tex.texels, tex.width, tex.height);
    SaveWhole(job.out, tex);
}

void Scale(const ImageJob& job) {
    // The scaler's source limits, checked on the file's header before its texels are read.
    const engine::PngLimits limits{VaroLib::VaroTextureScale::kMaxSide,
                                   job.bilinear ? VaroLib::VaroTextureScale::kMaxTexels
                                                : VaroLib::VaroTextureScale::kMaxPointSourceTexels};
    engine::Texture tex = Load(job.in, limits);
    std::string error;
    const bool ok = job.bilinear ? VaroLib::VaroTextureScale::Bilinear(tex, job.width, job.height, error)
                                 : VaroLib::VaroTextureScale::Point(tex, job.width, job.height, error);
    if (!ok) throw Failure{"scale: " + error};
    SaveWhole(job.out, tex);
}

} // namespace

int RunImageCommand(const ImageJob& job, std::ostream& err) {
    std::string message;
    try {
        if (job.tool == ImageJob::Tool::Edges)
            Edges(job);
        else
            Scale(job);
        return 0;
    } catch (const Failure& f) {
        message = f.message;
    } catch (const std::exception& e) { // out of memory and the like: still one message
        message = e.what();
    }
    // Messages of the picture functions name the files as they are; one line, nothing a terminal obeys.
    err << "ballast image: " << engine::OneLine(message, kMessageChars) << "\n";
    return 2;
}

} // namespace app

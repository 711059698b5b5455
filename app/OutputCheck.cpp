#include "app/OutputCheck.h"

#include <filesystem>
#include <sys/stat.h>

namespace app {
namespace {

namespace fs = std::filesystem;

// The path with "." and ".." resolved against the current folder; links are not followed
// (outputs are never written through one, and the inode check sees a hard link).
fs::path Resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

bool SameFile(const std::string& a, const std::string& b) {
    if (Resolved(a) == Resolved(b)) return true;
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

std::optional<std::string> CheckOutputsApart(const std::vector<NamedFile>& inputs,
                                             const std::vector<NamedFile>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        if (out.path.empty()) continue;
        for (const NamedFile& in : inputs)
            if (!in.path.empty() && SameFile(out.path, in.path))
                return out.option + " '" + out.path + "' is the file given to " + in.option +
                       ": an output never replaces an input";
        for (std::size_t j = 0; j < i; ++j)
            if (!outputs[j].path.empty() && SameFile(out.path, outputs[j].path))
                return out.option + " '" + out.path + "' is the file given to " + outputs[j].option +
                       ": each output needs a file of its own";
    }
    return std::nullopt;
}

} // namespace app

/*
 * Lists the possible content folders in order, takes the first that fits, and words the failure
 * from such a list, so the message can name the folders that were tried.
 */
#include "content/ContentLookup.h"

#include "engine/core/TextEscape.h"

#include <filesystem>
#include <system_error>

namespace content {
namespace fs = std::filesystem;

// Folder names are quoted whole: a cut one would not say where to look.
constexpr std::size_t kLongestPath = 4096;

std::string RunningExecutable() {
    std::error_code ec;
    // The error code form reports a failed read without throwing; the caller then gets an empty
    // path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::vector<std::string> ContentCandidates(const std::string& executable,
                                           const std::string& sourceContentDir) {
    std::vector<std::string> candidates;
    // /opt/x/bin/ballast gives /opt/x/share/ballast; this works on the text alone, so the folder
    // need not exist.
    if (!executable.empty())
        candidates.push_back(
            (fs::path(executable).parent_path() / ".." / "share" / "ballast").lexically_normal().string());
    if (!sourceContentDir.empty()) candidates.push_back(sourceContentDir);
    return candidates;
}

std::string FirstContentDir(const std::vector<std::string>& candidates) {
    for (const std::string& dir : candidates) {
        std::error_code ec;
        // A missing or unreadable folder counts as no match and the search goes on. Only
        // stages.json is looked for.
        if (fs::is_regular_file(fs::path(dir) / "stages.json", ec)) return dir;
    }
    return {};
}

std::string NoContentMessage(const std::vector<std::string>& candidates) {
    std::string looked;
    for (const std::string& dir : candidates)
        looked += (looked.empty() ? "'" : ", '") + engine::QuoteText(dir, kLongestPath) + "'";
    // Each candidate adds at least its quotes, so this is empty only for an empty list.
    if (looked.empty()) looked = "nowhere: the program's own place is unknown";
    return "no content folder (stages.json, blocks.json) found; looked in " + looked +
           "; name one with --content DIR";
}

} // namespace content

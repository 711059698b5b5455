/*
 * Ties the build's version string to a checksum of the two content files, giving the identity run
 * links are matched against.
 */
#include "app/RunIdentity.h"

#include "app/BuildVersion.h"
#include "engine/core/RegularFile.h"

namespace app {
namespace {
// 16 MiB for each file, not for the two together.
constexpr std::size_t kMaxContentFileBytes = 16u << 20;
}

std::string RunBuildName() {
    return BALLAST_VERSION;
}

std::optional<RunIdentity> IdentityHere(const std::string& contentDir, std::string& why) {
    std::string stages, blocks;
    // If stages.json fails, blocks.json is not tried, so why speaks of the first failure.
    if (!engine::ReadRegularFile(contentDir + "/stages.json", kMaxContentFileBytes, stages, why) ||
        !engine::ReadRegularFile(contentDir + "/blocks.json", kMaxContentFileBytes, blocks, why))
        return std::nullopt;
    return RunIdentity{RunBuildName(), ContentIdentity(stages, blocks)};
}

} // namespace app

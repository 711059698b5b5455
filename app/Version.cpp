/*
 * Builds the version text, dropping the git part when the commit is empty.
 */
#include "app/Version.h"

#include "app/BuildVersion.h"

namespace app {

std::string VersionText() {
    const std::string commit = BALLAST_GIT_COMMIT;
    return std::string("ballast ") + BALLAST_VERSION + (commit.empty() ? "" : " (git " + commit + ")");
}

} // namespace app

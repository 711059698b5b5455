#pragma once
// What `ballast --version` prints.
#include <string>

namespace app {

// "ballast 1.2.3 (git abc1234)" from a git checkout; "ballast 1.2.3" from a tarball.
std::string VersionText();

} // namespace app

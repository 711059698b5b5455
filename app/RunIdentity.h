#pragma once
// What this game is, as a run link names it: the build and the content it plays.
#include "app/RunLink.h"

#include <optional>
#include <string>

namespace app {

// The build's name in links: the game's version.
std::string RunBuildName();

// This build with the content in `contentDir` (stages.json and blocks.json); empty
// with `why` set when the files cannot be read.
std::optional<RunIdentity> IdentityHere(const std::string& contentDir, std::string& why);

} // namespace app

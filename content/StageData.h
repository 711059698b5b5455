#pragma once
// The stages ready to play, built from the checked content files.
#include "content/StageFiles.h"
#include "game/stage/GameDatas.h"

#include <string>
#include <vector>

namespace content {

// The stages ready to play: block templates in spawn order and time limits.
std::vector<GameDatas> BuildStages(const StageFiles& files);

// The stages of a content folder, loaded and checked once per folder.
const std::vector<GameDatas>& LoadedStages(const std::string& dir);
// The stages of ContentDir().
const std::vector<GameDatas>& LoadedStages();

} // namespace content

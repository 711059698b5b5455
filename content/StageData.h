#pragma once
// Stage and block data: content/blocks.json (block shapes, weights, looks) and
// content/stages.json (time limits and block lists), checked as they load.
#include "engine/render/Color.h"
#include "game/stage/GameDatas.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace content {

// One block shape: cells as whole-unit offsets of their lower-left corner from
// the block's root, the weight character and the tint of its cell sprites. The
// shipped blocks put the root on their cell nearest the middle, (0, 0): a
// dragged block follows the finger by its root, so it is held by its middle.
struct BlockData {
    std::string id;
    std::vector<glm::ivec2> cells;
    std::string weight; // exactly one character, "1" to "5"
    engine::Color color{};
};

// One stage as written in stages.json.
struct StageEntry {
    std::string id;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    std::vector<std::string> blocks; // block ids in spawn order
};

struct StageFiles {
    std::vector<BlockData> blocks;
    std::vector<StageEntry> stages;
    const BlockData* FindBlock(const std::string& id) const;
};

// Each throws ContentError naming `file`, the place and the field.
std::vector<BlockData> ParseBlocks(const std::string& text, const std::string& file);
std::vector<StageEntry> ParseStages(const std::string& text, const std::string& file,
                                    const std::vector<BlockData>& blocks);
StageFiles LoadStageFiles(const std::string& dir);

// The stages ready to play: block templates in spawn order and time limits.
std::vector<GameDatas> BuildStages(const StageFiles& files);

// The stages of a content folder, loaded and checked once per folder.
const std::vector<GameDatas>& LoadedStages(const std::string& dir);
// The stages of ContentDir().
const std::vector<GameDatas>& LoadedStages();

} // namespace content

#pragma once
// The content files: content/blocks.json (block shapes, weights, looks) and
// content/stages.json (time limits and block lists), read and checked. Bad
// data of any kind gives one ContentError naming the file, the place and the
// field; nothing else escapes.
#include "content/ContentError.h"
#include "engine/render/Color.h"

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace content {

// What the game accepts, so that no file can freeze it or fill the memory.
struct ContentLimits {
    static constexpr std::size_t kFileBytes = 4 << 20;
    static constexpr int kNesting = 32;     // levels of lists and objects
    static constexpr int kValues = 1 << 18; // values of any kind in one file, lists and objects included
    static constexpr int kBlocks = 1000;    // block definitions
    static constexpr int kCellsPerBlock = 25;
    static constexpr int kBlockReach = 5; // cells stand within 5 units of the root, at every turn
    static constexpr int kStages = 1000;
    static constexpr int kBlocksPerStage = 100; // the board has 100 cells
    static constexpr int kMaxMinutes = 999;
};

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
    // "fingerTray": spawn points spread out over the tray and waiting blocks
    // picked a little beyond their small cells. Off: the plain single draw.
    bool fingerTray = false;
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

} // namespace content

// The content parsers: every input is read as blocks.json, and as stages.json
// against the shipped blocks. Bad data must end in ContentError and nothing else.
#include "content/StageFiles.h"
#include "fuzz/FuzzInput.h"

#include <fstream>
#include <sstream>

namespace {
const std::vector<content::BlockData>& ShippedBlocks() {
    static const std::vector<content::BlockData> blocks = [] {
        std::ifstream in(BALLAST_CONTENT_DIR "/blocks.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return content::ParseBlocks(text.str(), "blocks.json");
    }();
    return blocks;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    try {
        content::ParseBlocks(text, "blocks.json");
    } catch (const content::ContentError&) {
    }
    try {
        content::ParseStages(text, "stages.json", ShippedBlocks());
    } catch (const content::ContentError&) {
    }
    return 0;
}

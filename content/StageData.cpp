#include "content/StageData.h"

#include "content/BlockTemplates.h"
#include "content/Content.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <optional>
#include <map>
#include <set>
#include <sstream>

namespace content {
namespace {

using nlohmann::json;

constexpr int kMaxCellOffset = 100;
constexpr int kMaxMinutes = 999;

// Where in a file a value sits, for messages: `blocks[3] (id "L_2")`.
struct Place {
    const std::string& file;
    std::string where;

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ContentError(fmt::format("{}: {}: field \"{}\": {}", file, where, field, problem));
    }
    [[noreturn]] void Fail(const std::string& problem) const {
        throw ContentError(fmt::format("{}: {}: {}", file, where, problem));
    }
};

json ParseJson(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // nlohmann says "[json.exception.parse_error.101] parse error at line 4, column 10: ...";
        // keep the position and the reason.
        std::string what = e.what();
        const std::string marker = "parse error at ";
        if (auto at = what.find(marker); at != std::string::npos) what = what.substr(at + marker.size());
        throw ContentError(fmt::format("{}: {}", file, what));
    }
}

std::string Describe(const json& value) { return value.dump(); }

const json& RequireList(const json& root, const std::string& key, const std::string& file) {
    const Place top{file, "top level"};
    if (!root.is_object()) top.Fail("must be an object holding \"" + key + "\"");
    auto it = root.find(key);
    if (it == root.end()) top.Fail(key, "is missing");
    if (!it->is_array()) top.Fail(key, "must be a list, found " + Describe(*it));
    if (it->empty()) top.Fail(key, "must hold at least one entry");
    return *it;
}

std::string RequireString(const json& entry, const char* field, const Place& place) {
    auto it = entry.find(field);
    if (it == entry.end()) place.Fail(field, "is missing");
    if (!it->is_string()) place.Fail(field, "must be a text, found " + Describe(*it));
    return it->get<std::string>();
}

// A whole number held by `v` (huge ones count as absent: no field takes them).
std::optional<std::int64_t> WholeNumber(const json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return std::nullopt;
}

std::int32_t RequireInt(const json& entry, const char* field, int lo, int hi, const Place& place) {
    auto it = entry.find(field);
    if (it == entry.end()) place.Fail(field, "is missing");
    const auto value = WholeNumber(*it);
    if (!value || *value < lo || *value > hi)
        place.Fail(field, fmt::format("must be a whole number from {} to {}, found {}", lo, hi, Describe(*it)));
    return std::int32_t(*value);
}

// The number of characters in UTF-8 text (continuation bytes are not counted).
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string EntryName(const std::string& list, std::size_t index, const json& entry) {
    auto id = entry.is_object() ? entry.find("id") : entry.end();
    if (entry.is_object() && id != entry.end() && id->is_string())
        return fmt::format("{}[{}] (id \"{}\")", list, index, id->get<std::string>());
    return fmt::format("{}[{}]", list, index);
}

bool ParseHexColor(const std::string& text, engine::Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + unsigned(digit);
    }
    out = engine::Color::RGBA8(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
    return true;
}

std::vector<glm::ivec2> ParseCells(const json& entry, const Place& place) {
    auto it = entry.find("cells");
    if (it == entry.end()) place.Fail("cells", "is missing");
    if (!it->is_array() || it->empty()) place.Fail("cells", "must be a list of at least one [x, y] pair");
    std::vector<glm::ivec2> cells;
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& cell = (*it)[i];
        const std::string field = fmt::format("cells[{}]", i);
        if (!cell.is_array() || cell.size() != 2) place.Fail(field, "must be an [x, y] pair, found " + Describe(cell));
        glm::ivec2 offset{};
        for (int axis = 0; axis < 2; ++axis) {
            const auto v = WholeNumber(cell[std::size_t(axis)]);
            if (!v || *v < -kMaxCellOffset || *v > kMaxCellOffset)
                place.Fail(field, fmt::format("must hold whole units from -{0} to {0}, found {1}", kMaxCellOffset,
                                              Describe(cell)));
            offset[axis] = int(*v);
        }
        if (!seen.insert({offset.x, offset.y}).second) place.Fail(field, "repeats the cell " + Describe(cell));
        cells.push_back(offset);
    }
    return cells;
}

} // namespace

const BlockData* StageFiles::FindBlock(const std::string& id) const {
    for (const BlockData& b : blocks)
        if (b.id == id) return &b;
    return nullptr;
}

std::vector<BlockData> ParseBlocks(const std::string& text, const std::string& file) {
    const json root = ParseJson(text, file);
    const json& list = RequireList(root, "blocks", file);
    std::vector<BlockData> blocks;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const Place place{file, EntryName("blocks", i, entry)};
        if (!entry.is_object()) place.Fail("must be an object, found " + Describe(entry));
        BlockData block;
        block.id = RequireString(entry, "id", place);
        if (block.id.empty()) place.Fail("id", "must not be empty");
        if (!ids.insert(block.id).second) place.Fail("id", "repeats the id of an earlier block");
        block.weight = RequireString(entry, "weight", place);
        if (CharacterCount(block.weight) != 1 || block.weight[0] < '1' || block.weight[0] > '5')
            place.Fail("weight", "must be one character from \"1\" to \"5\", found " + Describe(entry["weight"]));
        block.cells = ParseCells(entry, place);
        if (auto c = entry.find("color"); c != entry.end())
            if (!c->is_string() || !ParseHexColor(c->get<std::string>(), block.color))
                place.Fail("color", "must be a colour written \"#RRGGBB\", found " + Describe(*c));
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<StageEntry> ParseStages(const std::string& text, const std::string& file,
                                    const std::vector<BlockData>& blocks) {
    const json root = ParseJson(text, file);
    const json& list = RequireList(root, "stages", file);
    std::set<std::string> known;
    for (const BlockData& b : blocks) known.insert(b.id);
    std::vector<StageEntry> stages;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const Place place{file, EntryName("stages", i, entry)};
        if (!entry.is_object()) place.Fail("must be an object, found " + Describe(entry));
        StageEntry stage;
        stage.id = entry.contains("id") ? RequireString(entry, "id", place) : fmt::format("stage {}", i + 1);
        stage.minute = RequireInt(entry, "minute", 0, kMaxMinutes, place);
        stage.second = RequireInt(entry, "second", 0, 59, place);
        if (stage.minute == 0 && stage.second == 0) place.Fail("second", "the time limit must be above zero");
        auto it = entry.find("blocks");
        if (it == entry.end()) place.Fail("blocks", "is missing");
        if (!it->is_array() || it->empty()) place.Fail("blocks", "must be a list of at least one block id");
        for (std::size_t k = 0; k < it->size(); ++k) {
            const json& id = (*it)[k];
            const std::string field = fmt::format("blocks[{}]", k);
            if (!id.is_string()) place.Fail(field, "must be a block id, found " + Describe(id));
            if (!known.count(id.get<std::string>()))
                place.Fail(field, "names the block " + Describe(id) + ", which blocks.json does not define");
            stage.blocks.push_back(id.get<std::string>());
        }
        stages.push_back(std::move(stage));
    }
    return stages;
}

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ContentError(path + ": cannot be read");
    return text.str();
}
} // namespace

StageFiles LoadStageFiles(const std::string& dir) {
    const std::string blocksPath = dir + "/blocks.json";
    const std::string stagesPath = dir + "/stages.json";
    StageFiles files;
    files.blocks = ParseBlocks(ReadFile(blocksPath), blocksPath);
    files.stages = ParseStages(ReadFile(stagesPath), stagesPath, files.blocks);
    return files;
}

std::vector<GameDatas> BuildStages(const StageFiles& files) {
    std::map<std::string, engine::Template> templates;
    for (const BlockData& b : files.blocks) templates.emplace(b.id, BlockTemplate(b));
    std::vector<GameDatas> stages;
    for (const StageEntry& entry : files.stages) {
        GameDatas stage;
        stage.name = entry.id;
        stage.m_Stage_Minute = entry.minute;
        stage.m_Stage_Second = entry.second;
        for (const std::string& id : entry.blocks) stage.m_Block.push_back(templates.at(id));
        stages.push_back(std::move(stage));
    }
    return stages;
}

const std::vector<GameDatas>& LoadedStages(const std::string& dir) {
    // Built once per folder; a folder with bad data is not kept, so every try reports it.
    static std::map<std::string, std::vector<GameDatas>> loaded;
    if (auto it = loaded.find(dir); it != loaded.end()) return it->second;
    std::vector<GameDatas> stages = BuildStages(LoadStageFiles(dir));
    return loaded.emplace(dir, std::move(stages)).first->second;
}

const std::vector<GameDatas>& LoadedStages() { return LoadedStages(ContentDir()); }

} // namespace content

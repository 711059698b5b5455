/*
 * Reads the two content files of a folder and turns them into checked block and stage records,
 * throwing a ContentError at the first value that breaks a rule. Text goes through two passes, a
 * counting one that enforces the nesting and value limits and then the real parse. Each list entry
 * is then checked field by field, with a Place carrying its position into the messages. Blocks
 * have to come first, because the block ids in a stage are looked up among them. Block cells get a
 * second check on their geometry, at all four quarter turns.
 */
#include "content/StageFiles.h"

#include "content/BlockShape.h"
#include "content/StageLayout.h"
#include "engine/core/RegularFile.h"
#include "engine/core/TextEscape.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_set>

namespace content {
namespace {

using nlohmann::json;
using Limits = ContentLimits;

constexpr int kMaxCellOffset = Limits::kBlockReach;

// A file name or an id as a message shows it: one line, not too long.
std::string Shown(const std::string& text) {
    return engine::QuoteText(text);
}

// Where in a file a value sits, for messages: `blocks[3] (id "L_2")`.
struct Place {
    // A reference, so a Place must not outlive the string it was built from.
    const std::string& file;
    std::string where;

    // Being noreturn, it lets callers use an iterator straight after the check that would have
    // failed it, with no else branch.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ContentError(fmt::format("{}: {}: field \"{}\": {}", Shown(file), where, field, problem));
    }
    [[noreturn]] void Fail(const std::string& problem) const {
        throw ContentError(fmt::format("{}: {}: {}", Shown(file), where, problem));
    }
};

// A first pass over the text that builds nothing: it counts the values and the
// nesting, so that neither a deep value (a deep recursion in every later walk) nor a
// mass of small ones (memory out of proportion to the file) is ever built.
class ShapeCheck : public nlohmann::json_sax<json> {
  public:
    enum class Fault { none, tooDeep, tooMany };
    Fault fault = Fault::none;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    // Keys are not counted themselves; the value after each key is, so an object of three numbers
    // counts as four.
    bool key(string_t&) override { return true; }
    // Closing gives the level back, so siblings do not add up: [[1],[2]] reaches depth 2 while
    // counting five values.
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return --depth_, true; }
    // Syntax errors are left to the real parse, which words them with their place.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    int depth_ = 0;
    int values_ = 0;
    bool Value() {
        // Exactly kValues pass and the next one stops the pass. The comma expression records the
        // fault and then returns false, which makes sax_parse stop.
        if (++values_ > Limits::kValues) return fault = Fault::tooMany, false;
        return true;
    }
    bool Open() {
        if (++depth_ > Limits::kNesting) return fault = Fault::tooDeep, false;
        return Value();
    }
};

json ParseJson(const std::string& text, const std::string& file) {
    ShapeCheck shape;
    // The result is not read, since false can mean a limit or a syntax error; shape.fault tells
    // them apart. A syntax error ends both passes at the same place, so the real parse does not
    // build more than was counted.
    json::sax_parse(text, &shape);
    if (shape.fault == ShapeCheck::Fault::tooDeep)
        throw ContentError(fmt::format("{}: lists and objects are nested deeper than {} levels", Shown(file),
                                       Limits::kNesting));
    if (shape.fault == ShapeCheck::Fault::tooMany)
        throw ContentError(fmt::format("{}: holds more than {} values (lists, objects, numbers, strings)",
                                       Shown(file), Limits::kValues));
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // nlohmann says "[json.exception.parse_error.101] parse error at line 4, column 10: ..." or
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'"; keep the position and
        // the reason, which may quote bytes of the file.
        std::string what = e.what();
        if (auto close = what.find("] ");
            what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        const std::string marker = "parse error at ";
        if (what.rfind(marker, 0) == 0) what = what.substr(marker.size());
        throw ContentError(fmt::format("{}: {}", Shown(file), engine::OneLine(what, 300)));
    }
}

// A value as a message quotes it: its JSON text, cut short.
std::string Describe(const json& value) {
    // By default dump throws on bytes that are not valid UTF-8. With replace it swaps them out, so
    // wording a message about bad data does not itself end in a json exception.
    return engine::OneLine(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Returns a reference into root, so the caller must keep root alive while it uses the list.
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
    // Tested first because is_number_integer is also true for unsigned values, and reading
    // 18446744073709551615 as signed would give -1. A number written 5.0 is stored as a float and
    // so counts as absent.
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
    // The range is checked in 64 bits, before narrowing: 4294967297 cast to 32 bits would become 1
    // and pass as a valid second.
    if (!value || *value < lo || *value > hi)
        place.Fail(field,
                   fmt::format("must be a whole number from {} to {}, found {}", lo, hi, Describe(*it)));
    return std::int32_t(*value);
}

// The number of characters in UTF-8 text (continuation bytes are not counted).
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    // The two top bits of a continuation byte are 10. For "é", bytes C3 A9, only C3 is counted,
    // giving 1.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string EntryName(const std::string& list, std::size_t index, const json& entry) {
    // Runs before the caller has checked that entry is an object, so it has to cope with any kind
    // of value.
    auto id = entry.is_object() ? entry.find("id") : entry.end();
    if (entry.is_object() && id != entry.end() && id->is_string())
        return fmt::format("{}[{}] (id \"{}\")", list, index, Shown(id->get<std::string>()));
    return fmt::format("{}[{}]", list, index);
}

// Refuses a list of more than `most` entries; `field` names the list and its entries ("holds 26 cells").
void RequireAtMost(const json& list, int most, const Place& place, const char* field) {
    if (list.size() > std::size_t(most))
        place.Fail(field, fmt::format("holds {} {}; at most {} are allowed", list.size(), field, most));
}

bool ParseHexColor(const std::string& text, engine::Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return false;
        value = value * 16 + unsigned(digit);
    }
    // For "#FF8000" value is 0xFF8000; the casts keep the low eight bits of each shift, giving
    // 255, 128 and 0.
    out = engine::Color::RGBA8(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value));
    return true;
}

std::vector<glm::ivec2> ParseCells(const json& entry, const Place& place) {
    auto it = entry.find("cells");
    if (it == entry.end()) place.Fail("cells", "is missing");
    if (!it->is_array() || it->empty()) place.Fail("cells", "must be a list of at least one [x, y] pair");
    RequireAtMost(*it, Limits::kCellsPerBlock, place, "cells");
    std::vector<glm::ivec2> cells;
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& cell = (*it)[i];
        const std::string field = fmt::format("cells[{}]", i);
        // The size is tested before cell[0] and cell[1] are read below, because indexing a const
        // json list past its end is undefined.
        if (!cell.is_array() || cell.size() != 2)
            place.Fail(field, "must be an [x, y] pair, found " + Describe(cell));
        glm::ivec2 offset{};
        for (int axis = 0; axis < 2; ++axis) {
            const auto v = WholeNumber(cell[std::size_t(axis)]);
            // Compared before the cast to int, so a huge number cannot wrap into range.
            if (!v || *v < -kMaxCellOffset || *v > kMaxCellOffset)
                place.Fail(field, fmt::format("must hold whole units from -{0} to {0}, found {1}",
                                              kMaxCellOffset, Describe(cell)));
            offset[axis] = int(*v);
        }
        if (!seen.insert({offset.x, offset.y}).second)
            place.Fail(field, "repeats the cell " + Describe(cell));
        cells.push_back(offset);
    }
    return cells;
}

// A block must wait in the spawn area clear of the board: a cell on the board
// that the board does not know of is a cell two blocks can own. And it must
// stay close to its root at every quarter turn, or it could never be placed.
void CheckShape(const std::vector<glm::ivec2>& cells, const Place& place) {
    // The limit holds for a cell's edge, so half a unit is added to its centre: a centre at 4.5
    // reaches exactly 5 and passes, one at 5.5 reaches 6 and fails.
    const float reach = float(Limits::kBlockReach);
    for (int turn = 0; turn < 4; ++turn)
        for (glm::vec2 c : TurnedCellCentres(cells, turn))
            if (std::abs(c.x) + 0.5f > reach || std::abs(c.y) + 0.5f > reach)
                place.Fail("cells",
                           fmt::format("cells must stay within {} units of the block's root at every "
                                       "quarter turn; after {} turns one reaches {}",
                                       reach, turn, std::max(std::abs(c.x), std::abs(c.y)) + 0.5f));
    // Roots stand on whole units from the lowest row of the spawn area up, and a
    // held block can turn there: at no quarter turn may a cell centre lie on the board.
    const float lowestRoot = std::floor(layout::kBornY + 0.0001f);
    for (int turn = 0; turn < 4; ++turn) {
        const std::vector<glm::vec2> centres = TurnedCellCentres(cells, turn);
        // With the root at 12 and 10 board rows, a centre 2 below the root lands on y 10 and
        // passes, while one 2.5 below lands on 9.5 and fails. The message pairs centres[i] with
        // cells[i], so TurnedCellCentres has to keep the order of cells.
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (lowestRoot + centres[i].y < float(layout::kBoardRows))
                place.Fail(
                    "cells",
                    fmt::format("the cell [{}, {}] would reach the board from the spawn area after {} "
                                "quarter turns; no cell centre may lie more than {} units below the root",
                                cells[i].x, cells[i].y, turn, lowestRoot - float(layout::kBoardRows)));
    }
}

} // namespace

// Returns null when no block matches. The pointer leads into blocks, so it may dangle once that
// vector changes.
const BlockData* StageFiles::FindBlock(const std::string& id) const {
    for (const BlockData& b : blocks)
        if (b.id == id) return &b;
    return nullptr;
}

std::vector<BlockData> ParseBlocks(const std::string& text, const std::string& file) {
    const json root = ParseJson(text, file);
    const json& list = RequireList(root, "blocks", file);
    RequireAtMost(list, Limits::kBlocks, Place{file, "top level"}, "blocks");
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
        // The count refuses "" and "12", and the first byte refuses a single character outside the
        // range, such as "é" or "6". The message may index entry["weight"] because RequireString
        // has already found the key; on a const json a missing one would be undefined.
        if (CharacterCount(block.weight) != 1 || block.weight[0] < '1' || block.weight[0] > '5')
            place.Fail("weight",
                       "must be one character from \"1\" to \"5\", found " + Describe(entry["weight"]));
        block.cells = ParseCells(entry, place);
        CheckShape(block.cells, place);
        // The colour is optional: without it block.color keeps its default, and ParseHexColor
        // writes to it only on success.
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
    RequireAtMost(list, Limits::kStages, Place{file, "top level"}, "stages");
    // A set, because 1000 stages of 100 ids each make 100000 lookups, and a plain search could
    // walk up to 1000 blocks for each.
    std::unordered_set<std::string> known;
    for (const BlockData& b : blocks)
        known.insert(b.id);
    std::vector<StageEntry> stages;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const Place place{file, EntryName("stages", i, entry)};
        if (!entry.is_object()) place.Fail("must be an object, found " + Describe(entry));
        StageEntry stage;
        // Only a missing id gets a name from its position, counted from one: stages[0] becomes
        // "stage 1". An id that is present but not a text is an error.
        stage.id = entry.contains("id") ? RequireString(entry, "id", place) : fmt::format("stage {}", i + 1);
        stage.minute = RequireInt(entry, "minute", 0, Limits::kMaxMinutes, place);
        stage.second = RequireInt(entry, "second", 0, 59, place);
        // Each field alone may be zero, so 0:01 is the shortest limit and 999:59 the longest.
        if (stage.minute == 0 && stage.second == 0) place.Fail("second", "the time limit must be above zero");
        auto it = entry.find("blocks");
        if (it == entry.end()) place.Fail("blocks", "is missing");
        if (!it->is_array() || it->empty()) place.Fail("blocks", "must be a list of at least one block id");
        RequireAtMost(*it, Limits::kBlocksPerStage, place, "blocks");
        for (std::size_t k = 0; k < it->size(); ++k) {
            const json& id = (*it)[k];
            const std::string field = fmt::format("blocks[{}]", k);
            if (!id.is_string()) place.Fail(field, "must be a block id, found " + Describe(id));
            if (!known.count(id.get<std::string>()))
                place.Fail(field, "names the block " + Describe(id) + ", which blocks.json does not define");
            stage.blocks.push_back(id.get<std::string>());
        }
        if (auto tray = entry.find("fingerTray"); tray != entry.end()) {
            if (!tray->is_boolean())
                place.Fail("fingerTray", "must be true or false, found " + Describe(*tray));
            stage.fingerTray = tray->get<bool>();
        }
        stages.push_back(std::move(stage));
    }
    return stages;
}

namespace {
std::string ReadContentFile(const std::string& path) {
    std::string text, why;
    if (!engine::ReadRegularFile(path, ContentLimits::kFileBytes, text, why))
        throw ContentError(Shown(path) + ": " + why);
    return text;
}
} // namespace

StageFiles LoadStageFiles(const std::string& dir) {
    const std::string blocksPath = dir + "/blocks.json";
    const std::string stagesPath = dir + "/stages.json";
    StageFiles files;
    // Parsed before stages.json is read, because ParseStages needs the block ids. If both files
    // hold bad values, the one in blocks.json is reported.
    files.blocks = ParseBlocks(ReadContentFile(blocksPath), blocksPath);
    files.stages = ParseStages(ReadContentFile(stagesPath), stagesPath, files.blocks);
    return files;
}

} // namespace content

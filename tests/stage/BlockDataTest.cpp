// Loading and checking blocks.json and stages.json, and the shipped stages.
#include "content/Content.h"
#include "content/StageData.h"
#include "engine/core/TextEscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Feeds JSON text to the content parsers and expects either exact values or a single ContentError
// that names the file, the entry and the field. Bad inputs share one parameterised test, with the
// largest of them generated as strings that the table points into. Tests of loading and caching
// write real files into a scratch folder. The last test takes the shipped stages and searches for
// a way to fill whole rows with the blocks of each. The two blocks defined here are the ones that
// the stage cases refer to.
const char* kGoodBlocks = R"({ "blocks": [
  { "id": "bar", "weight": "2", "color": "#102030", "cells": [[0, 0], [1, 0]] },
  { "id": "dot", "weight": "5", "cells": [[0, 0]] } ] })";

struct BadCase {
    const char* label;
    const char* blocks;
    const char* stages; // null: the blocks file is the one at fault
    // Fragments that must all occur in the message, in no particular order.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it a failing case would be shown as a dump of the struct's bytes instead of its
// label.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.label;
}

class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, OneClearMessageNamingFileAndField) {
    const BadCase& c = GetParam();
    try {
        // For a stages case this call has to succeed. If the blocks were refused instead, the
        // message would carry the wrong file name and fail the check below.
        const auto blocks = content::ParseBlocks(c.blocks, "data/blocks.json");
        if (c.stages) content::ParseStages(c.stages, "data/stages.json", blocks);
        FAIL() << "accepted: " << c.label;
    } catch (const content::ContentError& e) {
        const std::string what = e.what();
        // The file at fault follows from whether the case has a stages text.
        EXPECT_NE(what.find(c.stages ? "data/stages.json: " : "data/blocks.json: "), std::string::npos)
            << what;
        for (const auto& part : c.expected)
            EXPECT_NE(what.find(part), std::string::npos) << what;
        // Whatever the file holds, the message is one short line of valid UTF-8.
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        // Matters most for the ten-megabyte weight, which the message may quote only in part. The
        // failure output is cut as well, so that a broken limit does not flood the log.
        EXPECT_LT(what.size(), 1000u) << what.substr(0, 1000);
        // The text must come back unchanged, so bad bytes have to be escaped before they reach the
        // message, as the raw byte FF is written out as \xFF.
        EXPECT_EQ(engine::ValidUtf8(what), what);
    }
}

// Inputs too big to write out by hand.
std::string Nested(int depth) {
    // A depth of 2 gives { "blocks": [[]] }.
    return "{ \"blocks\": " + std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']') +
           " }";
}
// Joins n copies with commas and puts none at the end, so the result fits straight between
// brackets: three copies of {} give {},{},{}. Zero copies give an empty text.
std::string Repeated(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + item;
    return out;
}
// A parser that recursed once per level could run out of stack here, so the refusal has to come
// while reading, at the depth limit.
const std::string kDeep = Nested(100000);
// One cell over the limit of 25. The cells are also all equal, so the expected message requires
// the count to be reported rather than the repeat.
const std::string kManyCells =
    R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [)" + Repeated("[0,0]", 26) + "] } ] }";
// One block over the limit of 100. Naming the same block again is allowed in a stage, so only the
// count is wrong.
const std::string kCrowdedStage = R"({ "stages": [ { "id": "s1", "minute": 1, "second": 0, "blocks": [)" +
                                  Repeated("\"bar\"", 101) + "] } ] }";
// One stage over the limit. At five values a stage this makes about 5000 values, far below the
// limit on values, so it is the stage count that gets reported.
const std::string kManyStages =
    R"({ "stages": [)" + Repeated(R"({ "minute": 1, "second": 0, "blocks": ["bar"] })", 1001) + "] }";
// The weight is a single text, so the limit on the number of values does not stop it; the check
// for one character has to.
const std::string kHugeWeight = R"({ "blocks": [ { "id": "a", "weight": ")" + std::string(10'000'000, '7') +
                                R"(", "cells": [[0,0]] } ] })";

// Far more values than a file may hold, a few bytes each: once a cost growing with their
// square, now refused after one pass.
const std::string kMassOfObjects = R"({ "blocks": [)" + Repeated("{}", 1'300'000) + "] }";
const std::string kMassOfStages = R"({ "stages": [)" + Repeated("{}", 1'300'000) + "] }";

const char* kOneStage = R"({ "stages": [ { "id": "s1", "minute": 1, "second": 0, "blocks": ["bar"] } ] })";

// The table goes from syntax and missing fields to wrong values, size limits and shapes that do
// not fit the board. Positions in syntax errors count from 1: in { "stages": [ 1, ] } the closing
// bracket that cannot follow the comma is column 18. Shapes are checked in their turned positions
// too: a quarter turn takes (x, y) to (-y, x), so the cell [-3,0] becomes [0,-3] and reaches down
// as far as the case that fails without turning. The strings passed by c_str() must stay alive and
// unchanged while the tests run.
INSTANTIATE_TEST_SUITE_P(
    Files, BadContent,
    ::testing::Values(
        BadCase{"blocks parse error",
                "{ \"blocks\": [\n  { \"id\": \"a\" \n    \"weight\": \"1\" } ] }",
                nullptr,
                {"line 3, column 12", "syntax error"}},
        BadCase{"stages parse error", kGoodBlocks, "{ \"stages\": [ 1, ] }", {"line 1, column 18"}},
        BadCase{"no block list", R"({ "block": [] })", nullptr, {"top level", "field \"blocks\"", "missing"}},
        BadCase{"empty block list", R"({ "blocks": [] })", nullptr, {"field \"blocks\"", "at least one"}},
        BadCase{"top level not an object", R"([1, 2])", nullptr, {"top level"}},
        BadCase{"block not an object", R"({ "blocks": [ 3 ] })", nullptr, {"blocks[0]", "object"}},
        BadCase{"missing id",
                R"({ "blocks": [ { "weight": "1", "cells": [[0,0]] } ] })",
                nullptr,
                {"blocks[0]", "field \"id\"", "missing"}},
        BadCase{"repeated id",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,0]] },
                                                 { "id": "a", "weight": "1", "cells": [[0,0]] } ] })",
                nullptr,
                {"blocks[1] (id \"a\")", "field \"id\"", "repeats"}},
        BadCase{"missing weight",
                R"({ "blocks": [ { "id": "a", "cells": [[0,0]] } ] })",
                nullptr,
                {"(id \"a\")", "field \"weight\"", "missing"}},
        BadCase{"two weight characters",
                R"({ "blocks": [ { "id": "a", "weight": "12", "cells": [[0,0]] } ] })",
                nullptr,
                {"field \"weight\"", "one character", "\"12\""}},
        BadCase{"empty weight",
                R"({ "blocks": [ { "id": "a", "weight": "", "cells": [[0,0]] } ] })",
                nullptr,
                {"field \"weight\""}},
        BadCase{"weight out of range",
                R"({ "blocks": [ { "id": "a", "weight": "7", "cells": [[0,0]] } ] })",
                nullptr,
                {"field \"weight\"", "\"7\""}},
        BadCase{"weight as number",
                R"({ "blocks": [ { "id": "a", "weight": 3, "cells": [[0,0]] } ] })",
                nullptr,
                {"field \"weight\"", "text"}},
        BadCase{"no cells",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [] } ] })",
                nullptr,
                {"field \"cells\""}},
        BadCase{"cell on a half unit",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,0],[0.5,1]] } ] })",
                nullptr,
                {"field \"cells[1]\"", "whole units", "[0.5,1]"}},
        BadCase{"cell not a pair",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,0,0]] } ] })",
                nullptr,
                {"field \"cells[0]\"", "[x, y]"}},
        BadCase{"cell far away",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,18446744073709551615]] } ] })",
                nullptr,
                {"field \"cells[0]\"", "whole units"}},
        BadCase{"repeated cell",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,0],[1,0],[0,0]] } ] })",
                nullptr,
                {"field \"cells[2]\"", "repeats"}},
        BadCase{"bad colour",
                R"({ "blocks": [ { "id": "a", "weight": "1", "color": "red", "cells": [[0,0]] } ] })",
                nullptr,
                {"field \"color\"", "#RRGGBB"}},
        BadCase{"no stage list", kGoodBlocks, R"({ "stage": [] })", {"field \"stages\"", "missing"}},
        BadCase{"no stages", kGoodBlocks, R"({ "stages": [] })", {"field \"stages\"", "at least one"}},
        BadCase{"unknown block",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": 1, "second": 0, "blocks": ["bar", "ell"] } ] })",
                {"stages[0] (id \"s1\")", "field \"blocks[1]\"", "\"ell\""}},
        BadCase{"empty block list of a stage",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": 1, "second": 0, "blocks": [] } ] })",
                {"field \"blocks\"", "at least one"}},
        BadCase{"zero time",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": 0, "second": 0, "blocks": ["bar"] } ] })",
                {"(id \"s1\")", "above zero"}},
        BadCase{"negative minutes",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": -1, "second": 30, "blocks": ["bar"] } ] })",
                {"field \"minute\"", "-1"}},
        BadCase{"sixty seconds",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": 1, "second": 60, "blocks": ["bar"] } ] })",
                {"field \"second\"", "0 to 59"}},
        BadCase{"fractional seconds",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": 1, "second": 2.5, "blocks": ["bar"] } ] })",
                {"field \"second\"", "2.5"}},
        BadCase{
            "tray setting not a flag",
            kGoodBlocks,
            R"({ "stages": [ { "id": "s1", "minute": 1, "second": 0, "fingerTray": "yes", "blocks": ["bar"] } ] })",
            {"(id \"s1\")", "field \"fingerTray\"", "true or false", "\"yes\""}},
        BadCase{"missing minutes",
                kGoodBlocks,
                R"({ "stages": [ { "second": 10, "blocks": ["bar"] } ] })",
                {"stages[0]", "field \"minute\"", "missing"}},
        // Numbers beyond double range, deep nesting and sheer size.
        BadCase{"cell beyond double range",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[1e400,0]] } ] })",
                nullptr,
                {"number overflow", "1e400"}},
        BadCase{"minutes beyond double range",
                kGoodBlocks,
                R"({ "stages": [ { "id": "s1", "minute": 1e999, "second": 0, "blocks": ["bar"] } ] })",
                {"number overflow"}},
        BadCase{"nesting of 100000 levels", kDeep.c_str(), nullptr, {"nested deeper than 32 levels"}},
        BadCase{"26 cells", kManyCells.c_str(), nullptr, {"field \"cells\"", "26 cells", "at most 25"}},
        BadCase{"101 blocks in a stage",
                kGoodBlocks,
                kCrowdedStage.c_str(),
                {"(id \"s1\")", "field \"blocks\"", "101 blocks", "at most 100"}},
        BadCase{"1001 stages", kGoodBlocks, kManyStages.c_str(), {"field \"stages\"", "1001 stages"}},
        BadCase{
            "1.3 million empty objects", kMassOfObjects.c_str(), nullptr, {"holds more than 262144 values"}},
        BadCase{"1.3 million empty stages",
                kGoodBlocks,
                kMassOfStages.c_str(),
                {"holds more than 262144 values"}},
        BadCase{"ten-megabyte weight", kHugeWeight.c_str(), nullptr, {"field \"weight\"", "bytes in all"}},
        // Blocks that could never be placed or that would wait on the board.
        BadCase{"cell reaching the board at spawn",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,0],[0,-3]] } ] })",
                nullptr,
                {"field \"cells\"", "[0, -3]", "reach the board from the spawn area after 0 quarter turns"}},
        BadCase{"cell reaching the board only once turned",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[-3,0],[0,0],[3,0]] } ] })",
                nullptr,
                {"field \"cells\"", "reach the board from the spawn area after 1 quarter turns"}},
        BadCase{"cells six units wide",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,0],[5,0]] } ] })",
                nullptr,
                {"field \"cells\"", "within 5 units"}},
        BadCase{"cells too far only once turned",
                R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[4,0],[4,4]] } ] })",
                nullptr,
                {"after 1 turns"}},
        // Text that would break the message apart.
        BadCase{"id with a newline",
                "{ \"blocks\": [ { \"id\": \"a\\nb\", \"weight\": \"9\", \"cells\": [[0,0]] } ] }",
                nullptr,
                {"(id \"a\\nb\")", "field \"weight\""}},
        BadCase{"raw byte FF", "{ \"blocks\": [ \xFF ] }", nullptr, {"\\xFF"}}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string name = info.param.label;
        // GoogleTest accepts only letters, digits and underscores in a name, so "top level not an
        // object" becomes top_level_not_an_object. Names must also be unique, so two labels may
        // not differ in punctuation alone. The cast is needed because isalnum is undefined for
        // negative char values.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return name;
    });

TEST(BlockData, GoodFilesGiveTheirValues) {
    const auto blocks = content::ParseBlocks(kGoodBlocks, "blocks.json");
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].id, "bar");
    EXPECT_EQ(blocks[0].weight, "2");
    EXPECT_EQ(blocks[0].cells, (std::vector<glm::ivec2>{{0, 0}, {1, 0}}));
    EXPECT_EQ(blocks[0].color, engine::Color::RGBA8(0x10, 0x20, 0x30));
    EXPECT_EQ(blocks[1].color, engine::Color{}); // no colour: untinted
    const auto stages = content::ParseStages(
        R"({ "stages": [ { "id": "s1", "minute": 0, "second": 45, "blocks": ["dot", "bar", "dot"] } ] })",
        "stages.json", blocks);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].second, 45);
    // The order and the repeated "dot" are kept: the list is a sequence of blocks, not a set of
    // kinds.
    EXPECT_EQ(stages[0].blocks, (std::vector<std::string>{"dot", "bar", "dot"}));
    // A cell one row below the root still waits above the board at the lowest spawn place.
    EXPECT_NO_THROW(content::ParseBlocks(
        R"({ "blocks": [ { "id": "a", "weight": "1", "cells": [[0,-1],[0,0]] } ] })", "blocks.json"));
}

TEST(BlockData, AFileJustWithinTheValueLimitIsRead) {
    // `spare` empty objects and 13 other values: the top object, two lists, the block,
    // its id, weight and cells, and each cell's list and two numbers.
    const auto file = [](int spare) {
        return R"({ "extra": [)" + Repeated("{}", spare) + R"(], "blocks": [
          { "id": "bar", "weight": "2", "cells": [[0, 0], [1, 0]] } ] })";
    };
    // Brings the total to exactly the limit. With the 262144 that the messages quote, this is
    // 262131 spare objects. The parser does not object to the unknown field "extra", but its
    // contents count like any others.
    const int spare = content::ContentLimits::kValues - 13;
    EXPECT_EQ(content::ParseBlocks(file(spare), "blocks.json").size(), 1u);
    try {
        // One more object tips the total over, which pins the limit from both sides.
        content::ParseBlocks(file(spare + 1), "blocks.json");
        FAIL() << "one value past the limit was accepted";
    } catch (const content::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("holds more than"), std::string::npos) << e.what();
    }
}

// A scratch content folder, removed afterwards.
struct ScratchDir {
    std::filesystem::path path;
    // The process id and the test name keep tests that run side by side out of each other's
    // folders. Build it inside a test body: GoogleTest has no current test to name before the
    // tests run.
    ScratchDir() {
        path = std::filesystem::temp_directory_path() /
               ("ballast_blockdata_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // Also runs when a failed assertion returns early or an exception leaves the test.
    ~ScratchDir() { std::filesystem::remove_all(path); }
    // The temporary stream is flushed and closed at the end of the statement, so a load on the
    // next line sees the whole text. Writing a name again replaces the old contents.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

TEST(BlockData, MissingFileIsNamed) {
    ScratchDir dir;
    // A good blocks file leaves the absent stages file as the only thing to complain about.
    dir.Write("blocks.json", kGoodBlocks);
    try {
        content::LoadStageFiles(dir.path.string());
        FAIL();
    } catch (const content::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("stages.json: cannot be read"), std::string::npos) << e.what();
    }
}

TEST(BlockData, LoadedOncePerFolderAndBadFoldersAreNotKept) {
    ScratchDir dir;
    dir.Write("blocks.json", kGoodBlocks);
    // "nope" is not in the blocks file, so both files can be read but the folder as a whole is
    // refused.
    dir.Write("stages.json", "{ \"stages\": [ { \"minute\": 1, \"second\": 0, \"blocks\": [\"nope\"] } ] }");
    EXPECT_THROW(content::LoadedStages(dir.path.string()), content::ContentError);
    EXPECT_THROW(content::LoadedStages(dir.path.string()), content::ContentError); // still reported
    // The path stays the same, so the load below succeeds only if the earlier failure was not
    // remembered for this folder.
    dir.Write("stages.json", kOneStage);
    // Kept as a reference, since the last check compares addresses: a second call must hand back
    // the same list, not an equal one built anew.
    const auto& first = content::LoadedStages(dir.path.string());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].m_Block.size(), 1u);
    EXPECT_EQ(first[0].m_Stage_Minute, 1);
    EXPECT_EQ(&content::LoadedStages(dir.path.string()), &first);
}

// --- the shipped stages ---------------------------------------------------------

std::vector<std::vector<glm::ivec2>> Orientations(std::vector<glm::ivec2> cells) {
    // Shapes met so far, moved to the origin, so that symmetric pieces are not listed twice: a
    // square gives one orientation, a straight bar two and an L of four cells four.
    std::set<std::vector<std::pair<int, int>>> seen;
    std::vector<std::vector<glm::ivec2>> out;
    for (int turn = 0; turn < 4; ++turn) {
        // Starts above any coordinate a block can have, so the first cell replaces it.
        int minX = 1 << 20, minY = 1 << 20;
        for (auto c : cells)
            minX = std::min(minX, c.x), minY = std::min(minY, c.y);
        // Taking off the minimum makes turns comparable. The bar (0,0),(1,0) becomes (0,0),(-1,0)
        // after two turns and, once shifted, equals the first orientation again.
        std::vector<std::pair<int, int>> key;
        for (auto c : cells)
            key.push_back({c.y - minY, c.x - minX}); // row-major: the lowest row first
        // Sorting removes the effect of the order in which cells are listed. It also puts the
        // leftmost cell of the lowest row in front, which TilesRows relies on.
        std::sort(key.begin(), key.end());
        if (seen.insert(key).second) {
            std::vector<glm::ivec2> o;
            // The key holds the row first, so the pair is swapped back to x, y here.
            for (auto [y, x] : key)
                o.push_back({x, y});
            out.push_back(o);
        }
        // A quarter turn anticlockwise: (1, 0) becomes (0, 1). The cells were passed by value, so
        // the caller's piece is not turned.
        for (auto& c : cells)
            c = {-c.y, c.x};
    }
    return out;
}

// Whether the pieces cover `rows` full rows of ten cells exactly (any quarter turn of each).
bool TilesRows(const std::vector<std::vector<glm::ivec2>>& pieces, int rows) {
    const int width = 10;
    // One entry per cell, row after row from the bottom: column 3 of row 2 is entry 23.
    std::vector<char> filled(std::size_t(width * rows), 0);
    std::vector<char> used(pieces.size(), 0);
    // Worked out once for each piece, because the search below comes back to the same pieces many
    // times.
    std::vector<std::vector<std::vector<glm::ivec2>>> turns;
    for (const auto& p : pieces)
        turns.push_back(Orientations(p));
    // A depth-first search that places one piece per call. It is a std::function because a plain
    // lambda cannot call itself by name. A call that returns false leaves the grid and the used
    // marks as it found them.
    std::function<bool()> fill = [&]() -> bool {
        // Every cell before the first hole is already covered, so whichever piece covers the hole
        // must do so with its own lowest, leftmost cell. Trying only that cell therefore misses no
        // solution.
        const auto hole = std::find(filled.begin(), filled.end(), 0);
        // Unused pieces are not looked for. The caller asks for as many rows as the cells make up,
        // so a full grid means that every piece has been placed.
        if (hole == filled.end()) return true;
        const int at = int(hole - filled.begin()), hx = at % width, hy = at / width;
        std::set<std::vector<std::pair<int, int>>> tried; // equal pieces are tried once
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (used[i]) continue;
            std::vector<std::pair<int, int>> key;
            for (auto c : pieces[i])
                key.push_back({c.x, c.y});
            // Without this, a stage with several copies of one block would repeat the same failed
            // search for each copy.
            if (!tried.insert(key).second) continue;
            for (const auto& o : turns[i]) {
                const glm::ivec2 anchor = o.front(); // its lowest, leftmost cell goes into the hole
                bool fits = true;
                for (auto c : o) {
                    // Cells above the anchor may lie to its left. With the hole in column 0, an
                    // anchor at (1,0) puts the cell (0,1) in column -1.
                    const int x = hx + c.x - anchor.x, y = hy + c.y - anchor.y;
                    // The range checks come before the lookup and cut it short, so the grid is not
                    // read outside its bounds.
                    fits = fits && x >= 0 && x < width && y >= 0 && y < rows &&
                           !filled[std::size_t(y * width + x)];
                }
                if (!fits) continue;
                // Used both to place the piece and to take it away again, so the two touch exactly
                // the same cells.
                auto mark = [&](char v) {
                    for (auto c : o)
                        filled[std::size_t((hy + c.y - anchor.y) * width + hx + c.x - anchor.x)] = v;
                };
                mark(1);
                used[i] = 1;
                if (fill()) return true;
                // The rest could not be filled from here, so the piece and its cells are freed
                // before the next orientation is tried.
                used[i] = 0;
                mark(0);
            }
        }
        // No free piece covers this hole, so the caller has to take back its last placement.
        return false;
    };
    return fill();
}

TEST(ShippedStages, LoadAndFillWholeRowsWithHeavierWeightsLater) {
    const content::StageFiles files = content::LoadStageFiles(content::ContentDir());
    ASSERT_GE(files.stages.size(), 10u);
    std::vector<int> heaviest;
    for (const auto& stage : files.stages) {
        std::vector<std::vector<glm::ivec2>> pieces;
        int cells = 0;
        // Weights are single digits held as text, and digit characters compare in numeric order,
        // so the starting '0' gives way to any higher digit.
        char weight = '0';
        for (const auto& id : stage.blocks) {
            const content::BlockData* b = files.FindBlock(id);
            ASSERT_NE(b, nullptr);
            pieces.push_back(b->cells);
            cells += int(b->cells.size());
            weight = std::max(weight, b->weight[0]);
        }
        // Must hold before the division below: 43 cells would otherwise be tested as four rows,
        // with three cells left over unnoticed.
        ASSERT_EQ(cells % 10, 0) << stage.id;
        // A board of 10 x 10 has room for no more.
        ASSERT_LE(cells, 100) << stage.id;
        EXPECT_TRUE(TilesRows(pieces, cells / 10)) << stage.id << " cannot fill its rows";
        heaviest.push_back(weight);
    }
    // Neighbouring stages may share a heaviest weight; it just may not drop. The next check rules
    // out a list that stays level throughout.
    EXPECT_TRUE(std::is_sorted(heaviest.begin(), heaviest.end()));
    EXPECT_LT(heaviest.front(), heaviest.back());

    // The form the game uses must match the parsed files stage by stage, in the same order and
    // with as many blocks in each.
    const auto& stages = content::LoadedStages();
    ASSERT_EQ(stages.size(), files.stages.size());
    for (std::size_t i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(stages[i].m_Block.size(), files.stages[i].blocks.size());
        // Checks the link between an id and its template by the first block of each stage: the id
        // bar must give a template named Block_bar.
        EXPECT_EQ(stages[i].m_Block[0].name, "Block_" + files.stages[i].blocks[0]);
    }
}

} // namespace

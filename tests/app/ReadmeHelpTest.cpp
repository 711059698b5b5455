// The README's `ballast --help` block is what the program prints, run by name as a player
// runs it.
#include "tests/app/BallastRun.h"

#include <string>

namespace {

namespace fs = std::filesystem;
using runtest::ReadFile;

// Trailing blank lines cannot be shown inside a fenced block.
std::string WithoutTrailingNewlines(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The first fenced block after the line `marker`, without its fences; empty when there is none.
std::string BlockAfter(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t open = text.find("\n```\n", at);
    if (open == std::string::npos) return {};
    const std::size_t start = open + 5;
    const std::size_t close = text.find("\n```\n", start - 1);
    if (close == std::string::npos) return {};
    return text.substr(start, close + 1 - start);
}

class ReadmeHelp : public runtest::BallastRun {};

TEST_F(ReadmeHelp, BlockEqualsTheProgramsHelp) {
    const std::string readme = ReadFile(fs::path(BALLAST_SOURCE_DIR) / "README.md");
    const std::string block = BlockAfter(readme, "`ballast --help` says the same in words a player reads");
    ASSERT_FALSE(block.empty()) << "README.md has no block after the `ballast --help` line";

    const fs::path bin = fs::path(BALLAST_BINARY).parent_path();
    const fs::path out = dir_ / "help.txt";
    const std::string cmd =
        "PATH='" + bin.string() + "':\"$PATH\" ballast --help >'" + out.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(WithoutTrailingNewlines(block), WithoutTrailingNewlines(ReadFile(out)))
        << "README.md's `ballast --help` block and the program's output differ";
}

} // namespace

#pragma once
// Outputs that would write over an input, or over each other, found before any work is done.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct NamedFile {
    std::string option; // as the message names it: "--replay", "OUT.png"
    std::string path;   // as given; empty: not given
};

// Why an output may not be written: it is the same file as an input or as another output (the
// same path once "." and ".." are resolved, or, when both exist, the same device and inode).
// Empty when every output is a file of its own.
std::optional<std::string> CheckOutputsApart(const std::vector<NamedFile>& inputs,
                                             const std::vector<NamedFile>& outputs);

} // namespace app

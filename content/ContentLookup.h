#pragma once
// Where the content folder is found when --content names none: installed beside
// the program (BIN/../share/ballast, so a moved install keeps working), then the
// source tree of a developer's build.
#include <string>
#include <vector>

namespace content {

// The running program's own file (/proc/self/exe), links followed; empty when unknown.
std::string RunningExecutable();

// The folders to try, in order, for a program at `executable` built from
// `sourceContentDir`; either may be empty (not known, not compiled in).
std::vector<std::string> ContentCandidates(const std::string& executable,
                                           const std::string& sourceContentDir);

// The first candidate that holds stages.json; empty when none does.
std::string FirstContentDir(const std::vector<std::string>& candidates);

// The one line that says no content was found and where it was looked for.
std::string NoContentMessage(const std::vector<std::string>& candidates);

} // namespace content

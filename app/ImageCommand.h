#pragma once
// `ballast image ...`: the edge filter and texture scaling on PNG files.
#include <iosfwd>

namespace app {

// True when the command line asks for `ballast image ...`.
bool IsImageCommand(int argc, const char* const* argv);
// Runs it: 0 on success, 2 with one message on stderr for bad input; the
// output file appears whole or not at all.
int RunImageCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace app

#pragma once
// `ballast image ...`: the edge filter and texture scaling on PNG files.
#include "app/Options.h"

#include <iosfwd>

namespace app {

// Runs the tool: 0 on success, 2 with one message on stderr for bad input; the
// output file appears whole or not at all.
int RunImageCommand(const ImageJob& job, std::ostream& err);

} // namespace app

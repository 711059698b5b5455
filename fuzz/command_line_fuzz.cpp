// The command line: any arguments give options or one line of refusal.
#include "app/Options.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args = fuzz::Pieces(data, size);
    std::vector<const char*> argv{"ballast"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    const app::ParseResult r = app::ParseCommandLine(int(argv.size()), argv.data());
    // A refusal is exactly one line.
    if (r.exitCode == 2 && (r.message.empty() || r.message.find('\n') != r.message.size() - 1)) std::abort();
    return 0;
}

// The replay parser: bad lines must end in ReplayError and nothing else.
#include "app/Replay.h"
#include "fuzz/FuzzInput.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(fuzz::Text(data, size));
    try {
        app::ParseReplay(in, "fuzz.replay");
    } catch (const app::ReplayError&) {
    }
    return 0;
}

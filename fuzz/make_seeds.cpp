// Writes the fuzzer's first inputs: the documents the game writes for the test types.
#include "lib/util/NewSerializeman.h"
#include "tests/util/SerialTypes.h"

#include <fstream>
#include <string>

// Takes one argument, an existing directory, and writes seed0.xml to seed2.xml there. Returns 2 on
// a wrong argument count and 1 at the first object that cannot be saved; seeds written before that
// stay in place.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::shared_ptr<VaroLib::Serializable> seeds[] = {
        serial_test::SampleScore(), serial_test::SampleGraph(), std::make_shared<serial_test::Other>()};
    int n = 0;
    for (const auto& s : seeds) {
        const auto bytes = VaroLib::NewSerializeman::MemorySave(s);
        if (!bytes) return 1;
        std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".xml", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    return 0;
}

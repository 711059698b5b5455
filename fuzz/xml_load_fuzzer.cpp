// libFuzzer target for the XML loader: any bytes, loaded into each template
// type, must be refused or give an object of that type, and never crash.
// Built and run by fuzz/run.sh (clang, AddressSanitizer, UBSan).
#include "engine/core/World.h"
#include "lib/util/NewSerializeman.h"
#include "tests/util/SerialTypes.h"

#include <cstdint>
#include <cstdlib>
#include <typeinfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World world; // each input a fresh run: the refusals go to its log
    engine::WorldScope active(world);
    using VaroLib::Serializable;
    const std::shared_ptr<Serializable> templates[] = {std::make_shared<serial_test::Score>(),
                                                       std::make_shared<serial_test::Graph>(),
                                                       std::make_shared<serial_test::Other>()};
    for (const auto& t : templates) {
        std::shared_ptr<Serializable> retdata = t;
        if (VaroLib::NewSerializeman::MemoryLoad({data, size}, retdata)) {
            if (!retdata) std::abort();
            const Serializable &got = *retdata, &wanted = *t;
            if (typeid(got) != typeid(wanted)) std::abort();
        } else if (retdata != t) {
            std::abort();
        }
    }
    return 0;
}

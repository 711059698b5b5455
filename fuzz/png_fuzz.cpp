// The PNG reader: any bytes end in a texture within the limits or in a refusal with a
// message, never a crash, a leak, a hang or a buffer sized by the header alone.
#include "engine/picture/PngDecode.h"
#include "engine/picture/Texture.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits, so that a header the data cannot fill is caught rather than its
    // inflating tried (the fuzzer's memory limit would be the only check otherwise).
    const engine::PngLimits limits{1024, 1 << 20};
    engine::Texture tex;
    std::string why;
    if (engine::DecodePng(fuzz::Text(data, size), limits, tex, why)) {
        if (tex.width < 1 || tex.height < 1 || tex.width > limits.maxSide || tex.height > limits.maxSide ||
            tex.texels.size() != std::size_t(tex.width) * std::size_t(tex.height))
            std::abort();
    } else if (why.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}

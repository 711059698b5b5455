// The run link decoder: any text is a record or a refusal with a message, never more.
#include "app/RunLink.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const app::RunIdentity here{"0.1.0", 0x1234abcdu};
    const app::RunLinkResult r = app::DecodeRunLink(fuzz::Text(data, size), here);
    if (r.record.has_value() == !r.error.empty()) std::abort();
    // What decodes encodes again to a link that decodes to the same record.
    if (r.record && app::DecodeRunLink(app::EncodeRunLink(*r.record), here).record != r.record) std::abort();
    return 0;
}

#include "app/ScreenSize.h"

#include <charconv>

namespace app {
namespace {

// A side as written, digits only; false when it is not one. Too many digits read as out of range.
bool ReadSide(std::string_view text, long long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc::result_out_of_range) out = -1;
    return end == text.data() + text.size();
}

} // namespace

ScreenSize ReadSize(std::string_view text, SideLimits limits) {
    ScreenSize size;
    const std::size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string_view::npos || !ReadSide(text.substr(0, x), w) || !ReadSide(text.substr(x + 1), h))
        return size;
    const auto inRange = [&](long long side) { return side >= limits.least && side <= limits.most; };
    if (!inRange(w) || !inRange(h)) {
        size.reading = ScreenSize::Reading::OutOfRange;
        return size;
    }
    size.reading = ScreenSize::Reading::Taken;
    size.width = int(w);
    size.height = int(h);
    return size;
}

} // namespace app

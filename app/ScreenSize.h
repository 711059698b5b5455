#pragma once
// Sizes written as WxH ("750x1334"), read the same way wherever the command line takes one.
#include <string_view>

namespace app {

struct SideLimits {
    int least = 1, most = 1;
};

// Each meaning of a size has its own limits.
inline constexpr SideLimits kScreenSides{16, 8192}; // --screen: a screen a window or headless run can hold
inline constexpr SideLimits kScaledSides{1, 16384}; // ballast image scale: a picture the scaler makes

struct ScreenSize {
    enum class Reading { Taken, Malformed, OutOfRange };
    Reading reading = Reading::Malformed;
    int width = 0, height = 0;
};

// Digits, 'x', digits: no signs, spaces or anything after.
ScreenSize ReadSize(std::string_view text, SideLimits limits);

} // namespace app

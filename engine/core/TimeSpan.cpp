/*
 * Turns seconds into ticks and spans into text, in a default form or by walking a custom format
 * one run of letters at a time. Both forms split the span's unsigned size into parts, but only the
 * default one writes a sign: a custom format gives the same text for 5 and -5 seconds.
 */
#include "engine/core/TimeSpan.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <stdexcept>

namespace engine {

TimeSpan TimeSpan::FromSeconds(double s) {
    return TimeSpan(std::int64_t(std::llround(s * TicksPerSecond)));
}

namespace {
int RepeatCount(std::string_view f, std::size_t i) {
    std::size_t j = i;
    while (j < f.size() && f[j] == f[i])
        ++j;
    return int(j - i);
}

// The width is a minimum: 123 padded to 2 stays "123".
std::string Pad(std::uint64_t v, int width) {
    return fmt::format("{:0{}}", v, width);
}

// The size of a span without its sign, also for the most negative one,
// whose size no signed 64-bit number holds.
std::uint64_t Magnitude(std::int64_t ticks) {
    // Converting before negating avoids signed overflow: unsigned arithmetic wraps, so -2^63 gives
    // 2^63.
    return ticks < 0 ? 0 - std::uint64_t(ticks) : std::uint64_t(ticks);
}
} // namespace

std::string TimeSpan::ToString(std::string_view f) const {
    const std::uint64_t t = Magnitude(ticks_);
    const std::uint64_t days = t / TicksPerDay;
    const std::uint64_t hours = (t / TicksPerHour) % 24;
    const std::uint64_t minutes = (t / TicksPerMinute) % 60;
    const std::uint64_t seconds = (t / TicksPerSecond) % 60;
    const std::uint64_t fraction = t % TicksPerSecond;
    std::string out;
    for (std::size_t i = 0; i < f.size();) {
        const char c = f[i];
        const int n = RepeatCount(f, i);
        switch (c) {
        case 'd':
            if (n > 8) throw std::invalid_argument("bad time span format");
            out += Pad(days, n);
            i += n;
            break;
        case 'h':
        case 'm':
        case 's': {
            if (n > 2) throw std::invalid_argument("bad time span format");
            const std::uint64_t v = c == 'h' ? hours : c == 'm' ? minutes : seconds;
            out += Pad(v, n);
            i += n;
            break;
        }
        case 'f':
        case 'F': {
            if (n > 7) throw std::invalid_argument("bad time span format");
            // Dropping digits cuts rather than rounds: 0.25 s is 2,500,000 ticks, so "ff" gives
            // 25, and "FFF" gives 250 and then loses its trailing zero. For a whole second F
            // writes nothing.
            std::uint64_t v = fraction;
            for (int k = n; k < 7; ++k)
                v /= 10;
            std::string digits = Pad(v, n);
            if (c == 'F')
                while (!digits.empty() && digits.back() == '0')
                    digits.pop_back();
            out += digits;
            i += n;
            break;
        }
        case '\'':
        case '"': {
            // Backslashes inside quotes are copied as they stand; only the same quote character
            // closes the literal.
            const std::size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos) throw std::invalid_argument("bad time span format");
            out += f.substr(i + 1, end - i - 1);
            i = end + 1;
            break;
        }
        case '\\':
            if (i + 1 >= f.size()) throw std::invalid_argument("bad time span format");
            out += f[i + 1];
            i += 2;
            break;
        case '%':
            // Writes nothing itself, so "%h" gives the same as "h".
            ++i;
            break;
        default:
            // A bare ':' or '.' ends up here too, so separators must be quoted or escaped.
            throw std::invalid_argument(fmt::format("bad time span format character '{}'", c));
        }
    }
    return out;
}

std::string TimeSpan::ToString() const {
    const std::uint64_t t = Magnitude(ticks_);
    // For example, -1.5 s gives "-00:00:01.5000000".
    std::string out = ticks_ < 0 ? "-" : "";
    const std::uint64_t days = t / TicksPerDay;
    if (days != 0) out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", (t / TicksPerHour) % 24, (t / TicksPerMinute) % 60,
                       (t / TicksPerSecond) % 60);
    if (t % TicksPerSecond != 0) out += fmt::format(".{:07}", t % TicksPerSecond);
    return out;
}

} // namespace engine

/*
 * Builds a text by replacing each token in a copy of the format with its part of the time span.
 */
#include "game/stage/TimeSpanExternal.h"

#include <cmath>

namespace TimeSpanExternal {
namespace {

void ReplaceAll(std::string& text, const std::string& token, const std::string& by) {
    // The search goes on behind the inserted text, so a replacement that contains the token cannot
    // loop forever.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
}

} // namespace

std::string ToStringEx(const engine::TimeSpan& ts, const std::string& format) {
    std::string hh = ts.ToString("hh");
    if (ts < engine::TimeSpan(0)) hh = "-" + hh;
    const std::string dd = ts.ToString("dd");
    const std::string mm = ts.ToString("mm");
    const std::string ss = ts.ToString("ss");
    std::string out = format;
    if (out.find("DHH") != std::string::npos) {
        const float totalHours = float(ts.TotalHours());
        // Rounds downwards: 25.5 hours give 25, but -1.5 hours give -2.
        ReplaceAll(out, "DHH", std::to_string(static_cast<long long>(std::floor(totalHours))));
    }
    ReplaceAll(out, "dd", dd);
    ReplaceAll(out, "hh", hh);
    ReplaceAll(out, "mm", mm);
    ReplaceAll(out, "ss", ss);
    return out;
}

} // namespace TimeSpanExternal

#pragma once
// Token replacement on a format string for time spans: "DHH" (total hours),
// "dd" (days), "hh" (hours, "-" first for a negative span), "mm", "ss".
#include "engine/core/TimeSpan.h"

#include <string>

namespace TimeSpanExternal {

std::string ToStringEx(const engine::TimeSpan& ts, const std::string& format);

} // namespace TimeSpanExternal

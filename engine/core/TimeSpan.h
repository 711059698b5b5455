#pragma once
// A signed duration in 100-nanosecond ticks, with the custom text formats the
// game's labels use ("mm\.ss", "hh", "dd", "ss", ...).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class TimeSpan {
  public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                 seconds * TicksPerSecond) {}
    static TimeSpan FromSeconds(double s);

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Components of the span; each carries the sign of the whole span.
    constexpr int Days() const { return int(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return int((ticks_ / TicksPerHour) % 24); }
    constexpr int Minutes() const { return int((ticks_ / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return int((ticks_ / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return int((ticks_ / 10'000) % 1000); }
    double TotalSeconds() const { return double(ticks_) / TicksPerSecond; }
    double TotalMinutes() const { return double(ticks_) / TicksPerMinute; }
    double TotalHours() const { return double(ticks_) / TicksPerHour; }
    double TotalDays() const { return double(ticks_) / TicksPerDay; }

    // Spans beyond the 64-bit range of ticks throw std::overflow_error, as the
    // platform's do; they never wrap.
    constexpr TimeSpan operator-(TimeSpan o) const {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(ticks_, o.ticks_, &r)) throw std::overflow_error("time span out of range");
        return TimeSpan(r);
    }
    constexpr TimeSpan operator+(TimeSpan o) const {
        std::int64_t r = 0;
        if (__builtin_add_overflow(ticks_, o.ticks_, &r)) throw std::overflow_error("time span out of range");
        return TimeSpan(r);
    }
    constexpr TimeSpan operator-() const { return TimeSpan() - *this; }
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads a defaulted <=>
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // Custom format: d..dddddddd, h/hh, m/mm, s/ss, f..fffffff, F..FFFFFFF, quoted
    // literals ('...' or "..."), backslash escapes and '%'. Other characters are an
    // error in the platform's formatter; here an unknown letter throws std::invalid_argument.
    std::string ToString(std::string_view format) const;
    // The default form: [-][d.]hh:mm:ss[.fffffff]
    std::string ToString() const;

  private:
    std::int64_t ticks_ = 0;
};

} // namespace engine

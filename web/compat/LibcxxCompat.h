#pragma once
// What the web build's standard library (libc++ 13, shipped with emscripten 3.1.6) lacks
// and the game uses. The forwarding headers in include/ (<bit>, <coroutine>, <stop_token>,
// <thread>, <charconv>) pull this in, so shared code includes the standard names on both
// builds.
// Only the web build puts include/ on its path; desktop builds never see this file.
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <experimental/coroutine>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace std {

// The bits of one trivially copyable value as another of the same size; clang's builtin is
// what later libc++ uses.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

// Coroutines: libc++ 13 has them under std::experimental only.
using experimental::coroutine_handle;
using experimental::coroutine_traits;
using experimental::noop_coroutine;
using experimental::noop_coroutine_handle;
using experimental::suspend_always;
using experimental::suspend_never;

// Stop tokens: a shared flag, enough for a loop that polls stop_requested().
class stop_token {
  public:
    stop_token() = default;
    bool stop_requested() const noexcept { return flag_ && flag_->load(); }
    bool stop_possible() const noexcept { return flag_ != nullptr; }

  private:
    friend class stop_source;
    explicit stop_token(std::shared_ptr<std::atomic<bool>> f) : flag_(std::move(f)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

class stop_source {
  public:
    stop_source() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    stop_token get_token() const noexcept { return stop_token(flag_); }
    bool request_stop() noexcept { return flag_ && !flag_->exchange(true); }
    bool stop_requested() const noexcept { return flag_ && flag_->load(); }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

// A thread that is asked to stop and joined when it goes. Without -pthread starting one
// throws std::system_error, as std::thread does.
class jthread {
  public:
    jthread() noexcept = default;
    template <class F, class... Args> explicit jthread(F&& f, Args&&... args) {
        if constexpr (std::is_invocable_v<std::decay_t<F>, stop_token, std::decay_t<Args>...>)
            thread_ = std::thread(std::forward<F>(f), source_.get_token(), std::forward<Args>(args)...);
        else
            thread_ = std::thread(std::forward<F>(f), std::forward<Args>(args)...);
    }
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& o) noexcept {
        Finish();
        thread_ = std::move(o.thread_);
        source_ = std::move(o.source_);
        return *this;
    }
    ~jthread() { Finish(); }
    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }
    bool request_stop() noexcept { return source_.request_stop(); }
    stop_token get_stop_token() const noexcept { return source_.get_token(); }

  private:
    void Finish() {
        if (thread_.joinable()) {
            source_.request_stop();
            thread_.join();
        }
    }
    stop_source source_;
    std::thread thread_;
};

// Floating-point from_chars in the general format, as later libc++ has: the longest prefix
// that is a decimal number with an optional exponent, "inf", "infinity" or "nan"; no leading
// space, "+" or hex.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    auto digits = [last](const char* p) {
        while (p != last && *p >= '0' && *p <= '9')
            ++p;
        return p;
    };
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    auto word = [&p, last](const char* w) { // case-insensitive; advances past it on a match
        const char* q = p;
        for (; *w; ++w, ++q)
            if (q == last || (*q | 0x20) != *w) return false;
        p = q;
        return true;
    };
    if (word("inf")) {
        word("inity");
        value = negative ? -HUGE_VALF : HUGE_VALF;
        return {p, errc{}};
    }
    if (word("nan")) {
        const char* q = p; // an optional "(chars)"
        if (q != last && *q == '(') {
            ++q;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -NAN : NAN;
        return {p, errc{}};
    }
    const char* whole = p;
    p = digits(p);
    bool any = p != whole;
    if (p != last && *p == '.') {
        const char* fraction = p + 1;
        p = digits(fraction);
        any = any || p != fraction;
    }
    if (!any) return {first, errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* end = digits(e);
        if (end != e) p = end; // "1e" is 1 followed by "e"
    }
    const std::string text(first, p);
    errno = 0;
    const float parsed = std::strtof(text.c_str(), nullptr); // the web build never leaves the "C" locale
    if (errno == ERANGE) return {p, errc::result_out_of_range};
    value = parsed;
    return {p, errc{}};
}

} // namespace std

#endif

// The web build's shims for libc++ 13 (web/compat/), run under node by compat.test.mjs.
#include <bit>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stop_token>
#include <system_error>

namespace {

int failures = 0, checks = 0;

// Counts a failure and carries on, so one run reports all of them; main turns the count into the
// exit code.
void Check(bool ok, const char* what) {
    ++checks;
    if (!ok) ++failures, std::printf("FAILED: %s\n", what);
}

struct FloatCase {
    const char* text;
    std::errc ec;
    int consumed; // characters taken when ec is success or out of range
    // Compared only when ec is success, and through isnan for the NAN rows, because NaN never
    // equals itself.
    float value;
};

// As std::from_chars does it: the longest prefix that is a number; no leading space, "+" or hex.
// compat.test.mjs runs this table against the desktop's libstdc++ too.
const FloatCase kFloats[] = {
    {"1.5", std::errc{}, 3, 1.5f},
    {"-2", std::errc{}, 2, -2.0f},
    {"1e3", std::errc{}, 3, 1000.0f},
    {".25", std::errc{}, 3, 0.25f},
    {"7x", std::errc{}, 1, 7.0f},
    {"1e99", std::errc::result_out_of_range, 4, 0},
    {"2.5e+2", std::errc{}, 6, 250.0f},
    {"1e", std::errc{}, 1, 1.0f},
    {"0x10", std::errc{}, 1, 0.0f},
    {"3.", std::errc{}, 2, 3.0f},
    {"+1", std::errc::invalid_argument, 0, 0},
    {" 1", std::errc::invalid_argument, 0, 0},
    {"inf", std::errc{}, 3, HUGE_VALF},
    {"-Infinity", std::errc{}, 9, -HUGE_VALF},
    {"infin", std::errc{}, 3, HUGE_VALF},
    {"nan", std::errc{}, 3, NAN},
    {"NaN(1)x", std::errc{}, 6, NAN},
    {"nan(", std::errc{}, 3, NAN},
    {"in", std::errc::invalid_argument, 0, 0},
    {"", std::errc::invalid_argument, 0, 0},
    {"-", std::errc::invalid_argument, 0, 0},
    {".", std::errc::invalid_argument, 0, 0},
};

// The least a coroutine needs. The handle is a plain pointer to the coroutine's frame: copies of a
// Task share it, and none of them frees it.
struct Task {
    struct promise_type {
        Task get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Holds the body back until the first resume, which is why n is still 0 right after the
        // call.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Keeps the frame after the body ends, so done() can still be asked. The frame then has to
        // be destroyed by hand.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};

// The frame stores the reference and not the number, so the caller's n must outlive the coroutine.
Task Count(int& n) {
    ++n;
    co_await std::suspend_always{};
    ++n;
}

} // namespace

int main() {
    for (const FloatCase& c : kFloats) {
        // No row parses to this value, so finding it afterwards shows that invalid input left v
        // untouched.
        float v = -123.0f;
        const auto r = std::from_chars(c.text, c.text + std::strlen(c.text), v);
        Check(r.ec == c.ec, c.text);
        // Invalid input leaves the pointer at the start, while an out-of-range number is still
        // passed over: 1e99 moves it by 4.
        if (c.ec == std::errc::invalid_argument)
            Check(r.ptr == c.text && v == -123.0f, c.text);
        else
            Check(r.ptr == c.text + c.consumed, c.text);
        if (c.ec == std::errc{}) Check(std::isnan(c.value) ? std::isnan(v) : v == c.value, c.text);
    }

    // Negative zero compares equal to zero, so its sign shows only in the bits.
    Check(std::bit_cast<std::uint32_t>(1.0f) == 0x3F800000u &&
              std::bit_cast<std::uint32_t>(-0.0f) == 0x80000000u,
          "bit_cast gives a float's bits");
    // Checked while compiling: a failure stops the build and is not in the printed counts.
    static_assert(std::bit_cast<float>(0x40490FDBu) > 3.14159f, "bit_cast works in constant expressions");

    std::stop_source source;
    std::stop_token token = source.get_token();
    Check(!token.stop_requested() && token.stop_possible(), "a fresh token");
    // Only the call that makes the change returns true, and && runs the two calls from left to
    // right.
    Check(source.request_stop() && !source.request_stop(), "the first stop request counts, the second not");
    Check(token.stop_requested(), "the token sees the request");
    Check(!std::stop_token{}.stop_possible(), "a default token can never stop");

    int n = 0;
    Task t = Count(n);
    Check(n == 0, "a routine starts suspended");
    t.h.resume();
    Check(n == 1, "runs to its await");
    t.h.resume();
    Check(n == 2 && t.h.done(), "and on to its end");
    // The coroutine rests at its final suspend, where resuming it would be undefined, so
    // destroying it is the one step left.
    t.h.destroy();

    std::printf("%d passed, %d failed\n", checks - failures, failures);
    return failures ? 1 : 0;
}

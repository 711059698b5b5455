#include "engine/core/Log.h"

#include "engine/core/TextEscape.h"

#include <cstdio>

namespace engine {
namespace {
struct Store {
    std::deque<LogLine> lines;
    std::uint64_t dropped = 0;
};
Store& S() {
    static Store store;
    return store;
}
std::optional<LogLevel> g_echoFrom; // no echo

// Valid UTF-8 and bounded, whatever the caller passed on from outside. Each bad byte
// grows into a 3-byte replacement, so the cleaned text is what gets cut; only the
// first kMaxLineBytes raw bytes can be kept, and they clean to at least as many.
std::string Clean(std::string_view text) {
    std::string out = ValidUtf8(text.substr(0, Log::kMaxLineBytes));
    if (text.size() <= Log::kMaxLineBytes && out.size() <= Log::kMaxLineBytes) return out;
    // Cut on a character boundary, which also drops the replacements the raw cut made.
    std::size_t end = Log::kMaxLineBytes - 3;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80)
        --end;
    out.resize(end);
    return out + "...";
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    Store& s = S();
    s.lines.push_back({level, Clean(text)});
    if (s.lines.size() > kCapacity) {
        s.lines.pop_front();
        ++s.dropped;
    }
    if (g_echoFrom && level >= *g_echoFrom) {
        const std::string& kept = s.lines.back().text;
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(kept.size()), kept.data());
    }
}

const std::deque<LogLine>& Log::Lines() {
    return S().lines;
}
std::uint64_t Log::Dropped() {
    return S().dropped;
}
void Log::Clear() {
    S().lines.clear();
    S().dropped = 0;
}
void Log::SetEcho(bool on) {
    SetEchoFrom(on ? std::optional(LogLevel::Info) : std::nullopt);
}
void Log::SetEchoFrom(std::optional<LogLevel> lowest) {
    g_echoFrom = lowest;
}

bool Log::Contains(std::string_view text) {
    return Count(text) > 0;
}

int Log::Count(std::string_view text) {
    int n = 0;
    for (auto& l : S().lines)
        if (l.text == text) ++n;
    return n;
}

} // namespace engine

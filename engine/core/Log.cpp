#include "engine/core/Log.h"

#include "engine/core/TextEscape.h"
#include "engine/core/World.h"

#include <cstdio>

namespace engine {
namespace {
const std::deque<LogLine> kNoLines;

LogStore* S() {
    return World::exists() ? &World::current().log() : nullptr;
}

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
    LogStore* s = S();
    if (!s) {
        const std::string line = Clean(text);
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(line.size()), line.data());
        return;
    }
    s->lines.push_back({level, Clean(text)});
    if (s->lines.size() > kCapacity) {
        s->lines.pop_front();
        ++s->dropped;
    }
    if (s->echoFrom && level >= *s->echoFrom) {
        const std::string& kept = s->lines.back().text;
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(kept.size()), kept.data());
    }
}

void Log::Host(LogLevel level, std::string_view text) {
    const LogStore* s = S();
    if (s && !(s->echoFrom && level >= *s->echoFrom)) return;
    const std::string line = Clean(text);
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(line.size()), line.data());
}

const std::deque<LogLine>& Log::Lines() {
    LogStore* s = S();
    return s ? s->lines : kNoLines;
}
std::uint64_t Log::Dropped() {
    LogStore* s = S();
    return s ? s->dropped : 0;
}
void Log::Clear() {
    if (LogStore* s = S()) {
        s->lines.clear();
        s->dropped = 0;
    }
}
void Log::SetEcho(bool on) {
    SetEchoFrom(on ? std::optional(LogLevel::Info) : std::nullopt);
}
void Log::SetEchoFrom(std::optional<LogLevel> lowest) {
    if (LogStore* s = S()) s->echoFrom = lowest;
}

bool Log::Contains(std::string_view text) {
    return Count(text) > 0;
}

int Log::Count(std::string_view text) {
    int n = 0;
    for (auto& l : Lines())
        if (l.text == text) ++n;
    return n;
}

} // namespace engine

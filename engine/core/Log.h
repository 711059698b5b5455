#pragma once
// The engine log: the lines the game writes at information, warning or error
// level. It keeps the most recent kCapacity lines and counts the ones it let
// go, so a long session stays small in memory.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text; // valid UTF-8, at most kMaxLineBytes bytes
};

// One world's log; the world owns it and Log writes to the world that is stepping.
struct LogStore {
    std::deque<LogLine> lines;
    std::uint64_t dropped = 0;
    std::optional<LogLevel> echoFrom; // no echo
};

// Lines written where no world exists (a tool, a file check before a run) go to
// stderr, since nothing would keep them.
class Log {
  public:
    static constexpr std::size_t kCapacity = 10000;
    static constexpr std::size_t kMaxLineBytes = 4096;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // A line about the machine rather than the game (its renderer, its audio device):
    // echoed as the others are, but not kept, since a run played back on another
    // machine must end in the same log.
    static void Host(LogLevel level, std::string_view text);

    // The most recent lines since start-up (or since Clear), oldest first;
    // tests and state dumps read it.
    static const std::deque<LogLine>& Lines();
    // Lines written since start-up (or Clear) that are no longer kept.
    static std::uint64_t Dropped();
    static void Clear();
    // Echo lines to stderr as they are written (the windowed game does): every
    // line, or none.
    static void SetEcho(bool on);
    // Echo lines of `lowest` level and above; nullopt: none (the page echoes
    // warnings and errors, information lines only when debugging).
    static void SetEchoFrom(std::optional<LogLevel> lowest);
    static bool Contains(std::string_view text);
    static int Count(std::string_view text);
};

} // namespace engine

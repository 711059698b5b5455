#pragma once
// The engine log: every line the game writes at information, warning or error level.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Every line since start-up (or since Clear); tests and state dumps read it.
    static const std::vector<LogLine>& Lines();
    static void Clear();
    // Echo lines to stderr as they are written (the windowed game does).
    static void SetEcho(bool on);
    static bool Contains(std::string_view text);
    static int Count(std::string_view text);
};

} // namespace engine

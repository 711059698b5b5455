#pragma once
// Runs the ballast command in a temporary folder, as a player or CI would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace runtest {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string stdoutText;
    std::string stderrText;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names (without the extension) of the files in `dir` that end in `extension`, sorted:
// a recorded corpus as test parameters.
inline std::vector<std::string> StemsIn(const fs::path& dir, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class BallastRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps suites that run side by side (other builds, other
        // checkouts) out of each other's folders.
        dir_ = fs::temp_directory_path() / ("ballast-run-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // `envPrefix` goes before the command, as in "env -u DISPLAY ".
    RunResult Run(const std::string& args, const std::string& envPrefix = "") {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string cmd = envPrefix + "'" + BALLAST_BINARY + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.stdoutText = ReadFile(out);
        r.stderrText = ReadFile(err);
        return r;
    }

    // Starts the command, lets it run for a while, then sends `signal` and
    // waits for it to end.
    // Whether process `pid` has a handler for `signal` (its SigCgt mask in /proc).
    static bool Catches(pid_t pid, int signal) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
        return false;
    }

    RunResult RunUntilSignal(const std::string& args, int signal) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string cmd = "exec '" + std::string(BALLAST_BINARY) + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
        const pid_t pid = fork();
        if (pid == 0) {
            // A test run started under nohup or in the background inherits ignored
            // stop signals, and the game rightly keeps an ignored signal ignored.
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                std::signal(s, SIG_DFL);
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        RunResult r;
        if (pid < 0) return r;
        // Signal only once the game catches it (a slow start would otherwise be
        // killed by the default action), then after it has played some frames.
        for (int i = 0; i < 3000 && !Catches(pid, signal); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.stdoutText = ReadFile(out);
        r.stderrText = ReadFile(err);
        return r;
    }

    // Plays `replay` headless for `frames` frames and returns the state dump.
    nlohmann::json Play(const std::string& replay, int frames, const std::string& extra = "--seed 1") {
        const fs::path file = File("play.replay", replay);
        RunResult r = Run("--headless --frames " + std::to_string(frames) + " " + extra + " --replay '" +
                          file.string() + "' --dump-state -");
        EXPECT_EQ(r.exitCode, 0) << r.stderrText;
        if (r.exitCode != 0) return nlohmann::json::object();
        return nlohmann::json::parse(r.stdoutText);
    }

    fs::path dir_;
};

inline bool HasLogLine(const nlohmann::json& dump, const std::string& text) {
    for (auto& l : dump["log"])
        if (l["text"] == text) return true;
    return false;
}

inline const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& name) {
    for (auto& o : dump["objects"])
        if (o["name"] == name) return &o;
    return nullptr;
}

} // namespace runtest

#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <regex>

namespace app {

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    CLI::App cli{"Ballast: drag weighted blocks onto the board, fill rows, mind the heavy ones."};
    cli.set_version_flag("--version", "ballast 0.1");
    cli.footer("Image tools on PNG files: ballast image edges IN.png OUT.png, ballast image scale point|bilinear WxH IN.png OUT.png");
    cli.add_flag("--headless", o.headless, "run without a window, 1/60 s per frame, as fast as possible");
    int frames = 0;
    auto* framesOpt = cli.add_option("--frames", frames, "run frames 1 to N, then stop")->check(CLI::Range(1, 1000000000));
    std::uint64_t seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "seed of the shared random generator");
    cli.add_option("--scene", o.scene, "scene to start in")->capture_default_str();
    cli.add_option("--content", o.contentDir, "folder with stages.json and blocks.json")->check(CLI::ExistingDirectory);
    cli.add_option("--replay", o.replayPath, "replay file of input events")->check(CLI::ExistingFile);
    cli.add_option("--dump-state", o.dumpPath, "write the final state as JSON to FILE, or - for stdout");
    cli.add_option("--screenshot", o.screenshotPath, "save the last frame as a PNG file");
    cli.add_flag("--debug", o.debug, "show the frame rate and the debug menu (F3 in the window toggles them)");
    cli.add_flag("--mute", o.mute, "start with the sound muted (M in the window toggles it)");
    std::string screen;
    cli.add_option("--screen", screen, "screen size WxH in pixels");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.exitCode = 0;
        r.message = cli.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.exitCode = 0;
        r.message = "ballast 0.1\n";
        return r;
    } catch (const CLI::ParseError& e) {
        r.exitCode = 2;
        r.message = fmt::format("ballast: {}\nRun 'ballast --help' for the options.\n", e.what());
        return r;
    }
    if (*framesOpt) o.frames = frames;
    if (*seedOpt) o.seed = seed;
    if (!screen.empty()) {
        static const std::regex size(R"(([0-9]{1,5})x([0-9]{1,5}))");
        std::smatch m;
        if (!std::regex_match(screen, m, size) || std::stoi(m[1]) < 16 || std::stoi(m[2]) < 16 ||
            std::stoi(m[1]) > 8192 || std::stoi(m[2]) > 8192) {
            r.exitCode = 2;
            r.message = fmt::format("ballast: --screen: expected WxH between 16x16 and 8192x8192, got '{}'\n", screen);
            return r;
        }
        o.screenWidth = std::stoi(m[1]);
        o.screenHeight = std::stoi(m[2]);
    }
    if (!o.screenshotPath.empty() && !o.screenshotPath.ends_with(".png")) {
        r.exitCode = 2;
        r.message = fmt::format("ballast: --screenshot: the file name must end in .png, got '{}'\n", o.screenshotPath);
        return r;
    }
    return r;
}

} // namespace app

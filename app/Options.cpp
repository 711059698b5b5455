#include "app/Options.h"

#include "app/Version.h"
#include "engine/core/TextEscape.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <regex>

namespace app {
namespace {

std::string Quoted(const std::string& value) {
    return "'" + engine::QuoteText(value) + "'";
}

// Whole numbers as written, digits only: no sign, no spaces, nothing after.
template <class T> bool ParseWhole(const std::string& text, T& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Digits with an optional sign: a number, though maybe not one the option takes.
bool IsNumber(const std::string& text) {
    const std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A value that looks like an option was most likely meant as one: "--dump-state
// --headless" has lost its file name.
CLI::Validator NotAnOption(bool allowDash) {
    return CLI::Validator(
        [allowDash](std::string& value) -> std::string {
            if (value.size() > 1 && value[0] == '-' && !(allowDash && value == "-"))
                return "expected a value, got the option " + Quoted(value);
            return {};
        },
        "", "NOT_AN_OPTION");
}

ParseResult Refuse(ParseResult r, const std::string& message) {
    r.exitCode = 2;
    r.message = "ballast: " + message + "\n";
    return r;
}

} // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    CLI::App cli{"Ballast: drag weighted blocks onto the board, fill rows, mind the heavy ones."};
    cli.set_version_flag("--version", VersionText());
    cli.footer("Image tools on PNG files: ballast image edges IN.png OUT.png, ballast image scale "
               "point|bilinear WxH IN.png OUT.png");
    cli.add_flag("--headless", o.headless, "run without a window, 1/60 s per frame, as fast as possible");
    std::string frames, seed;
    cli.add_option("--frames", frames, "run frames 1 to N, then stop")->type_name("N");
    cli.add_option("--seed", seed, "seed of the shared random generator")->type_name("S");
    cli.add_option("--scene", o.scene, "scene to start in")->capture_default_str()->check(NotAnOption(false));
    cli.add_option("--content", o.contentDir, "folder with stages.json and blocks.json")
        ->check(NotAnOption(false) & CLI::ExistingDirectory);
    cli.add_option("--replay", o.replayPath, "replay file of input events")
        ->check(NotAnOption(false) & CLI::ExistingFile);
    cli.add_option("--dump-state", o.dumpPath, "write the final state as JSON to FILE, or - for stdout")
        ->check(NotAnOption(true));
    cli.add_option("--screenshot", o.screenshotPath, "save the last frame as a PNG file")
        ->check(NotAnOption(false));
    cli.add_flag("--debug", o.debug,
                 "show the frame rate and the debug menu (F3 in the window toggles them)");
    cli.add_flag("--mute", o.mute, "start with the sound muted (M in the window toggles it)");
    std::string screen;
    cli.add_option("--screen", screen, "screen size WxH in pixels")->check(NotAnOption(false));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.exitCode = 0;
        r.message = cli.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.exitCode = 0;
        r.message = VersionText() + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        return Refuse(
            r, fmt::format("{} (run 'ballast --help' for the options)", engine::QuoteText(e.what(), 400)));
    }
    if (!frames.empty()) {
        int n = 0;
        if (!IsNumber(frames)) return Refuse(r, fmt::format("--frames: {} is not a number", Quoted(frames)));
        if (!ParseWhole(frames, n) || n < 1 || n > kMaxFrames)
            return Refuse(r, fmt::format("--frames: expected a whole number from 1 to {}, got {}", kMaxFrames,
                                         Quoted(frames)));
        o.frames = n;
    }
    if (!seed.empty()) {
        std::uint64_t s = 0;
        if (!IsNumber(seed)) return Refuse(r, fmt::format("--seed: {} is not a number", Quoted(seed)));
        if (!ParseWhole(seed, s))
            return Refuse(r, fmt::format("--seed: expected a whole number from 0 to {}, got {}",
                                         std::numeric_limits<std::uint64_t>::max(), Quoted(seed)));
        o.seed = s;
    }
    if (!screen.empty()) {
        static const std::regex size(R"(([0-9]{1,5})x([0-9]{1,5}))");
        std::smatch m;
        if (!std::regex_match(screen, m, size) || std::stoi(m[1]) < 16 || std::stoi(m[2]) < 16 ||
            std::stoi(m[1]) > 8192 || std::stoi(m[2]) > 8192)
            return Refuse(
                r, fmt::format("--screen: expected WxH between 16x16 and 8192x8192, got {}", Quoted(screen)));
        o.screenWidth = std::stoi(m[1]);
        o.screenHeight = std::stoi(m[2]);
    }
    if (!o.screenshotPath.empty() && !o.screenshotPath.ends_with(".png"))
        return Refuse(
            r, fmt::format("--screenshot: the file name must end in .png, got {}", Quoted(o.screenshotPath)));
    return r;
}

} // namespace app

/*
 * Turns the command line into a ParseResult: options for a run of the game, an image job, or an
 * exit code with the text to print. Options are registered with checks that answer with a refusal
 * text, and their targets are filled once the check has passed. CLI11 drives both from cli.parse
 * and reports help, version and errors as exceptions, which become results here. What can only be
 * judged across options comes after parsing, in this order: game options beside an image tool,
 * --watch, --seeds, and last outputs that clash with an input or with each other.
 */
#include "app/Options.h"

#include "app/OutputCheck.h"
#include "app/ScreenSize.h"
#include "app/Version.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/core/TextEscape.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <set>
#include <string_view>

namespace app {
namespace {

constexpr const char* kImageUsage =
    "ballast image edges IN.png OUT.png, ballast image scale point|bilinear WxH IN.png OUT.png";

// Messages name the value as given; the whole line is quoted once when it is printed.
std::string Quoted(const std::string& value) {
    return "'" + value + "'";
}

// A check with no name of its own, so that --help shows only the option's word (DIR, FILE).
CLI::Validator Check(std::function<std::string(const std::string&)> check) {
    // CLI11 takes an empty answer as acceptance and throws a ValidationError with any other text,
    // so every check passed in here returns either its message or an empty string.
    return CLI::Validator([check](std::string& value) { return check(value); }, "", "");
}

using Refusal = std::function<std::string(const std::string&)>; // empty: the value is taken

// A value that looks like an option was most likely meant as one: "--dump-state
// --headless" has lost its file name. An empty value names nothing. `more` is
// checked after these, and the first refusal is the message.
CLI::Validator AValue(bool allowDash, Refusal more = {}) {
    return Check([allowDash, more](const std::string& value) -> std::string {
        if (value.empty()) return "the name is empty";
        if (value.size() > 1 && value[0] == '-' && !(allowDash && value == "-"))
            return "expected a value, got the option " + Quoted(value);
        return more ? more(value) : std::string();
    });
}

Refusal Existing(const CLI::Validator& exists) {
    return [exists](const std::string& value) {
        // A CLI11 validator may rewrite the string it is handed, so it works on a copy and the
        // caller's value stays as typed.
        std::string copy = value;
        return exists(copy);
    };
}

// The ending is matched with its case: a.png passes, a.PNG is refused.
std::string PngName(const std::string& value) {
    if (value.ends_with(".png")) return {};
    return "the file name must end in .png, got " + Quoted(value);
}

// Whole numbers as written, digits only: no sign, no spaces, nothing after.
template <class T> bool ReadWhole(const std::string& text, T& out) {
    // from_chars accepts a leading minus for signed types, so the first character has to be a
    // digit before it is asked.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both conditions are needed: "12x" converts without an error but stops before the x, while a
    // number too large for T is consumed whole and sets ec.
    return ec == std::errc() && end == text.data() + text.size();
}

// Digits with an optional sign: a number, though maybe not one the option takes.
bool IsNumber(const std::string& text) {
    // Skipping the sign decides which message the user gets: "-5" counts as a number and is
    // answered with the allowed range, while "5x", an empty text or a lone sign is called not a
    // number.
    const std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A whole number from `least` to `most`, read into `into` once it is checked.
template <class T>
CLI::Option* AddWhole(CLI::App& cli, const std::string& name, std::optional<T>& into, T least, T most,
                      const std::string& word, const std::string& help) {
    // The check and the setter each read the text, because a check can only answer with a message.
    // `into` is captured by reference and must outlive the parse; it stays empty when the option
    // is not given, which is how later code tells "not given" from a value.
    return cli
        .add_option_function<std::string>(
            name,
            [&into](const std::string& text) {
                T n{};
                // The result needs no test: the setter runs after the check below, which has read
                // the same text successfully.
                ReadWhole(text, n);
                into = n;
            },
            help)
        ->type_name(word)
        ->check(Check([least, most](const std::string& text) -> std::string {
            T n{};
            if (!IsNumber(text)) return Quoted(text) + " is not a number";
            // For --jobs, which takes 1 to 1024, 0 and 2000 fail on the limits and "-5" already
            // fails in ReadWhole. All three get this message, and so does a number too long for T.
            if (!ReadWhole(text, n) || n < least || n > most)
                return fmt::format("expected a whole number from {} to {}, got {}", least, most,
                                   Quoted(text));
            return {};
        }));
}

// A size WxH within `limits`, read into width and height once it is checked.
CLI::Option* AddSize(CLI::App& cli, const std::string& name, int& width, int& height, SideLimits limits,
                     const std::function<std::string(const std::string&, ScreenSize::Reading)>& refusal,
                     const std::string& help) {
    // As in AddWhole, the check reads first and the setter reads again, so width and height keep
    // their old values unless the size was taken. `refusal` receives the kind of failure, so that
    // each caller can word its own message.
    return cli
        .add_option_function<std::string>(
            name,
            [&width, &height, limits](const std::string& text) {
                const ScreenSize size = ReadSize(text, limits);
                width = size.width;
                height = size.height;
            },
            help)
        ->type_name("WxH")
        ->check(Check([limits, refusal](const std::string& text) -> std::string {
            const ScreenSize::Reading reading = ReadSize(text, limits).reading;
            return reading == ScreenSize::Reading::Taken ? std::string() : refusal(text, reading);
        }));
}

// --seeds A-B [--jobs N]: the range and the runs at once, and what a sweep cannot take.
void AddSeedSweep(CLI::App& cli, Options& o) {
    cli.add_option_function<std::string>(
           "--seeds",
           [&o](const std::string& text) {
               std::string why;
               // `why` is dropped here because the check below has already accepted the same text.
               o.seeds = engine::ParseSeedRange(text, why);
           },
           "play every seed from A to B, each in its own headless run, several at once; --dump-state DIR "
           "and --screenshot DIR then name folders, for seed-N.json and seed-N.png")
        ->type_name("A-B")
        ->check(Check([](const std::string& text) {
            std::string why;
            // Since an empty answer means accepted, refusing a bad range depends on ParseSeedRange
            // filling `why`.
            return engine::ParseSeedRange(text, why) ? std::string() : why;
        }));
    AddWhole(cli, "--jobs", o.jobs, 1u, kMaxJobs, "N",
             "runs at once with --seeds (default: one per processor)");
}

// Only something that exists and is not a folder is refused. A path that does not exist yet
// passes, and so does one whose lookup fails, since exists() then returns false.
std::string FolderRefusal(const std::string& option, const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
        return option + ": " + Quoted(dir) + " is a file, not a folder for the runs of --seeds";
    return {};
}

// A watched run brings its own seed, scene, screen and inputs.
std::string WatchRefusal(const CLI::App& cli, const Options& o) {
    // AValue refuses an empty link, so an empty watchLink means that --watch was not given.
    if (o.watchLink.empty()) return {};
    // Uses on the command line are counted instead of comparing values, because a value may equal
    // its default: "--scene Title" must be refused as well. The first match in this order names
    // the message.
    for (const char* own : {"--replay", "--seed", "--seeds", "--scene", "--screen"})
        if (cli.count(own) > 0)
            return std::string(own) + ": a watched run brings its own; leave it out with --watch";
    return {};
}

// The order sets which of several mistakes is reported. Without --seeds the only thing to refuse
// is --jobs; with it, the run must be headless, have no single seed and name a dump folder, and
// the folders are looked up on disk last.
std::string SweepRefusal(const Options& o) {
    if (!o.seeds) return o.jobs ? "--jobs: only with --seeds" : "";
    if (!o.headless) return "--seeds: only headless runs play a range of seeds (add --headless)";
    if (o.seed) return "--seeds and --seed: give one of them";
    if (o.dumpPath.empty()) return "--seeds: --dump-state DIR names the folder for the seeds' dumps";
    // The option's own check lets "-" through for a single run, so a sweep has to refuse it here.
    if (o.dumpPath == "-") return "--dump-state: with --seeds it names a folder, not - (the standard output)";
    if (std::string why = FolderRefusal("--dump-state", o.dumpPath); !why.empty()) return why;
    return o.screenshotPath.empty() ? "" : FolderRefusal("--screenshot", o.screenshotPath);
}

// --screenshot names a picture, or with --seeds the folder of the seeds' pictures.
Refusal ScreenshotName(const CLI::App& cli) {
    // CLI11 runs the checks after it has collected all arguments, so --seeds is seen even when it
    // stands after --screenshot. `cli` is held by reference and must outlive the check.
    return [&cli](const std::string& value) -> std::string {
        if (cli.count("--seeds") == 0) return PngName(value);
        if (value == "-" || value.ends_with(".png"))
            return "with --seeds it names a folder, for seed-N.png, got " + Quoted(value);
        return {};
    };
}

// Takes the result by value and returns it with the options read so far; an exit code of 0 or more
// tells the caller to stop. The prefix and the newline stay outside the quoting, so the line still
// ends properly.
ParseResult Refuse(ParseResult r, const std::string& prefix, const std::string& message) {
    r.exitCode = 2;
    r.message = prefix + engine::QuoteText(message, 400) + "\n";
    return r;
}

// `ballast image ...` and its two tools.
struct ImageCommands {
    // The pointers are borrowed: the CLI::App owns its subcommands, so they are valid only as long
    // as it lives.
    CLI::App* image = nullptr;
    CLI::App* edges = nullptr;
    CLI::App* scale = nullptr;
};

// A file name of an image tool: after "--" it may start with '-'.
CLI::Validator PictureFile(const std::set<std::string>& afterDashes) {
    // The set is held by reference and consulted during the parse, so it must be filled before
    // that and outlive it. The exemption goes by the text of the value, not by its position.
    const CLI::Validator plain = AValue(false);
    return Check([plain, &afterDashes](const std::string& value) -> std::string {
        // An empty name is left to the plain check, which refuses it even after "--".
        if (!value.empty() && afterDashes.contains(value)) return {};
        std::string copy = value;
        return plain(copy);
    });
}

// The IN.png and OUT.png every image tool ends with.
void AddPictureFiles(CLI::App& tool, ImageJob& job, const std::set<std::string>& afterDashes) {
    tool.add_option("IN.png", job.in, "the picture to read")
        ->type_name("")
        ->required()
        ->check(PictureFile(afterDashes));
    tool.add_option("OUT.png", job.out, "the picture to write")
        ->type_name("")
        ->required()
        ->check(PictureFile(afterDashes));
}

ImageCommands AddImageCommands(CLI::App& cli, ImageJob& job, const std::set<std::string>& afterDashes) {
    ImageCommands c;
    c.image = cli.add_subcommand("image", "image tools on PNG files: " + std::string(kImageUsage));
    // Exactly one tool has to follow, which is why both can share one `job` and why "not scale"
    // can later be read as edges.
    c.image->require_subcommand(1);
    c.edges = c.image->add_subcommand("edges", "opaque texels become white, transparent ones black");
    AddPictureFiles(*c.edges, job, afterDashes);
    c.scale = c.image->add_subcommand("scale", "the picture resized to W x H");
    c.scale
        ->add_option_function<std::string>(
            "MODE", [&job](const std::string& mode) { job.bilinear = mode == "bilinear"; },
            "point (nearest texel) or bilinear")
        ->type_name("")
        ->required()
        ->check(Check([](const std::string& mode) -> std::string {
            if (mode == "point" || mode == "bilinear") return {};
            return "expected point or bilinear, got " + Quoted(mode);
        }));
    AddSize(
        *c.scale, "WxH", job.width, job.height, kScaledSides,
        [](const std::string& text, ScreenSize::Reading reading) {
            // 0x480 has the right shape but a side out of range, so it is told the limits; other
            // failures are shown an example of the form.
            if (reading == ScreenSize::Reading::OutOfRange)
                return fmt::format("each side must be {} to {}, got {}", kScaledSides.least,
                                   kScaledSides.most, Quoted(text));
            return "expected a size WxH such as 640x480, got " + Quoted(text);
        },
        "the size of the new picture in texels")
        ->type_name("")
        ->required();
    // Positionals are filled in the order they were added, so the files must come after MODE and
    // WxH.
    AddPictureFiles(*c.scale, job, afterDashes);
    return c;
}

} // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult r;
    // The options are bound to fields of `r`, so parsing writes straight into the result and `r`
    // must stay in place until it ends.
    Options& o = r.options;
    CLI::App cli{"Ballast: drag weighted blocks onto the board, fill rows, mind the heavy ones."};
    cli.set_version_flag("--version", VersionText());
    cli.add_flag("--headless", o.headless, "run without a window, 1/60 s per frame, as fast as possible");
    AddWhole(cli, "--frames", o.frames, 1, kMaxFrames, "N", "run frames 1 to N, then stop");
    // least, most and the optional must agree on T, hence the explicit 64-bit zero.
    AddWhole(cli, "--seed", o.seed, std::uint64_t(0), std::numeric_limits<std::uint64_t>::max(), "S",
             "seed of the shared random generator (headless default 1, windowed: the clock)");
    cli.add_option("--scene", o.scene, "scene to start in (default Title)")
        ->type_name("NAME")
        ->check(AValue(false));
    cli.add_option("--content", o.contentDir, "folder with stages.json and blocks.json")
        ->type_name("DIR")
        ->check(AValue(false, Existing(CLI::ExistingDirectory)));
    cli.add_option("--replay", o.replayPath, "replay file of input events")
        ->type_name("FILE")
        ->check(AValue(false, Existing(CLI::ExistingFile)));
    cli.add_option("--watch", o.watchLink,
                   "play a shared run: its link, the whole address or the part after #run= (with "
                   "--headless: --dump-state writes the state at its end, or at --frames N)")
        ->type_name("LINK")
        ->check(AValue(false));
    cli.add_option("--dump-state", o.dumpPath, "write the final state as JSON to FILE, or - for stdout")
        ->type_name("FILE|-")
        ->check(AValue(true));
    cli.add_option("--screenshot", o.screenshotPath, "save the last frame as a PNG file")
        ->type_name("FILE.png")
        ->check(AValue(false, ScreenshotName(cli)));
    cli.add_flag("--debug", o.debug,
                 "show the frame rate and the debug menu (F3 in the window toggles them)");
    cli.add_option_function<std::string>(
           "--log-level",
           [&o](const std::string& text) {
               // The last branch stands for "error" alone, as the check below admits just the
               // three words.
               o.logLevel = text == "info"      ? engine::LogLevel::Info
                            : text == "warning" ? engine::LogLevel::Warning
                                                : engine::LogLevel::Error;
           },
           "echo the engine's log to the terminal from LEVEL up: info, warning or error (default: none)")
        ->type_name("LEVEL")
        ->check(Check([](const std::string& text) -> std::string {
            if (text == "info" || text == "warning" || text == "error") return {};
            return "expected info, warning or error, got " + Quoted(text);
        }));
    cli.add_flag("--mute", o.mute, "start with the sound muted (M in the window toggles it)");
    AddSize(
        cli, "--screen", o.screenWidth, o.screenHeight, kScreenSides,
        [](const std::string& text, ScreenSize::Reading) {
            // The kind of failure is ignored: one message gives both the form and the limits.
            return fmt::format("expected WxH between {0}x{0} and {1}x{1}, got {2}", kScreenSides.least,
                               kScreenSides.most, Quoted(text));
        },
        fmt::format("screen size in pixels (headless default {}x{})", engine::kReferenceWidth,
                    engine::kReferenceHeight));
    AddSeedSweep(cli, o);
    ImageJob job;
    std::set<std::string> afterDashes; // what follows "--" is a value, whatever it starts with
    // The first "--" only switches collecting on, and a later one counts as a value: "image edges
    // -- -a.png b.png" yields -a.png and b.png.
    for (int i = 1, dashes = 0; i < argc; ++i)
        if (dashes)
            afterDashes.insert(argv[i]);
        else
            dashes = std::string_view(argv[i]) == "--";
    const ImageCommands image = AddImageCommands(cli, job, afterDashes);
    try {
        // Help, version and validation exceptions all derive from ParseError, so its handler has
        // to come last or it would swallow them.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        r.exitCode = 0;
        // The tools are asked before `image`, which also counts as parsed whenever one of its
        // tools is; the other order would never show a tool's own help.
        r.message = image.edges->parsed()   ? image.edges->help()
                    : image.scale->parsed() ? image.scale->help()
                    : image.image->parsed() ? image.image->help()
                                            : cli.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.exitCode = 0;
        r.message = VersionText() + "\n";
        return r;
    } catch (const CLI::ValidationError& e) {
        if (image.image->parsed()) return Refuse(r, "ballast image: ", e.what());
        return Refuse(r, "ballast: ", std::string(e.what()) + " (run 'ballast --help' for the options)");
    } catch (const CLI::ParseError& e) {
        // Errors of form, such as a missing tool or file, are answered with the usage line in
        // place of CLI11's text.
        if (image.image->parsed())
            return Refuse(r, "ballast image: ",
                          std::string("expected 'edges' or 'scale' with their files: ") + kImageUsage);
        return Refuse(r, "ballast: ", std::string(e.what()) + " (run 'ballast --help' for the options)");
    }
    if (image.image->parsed()) {
        // The game's options would be ignored by the image tools: say so rather than drop them.
        for (const CLI::Option* given : cli.get_options())
            if (given->count() > 0)
                return Refuse(r, "ballast image: ",
                              given->get_name() + " is an option of the game, not of the image tools");
        job.tool = image.scale->parsed() ? ImageJob::Tool::Scale : ImageJob::Tool::Edges;
        if (auto clash = CheckOutputsApart({{"IN.png", job.in}}, {{"OUT.png", job.out}}))
            return Refuse(r, "ballast image: ", *clash);
        // Set only after every refusal above, so a filled `image` means a job that may run.
        r.image = job;
        return r;
    }
    // --watch is judged first, so "--watch LINK --seeds 1-5" is told about the watched run and not
    // about a missing --headless.
    if (const std::string why = WatchRefusal(cli, o); !why.empty())
        return Refuse(r, "ballast: ", why + " (run 'ballast --help' for the options)");
    if (const std::string why = SweepRefusal(o); !why.empty())
        return Refuse(r, "ballast: ", why + " (run 'ballast --help' for the options)");
    // A sweep's outputs are folders, which may be one and the same: only the replay is kept apart.
    const bool sweep = o.seeds.has_value();
    // CheckOutputsApart skips empty paths, so standard output and a sweep's screenshot folder are
    // blanked to leave them out.
    if (auto clash = CheckOutputsApart({{"--replay", o.replayPath}},
                                       {{"--dump-state", o.dumpPath == "-" ? "" : o.dumpPath},
                                        {"--screenshot", sweep ? std::string() : o.screenshotPath}}))
        return Refuse(r, "ballast: ", *clash);
    // exitCode is still -1 here, which tells the caller to go on and run the game.
    return r;
}

} // namespace app

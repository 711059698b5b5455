/*
 * Turns replay text into a list of events in delivery order, and gives up on the whole replay with
 * a ReplayError at the first fault it meets. LoadReplay reads the file into memory under a size
 * limit and passes the text to ParseReplay, which splits each line into words, checks them and
 * builds one event from them. The events are then put in frame order, and only after that are the
 * pointers counted, because which of them are down together depends on the order of delivery.
 */
#include "app/Replay.h"

#include "app/Options.h"
#include "engine/core/RegularFile.h"
#include "engine/core/TextEscape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <sstream>
#include <string_view>
#include <unordered_set>

namespace app {
namespace {

// The words of a line, split on blanks; only the first kMaxWords are kept, the
// rest are counted (no command takes that many, so the line is refused).
constexpr std::size_t kMaxWords = 7;
struct Words {
    // Views into the caller's line: they die when its buffer changes, so ParseReplay copies OBJECT
    // and METHOD into strings before reading the next line.
    std::string_view word[kMaxWords];
    std::size_t count = 0;
    // May be larger than the array, so compare it with the exact word count of a command before
    // indexing.
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::string_view operator[](std::size_t i) const { return word[i]; }
};

Words Split(std::string_view line) {
    Words w;
    std::size_t i = 0;
    while (true) {
        i = line.find_first_not_of(" \t\v\f\r", i);
        if (i == std::string_view::npos) break;
        // The last word has no blank after it, so npos is cut to the line's end; the next search
        // then finds nothing and ends the loop.
        const std::size_t end = std::min(line.find_first_of(" \t\v\f\r", i), line.size());
        if (w.count < kMaxWords) w.word[w.count] = line.substr(i, end - i);
        ++w.count;
        i = end;
    }
    return w;
}

bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use: "12x" reads 12 with p at the x, so p
    // must have reached the end. A value too big for int sets ec.
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The pointers down at once, followed in the order the events are delivered.
void CheckFingersDown(const std::vector<ReplayEvent>& events, const std::string& sourceName) {
    std::unordered_set<int> down;
    for (const ReplayEvent& e : events) {
        // An up for a pointer that is not down erases nothing. insert().second is true only for a
        // new id, so repeated moves of one finger count once and the 21st different id throws.
        if (e.kind == ReplayEvent::Kind::Up)
            down.erase(e.id);
        else if (e.kind != ReplayEvent::Kind::Send && down.insert(e.id).second &&
                 down.size() > kMaxFingersDown)
            throw ReplayError(fmt::format("{}:{}: more than {} pointers down at once in frame {}",
                                          engine::QuoteText(sourceName), e.line, kMaxFingersDown, e.frame));
    }
}

} // namespace

std::vector<ReplayEvent> ParseReplay(std::istream& in, const std::string& sourceName, std::size_t lines) {
    std::vector<ReplayEvent> events;
    events.reserve(lines);
    std::string raw;
    int lineNo = 0;
    // Always throws, so the code after a failed check never runs and may rely on what was checked.
    auto fail = [&](const std::string& why) {
        throw ReplayError(fmt::format("{}:{}: {}: \"{}\"", engine::QuoteText(sourceName), lineNo, why,
                                      engine::QuoteText(raw)));
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Split drops a '\r' as a blank anyway; removing it here keeps it out of the line quoted
        // in errors.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a word cuts
        // it there too.
        const Words w = Split(std::string_view(raw).substr(0, raw.find('#')));
        if (w.empty()) continue;
        ReplayEvent e;
        e.line = lineNo;
        // Beyond the longest run there is no frame to play it in.
        if (!ParseInt(w[0], e.frame) || e.frame < 1 || e.frame > kMaxFrames)
            fail(fmt::format("the frame must be a whole number from 1 to {}", kMaxFrames));
        if (w.size() < 2) fail("missing command after the frame (down, move, up or send)");
        const std::string_view cmd = w[1];
        if (cmd == "down" || cmd == "move") {
            e.kind = cmd == "down" ? ReplayEvent::Kind::Down : ReplayEvent::Kind::Move;
            if (w.size() != 6) fail(fmt::format("'{}' takes: ID world|screen X Y", cmd));
            if (!ParseInt(w[2], e.id) || e.id < 0) fail("the pointer id must be a whole number from 0");
            if (w[3] != "world" && w[3] != "screen") fail("the coordinate space must be 'world' or 'screen'");
            e.world = w[3] == "world";
            if (!ParseFloat(w[4], e.x) || !ParseFloat(w[5], e.y)) fail("X and Y must be finite numbers");
        } else if (cmd == "up") {
            e.kind = ReplayEvent::Kind::Up;
            if (w.size() != 3) fail("'up' takes: ID");
            if (!ParseInt(w[2], e.id) || e.id < 0) fail("the pointer id must be a whole number from 0");
        } else if (cmd == "send") {
            e.kind = ReplayEvent::Kind::Send;
            if (w.size() != 4) fail("'send' takes: OBJECT METHOD");
            e.object = std::string(w[2]);
            e.method = std::string(w[3]);
        } else {
            fail(fmt::format("unknown command '{}' (expected down, move, up or send)",
                             engine::QuoteText(cmd)));
        }
        events.push_back(std::move(e));
    }
    // Frames may come in any order in the file; within a frame, file order holds.
    const auto byFrame = [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; };
    // The sort must be stable: frames 5, 2, 5 become 2, 5, 5 with the two 5s still in file order.
    // Run walks the list with one index and needs the frames ascending.
    if (!std::is_sorted(events.begin(), events.end(), byFrame))
        std::stable_sort(events.begin(), events.end(), byFrame);
    CheckFingersDown(events, sourceName);
    return events;
}

std::vector<ReplayEvent> LoadReplay(const std::string& path) {
    std::string text, why;
    if (!engine::ReadRegularFile(path, kMaxReplayBytes, text, why))
        throw ReplayError(fmt::format("the replay file '{}' {}", engine::QuoteText(path), why));
    // The extra one is for a last line without a newline. This only sizes the reservation, and
    // must be counted before the text is moved away.
    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    std::istringstream in(std::move(text));
    return ParseReplay(in, path, lines);
}

} // namespace app

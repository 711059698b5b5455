// Run links: a record comes back whole, a long touch stage stays short, and every bad
// link is refused with the one line that says what is wrong with it.
#include "app/RunLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using app::RunInput;
using app::RunRecord;

// The identity the decoder is told it is running as. SmallRun copies both fields, so its links
// match by default, and a test that wants a refusal changes one of them.
const app::RunIdentity kHere{"0.1.0", 0x1234abcdu};

RunInput Pointer(int frame, RunInput::Kind kind, int id, float x, float y) {
    RunInput in;
    in.frame = frame;
    in.kind = kind;
    in.pointers = {{id, x, y}};
    return in;
}

// A small record with the awkward values in it. Inputs are added in frame order, from frame 2 to
// frame 8, and 8 is also the number of steps, so the last input sits on the last frame.
RunRecord SmallRun() {
    RunRecord r;
    r.build = kHere.build;
    r.content = kHere.content;
    // The seed needs more than 32 bits, so a link that kept only its low half would fail the
    // comparison.
    r.seed = 0xfeedface12345678ull;
    r.width = 750, r.height = 1334;
    // Ordinary frame times stand beside the extremes: 3'600'000 ms is a whole hour in one step,
    // and 0 is a frame in which the clock did not move.
    r.stepsMs = {17, 16, 17, 17, 100, 3'600'000, 0, 16};
    r.inputs.push_back(Pointer(2, RunInput::Kind::Press, 0, 300, 200));
    r.inputs.push_back(Pointer(2, RunInput::Kind::Move, 0, 310.5f, -4.25f)); // off the pixel grid
    r.inputs.push_back(Pointer(3, RunInput::Kind::Move, 0, 330, 260));
    // Two pointers in one input, with id 7 ahead of id 1: the list must come back in its own
    // order, not sorted by id. It also shares frame 3 with the move before it.
    RunInput two = Pointer(3, RunInput::Kind::Press, 7, 700, 1300);
    two.pointers.push_back({1, 0, 0});
    r.inputs.push_back(two);
    r.inputs.push_back(Pointer(4, RunInput::Kind::Release, 0, 330, 260));
    RunInput send;
    send.frame = 4;
    send.kind = RunInput::Kind::Send;
    send.object = "StageControl";
    send.method = "TouchStartPanel";
    r.inputs.push_back(send);
    // Four inputs on one frame that carry nothing but their kind, so only their order in the list
    // tells which came first.
    for (RunInput::Kind k :
         {RunInput::Kind::Mute, RunInput::Kind::Overlay, RunInput::Kind::Hidden, RunInput::Kind::Shown}) {
        RunInput in;
        in.frame = 6;
        in.kind = k;
        r.inputs.push_back(in);
    }
    RunInput screen;
    screen.frame = 8;
    screen.kind = RunInput::Kind::Screen;
    screen.width = 1334, screen.height = 750;
    r.inputs.push_back(screen);
    return r;
}

// A minute of play as a thumb plays it: the clock a frame's worth each frame with a
// browser's jitter, and a block dragged from the tray to the board every few seconds.
RunRecord MinuteOfTouches() {
    RunRecord r = SmallRun();
    r.inputs.clear();
    r.stepsMs.clear();
    // A fixed start value makes the same record on each run, so the length measured below does not
    // vary. The multiplication wraps at 32 bits by design, and the shift keeps the upper 16 bits,
    // giving 0 to 65535.
    std::uint32_t state = 12345;
    auto random = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    double clock = 0;
    std::uint64_t prevMs = 0;
    for (int f = 1; f <= 3600; ++f) {
        // The jitter runs from -2.00 to +1.99 ms, so a frame lasts about 14.67 to 18.66 ms. The
        // clock therefore moves forward each time, and the unsigned step below cannot wrap.
        clock += 1000.0 / 60 + double(random() % 400) / 100.0 - 2.0;
        // The running clock is rounded, not the single step, so rounding errors do not add up.
        // Without jitter the clock would read 16.67, 33.33 and 50 ms, rounded to 17, 33 and 50,
        // which gives steps of 17, 16 and 17.
        r.stepsMs.push_back(std::uint32_t(std::llround(clock) - std::int64_t(prevMs)));
        prevMs = std::uint64_t(std::llround(clock));
    }
    // Drags start at frames 30, 170, 310 and so on. The twenty-fourth starts at 30 + 23 * 140 =
    // 3250 and is released at 3296, well inside the 3600 frames; a longer drag or more of them
    // must still fit.
    for (int drag = 0, frame = 30; drag < 24 && frame < 3500; ++drag, frame += 140) {
        const float x0 = float(100 + random() % 550), y0 = float(150 + random() % 200);
        const float x1 = float(80 + random() % 600), y1 = float(600 + random() % 500);
        r.inputs.push_back(Pointer(frame, RunInput::Kind::Press, 0, x0, y0));
        const int moves = 45;
        for (int i = 1; i <= moves; ++i) {
            // The ease is slow at both ends and fast in the middle: t = 0.5 gives 0.5, and the
            // last move has t = 1 and reaches the target, give or take the wobble of -2 to 2
            // pixels.
            const float t = float(i) / moves, ease = t * t * (3 - 2 * t);
            const float wobble = float(random() % 5) - 2;
            r.inputs.push_back(Pointer(frame + i, RunInput::Kind::Move, 0,
                                       std::round(x0 + (x1 - x0) * ease + wobble),
                                       std::round(y0 + (y1 - y0) * ease + wobble)));
        }
        // The finger lifts where the last move left it, one frame later. Pointer builds its value
        // before push_back runs, so reading back() here still sees that last move.
        r.inputs.push_back(Pointer(frame + moves + 1, RunInput::Kind::Release, 0,
                                   r.inputs.back().pointers[0].x, r.inputs.back().pointers[0].y));
    }
    return r;
}

TEST(RunLink, ARecordComesBackWhole) {
    const RunRecord r = SmallRun();
    const std::string link = app::EncodeRunLink(r);
    EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // The same link is read bare, after "run=", inside a whole address with its own query, and
    // with stray blanks and a newline around it, as pasted text often has.
    for (const std::string& text :
         {link, "run=" + link, "https://example.test/ballast/?seed=3#run=" + link, "  " + link + "\n"}) {
        const app::RunLinkResult back = app::DecodeRunLink(text, kHere);
        ASSERT_TRUE(back.record) << back.error;
        EXPECT_EQ(*back.record, r);
    }
}

TEST(RunLink, AMinuteOfTouchesFitsInFourThousandCharacters) {
    const RunRecord r = MinuteOfTouches();
    const std::string link = app::EncodeRunLink(r);
    // The message gives the number of inputs, because a change to MinuteOfTouches can break this
    // limit as well as a change to the encoding.
    EXPECT_LE(link.size(), 4096u) << r.inputs.size() << " inputs";
    RecordProperty("characters", int(link.size()));
    const app::RunLinkResult back = app::DecodeRunLink(link, kHere);
    ASSERT_TRUE(back.record) << back.error;
    EXPECT_EQ(*back.record, r);
}

// Changes one character to another that the alphabet also holds, so the link is refused for its
// contents and not for a foreign character. The place must lie inside the link.
std::string Flip(std::string link, std::size_t at) {
    link[at] = link[at] == 'A' ? 'B' : 'A';
    return link;
}

TEST(RunLink, BadLinksAreRefusedWithWhatIsWrong) {
    const std::string good = app::EncodeRunLink(SmallRun());
    RunRecord other = SmallRun();
    other.build = "0.2.0";
    RunRecord otherContent = SmallRun();
    otherContent.content = 0x0badc0deu;
    // Each case pairs a link with a part of the message it must cause. Places in a message count
    // from 1: nine good characters stand before the '%', so it is at place 10. The length in the
    // "too long" case is written out, so changing kMaxRunLinkChars means changing that text too.
    const struct {
        const char* what;
        std::string link;
        const char* says;
    } cases[] = {
        {"empty", "", "is empty"},
        {"an address without a run", "https://example.test/ballast/#seed=3", "no \"#run=\""},
        {"cut at the end", good.substr(0, good.size() - 3), "cut short or was changed"},
        {"cut in the middle", good.substr(0, good.size() / 2), "cut short or was changed"},
        {"one character changed", Flip(good, good.size() / 2), "cut short or was changed"},
        {"the first character changed", Flip(good, 0), "cut short or was changed"},
        {"a character no link holds", good.substr(0, 9) + "%" + good.substr(10), "at place 10: '%'"},
        {"a length no bytes give", good + "A", "cut short or was changed"},
        {"too long", std::string(app::kMaxRunLinkChars + 1, 'A'), "too long: 16385 characters"},
        {"another build", app::EncodeRunLink(other), "recorded by ballast 0.2.0"},
        {"other content", app::EncodeRunLink(otherContent),
         "content 0badc0de); this game has content 1234abcd"},
    };
    for (const auto& c : cases) {
        const app::RunLinkResult r = app::DecodeRunLink(c.link, kHere);
        EXPECT_FALSE(r.record) << c.what;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
    }
}

TEST(RunLink, AnotherBuildSaysWhichItNeeds) {
    RunRecord other = SmallRun();
    other.build = "0.2.0";
    const app::RunLinkResult r = app::DecodeRunLink(app::EncodeRunLink(other), kHere);
    // The whole message is compared here, so a new link format number or a change of wording has
    // to be made in this text as well.
    EXPECT_EQ(r.error, "the run was recorded by ballast 0.2.0 (link format 1); this is ballast 0.1.0, which "
                       "plays format 1: watch it with ballast 0.2.0");
}

// Hostile links carry a valid check over a header that claims too much: they are
// refused before anything is set aside for them.
TEST(RunLink, HugeCountsAreRefusedBeforeTheyCostAnything) {
    RunRecord r = SmallRun();
    // Tries both sides of the limit: exactly kMaxRunFrames steps go through encoding and decoding,
    // and one more already makes the encoder throw. The inputs are cleared so that only the number
    // of frames is tested.
    r.stepsMs.assign(app::kMaxRunFrames, 17);
    r.inputs.clear();
    EXPECT_TRUE(app::DecodeRunLink(app::EncodeRunLink(r), kHere).record); // the most a run may hold
    r.stepsMs.push_back(17);
    EXPECT_THROW(app::EncodeRunLink(r), std::invalid_argument);

    // Twenty-one fingers down at once is more than a touch screen gives.
    RunRecord hands = SmallRun();
    hands.inputs.clear();
    for (int id = 0; id < 21; ++id)
        hands.inputs.push_back(Pointer(1, RunInput::Kind::Press, id, 10, 10));
    // Ids 0 to 20 are pressed on frame 1 and none is released. The encoder takes such a record; it
    // is the decoder that counts the fingers and refuses.
    const app::RunLinkResult many = app::DecodeRunLink(app::EncodeRunLink(hands), kHere);
    EXPECT_FALSE(many.record);
    EXPECT_NE(many.error.find("more than 20 pointers down at once"), std::string::npos) << many.error;
}

} // namespace

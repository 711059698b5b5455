/*
 * Feeds replay text to ParseReplay through string streams and checks the events it returns or the
 * ReplayError it throws. Accepted text is judged by event order, fields and line numbers, rejected
 * text by its message, which must carry the given file name and the line. The tests share no
 * state, so they can run in any order.
 */
#include "app/Replay.h"

#include <gtest/gtest.h>
#include <sstream>

using app::ParseReplay;
using app::ReplayError;
using app::ReplayEvent;

// Events are sorted by frame, and those of one frame keep their file order: both sends of frame 2
// come first, though one stands on the last line.
TEST(Replay, ParsesEveryCommandInFrameThenFileOrder) {
    std::istringstream in("# a comment line\n"
                          "3 down 0 world 1.5 12\n"
                          "2 send Title OnClickScreen   # trailing comment\n"
                          "\n"
                          "3 move 0 screen 100 200\r\n"
                          "3 up 0\n"
                          "2 send * TouchStartPanel\n");
    auto ev = ParseReplay(in, "r.txt");
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].kind, ReplayEvent::Kind::Send);
    EXPECT_EQ(ev[0].object, "Title");
    EXPECT_EQ(ev[1].object, "*");
    EXPECT_EQ(ev[1].method, "TouchStartPanel");
    EXPECT_EQ(ev[2].kind, ReplayEvent::Kind::Down);
    EXPECT_TRUE(ev[2].world);
    EXPECT_FLOAT_EQ(ev[2].x, 1.5f);
    EXPECT_EQ(ev[3].kind, ReplayEvent::Kind::Move);
    EXPECT_FALSE(ev[3].world);
    EXPECT_EQ(ev[4].kind, ReplayEvent::Kind::Up);
    EXPECT_EQ(ev[4].line, 6);
}

TEST(Replay, RejectsMalformedLinesWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 up 1", "frame"},
        {"x up 1", "frame"},
        {"5", "missing command"},
        {"5 jump 1", "unknown command 'jump'"},
        {"5 down 1 world 1", "takes"},
        {"5 down -1 world 1 2", "pointer id"},
        {"5 down 1 board 1 2", "'world' or 'screen'"},
        {"5 move 1 world 1 nan", "finite"},
        {"5 up", "takes"},
        {"5 send Title", "takes"},
        {"2147483647 up 0", "from 1 to 1000000000"}, // a frame no run reaches
        {"1000000001 up 0", "from 1 to 1000000000"},
        {"5 jump\x1B[2J \xFF", "unknown command 'jump\\x1B[2J'"}, // terminal controls are escaped
    };
    for (auto [line, expected] : cases) {
        std::istringstream in(std::string("1 up 0\n") + line + "\n");
        try {
            ParseReplay(in, "bad.replay");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ReplayError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("bad.replay:2:"), std::string::npos) << what;
            EXPECT_NE(what.find(expected), std::string::npos) << what;
            // The message must stay on one line and carry no raw control or non-ASCII byte from
            // the input.
            EXPECT_EQ(what.find_first_of("\n\x1B\xFF"), std::string::npos) << what;
        }
    }
}

TEST(Replay, AHugeBadLineIsQuotedShort) {
    std::istringstream in("7 fly " + std::string(10'000'000, 'x') + "\n");
    try {
        ParseReplay(in, "big.replay");
        FAIL();
    } catch (const ReplayError& e) {
        EXPECT_LT(std::string(e.what()).size(), 1000u);
        // The size leaves out the newline: 6 bytes of "7 fly " plus 10000000 give 10000006.
        EXPECT_NE(std::string(e.what()).find("(10000006 bytes in all)"), std::string::npos);
    }
}

TEST(Replay, TheLastFrameARunReachesIsTaken) {
    std::istringstream in("1000000000 up 0\n");
    EXPECT_EQ(ParseReplay(in, "r.txt").front().frame, 1000000000);
}

TEST(Replay, AtMostTwentyPointersAreDownAtOnce) {
    std::string twenty;
    for (int id = 0; id < 20; ++id)
        twenty += "1 down " + std::to_string(id) + " screen 1 1\n";
    struct Case {
        std::string more;
        bool taken;
    };
    const Case cases[] = {
        {"", true},
        {"1 up 3\n1 down 20 screen 1 1\n", true},   // one up, another down
        {"1 down 0 screen 2 2\n", true},            // a pointer down again is still one
        {"2 down 20 screen 1 1\n", false},          // the 21st, a frame later
        {"1 move 20 screen 1 1\n", false},          // a move puts a pointer down
        {"1 down 20 screen 1 1\n1 up 20\n", false}, // down at once, if only briefly
    };
    for (const Case& c : cases) {
        std::istringstream in(twenty + c.more);
        if (c.taken) {
            EXPECT_NO_THROW(ParseReplay(in, "r.txt")) << c.more;
            continue;
        }
        try {
            ParseReplay(in, "fingers.replay");
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.more;
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find("fingers.replay:21: more than 20 pointers down at once"),
                      std::string::npos)
                << e.what();
        }
    }
}

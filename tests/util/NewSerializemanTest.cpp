// XML save and load by run-time type, and deep clones.
#include "lib/util/NewSerializeman.h"
#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"
#include "lib/util/Utilty.h"
#include "tests/util/SerialTypes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

using VaroLib::NewSerializeman;
using VaroLib::Serializable;
using namespace serial_test;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison in the test.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream closes at the end of the statement, so the file is complete before the next
// call reads it. An existing file is truncated, which lets a loop reuse one name.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Directory iteration has no fixed order, so the names are sorted to compare with a literal list.
// Dot files are listed too, so a leftover temporary file shows up whatever its name.
std::vector<std::string> FolderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The assertion catches a piece that is no longer in the document; otherwise the text would stay
// as it was and the test would judge the wrong input. ASSERT_NE returns from this helper only: the
// calling test is marked failed but runs on with unchanged text.
void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class Serializeman : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test processes that run side by side out of each other's
        // folders. An earlier process may have had the same number, so its leftovers are removed
        // before the folder is made.
        dir = fs::temp_directory_path() / ("ballast_serial_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // rfind with position 0 can match only at the beginning, so this is a prefix test. Callers may
    // leave off the end of a message that varies, such as a byte position.
    static bool LoggedError(const std::string& start) {
        for (const auto& l : engine::Log::Lines())
            if (l.level == engine::LogLevel::Error && l.text.rfind(start, 0) == 0) return true;
        return false;
    }

    engine::testing::TestWorld tw; // clears the log
    fs::path dir;
};

} // namespace

TEST_F(Serializeman, SavedFileLoadsIntoATemplateOfTheSameType) {
    const auto saved = SampleScore();
    ASSERT_TRUE(NewSerializeman::XMLSave(Path("score.xml"), saved));
    const std::string xml = ReadText(dir / "score.xml");
    EXPECT_NE(xml.find(R"(<?xml version="1.0" encoding="utf-8"?>)"), std::string::npos) << xml;
    EXPECT_NE(xml.find("\n\t\t"), std::string::npos) << "indented";
    EXPECT_NE(xml.find("Zoë ☆ 漢字"), std::string::npos) << "UTF-8 as it is";

    // The empty Score serves as the template: its run-time type is what the document's type is
    // checked against, although the pointer itself is only to the base.
    std::shared_ptr<Serializable> loaded = std::make_shared<Score>();
    ASSERT_TRUE(NewSerializeman::XMLLoad(Path("score.xml"), loaded));
    const auto* score = dynamic_cast<Score*>(loaded.get());
    ASSERT_TRUE(score);
    EXPECT_EQ(*score, *saved);
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"score.xml"}) << "no temporary file is left";
}

TEST_F(Serializeman, SavingOntoAnExistingFileFailsAndLeavesItUntouched) {
    WriteText(dir / "taken.xml", "the player's own file");
    EXPECT_FALSE(NewSerializeman::XMLSave(Path("taken.xml"), SampleScore()));
    EXPECT_TRUE(LoggedError("XMLSave: cannot save '" + Path("taken.xml") + "': a file of that name exists"));
    EXPECT_EQ(ReadText(dir / "taken.xml"), "the player's own file");
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"taken.xml"});
    // A dangling link is a taken name too: saving must not write through it.
    fs::create_symlink(dir / "elsewhere.xml", dir / "link.xml");
    // The link's target does not exist, and fs::exists follows links, so a check made with it
    // would take the name for free. Opening the link for writing would then create elsewhere.xml,
    // which the next line rules out.
    EXPECT_FALSE(NewSerializeman::XMLSave(Path("link.xml"), SampleScore()));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.xml"));
}

TEST_F(Serializeman, TheLongestNameTheFolderTakesIsSavedAndLoaded) {
    // 251 + 4 = 255 bytes, the usual limit for one name on Linux file systems. A temporary file
    // named by adding a suffix to the target's name would exceed it, so saving cannot rely on
    // that.
    const std::string name = std::string(251, 's') + ".xml"; // 255 bytes
    ASSERT_TRUE(NewSerializeman::XMLSave(Path(name), SampleScore()));
    std::shared_ptr<Serializable> loaded = std::make_shared<Score>();
    EXPECT_TRUE(NewSerializeman::XMLLoad(Path(name), loaded));
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{name});
}

TEST_F(Serializeman, SavedFilesGetThePermissionsTheUmaskGives) {
    // Files are usually created asking for 0666, and 0666 & ~0027 = 0640. A file made private with
    // 0600 and then moved into place would fail here. The umask belongs to the whole process, so
    // it is put back before an assertion can leave the test.
    const mode_t old = ::umask(027);
    const bool saved = NewSerializeman::XMLSave(Path("mode.xml"), SampleScore());
    ::umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fs::status(dir / "mode.xml").permissions(), fs::perms(0640));
}

// Saving a null object is refused silently, through the result alone, while the other refused
// saves in these tests log an error.
TEST_F(Serializeman, SavingNoneWritesAndLogsNothing) {
    EXPECT_FALSE(NewSerializeman::XMLSave(Path("none.xml"), nullptr));
    EXPECT_TRUE(FolderEntries(dir).empty());
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_FALSE(NewSerializeman::MemorySave(nullptr));
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(Serializeman, ASaveThatFailsPartWayLeavesNothingBehind) {
    // A disk that fills up during the write: the file size limit stops it part-way.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. While it is
    // ignored, the write fails with an error instead, which is the path under test.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without privileges. The XML declaration alone takes 38 bytes, so 64 lets the write begin and
    // stops it in the body.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal are restored, because the
    // limit applies to every file the process writes, including redirected test output.
    const bool saved = NewSerializeman::XMLSave(Path("full.xml"), SampleScore());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(LoggedError("XMLSave: cannot save '" + Path("full.xml") + "': cannot write the document"));
    EXPECT_TRUE(FolderEntries(dir).empty()) << "neither a partial file nor a temporary one";
    // The name is free for the next try.
    EXPECT_TRUE(NewSerializeman::XMLSave(Path("full.xml"), SampleScore()));

    // Missing parent folders are not created; the save is refused with a message of its own.
    EXPECT_FALSE(NewSerializeman::XMLSave(Path("no/such/folder/x.xml"), SampleScore()));
    EXPECT_TRUE(LoggedError("XMLSave: cannot save '" + Path("no/such/folder/x.xml") +
                            "': cannot write in the folder"));
}

TEST_F(Serializeman, FailedLoadsLogAndKeepTheTemplate) {
    // This file is well formed and of a registered type, so only the comparison with the
    // template's type can refuse it.
    ASSERT_TRUE(NewSerializeman::XMLSave(Path("other.xml"), std::make_shared<Other>()));
    WriteText(dir / "broken.xml", "<?xml version=\"1.0\"?><cereal><object><polymorphic_id>");
    WriteText(
        dir / "deep.xml", "<cereal>" + [] {
            std::string s;
            for (int i = 0; i < 100000; ++i)
                s += "<a>"; // would overflow the parser's stack
            return s;
        }());
    // Only regular files within the size limit are read: nothing blocks or grows without end.
    mkfifo((dir / "fifo.xml").c_str(), 0600);
    // The link is followed and its target judged: a device that never reaches an end of file. An
    // ordinary open of the FIFO above would wait for a writer that never comes.
    fs::create_symlink("/dev/zero", dir / "zero.xml");
    fs::create_directories(dir / "folder.xml");
    WriteText(dir / "huge.xml", "");
    // One byte over the limit, 16777217 in all, reached by extending the empty file rather than
    // writing the content.
    fs::resize_file(dir / "huge.xml", NewSerializeman::kMaxXmlFileBytes + 1);
    struct Case {
        std::string file, why;
    };
    // The deep.xml position can be worked out: <cereal> is level 1 and takes 8 bytes, and 1023 <a>
    // tags of 3 bytes reach level 1024. The next tag, one level too deep, starts at 8 + 3 * 1023 =
    // 3077. The empty reason for broken.xml accepts whatever the parser says after the common
    // prefix.
    const Case cases[] = {
        {"missing.xml", "cannot open the file"},
        {"fifo.xml", "cannot open the file: it is not a regular file"},
        {"zero.xml", "cannot open the file: it is not a regular file"},
        {"folder.xml", "cannot open the file: it is a folder"},
        {"huge.xml", "cannot open the file: it is larger than 16777216 bytes"},
        {"other.xml", "the document holds a serial_test::Other, not a serial_test::Score"},
        {"broken.xml", ""},
        {"deep.xml", "not well-formed XML at byte 3077: elements nested deeper than 1024 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, a line logged for an earlier case could satisfy the check of a later one.
        engine::Log::Clear();
        const auto before = std::make_shared<Score>();
        std::shared_ptr<Serializable> retdata = before;
        EXPECT_FALSE(NewSerializeman::XMLLoad(Path(c.file), retdata));
        // This compares pointers: after a failed load the caller must still hold the very same
        // object.
        EXPECT_EQ(retdata, before) << "retdata keeps its value";
        EXPECT_TRUE(LoggedError("XMLLoad: cannot load '" + Path(c.file) + "': " + c.why));
    }
    std::shared_ptr<Serializable> none;
    EXPECT_FALSE(NewSerializeman::XMLLoad(Path("other.xml"), none));
    EXPECT_TRUE(
        LoggedError("XMLLoad: cannot load '" + Path("other.xml") + "': no template object to load into"));
}

TEST_F(Serializeman, CommentsAndWhitespaceBetweenElementsLoadAsIfAbsent) {
    const auto bytes = NewSerializeman::MemorySave(SampleScore());
    ASSERT_TRUE(bytes);
    std::string xml(bytes->begin(), bytes->end());
    // The three edits cover the places where extra text may stand: before and just inside the
    // root, ahead of a value with mixed line ends and tabs, and after a value, there with an empty
    // comment.
    ReplaceFirst(xml, "<cereal>", "<!-- saved by hand -->\n<cereal>   <!-- a note -->\n\n");
    ReplaceFirst(xml, "<points>", "\r\n  <!-- the score -->  \t <points>");
    ReplaceFirst(xml, "</player>", "</player>\n\n<!---->\n");
    std::shared_ptr<Serializable> loaded = std::make_shared<Score>();
    ASSERT_TRUE(
        NewSerializeman::MemoryLoad({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()}, loaded))
        << xml;
    EXPECT_EQ(dynamic_cast<Score&>(*loaded), *SampleScore());
}

// The same kinds of failure that make XMLLoad log an error must leave the log empty here. The junk
// never closes its root, and the second call has neither bytes nor a template.
TEST_F(Serializeman, MemoryLoadReportsOnlyThroughItsResult) {
    const std::string junk = "<cereal><object>nothing</object>";
    std::shared_ptr<Serializable> retdata = std::make_shared<Score>();
    const auto before = retdata;
    EXPECT_FALSE(NewSerializeman::MemoryLoad(
        {reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()}, retdata));
    EXPECT_EQ(retdata, before);
    std::shared_ptr<Serializable> none;
    EXPECT_FALSE(NewSerializeman::MemoryLoad({}, none));
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(Serializeman, GraphsRoundTripWithTheirSharingAndRefuseBackReferencesOfAnotherTypeOrInACycle) {
    const auto bytes = NewSerializeman::MemorySave(SampleGraph());
    ASSERT_TRUE(bytes);
    std::shared_ptr<Serializable> loaded = std::make_shared<Graph>();
    ASSERT_TRUE(NewSerializeman::MemoryLoad(*bytes, loaded));
    const auto& g = dynamic_cast<Graph&>(*loaded);
    ASSERT_EQ(g.first->next.size(), 2u);
    EXPECT_EQ(g.first->next[0], g.second->next[0]) << "the shared node is one node again";
    EXPECT_EQ(g.first->next[0]->value, 3);
    EXPECT_EQ(dynamic_cast<Other&>(*g.inner).value, 9);

    // A document whose Big pointer names the first node's number: loading it as a Big
    // would read a node's memory as a Big.
    std::string xml(bytes->begin(), bytes->end());
    const auto bigAt = xml.find("<big>");
    ASSERT_NE(bigAt, std::string::npos);
    // The search starts at <big>, so it finds that pointer's own number. The replaced range ends
    // before </id>, which is why the new text has no end tag.
    const auto idAt = xml.find("<id>", bigAt);
    const auto idEnd = xml.find("</id>", idAt);
    xml.replace(idAt, idEnd - idAt, "<id>2");
    WriteText(dir / "confused.xml", xml);
    std::shared_ptr<Serializable> retdata = std::make_shared<Graph>();
    const auto before = retdata;
    EXPECT_FALSE(NewSerializeman::XMLLoad(Path("confused.xml"), retdata));
    EXPECT_EQ(retdata, before);
    EXPECT_TRUE(LoggedError("XMLLoad: cannot load '" + Path("confused.xml") +
                            "': a shared object is referred to as another type than it was saved as"));

    // A node that lists the node it hangs from: a cycle of shared pointers, never freed.
    std::string cycle(bytes->begin(), bytes->end());
    // cereal sets the top bit of a shared object's number where its content is first written:
    // 2147483651 is 2147483648 + 3, the first appearance of object 3. A plain 2 refers back to the
    // first node, whose members are still being read at that point.
    ReplaceFirst(cycle, "<id>2147483651</id>", "<id>2</id>");
    WriteText(dir / "cycle.xml", cycle);
    EXPECT_FALSE(NewSerializeman::XMLLoad(Path("cycle.xml"), retdata));
    EXPECT_TRUE(LoggedError("XMLLoad: cannot load '" + Path("cycle.xml") +
                            "': a shared object refers to itself through its own members"));
}

TEST_F(Serializeman, ChainsAsDeepAsLoadingAllowsRoundTripAndDeeperOnesAreNotSaved) {
    // Builds one line of nodes with values 0 to nodes - 1. The raw pointer stays valid because
    // each node is owned by the one before it, and the first by the graph.
    auto chainOf = [](int nodes) {
        auto g = std::make_shared<Graph>();
        g->first = std::make_shared<Node>();
        Node* at = g->first.get();
        for (int i = 1; i < nodes; ++i) {
            at->next.push_back(std::make_shared<Node>());
            at = at->next.back().get();
            at->value = i;
        }
        return g;
    };
    // Each link nests four more elements in cereal's XML (next, value0, ptr_wrapper, data). So 240
    // nodes need about 960 levels and 300 about 1200, on either side of the 1024 that loading
    // accepts.
    ASSERT_TRUE(NewSerializeman::XMLSave(Path("chain.xml"), chainOf(240)));
    std::shared_ptr<Serializable> loaded = std::make_shared<Graph>();
    ASSERT_TRUE(NewSerializeman::XMLLoad(Path("chain.xml"), loaded));
    const Node* at = dynamic_cast<Graph&>(*loaded).first.get();
    int length = 1;
    for (; !at->next.empty(); at = at->next[0].get())
        ++length;
    EXPECT_EQ(length, 240);
    EXPECT_EQ(at->value, 239);

    EXPECT_FALSE(NewSerializeman::XMLSave(Path("longer.xml"), chainOf(300)));
    EXPECT_TRUE(LoggedError("XMLSave: cannot save '" + Path("longer.xml") +
                            "': the object would be refused when loaded: not well-formed XML at byte"));
    EXPECT_FALSE(fs::exists(dir / "longer.xml"));
}

TEST(Utilty, CloneOfAGraphSharesNothingWithItButKeepsItsOwnSharing) {
    const auto original = SampleGraph();
    const auto copy = VaroLib::Utilty::Clone(original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    for (const auto& [a, b] :
         {std::pair{copy->first, original->first}, std::pair{copy->second, original->second},
          std::pair{copy->first->next[0], original->first->next[0]}}) {
        EXPECT_NE(a, b);
        EXPECT_EQ(a->value, b->value);
    }
    EXPECT_NE(copy->big, original->big);
    EXPECT_NE(copy->inner, original->inner);
    EXPECT_EQ(dynamic_cast<Other&>(*copy->inner).value, 9) << "a pointer to the base keeps its run-time type";
    // The sample refers to one node three times, twice from first and once from second. The copy
    // must again hold one node, not three equal ones.
    EXPECT_EQ(copy->first->next[0], copy->first->next[1]);
    EXPECT_EQ(copy->first->next[0], copy->second->next[0]);

    EXPECT_EQ(VaroLib::Utilty::Clone(std::shared_ptr<Node>()), nullptr) << "none stays none";
    EXPECT_EQ(VaroLib::Utilty::Clone(*SampleScore()), *SampleScore()) << "values clone too";
}

TEST(Utilty, CloneLetsAFailureReachTheCaller) {
    // The pointer is to the base, so cereal has to look up the run-time type among the registered
    // ones, and throws when it is not there.
    const std::shared_ptr<Serializable> unknown = std::make_shared<Unregistered>();
    EXPECT_THROW(VaroLib::Utilty::Clone(unknown), cereal::Exception);
}

// Each case changes one piece of a saved document; the change must be refused by both loaders,
// with the reason in XMLLoad's log line, and the template kept.
TEST_F(Serializeman, MalformedDocumentsAreRefused) {
    const auto bytes = NewSerializeman::MemorySave(SampleScore());
    ASSERT_TRUE(bytes);
    const std::string good(bytes->begin(), bytes->end());
    struct Case {
        const char* from;
        const char* to;
        const char* why;
    };
    // Many of these values begin with a valid number, so a parser that stops at the first odd
    // character would accept them: 117578x10 as 117578, 1e3 as 1. 99999999999 exceeds the 32-bit
    // maximum 2147483647, and 1e99 the float maximum of about 3.4e38. The escape character must
    // reach the log spelled out as \x1B, not raw.
    const Case cases[] = {
        {"</object>", "</objext>", "not well-formed XML at byte"},   // a mismatched end tag
        {"</points>", "</player>", "'</player>' closes '<points>'"}, // closes a sibling
        {"</cereal>", "", "'<cereal>' is never closed"},             // the document stops
        {"<points>130</points>", "<points>117578x10</points>", "'117578x10' is not a 32-bit"},
        {"<points>130</points>", "<points>1e3</points>", "'1e3' is not a 32-bit whole number"},
        {"<points>130</points>", "<points>+5</points>", "'+5' is not a 32-bit whole number"},
        {"<points>130</points>", "<points>99999999999</points>", "'99999999999' is not a 32-bit"},
        {"<points>130</points>", "<points></points>", "'' is not a 32-bit whole number"},
        {"<value0>12.5</value0>", "<value0>1.5abc</value0>", "'1.5abc' is not a number (float)"},
        {"<value0>12.5</value0>", "<value0>0x1p3</value0>", "'0x1p3' is not a number (float)"},
        {"<value0>12.5</value0>", "<value0>1e99</value0>", "'1e99' is not a number (float)"},
        {"<value0>12.5</value0>", "<value0>1.5\x1b[2J</value0>", "'1.5\\x1B[2J' is not a number"},
        {"<value>true</value>", "<value>yes</value>", "'yes' is not a truth value"},
        {"<value>true</value>", "<value>truex</value>", "'truex' is not a truth value"},
    };
    std::ofstream(dir / "good.xml", std::ios::binary) << good;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        std::string xml = good;
        ReplaceFirst(xml, c.from, c.to);
        const auto before = std::make_shared<Score>();
        std::shared_ptr<Serializable> retdata = before;
        EXPECT_FALSE(NewSerializeman::MemoryLoad(
            {reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()}, retdata));
        EXPECT_EQ(retdata, before);
        WriteText(dir / "bad.xml", xml);
        engine::Log::Clear();
        EXPECT_FALSE(NewSerializeman::XMLLoad(Path("bad.xml"), retdata));
        EXPECT_EQ(retdata, before);
        bool found = false;
        // The reason is searched for anywhere in the line, since the path and often a byte
        // position come before it.
        for (const auto& l : engine::Log::Lines())
            found = found || (l.level == engine::LogLevel::Error && l.text.find(c.why) != std::string::npos);
        EXPECT_TRUE(found) << "no log line with: " << c.why;
    }
    // The numbers' other spellings the writer may give still load.
    for (const char* text : {"-0", "1e-3", ".5", "-2.5E+2", "1e-40", "inf", "-inf"}) {
        SCOPED_TRACE(text);
        std::string xml = good;
        // 1e-40 is below the smallest normal float, about 1.2e-38, and some parsers report that as
        // a range error; it must load all the same. Only success is checked here, not the value
        // read.
        ReplaceFirst(xml, "<value0>12.5</value0>", std::string("<value0>") + text + "</value0>");
        std::shared_ptr<Serializable> loaded = std::make_shared<Score>();
        EXPECT_TRUE(NewSerializeman::MemoryLoad(
            {reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()}, loaded));
    }
}

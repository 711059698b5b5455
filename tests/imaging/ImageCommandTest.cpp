/*
 * Runs the program's image command on files in a test folder and checks its exit code, its message
 * and what it leaves on disk. The expected pictures come from calling the same filters directly on
 * the same random source, so these tests cover the command's arguments, reading and writing rather
 * than the formulas. After the runs the folder's listing is compared with an exact set of names,
 * which exposes a stray temporary file as well as an unwanted output.
 */
#include "app/ImageCommand.h"
#include "engine/picture/PngFile.h"
#include "lib/imaging/EdgeDetection.h"
#include "lib/imaging/VaroTextureScale.h"
#include "tests/app/BallastRun.h"
#include "tests/imaging/ImagingFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class ImageCommand : public runtest::BallastRun {
  protected:
    // Uses EXPECT because a fatal ASSERT can only stand in a function that returns void; a failed
    // save is reported and the path is still returned.
    fs::path Png(const std::string& name, const engine::Texture& tex) {
        fs::path p = dir_ / name;
        std::string error;
        EXPECT_TRUE(engine::SavePng(p.string(), tex, error)) << error;
        return p;
    }
    engine::Texture Read(const fs::path& p) {
        engine::Texture tex;
        std::string error;
        EXPECT_TRUE(engine::LoadPng(p.string(), tex, error)) << error;
        return tex;
    }
    // The names in the folder, to see that nothing was left behind.
    std::set<std::string> Files() {
        // A set, because a directory is listed in no particular order. The two skipped names hold
        // the captured output of the run.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename() != "stdout.txt" && e.path().filename() != "stderr.txt")
                names.insert(e.path().filename());
        return names;
    }
    // Quotes a path for the command line so that spaces in it survive. The path itself must not
    // contain a single quote.
    std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }
};

TEST_F(ImageCommand, EdgesAndScaleWriteTheFilteredPicture) {
    const engine::Texture source = imaging_test::RandomTexture(23, 17, 8);
    const fs::path in = Png("in.png", source);
    // The random source has clear texels that still carry colour, so this also shows that colour
    // under zero alpha is not dropped.
    EXPECT_EQ(Read(in).texels, source.texels); // the PNG round trip keeps every texel

    runtest::RunResult r = Run("image edges " + Q(in) + " " + Q(dir_ / "edges.png"));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    EXPECT_EQ(Read(dir_ / "edges.png").texels, VaroLib::EdgeDetection::SolelFilter(source.texels, 23, 17));

    // Widens from 23 to 40 and shortens from 17 to 9, so one run covers both enlarging and
    // shrinking.
    r = Run("image scale bilinear 40x9 " + Q(in) + " " + Q(dir_ / "scaled.png"));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Bilinear changes the texture it is given, so it works on a copy.
    engine::Texture want = source;
    ASSERT_TRUE(VaroLib::VaroTextureScale::Bilinear(want, 40, 9));
    const engine::Texture got = Read(dir_ / "scaled.png");
    EXPECT_EQ(got.width, 40);
    EXPECT_EQ(got.height, 9);
    EXPECT_EQ(got.texels, want.texels);
    // Temporary files are often created for their owner alone; the finished picture must not keep
    // such a mode.
    EXPECT_EQ(fs::status(dir_ / "scaled.png").permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(Files(), (std::set<std::string>{"in.png", "edges.png", "scaled.png"}));
}

TEST_F(ImageCommand, BadInputGetsOneMessageExitTwoAndNoOutput) {
    const fs::path in = Png("in.png", imaging_test::RandomTexture(5, 4, 1));
    const fs::path text = File("notes.png", "not a picture");
    const fs::path empty = File("empty.png", "");
    const fs::path folder = dir_ / "pictures";
    fs::create_directory(folder);
    const fs::path pipe = dir_ / "pipe.png";
    // Nobody ever writes to this pipe, so opening it to read in the ordinary way would wait for a
    // writer.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = File("huge.png", ""); // sparse: the size alone is refused
    // One byte over the limit, the smallest size that has to be refused.
    fs::resize_file(huge, engine::kMaxPngFileBytes + 1);
    const std::string out = Q(dir_ / "out.png");
    // The message is a fragment that must occur in the error text, not the whole of it.
    struct Case {
        std::string args, message;
    };
    // Each row is meant to trip one check, named by its fragment. A size such as 0x4 has the right
    // form and fails on its range, while a lone 4 fails on its form. An edges call without an
    // output path gets the same general message as an unknown operation.
    const Case cases[] = {
        {"image edges " + Q(dir_ / "missing.png") + " " + out, "cannot be read"},
        {"image edges " + Q(text) + " " + out, "is not a PNG file"},
        {"image edges " + Q(empty) + " " + out, "is not a PNG file"},
        {"image edges " + Q(folder) + " " + out, "is a folder, not a file"},
        {"image edges " + Q(pipe) + " " + out, "is not a regular file"},
        {"image edges " + Q(huge) + " " + out, "is larger than"},
        {"image scale point 0x4 " + Q(in) + " " + out, "each side must be 1 to 16384"},
        {"image scale point 99999x4 " + Q(in) + " " + out, "each side must be 1 to 16384"},
        {"image scale point 4 " + Q(in) + " " + out, "expected a size WxH"},
        {"image scale nearest 4x4 " + Q(in) + " " + out, "expected point or bilinear"},
        {"image scale point 4x4 " + Q(in) + " " + Q(dir_ / "no-folder" / "out.png"), "cannot write"},
        {"image scale point 4x4 " + Q(in) + " " + Q(dir_ / "out.jpg"), "must end in .png"},
        {"image edges " + Q(in), "expected 'edges' or 'scale'"},
        {"image blur " + Q(in) + " " + out, "expected 'edges' or 'scale'"},
    };
    for (const Case& c : cases) {
        // When the time runs out, timeout exits with 124, so a hang fails the exit code check
        // below instead of stalling the suite.
        const runtest::RunResult r = Run(c.args, "timeout 60 "); // a pipe read as a file would block for ever
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_TRUE(r.stderrText.starts_with("ballast image: ")) << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << c.args << "\n" << r.stderrText;
        // Compared after each case, so that a stray file is blamed on the arguments that left it.
        EXPECT_EQ(Files(), (std::set<std::string>{"in.png", "notes.png", "empty.png", "pictures", "pipe.png",
                                                  "huge.png"}))
            << c.args;
    }
}

TEST_F(ImageCommand, AWriteThatCannotBeFinishedLeavesNothingBehind) {
    // A folder stands in the target's place: no picture and no temporary file is left.
    const fs::path in = Png("in.png", imaging_test::RandomTexture(5, 4, 1));
    // The folder's name ends in .png, so the target passes the check on the ending and is refused
    // for being a folder.
    fs::create_directory(dir_ / "out.png");
    const runtest::RunResult r = Run("image scale bilinear 9x9 " + Q(in) + " " + Q(dir_ / "out.png"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.stderrText.find("is a folder"), std::string::npos) << r.stderrText;
    EXPECT_EQ(Files(), (std::set<std::string>{"in.png", "out.png"}));
    // A temporary file moved onto a folder could end up inside it, where the listing above would
    // not show it.
    EXPECT_TRUE(fs::is_empty(dir_ / "out.png"));
}

TEST_F(ImageCommand, ReplacingAPictureKeepsItsPermissionsAndLinks) {
    // Written as every other output file is: an older file keeps its
    // permissions, and a link is refused rather than written through.
    const engine::Texture source = imaging_test::RandomTexture(5, 4, 1);
    const fs::path in = Png("in.png", source);
    // The old content is no PNG and need not be: the output path is replaced, not read as a
    // picture.
    const fs::path kept = File("kept.png", "an older picture");
    // Owner-only access differs from the mode a new picture gets in the first test, so finding it
    // again afterwards shows that it was carried over.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(kept, mode);
    // The target is relative to the link's own folder, so it names the file kept above.
    fs::create_symlink("kept.png", dir_ / "link.png");
    runtest::RunResult r = Run("image edges " + Q(in) + " " + Q(kept));
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    r = Run("image edges " + Q(in) + " " + Q(dir_ / "link.png"));
    EXPECT_EQ(r.exitCode, 2) << r.stderrText;
    EXPECT_NE(r.stderrText.find("is not a regular file but a symbolic link"), std::string::npos)
        << r.stderrText;
    // The refusal must also leave the link in place, not replace it with a regular file.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_EQ(Read(kept).texels, VaroLib::EdgeDetection::SolelFilter(source.texels, 5, 4));
    EXPECT_EQ(fs::status(kept).permissions(), mode);
    EXPECT_EQ(Files(), (std::set<std::string>{"in.png", "kept.png", "link.png"}));
}

} // namespace

/*
 * Tests how paths written with backslashes and in any case are matched to the real names on a
 * case-sensitive file system, and how whole files are read through them. The fixture builds a
 * small tree in a fresh temporary folder and makes it the current one, so that relative paths
 * resolve against known names. The PathTexts test works on strings alone and needs no files.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/vcpathsXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root_ = dir;
        fs::create_directories(root_ / "res" / "Interface" / "Cursors");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test reads it.
        std::ofstream(root_ / "res" / "Interface" / "Cursors" / "Tactical_DefaultCursor.txt") << "x";
        std::ofstream(root_ / "res" / "User.ini") << "[App]";
        old_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override
    {
        // The old folder is restored before the tree is deleted, so the process is not left in a
        // folder that no longer exists.
        fs::current_path(old_);
        fs::remove_all(root_);
    }
    fs::path root_, old_;
};

TEST_F(PathsTest, ResolvesBackslashesAndCase)
{
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"res\\User.ini", "res/User.ini"},
        {"RES\\user.INI", "res/User.ini"},
        {"res\\interface\\cursors\\tactical_defaultcursor.TXT", "res/Interface/Cursors/Tactical_DefaultCursor.txt"},
        {"res/Interface\\CURSORS/Tactical_DefaultCursor.txt", "res/Interface/Cursors/Tactical_DefaultCursor.txt"},
        {"res\\\\User.ini", "res/User.ini"},                           // doubled separator
        {"res\\Interface\\..\\user.ini", "res/Interface/../User.ini"}, // ".." kept
        {".\\res\\USER.ini", "./res/User.ini"},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::ResolvePath(c.in), c.out) << c.in;
    }
}

TEST_F(PathsTest, MissingComponentsKeepTheirSpelling)
{
    // A missing folder stops the look-up: what follows is kept as written.
    EXPECT_EQ(platform::ResolvePath("RES\\Saved\\Game1.PGN"), "res/Saved/Game1.PGN");
    EXPECT_EQ(platform::ResolvePath("nothing\\here.txt"), "nothing/here.txt");
    EXPECT_FALSE(platform::FileExists("res\\Saved\\Game1.PGN"));
    EXPECT_FALSE(platform::FileExists("res\\Interface")); // a folder is not a file
}

TEST_F(PathsTest, AbsolutePathsResolve)
{
    std::string upper = (root_ / "RES" / "USER.INI").string();
    EXPECT_EQ(platform::ResolvePath(upper), (root_ / "res" / "User.ini").string());
}

TEST_F(PathsTest, OpenFileCreatesWithTheNameAskedFor)
{
    // The existing folders take their real spelling, while the new file keeps the one given:
    // "interface" becomes "Interface" and "NewFile.txt" stays.
    std::FILE *f = platform::OpenFile("RES\\interface\\NewFile.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root_ / "res" / "Interface" / "NewFile.txt"));
    EXPECT_TRUE(platform::FileExists("res\\INTERFACE\\newfile.TXT"));
}

TEST(PathTexts, JoinTrimAbsoluteAndDots)
{
    using namespace platform;
    EXPECT_EQ(JoinPath("res", "User.ini"), "res\\User.ini");
    EXPECT_EQ(JoinPath("res\\", "\\User.ini"), "res\\User.ini");
    EXPECT_EQ(JoinPath("", "User.ini"), "User.ini");
    // A slash at the end of the first part already separates, so no backslash is added, and the
    // second part is not converted.
    EXPECT_EQ(JoinPath("/tmp/x/", "a\\b"), "/tmp/x/a\\b");
    EXPECT_EQ(TrimBackslashes("\\\\res\\Interface\\"), "res\\Interface");
    EXPECT_EQ(TrimBackslashes("\\"), "");
    for (const char *absolute : {"\\res", "/tmp", "C:\\Games"})
        EXPECT_TRUE(IsAbsolutePath(absolute)) << absolute;
    // A drive letter alone does not make a path absolute; "C:\\Games" above has a separator after
    // the colon.
    for (const char *relative : {"res\\a", "", "a:"})
        EXPECT_FALSE(IsAbsolutePath(relative)) << relative;
    struct Case {
        const char *in, *out;
    } dots[] = {
        {"a\\b\\..\\c", "a/c"}, {"a\\.\\b", "a/b"}, {"..\\a", "../a"}, {"a\\..\\..\\b", "../b"},
        {"\\..\\a", "/a"},      {"a//b\\", "a/b"},  {"", ""},
    };
    for (const Case &c : dots)
        EXPECT_EQ(CollapseDots(c.in), c.out) << c.in;
}

TEST_F(PathsTest, WholeFilesAreReadToTheirEnd)
{
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile("RES\\user.ini", &text));
    EXPECT_EQ(text, "[App]");
    // The third argument caps the bytes read, and stopping at the cap counts as success.
    ASSERT_TRUE(platform::ReadWholeFile("res\\User.ini", &text, 3));
    EXPECT_EQ(text, "[Ap");
    // A size the system reports as 0 does not stop the reading.
    ASSERT_TRUE(platform::ReadWholeFile("/proc/self/status", &text));
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_FALSE(platform::ReadWholeFile("res\\Missing.ini", &text));
    EXPECT_FALSE(platform::ReadWholeFile("res\\Interface", &text));
    // The text still held the status file before the two failed reads, so a failure has to clear
    // it.
    EXPECT_TRUE(text.empty());
}

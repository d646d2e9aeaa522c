/*
 * Runs the display hub's file handling in a temporary game folder: the INI cache, the making of
 * User.ini, the string table and the folder of the last file. A test writes its files first, since
 * InitFilesOnly is where User.ini is read or made, and then checks both the returned objects and
 * the bytes on disk. The relative "res" paths resolve through the working directory, which belongs
 * to the whole process, so tests in one process must run one after another.
 */
#include "display/Display.h"

#include "app/AppLog.h"
#include "display/3DSettings.h"
#include "display/DX8Vars.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A game folder of its own: res/ with an application INI and a string
// table, as the working directory of the test.
class DisplayFiles : public testing::Test {
protected:
    void SetUp() override
    {
        old_ = fs::current_path();
        // The process id and the test name keep parallel runs apart.
        dir_ = fs::path(testing::TempDir()) / ("display_files_" + std::to_string(getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from an aborted run, such as a User.ini, would change what InitFilesOnly does.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "res" / "Sub");
        fs::current_path(dir_);
        Write("res/VornalChess.ini", "[App]\nwidth=800\nheight=600\n");
        Write("res/StringTable.txt", "\"zero\"\n\"one\"\n");
        Write("res/Shared.ini", "[A]\nk=1\n");
        // Same name and key as the file above but another value, so k tells which of the two was
        // loaded.
        Write("res/Sub/Shared.ini", "[A]\nk=2\n");
        CAppLog::SetLogFileName((dir_ / "log.txt").string());
    }
    void TearDown() override
    {
        CAppLog::SetLogFileName("");
        // The folder is left before it is deleted, and the log file name is dropped before that.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    static void Write(const std::string &path, const std::string &text)
    {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete when Write returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        // The default-made iterator marks the end of the stream. A file that cannot be opened
        // reads as an empty string.
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path old_, dir_;
};

} // namespace

TEST_F(DisplayFiles, IniCacheSharesOneObjectPerKey)
{
    CDisplay display;
    ASSERT_EQ(display.InitFilesOnly("VornalChess.ini", "res"), 1);
    EXPECT_EQ(display.Width(), 800);
    EXPECT_EQ(display.Height(), 600);

    CIniFile *a = display.LoadIni("Shared.ini", "res", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(display.LoadIni("Shared.ini", "res", 0), a);
    EXPECT_EQ(display.LoadIni("\\Shared.ini", "res\\", 0), a); // same key, written differently
    CIniFile *b = display.LoadIni("Shared.ini", "res\\Sub", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->GetInt("A", "k", 0), 2);
    // The same file through another folder text is loaded a second time.
    CIniFile *c = display.LoadIni("Shared.ini", "RES\\Sub", 0);
    ASSERT_NE(c, nullptr);
    // The cache key keeps the folder's letter case although the file is found regardless of it, so
    // b and c are separate objects for one file.
    EXPECT_NE(c, b);

    EXPECT_EQ(display.LoadIni("Missing.ini", "res", 0), nullptr);
    // Without a name nothing is loaded or created, even with create set.
    EXPECT_EQ(display.LoadIni(nullptr, "res", 1), nullptr);
    EXPECT_EQ(display.LoadIni("", "res", 1), nullptr);
    // With create, a missing file is made in the application INI's folder.
    CIniFile *made = display.LoadIni("Made.ini", "res\\Sub", 1);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fs::exists(dir_ / "res" / "Made.ini"));
    EXPECT_FALSE(fs::exists(dir_ / "res" / "Sub" / "Made.ini"));
}

TEST_F(DisplayFiles, CreateLooksInAnotherFolderButNeverEmptiesAReadableFile)
{
    // The leading comment line would show up a rewrite that kept only sections and keys.
    const std::string mine = "; mine\n[A]\nk=5\n";
    Write("res/Prefs.ini", mine);
    CDisplay display;
    ASSERT_EQ(display.InitFilesOnly("VornalChess.ini", "res"), 1);
    // Not in res\Sub, so the hub "creates" it in res, where it exists and
    // reads well: that file is the one returned, as it is.
    CIniFile *prefs = display.LoadIni("Prefs.ini", "res\\Sub", 1);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("A", "k", 0), 5);
    // The "Other" folder does not exist, yet the request ends at the same file and shares the
    // object already loaded for it.
    EXPECT_EQ(display.LoadIni("Prefs.ini", "res\\Other", 1), prefs);
    EXPECT_EQ(display.LoadIni("Prefs.ini", "res", 0), prefs);
    EXPECT_EQ(Read("res/Prefs.ini"), mine);
    // No file under this name means that Prefs.ini was not set aside as unreadable.
    EXPECT_FALSE(fs::exists(dir_ / "res" / "Prefs.ini.unreadable"));
}

TEST_F(DisplayFiles, FirstStartMakesUserIniWithDefaults)
{
    CDisplay display;
    ASSERT_EQ(display.InitFilesOnly("VornalChess.ini", "res"), 1);
    ASSERT_TRUE(fs::exists(dir_ / "res" / "User.ini"));

    // A separate object reads the file from disk, so the values checked were really saved and not
    // just held by the hub.
    CIniFile reread;
    ASSERT_EQ(reread.Load(nullptr, "User.ini", "res", 1), 1);
    EXPECT_STREQ(reread.GetString("User", "Name", ""), "Player");
    // The 3D defaults follow the adapter's class; a software renderer
    // always gets 32-bit colour.
    int level = CDX8Vars::GetPerformanceLevel();
    // The expected values are worked out from the machine the test runs on, so the result differs
    // between adapters. The braces fill the fields in their declared order.
    C3DSettings expected;
    switch (level) {
    case 1: expected = {2, 1, 2, 1, 1, 1, 1, 1}; break;
    case 2: expected = {3, 1, 3, 2, 1, 1, 1, 1}; break;
    default: expected = {1, 0, 1, 1, 1, 1, 1, 0}; break;
    }
    // Comes after the switch because it replaces the whole set, whatever the level.
    if (CDX8Vars::IsSoftwareRenderer())
        expected = {2, 0, 1, 0, 1, 1, 1, 1};
    C3DSettings got;
    got.Load(&reread);
    EXPECT_EQ(got.lights, expected.lights);
    EXPECT_EQ(got.reflections, expected.reflections);
    EXPECT_EQ(got.shadow, expected.shadow);
    EXPECT_EQ(got.modelRes, expected.modelRes);
    EXPECT_EQ(got.specularHighlights, expected.specularHighlights);
    EXPECT_EQ(got.color32, expected.color32);
    EXPECT_EQ(got.multisample, 1);
    EXPECT_EQ(display.GetUserIni(), display.GetUserIni());
}

TEST_F(DisplayFiles, ExistingUserIniIsKept)
{
    // The multisample key is present, so no defaults are added to this file.
    const std::string mine = "[User]\nName=Alice\n[3Dsettings]\nmultisample=4\n[Progress]\nchapter=7\n";
    Write("res/User.ini", mine);
    {
        // The hub is destroyed at the end of this block, so a write made on its way out would be
        // caught by the comparison below.
        CDisplay display;
        ASSERT_EQ(display.InitFilesOnly("VornalChess.ini", "res"), 1);
        CIniFile *user = display.GetUserIni();
        ASSERT_NE(user, nullptr);
        EXPECT_STREQ(user->GetString("User", "Name", ""), "Alice");
        EXPECT_EQ(user->GetInt("Progress", "chapter", 0), 7);
    }
    EXPECT_EQ(Read("res/User.ini"), mine); // not even rewritten
}

TEST_F(DisplayFiles, UserIniWithoutMultisampleGetsTheDefaultsAdded)
{
    // The absence of the multisample key triggers the adding of defaults; Name and Windowed must
    // survive it.
    Write("res/User.ini", "[User]\nName=Alice\n[App]\nWindowed=1\n");
    CDisplay display;
    ASSERT_EQ(display.InitFilesOnly("VornalChess.ini", "res"), 1);
    // Comes from User.ini, as the application INI has no Windowed key.
    EXPECT_EQ(display.Windowed(), 1);
    CIniFile reread;
    ASSERT_EQ(reread.Load(nullptr, "User.ini", "res", 1), 1);
    EXPECT_STREQ(reread.GetString("User", "Name", ""), "Alice");
    // The fallback of -1 tells an absent key from a written 1.
    EXPECT_EQ(reread.GetInt("3Dsettings", "multisample", -1), 1);
}

TEST_F(DisplayFiles, UserIniThatCannotBeMadeGivesNull)
{
    // A folder in the way: nothing to read and nothing can be created; the
    // hub goes on without a user INI.
    fs::create_directories(dir_ / "res" / "User.ini");
    CDisplay display;
    EXPECT_EQ(display.InitFilesOnly("VornalChess.ini", "res"), 0);
    // Must be checked for null by callers, since a failed start leaves the hub without this INI.
    EXPECT_EQ(display.GetUserIni(), nullptr);
    EXPECT_TRUE(fs::is_directory(dir_ / "res" / "User.ini"));
}

TEST_F(DisplayFiles, StringTableLoadsFromTheRootDirectory)
{
    CDisplay display;
    display.InitFilesOnly("VornalChess.ini", "res");
    // The lookup is static: the table is shared and needs no display object to read it. An index
    // past the last entry gives null.
    EXPECT_STREQ(CDisplay::GetString(0), "zero");
    EXPECT_STREQ(CDisplay::GetString(1), "one");
    EXPECT_EQ(CDisplay::GetString(2), nullptr);
    EXPECT_EQ(CDisplay::GetString("IDS_BTNTXT_OK"), nullptr); // entry 398 not in this file
    // Plain text comes back as it is; a leading @ makes the rest a string name, and a name without
    // an entry gives null, not the text.
    EXPECT_STREQ(CDisplay::ResolveText("plain"), "plain");
    EXPECT_EQ(CDisplay::ResolveText("@IDS_BTNTXT_OK"), nullptr);
    EXPECT_EQ(display.LoadStringTable("nowhere"), 0);
    EXPECT_STREQ(CDisplay::GetString(0), "zero"); // a failed load keeps the table
}

TEST_F(DisplayFiles, LastFileFolder)
{
    CDisplay display;
    display.InitFilesOnly("VornalChess.ini", "res");
    char buffer[300];
    std::string cwd = fs::current_path().string();
    // With no last file set, the answer is Saved Games below the working directory. The result
    // ends in a separator, so a file name can be appended directly.
    ASSERT_EQ(display.GetLastFileFolder(buffer, sizeof buffer, 0), 1);
    EXPECT_EQ(std::string(buffer), cwd + "/Saved Games/");

    display.SetLastFile("C:\\Games\\Saved\\mine.pgn");
    ASSERT_EQ(display.GetLastFileFolder(buffer, sizeof buffer, 0), 1);
    EXPECT_STREQ(buffer, "C:\\Games\\Saved\\"); // a path with a folder is kept with it
    display.SetLastFile("/home/player/games/one.pgn");
    ASSERT_EQ(display.GetLastFileFolder(buffer, sizeof buffer, 0), 1);
    EXPECT_STREQ(buffer, "/home/player/games/");
    display.SetLastFile("two.pgn");
    ASSERT_EQ(display.GetLastFileFolder(buffer, sizeof buffer, 0), 1);
    // A bare file name has no folder of its own and is taken to lie in the working directory.
    EXPECT_EQ(std::string(buffer), cwd + "/");
    // A third argument of 1 passes over the last file and gives the default folder again.
    ASSERT_EQ(display.GetLastFileFolder(buffer, sizeof buffer, 1), 1);
    EXPECT_EQ(std::string(buffer), cwd + "/Saved Games/");
    // A buffer too small for the path gives 0, so the result must be checked before the text is
    // used.
    EXPECT_EQ(display.GetLastFileFolder(buffer, 4, 0), 0); // does not fit
}

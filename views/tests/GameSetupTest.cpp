// The game set-up record in User.ini: defaults, quoted and escaped names
// that survive a save and a load whatever they hold, and the time-control
// key of the current kind alone being written.

#include "views/GameSetup.h"

#include "app/IniFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Saves into a file that held `before`, and gives the file's text.
std::string Saved(const CGameSetup &setup, const std::string &before = "")
{
    // One file per test process: ctest runs the cases side by side.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vc_game_setup_" + std::to_string(getpid()) + ".ini");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file.
    std::ofstream(file) << before;
    CIniFile ini;
    // Loading comes before SaveSetup so that the keys already in the file are held in `ini` and
    // are written out again by Save.
    EXPECT_EQ(ini.Load(nullptr, file.string().c_str(), nullptr, 1), 1);
    EXPECT_EQ(setup.SaveSetup(&ini, "SP"), 1);
    EXPECT_EQ(ini.Save(nullptr, file.string().c_str()), 1);
    // Binary mode keeps the line endings as they were written, so callers must allow for both CR
    // and LF.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    return text.str();
}

// Parses the text straight from memory and reads the SP section. A failed expectation does not
// stop it, so the caller still gets a set-up to compare.
CGameSetup Loaded(const std::string &text)
{
    CIniFile ini;
    ini.LoadText(nullptr, text, "User.ini", "res", 1);
    CGameSetup setup;
    EXPECT_EQ(setup.LoadSetup(&ini, "SP"), 1);
    return setup;
}

} // namespace

TEST(GameSetup, AnEmptySectionKeepsTheDefaults)
{
    // GameType=3 stands in another section, so gameType staying 0 shows that only SP is read. A
    // missing SP section still counts as a successful load.
    CGameSetup setup = Loaded("[Other]\nGameType=3\n");
    EXPECT_EQ(setup.gameType, 0);
    EXPECT_EQ(setup.timeControlType, 5);
    EXPECT_EQ(setup.blackIsComputer, 1);
    EXPECT_EQ(setup.whiteIsComputer, 0);
    EXPECT_EQ(setup.blackComputerName, "Grandmaster");
    EXPECT_EQ(setup.whiteName, "Player");
    EXPECT_EQ(setup.whiteAvatar, "Avatar9");
    // The row is the kind, the columns are value1 and value2: kind 3 starts as 5 and 3.
    const int defaults[6][2] = {{1, 0}, {40, 120}, {5, 0}, {5, 3}, {30, 0}, {1, 0}};
    for (int kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(setup.whiteTimeControls[kind].kind, kind);
        EXPECT_EQ(setup.whiteTimeControls[kind].value1, defaults[kind][0]);
        EXPECT_EQ(setup.blackTimeControls[kind].value2, defaults[kind][1]);
    }
    CIniFile ini;
    CGameSetup missing;
    // A null file or a null section name is refused with 0.
    EXPECT_EQ(missing.LoadSetup(nullptr, "SP"), 0);
    EXPECT_EQ(missing.LoadSetup(&ini, nullptr), 0);
}

TEST(GameSetup, NamesSurviveWhateverTheyHold)
{
    // Each mark could break the record: a comma splits fields, a quote ends a quoted name, a line
    // break ends the entry.
    const char *names[] = {"Anna", "Smith, John", "Ann \"the Bold\"", "semi;colon", "100% sure", "two\nlines", ""};
    for (const char *name : names) {
        CGameSetup setup;
        setup.whiteName = name;
        setup.blackName = std::string(name) + "!";
        setup.blackComputerName = "Odd, Name";
        setup.whiteIsComputer = 1;
        const std::string text = Saved(setup);
        const size_t white = text.find("WhitePlayer=");
        // Must be fatal, since substr would throw on npos.
        ASSERT_NE(white, std::string::npos);
        // Cuts at the first line end, so a raw break in "two\nlines" would lose the tail checked
        // next.
        const std::string line = text.substr(white, text.find_first_of("\r\n", white) - white);
        EXPECT_NE(line.find(",Avatar9,Grandmaster,1"), std::string::npos) << "one line: " << line;
        CGameSetup back = Loaded(text);
        EXPECT_EQ(back.whiteName, name);
        EXPECT_EQ(back.blackName, std::string(name) + "!");
        EXPECT_EQ(back.blackComputerName, "Odd, Name");
        EXPECT_EQ(back.whiteIsComputer, 1);
        // An unprotected "Smith, John" would push " John" into the avatar field.
        EXPECT_EQ(back.whiteAvatar, "Avatar9") << "the fields after the name stay in place: " << name;
    }
    // A name written by hand with its quotes loads without them.
    EXPECT_EQ(Loaded("[SP]\nWhitePlayer=\"Bea\",Avatar3,Hazel,1\n").whiteName, "Bea");
    EXPECT_EQ(Loaded("[SP]\nWhitePlayer=Bea,Avatar3,Hazel,1\n").whiteAvatar, "Avatar3");
}

TEST(GameSetup, OnlyTheCurrentKindIsWritten)
{
    CGameSetup setup;
    setup.timeControlType = 3;
    setup.whiteTimeControls[3] = {3, 10, 5};
    setup.blackTimeControls[3] = {3, 2, 1};
    // Kind 2 is not current, so this 99 must stay out of the file.
    setup.whiteTimeControls[2] = {2, 99, 0};
    const std::string text = Saved(setup, "[SP]\nTCMinsPerGame=7,0,8,0\n");
    // White's two values come first, then Black's.
    EXPECT_NE(text.find("TCFischer=10,5,2,1"), std::string::npos);
    EXPECT_NE(text.find("TCMinsPerGame=7,0,8,0"), std::string::npos) << "the other kinds keep what the file had";
    CGameSetup back = Loaded(text);
    EXPECT_EQ(back.timeControlType, 3);
    // 7 comes from the earlier file text, not the 99 set in memory.
    EXPECT_EQ(back.whiteTimeControls[2].value1, 7);
    EXPECT_EQ(back.blackTimeControls[2].value1, 8);
    EXPECT_EQ(back.blackTimeControls[3].value2, 1);
    // 9 lies outside kinds 0 to 5 and gets the fallback name.
    EXPECT_STREQ(CGameSetup::GetTimeControlName(9), "TCNone");
}

// The view settings: lazy reads with their defaults, writes that reach
// User.ini on disk at once, cycling through the catalogues, and the paths.

#include "views/TacticalViewSettings.h"

#include "app/IniFile.h"
#include "ui/testing/PaneHarness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The first entry of each list is the default the tests expect: Study for 3d, Flat1 for 2d,
// Library for perspective. Reordering a list changes expected values in several tests.
const char *const kCatalogues =
    "[Tactical_backs]\n3d_backs=Study,Dusk\n2d_backs=Flat1,Flat2,Flat3\npers_backs=Library,Hall\n"
    "[ChessSet]\ndir_3d=ChessSets\\3d\ndir_2d=ChessSets\\2d\ndir_pers=ChessSets\\pers\n"
    "board_3d=Wood3\nboard_2d=Wood,Wood_small\nboard_pers=Perspective\n"
    "pieces_3d=Classic3\npieces_2d=Classic,Classic_small\npieces_pers=Staunton,Modern\n"
    "[Empty]\n";

// The [3dSettings] section always leads, so the text passed in must open with its own section
// header; a bare key would land in [3dSettings].
PaneHarness::Options WithUserIni(const std::string &user)
{
    PaneHarness::Options o;
    o.appIni = kCatalogues;
    o.userIni = "[3dSettings]\nmultisample=1\n" + user;
    return o;
}

// User.ini as it is on disk now, read afresh.
std::string UserValue(PaneHarness &h, const char *section, const char *key)
{
    std::ifstream in(h.ResFolder() + "/User.ini");
    std::stringstream text;
    // If the file cannot be opened, nothing is inserted and the text stays empty, so the lookup
    // below has no key to find.
    text << in.rdbuf();
    CIniFile ini;
    ini.LoadText(nullptr, text.str(), "User.ini", "res", 1);
    // The fallback text keeps an absent key apart from one stored with an empty value.
    return ini.GetString(section, key, "<missing>");
}

} // namespace

TEST(TacticalViewSettings, FreshUserIniGivesPerspectiveWithTheFirstCatalogueEntries)
{
    PaneHarness h(WithUserIni(""));
    CTacticalViewSettings s(h.Display());
    s.SetSection("SinglePlayerGameView");
    EXPECT_EQ(s.GetViewMode(), CTacticalViewSettings::kPerspective);
    // This check has to come before SetViewMode below, which does write the key.
    EXPECT_EQ(UserValue(h, "SinglePlayerGameView", "ViewMode"), "<missing>") << "reading alone writes nothing";
    EXPECT_STREQ(s.GetBackdrop(), "Library");
    EXPECT_STREQ(s.GetPieces(), "Staunton");
    EXPECT_STREQ(s.GetBoardName(), "Perspective");

    EXPECT_EQ(s.GetWhiteOnTop(), 0);
    EXPECT_EQ(UserValue(h, "SinglePlayerGameView", "WhiteOnTop"), "0") << "the flag is written on its first read";

    // A view that sets itself up with "read the mode" writes the mode it found.
    s.SetViewMode(CTacticalViewSettings::kNotRead);
    EXPECT_EQ(UserValue(h, "SinglePlayerGameView", "ViewMode"), "pers");
}

// Matching is case-sensitive: "3D" is not "3d". Unknown or empty text reads as 2d and is written
// back as "2d", whereas a key that is absent altogether gives perspective and writes nothing.
TEST(TacticalViewSettings, ViewModeTextsAreReadExactly)
{
    struct Case {
        const char *stored;
        int mode;
        const char *afterwards;
    } cases[] = {
        {"3d", 0, "3d"}, {"2d", 1, "2d"}, {"pers", 2, "pers"}, {"3D", 1, "2d"}, {"", 1, "2d"}, {"flat", 1, "2d"},
    };
    for (const Case &c : cases) {
        // A new harness for each case keeps the text written back by one case out of the next.
        PaneHarness h(WithUserIni(std::string("[V]\nViewMode=") + c.stored + "\n"));
        CTacticalViewSettings s(h.Display());
        s.SetSection("V");
        EXPECT_EQ(s.GetViewMode(), c.mode) << c.stored;
        EXPECT_EQ(UserValue(h, "V", "ViewMode"), c.afterwards) << c.stored;
    }
}

TEST(TacticalViewSettings, SetChoiceRoundTripsThroughUserIniInBackdropPiecesBoardOrder)
{
    PaneHarness h(WithUserIni(""));
    {
        CTacticalViewSettings s(h.Display());
        s.SetSection("V");
        // The mode is set first because the choice is stored under a key named after the current
        // mode, here "2d".
        s.SetViewMode(CTacticalViewSettings::k2d);
        // The setters run in the reverse of the stored order, which shows that a name's place in
        // the value depends on its kind and not on when it was set.
        s.SetBoard("Wood_small");
        s.SetPieces("Classic_small");
        s.SetBackdrop("Flat3");
        // A nonzero flag is stored as 1, so 7 reads back as "1".
        s.SetWhiteOnTopFlag(7);
        EXPECT_EQ(UserValue(h, "V", "2d"), "Flat3,Classic_small,Wood_small");
        EXPECT_EQ(UserValue(h, "V", "ViewMode"), "2d");
        EXPECT_EQ(UserValue(h, "V", "WhiteOnTop"), "1");
    }
    // A later view under the same section, after the program started again.
    CIniFile *user = h.Display()->GetUserIni();
    ASSERT_NE(user, nullptr);
    // Loading the file again makes the second object start from what reached the disk.
    user->Load(nullptr, (h.ResFolder() + "/User.ini").c_str(), nullptr, 1);
    CTacticalViewSettings again(h.Display());
    again.SetSection("V");
    EXPECT_EQ(again.GetViewMode(), CTacticalViewSettings::k2d);
    EXPECT_STREQ(again.GetBackdrop(), "Flat3");
    EXPECT_STREQ(again.GetPieces(), "Classic_small");
    EXPECT_STREQ(again.GetBoardName(), "Wood_small");
    EXPECT_EQ(again.GetWhiteOnTop(), 1);

    // Another mode has its own choice; coming back reads the first one again.
    again.SetViewMode(CTacticalViewSettings::k3d);
    // No 3d choice has been stored under this section, so the first entry of 3d_backs is used.
    EXPECT_STREQ(again.GetBackdrop(), "Study");
    again.SetViewMode(CTacticalViewSettings::k2d);
    EXPECT_STREQ(again.GetBackdrop(), "Flat3");
}

TEST(TacticalViewSettings, CyclingWrapsAndStepsInFromUnknownNames)
{
    // "Gone" is missing from 2d_backs, while Classic and Wood are the first entries of their own
    // lists.
    PaneHarness h(WithUserIni("[V]\nViewMode=2d\n2d=Gone,Classic,Wood\n"));
    CTacticalViewSettings s(h.Display());
    s.SetSection("V");

    s.CycleBackdrop(1);
    EXPECT_STREQ(s.GetBackdrop(), "Flat1") << "an unknown name steps to the first entry forward";
    s.SetBackdrop("Gone");
    s.CycleBackdrop(0);
    EXPECT_STREQ(s.GetBackdrop(), "Flat3") << "and to the last backward";
    s.CycleBackdrop(1);
    EXPECT_STREQ(s.GetBackdrop(), "Flat1") << "forward from the last wraps to the first";
    s.CycleBackdrop(0);
    EXPECT_STREQ(s.GetBackdrop(), "Flat3") << "backward from the first wraps to the last";

    // Forward from Wood gives Wood_small, and backward from Classic wraps to Classic_small.
    s.CycleBoard(1);
    s.CyclePieces(0);
    EXPECT_EQ(UserValue(h, "V", "2d"), "Flat3,Classic_small,Wood_small");
}

TEST(TacticalViewSettings, CyclingAnEmptyCatalogueStoresAnEmptyName)
{
    PaneHarness::Options o;
    o.userIni = "[3dSettings]\nmultisample=1\n[V]\nViewMode=3d\n3d=Study,Classic3,Wood3\n";
    PaneHarness h(o);
    CTacticalViewSettings s(h.Display());
    s.SetSection("V");
    s.CycleBoard(1);
    // The trailing comma keeps the third field in place, so backdrop and pieces still read from
    // their own positions.
    EXPECT_EQ(UserValue(h, "V", "3d"), "Study,Classic3,");
}

TEST(TacticalViewSettings, PathsFollowModeSetAndFlip)
{
    PaneHarness h(WithUserIni("[V]\nViewMode=pers\nWhiteOnTop=1\n"));
    CTacticalViewSettings s(h.Display());
    s.SetSection("V");
    // The "_r" suffix needs both perspective mode and WhiteOnTop=1; the 2d check below runs with
    // the same flag and gets no suffix.
    EXPECT_STREQ(s.GetBackdropPath(), "Tactical\\Backgrounds\\Library_r.txt") << "turned perspective board";
    // Set paths start with the resource folder, while the backdrop path is relative.
    EXPECT_EQ(std::string(s.GetBoardIniPath()), h.ResFolder() + "\\ChessSets\\pers\\Perspective\\board.ini");
    EXPECT_EQ(std::string(s.GetPiecesIniPath()), h.ResFolder() + "\\ChessSets\\pers\\Staunton\\pieces.ini");

    s.SetViewMode(CTacticalViewSettings::k2d);
    EXPECT_STREQ(s.GetBackdropPath(), "Tactical\\Backgrounds\\Flat1.txt") << "the flip changes only perspective";
    EXPECT_STREQ(s.GetSetDir(), "ChessSets\\2d");
}

TEST(TacticalViewSettings, CopyKeepsTheChoiceButNotThePathBuffer)
{
    PaneHarness h(WithUserIni(""));
    CTacticalViewSettings a(h.Display());
    a.SetSection("V");
    a.SetViewMode(CTacticalViewSettings::k2d);
    a.SetBackdrop("Flat2");
    const char *path = a.GetBackdropPath();
    CTacticalViewSettings b = a;
    EXPECT_STREQ(b.GetSection(), "V");
    EXPECT_EQ(b.GetViewMode(), CTacticalViewSettings::k2d);
    EXPECT_STREQ(b.GetBackdrop(), "Flat2");
    // This compares addresses, not text: the copy must build its path in its own buffer, or a call
    // on one object would overwrite the string handed out by the other.
    EXPECT_NE(b.GetBackdropPath(), path);

    CTacticalViewSettings c(h.Display());
    // A null section name falls back to "Tactical".
    c.SetSection(nullptr);
    EXPECT_STREQ(c.GetSection(), "Tactical");
}

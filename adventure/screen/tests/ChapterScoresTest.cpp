// The chapter high scores: the score lines as written and read, sorting,
// and the dialog that lists, sorts, resets and shows the lands won.

#include "adventure/screen/ChapterScores.h"
#include "adventure/screen/ChapterCompletion.h"
#include "adventure/screen/ScoresDlg.h"
#include "adventure/screen/tests/ScreenFixture.h"
#include "app/IniFile.h"
#include "app/Stream.h"
#include "display/TextDX8.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TableControl.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Reduces a list to its names, so that one comparison checks both the order and the number of
// entries.
std::vector<std::string> Names(const std::vector<ChapterScore> &entries)
{
    std::vector<std::string> names;
    for (const ChapterScore &e : entries)
        names.push_back(e.name);
    return names;
}

// The score of a completed chapter names its parts: the start and each
// statistic the chapter scores, with its par and what it added.
TEST(ChapterScoresTest, TheScoreTextNamesItsParts)
{
    // Distance has a par but adds 0 on either side of it, and the expected texts leave it out.
    // Lost challenges have no UnderPar, as a count cannot fall below a par of 0.
    const std::string script = "[Scenario]\nName=T\nStart=Home\nBaseScore=100\n"
                               "LocationsScoring=Par=12,OverPar=-1,UnderPar=2\n"
                               "DistanceScoring=Par=1600,OverPar=0,UnderPar=0\n"
                               "ChallengesScoring=Par=8,OverPar=3,UnderPar=3\n"
                               "LostScoring=Par=0,OverPar=-5\n"
                               "[Location]\nNickname=Home\n"
                               "[GameChallenge]\nNickname=Boss\nLocation=Home\nFinalBoss=Yes\n";
    // The first case is 2 places over par at -1 each, 2 challenges over at +3 each and 1 lost at
    // -5: 100 - 2 + 6 - 5 = 99. The second is 48 places over, 6 challenges under par, which also
    // earn +3 each, and 12 lost: 100 - 48 + 18 - 60 = 10 before easing.
    struct Case {
        int visited, entered, lost;
        const char *text;
    } const cases[] = {
        {14, 10, 1,
         "Chapter score: 99\r\nstart: 100\r\nplaces visited: 14 (par 12): -2\r\n"
         "challenges taken up: 10 (par 8): +6\r\nchallenges lost: 1 (par 0): -5"},
        // A poor raw score is eased up, and says from what.
        {60, 2, 12,
         "Chapter score: 20 (eased from 10)\r\nstart: 100\r\nplaces visited: 60 (par 12): -48\r\n"
         "challenges taken up: 2 (par 8): +18\r\nchallenges lost: 12 (par 0): -60"},
    };
    for (const Case &c : cases) {
        // A new scenario for every case keeps one case's counters out of the next.
        ScenarioClass scenario;
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        // Parse returns 0 on success; the parser's own message is shown when it does not.
        ASSERT_EQ(parser.Parse(&scenario, &stream, "t.txt"), 0) << parser.GetErrorText();
        // Nothing is played here: the completion flag and the counters are set by hand, so the
        // text depends on these numbers and the script alone.
        scenario.completed = 1;
        scenario.GetPlayerState().locationsVisited = c.visited;
        scenario.GetPlayerState().challengesEntered = c.entered;
        scenario.GetPlayerState().challengesLost = c.lost;
        EXPECT_EQ(ChapterScoreText(scenario), c.text);
    }
}

TEST(ChapterScoresTest, NamesThatCouldBreakALineComeBackWhole)
{
    // The names hold the characters that matter to the line format: the comma between fields, the
    // quote around the name, and the percent sign that begins an escape such as %2C.
    for (const char *name : {"Ada", "Bo, the Bold", "\"Quoted\"", "semi;colon", "100% sure", "a,b,c,d,e", ""}) {
        ChapterScore written{name, "03/14/26", 2, 412};
        const std::string line = chapter_scores::FormatLine(written);
        // Four fields need exactly three commas, and the name's enclosing pair makes two quotes.
        // The name "a,b,c,d,e" would add four commas of its own if they were written as they are.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 3) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 2) << line;
        ChapterScore read;
        ASSERT_TRUE(chapter_scores::ParseLine(line, &read)) << line;
        EXPECT_EQ(read.name, name);
        EXPECT_EQ(read.date, "03/14/26");
        EXPECT_EQ(read.chapter, 2);
        EXPECT_EQ(read.score, 412);
    }
}

// Unlike the lines FormatLine writes, these may hold a bare comma in the name or no quotes at all.
// Taking score, chapter and date from the right end leaves "Bo, the Bold" whole although its line
// has four commas. A line that ends after the date is still accepted, with chapter and score 0.
TEST(ChapterScoresTest, LinesWrittenByHandAreReadFromTheRight)
{
    struct Case {
        const char *line;
        const char *name, *date;
        int chapter, score;
    } const cases[] = {
        {"\"Ada\",12/31/99,1,300", "Ada", "12/31/99", 1, 300},
        {"\"Bo, the Bold\",01/01/03,2,17", "Bo, the Bold", "01/01/03", 2, 17},
        {"Plain,01/02/03,3,-4", "Plain", "01/02/03", 3, -4},
        {"\"Short\",01/02/03", "Short", "01/02/03", 0, 0},
    };
    for (const Case &c : cases) {
        ChapterScore read;
        ASSERT_TRUE(chapter_scores::ParseLine(c.line, &read)) << c.line;
        EXPECT_EQ(read.name, c.name) << c.line;
        EXPECT_EQ(read.date, c.date) << c.line;
        EXPECT_EQ(read.chapter, c.chapter) << c.line;
        EXPECT_EQ(read.score, c.score) << c.line;
    }
    ChapterScore read;
    // A line of nothing but blanks is refused, not read as an entry without a name.
    EXPECT_FALSE(chapter_scores::ParseLine("  ", &read));
}

TEST(ChapterScoresTest, TheDateIsMonthDayAndTwoDigitYear)
{
    std::tm when{};
    // A std::tm counts years from 1900 and months from 0, so tm_mon 2 is March.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    EXPECT_EQ(chapter_scores::FormatDate(when), "03/05/26");
    // Only the last two digits of the year are written, so 2100 gives 00.
    when.tm_year = 2100 - 1900;
    EXPECT_EQ(chapter_scores::FormatDate(when), "03/05/00");
}

TEST(ChapterScoresTest, ReadingStopsAtTheFirstMissingLineAndAppendingCountsOn)
{
    CIniFile ini;
    // Lines promises three entries but Line2 is absent, so reading ends after A and never gets to
    // C.
    ini.LoadText(nullptr, "[Scores]\nLines=3\nLine1=\"A\",01/01/01,1,10\nLine3=\"C\",01/01/01,1,30\n", "s.ini", "", 1);
    EXPECT_EQ(Names(chapter_scores::Read(&ini)), std::vector<std::string>{"A"});

    // Appending to an INI without a [Scores] section starts the count from nothing; two calls
    // leave Lines at 2, with the entries in the order they were added.
    CIniFile fresh;
    fresh.LoadText(nullptr, "", "s.ini", "", 1);
    chapter_scores::Append(&fresh, {"Ann, Queen", "05/06/26", 1, 99});
    chapter_scores::Append(&fresh, {"Bob", "05/07/26", 2, 50});
    EXPECT_EQ(fresh.GetInt("Scores", "Lines", 0), 2);
    EXPECT_EQ(Names(chapter_scores::Read(&fresh)), (std::vector<std::string>{"Ann, Queen", "Bob"}));
}

// Every sort works on the result of the one before, so the expected order of equal entries depends
// on the sequence of calls. Moving or removing one call can change the later expectations.
TEST(ChapterScoresTest, SortsByEachColumnEitherWay)
{
    std::vector<ChapterScore> entries = {
        {"bea", "12/31/99", 2, 40}, {"Al", "01/01/03", 1, 70}, {"Cy", "06/15/03", 3, 10}, {"Di", "01/02/03", 1, 70}};
    // Capitals come before small letters in byte order, which puts "bea" behind "Di".
    chapter_scores::Sort(entries, 0, true);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"Al", "Cy", "Di", "bea"})); // byte order
    chapter_scores::Sort(entries, 1, true);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"Al", "Di", "Cy", "bea"})); // 03 before 99
    chapter_scores::Sort(entries, 1, false);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"bea", "Cy", "Di", "Al"}));
    // Di and Al both have 70, and Di stood before Al after the previous sort. A descending sort
    // made by reversing an ascending one would swap them.
    chapter_scores::Sort(entries, 3, false);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"Di", "Al", "bea", "Cy"})); // ties keep their order
    // Di and Al tie again, now on chapter 1, followed by bea with 2 and Cy with 3, so the order
    // does not change.
    chapter_scores::Sort(entries, 2, true);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"Di", "Al", "bea", "Cy"}));
}

// Runs the dialog on a harness display with files written by each test. A test must write its
// score file, pictures and user settings before Open, because Open already loads the scores and
// places the avatars.
class ScoresDlgTest : public ::testing::Test {
protected:
    ScoresDlgTest() : h_(screentest::Options()) {}
    ~ScoresDlgTest() override
    {
        // The dialog goes before its parent, and both go before h_, whose display they were made
        // with; members are destroyed only after this body.
        delete dialog_;
        delete parent_;
    }
    // Follows the steps of Make but keeps the CScoresDlg type and sets neither the layer nor the
    // active window. With a null INI, Create skips the backdrop.
    CScoresDlg *Open()
    {
        dialog_ = new CScoresDlg(h_.Display(), parent_);
        EXPECT_EQ(dialog_->Create("ScoresDlg", 5090, nullptr), 1);
        dialog_->LinkScrollControls(CScoresDlg::kTableId, CScoresDlg::kScrollUpId, CScoresDlg::kScrollDownId,
                                    CScoresDlg::kSliderId, 0);
        h_.Display()->AddPane(dialog_);
        dialog_->ShowAvatars();
        return dialog_;
    }
    // A click on a column's title, as the table reports it.
    void ClickHeading(int column)
    {
        dialog_->ReceiveEvent(
            {UM_COMMAND, CScoresDlg::kTableId, MakeListCommand(CTableControl::kHeaderKey, column, 2)});
    }
    std::string Cell(int row, int column)
    {
        CListRow *r = dialog_->Table()->Body()->GetRow(row, 0);
        CListCell *cell = r ? r->GetCell(column, 0) : nullptr;
        return cell && cell->Text() ? cell->Text()->Text() : "<none>";
    }
    CIniFile *ScoresIni() { return h_.Display()->LoadIni("ChapterScores.ini", h_.ResFolder().c_str(), 1); }

    // h_ must stay declared before parent_, whose initializer already uses its display.
    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CScoresDlg *dialog_ = nullptr;
};

TEST_F(ScoresDlgTest, WithoutAScoreFileTheTableIsEmpty)
{
    Open();
    EXPECT_EQ(dialog_->Table()->Body()->RowCount(), 0);
    auto *slider = dialog_->GetControlAs<CSlider>(CScoresDlg::kSliderId);
    EXPECT_LE(slider->Max(), slider->Min()); // nothing to scroll
    // The user INI has no completed land here, so no picture is made.
    EXPECT_EQ(dialog_->AvatarCount(), 0);
}

TEST_F(ScoresDlgTest, HeadingsSortFirstUpThenDownEachColumnOnItsOwn)
{
    // The %2C in the third line is an escaped comma, which both the entry and the cell must show
    // as "Bo, Jr".
    h_.WriteFile("ChapterScores.ini", "[Scores]\nLines=3\nLine1=\"Cy\",01/01/03,1,20\n"
                                      "Line2=\"Al\",12/31/99,2,50\nLine3=\"Bo%2C Jr\",06/01/03,1,30\n");
    Open();
    // Shown sorted by name.
    EXPECT_EQ(Names(dialog_->Entries()), (std::vector<std::string>{"Al", "Bo, Jr", "Cy"}));
    // After the opening sort by name Bo is in row 1; its date and score must have moved along with
    // the name.
    EXPECT_EQ(Cell(1, 0), "Bo, Jr");
    EXPECT_EQ(Cell(1, 1), "06/01/03");
    EXPECT_EQ(Cell(1, 3), "30");
    // By score the order is Cy 20, Bo 30, Al 50; the second click on the same title turns it
    // round.
    ClickHeading(3);
    EXPECT_EQ(Names(dialog_->Entries()), (std::vector<std::string>{"Cy", "Bo, Jr", "Al"}));
    ClickHeading(3);
    EXPECT_EQ(Names(dialog_->Entries()), (std::vector<std::string>{"Al", "Bo, Jr", "Cy"}));
    // The two clicks on the score title do not affect the date column, whose first click sorts
    // ascending.
    ClickHeading(1);
    EXPECT_EQ(Names(dialog_->Entries()), (std::vector<std::string>{"Cy", "Bo, Jr", "Al"}));
    // The opening sort by name did not count as a click, so this one is still ascending.
    ClickHeading(0);
    EXPECT_EQ(Names(dialog_->Entries()), (std::vector<std::string>{"Al", "Bo, Jr", "Cy"}));
    EXPECT_EQ(Cell(0, 0), "Al");
}

TEST_F(ScoresDlgTest, ResetAsksThenEmptiesTheTableAndKeepsTheOldLines)
{
    h_.WriteFile("ChapterScores.ini", "[Scores]\nLines=1\nLine1=\"Al\",12/31/99,2,50\n");
    Open();
    // The event needs an lParam other than 0 to be taken as a command. The click only puts up the
    // question, so the entry is still there.
    dialog_->ReceiveEvent({UM_COMMAND, CScoresDlg::kResetId, 1});
    EXPECT_NE(h_.Root()->MessageBoxPane(), nullptr);
    EXPECT_EQ(dialog_->Entries().size(), 1u);
    dialog_->ReceiveEvent({CScoresDlg::kResetQuestion, kMessageBoxId, IDNO});
    EXPECT_EQ(dialog_->Entries().size(), 1u);
    dialog_->ReceiveEvent({CScoresDlg::kResetQuestion, kMessageBoxId, IDYES});
    EXPECT_TRUE(dialog_->Entries().empty());
    EXPECT_EQ(dialog_->Table()->Body()->RowCount(), 0);
    // The default of -1 tells a Lines value of 0 from a missing one.
    EXPECT_EQ(ScoresIni()->GetInt("Scores", "Lines", -1), 0);
    EXPECT_STREQ(ScoresIni()->GetString("Scores", "Line1", ""), "\"Al\",12/31/99,2,50");
}

TEST_F(ScoresDlgTest, OneBannerForEachLandCompleted)
{
    h_.WriteSheet("Interface\\Win\\Avatars.txt", "Avatars.png",
                  {{"L1", 140, 167, 0xFF00FF00}, {"L2", 140, 167, 0xFFFF0000}, {"L5", 140, 167, 0xFF0000FF}});
    // Images names a section for all eight lands, but only the two that are to appear have one
    // with a picture and a position.
    h_.WriteFile("Interface\\Win\\avatarIni.txt", "[Avatars]\nImages=A1,A2,A3,A4,A5,A6,A7,A8\n"
                                                  "[A2]\nimage=Avatars.txt,L2\nx=500\ny=60\n"
                                                  "[A5]\nimage=Avatars.txt,L5\nx=650\ny=240\n");
    CIniFile *user = h_.Display()->GetUserIni();
    user->SetValue("LandCompleted", "2", "1");
    user->SetValue("LandCompleted", "5", "1");
    // A land that is listed with 0 counts as not completed, the same as one that is not listed.
    user->SetValue("LandCompleted", "3", "0");
    Open();
    EXPECT_EQ(dialog_->AvatarCount(), 2);
    auto *second = dialog_->GetControlAs<CPicturePane>(CScoresDlg::kFirstAvatarId + 2);
    auto *fifth = dialog_->GetControlAs<CPicturePane>(CScoresDlg::kFirstAvatarId + 5);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(fifth, nullptr);
    // The dialog's own position is added to the x and y of the section, so the test compares
    // against it and not against fixed screen coordinates.
    EXPECT_EQ(second->X(), dialog_->X() + 500);
    EXPECT_EQ(fifth->Y(), dialog_->Y() + 240);
    EXPECT_EQ(second->Width(), CScoresDlg::kAvatarWidth);
    EXPECT_EQ(second->Height(), CScoresDlg::kAvatarHeight);
    EXPECT_EQ(dialog_->GetControl(CScoresDlg::kFirstAvatarId + 3), nullptr);
}

} // namespace

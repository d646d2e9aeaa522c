/*
 * Tests ScriptExplorer on small scripts written inside each test. Most pass a script through the
 * Explore helper and check the report: endings, scores, errors and unreached places. The last two
 * use the explorer directly, for its line hook and for playing a single path. Expected line
 * numbers count from 1 at the script's first line, so adding a line to a script shifts them.
 */
#include "tools/tutorial/ScriptExplorer.h"

#include <gtest/gtest.h>

namespace {

ExploreReport Explore(const std::string &text)
{
    return ScriptExplorer(std::make_shared<TutorialScript>(text)).Explore();
}

TEST(ScriptExplorerTest, FollowsEveryAnswerAndCollectsTheScores)
{
    ExploreReport report = Explore(R"(SETUPBOARD,"4k3/8/8/8/8/8/4P3/4K3"
TEXT,"Which piece is on e2?"
INPUT,BUTTON,"Pawn","1"
INPUT,BUTTON,"King","2"
WAIT
LABEL,"1"
ADD,"score","1"
LABEL,"2"
TEXT,"Push it two squares."
INPUT,MOVE,e2e4,"3"
INPUT,MOVE,ANYMOVE,"2"
WAIT
LABEL,"3"
TEXT,"Now click it."
BOARDCLICK,e4,"4"
BOARDCLICK,ANYCLICK,"3"
WAIT
LABEL,"4"
MOVEPIECE,e8,d8
PAUSE,1000
)");
    // Button 1 adds a point and falls through to label "2", while button 2 jumps there directly,
    // hence final scores of 1 and 0. A wrong move or click leads back to a label before the same
    // question.
    EXPECT_TRUE(report.errors.empty());
    EXPECT_TRUE(report.neverEnds.empty());
    EXPECT_TRUE(report.labelsNeverReached.empty());
    EXPECT_TRUE(report.linesNeverRun.empty());
    EXPECT_FALSE(report.limitReached);
    EXPECT_EQ(report.endScores, (std::set<int32_t>{0, 1}));
    // The positions while the lesson waits: the start, and after e2e4 (the
    // wrong move played on the board first).
    EXPECT_EQ(report.waitPositions[5], (std::set<std::string>{"4k3/8/8/8/8/8/4P3/4K3 w - -"}));
    // Tested with count because a wrong move tried first may leave other positions at this wait.
    EXPECT_TRUE(report.waitPositions[17].count("4k3/8/8/8/4P3/8/8/4K3 w - -"));
}

TEST(ScriptExplorerTest, ReportsErrorsWithThePathToThem)
{
    ExploreReport report = Explore(R"(TEXT,"Pick"
INPUT,BUTTON,"A","1"
INPUT,BUTTON,"B","2"
WAIT
LABEL,"1"
TEXT,"fine"
JUMP,"end"
LABEL,"2"
SETPIECE,KING,WHITE_COLOR,e9
LABEL,"end"
)");
    // An ASSERT, since the checks below index the first element.
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].fileLine, 9);
    EXPECT_EQ(report.errors[0].path, "start button:2");
    EXPECT_EQ(report.errors[0].text, "Error at line number : 9 / SETPIECE,KING,WHITE_COLOR,e9");
    // Only button 1 reaches the end; the path that stops at the off-board square e9 is not an
    // ending.
    EXPECT_EQ(report.endings, 1);
}

TEST(ScriptExplorerTest, FindsPlacesThatCannotReachTheEnd)
{
    // Button 0 leaves the lesson waiting for nothing; "again" loops forever
    // between two questions that never lead out.
    ExploreReport report = Explore(R"(TEXT,"Start"
INPUT,BUTTON,"Stop","0"
INPUT,BUTTON,"Loop","1"
INPUT,BUTTON,"End","2"
WAIT
LABEL,"1"
TEXT,"Round"
INPUT,BUTTON,"Again","1"
WAIT
LABEL,"2"
)");
    ASSERT_EQ(report.neverEnds.size(), 2u);
    EXPECT_EQ(report.neverEnds[0].text, "the lesson waits here with nothing left to wait for");
    EXPECT_EQ(report.neverEnds[0].fileLine, 5);
    EXPECT_EQ(report.neverEnds[1].text, "from here the lesson can never reach its end");
    EXPECT_EQ(report.neverEnds[1].fileLine, 9);
    EXPECT_EQ(report.neverEnds[1].path, "start button:1");
    EXPECT_EQ(report.endings, 1);
}

TEST(ScriptExplorerTest, ReportsLabelsAndLinesNeverReached)
{
    ExploreReport report = Explore("JUMP,\"b\"\nLABEL,\"a\"\nTEXT,\"skipped\"\nLABEL,\"b\"\n");
    ASSERT_EQ(report.labelsNeverReached.size(), 1u);
    EXPECT_EQ(report.labelsNeverReached[0], (std::pair<int, std::string>{2, "a"}));
    EXPECT_EQ(report.linesNeverRun, std::vector<int>{3});
}

TEST(ScriptExplorerTest, TriesWhatARandCanDraw)
{
    ExploreReport report = Explore(R"(RAND,"r","3"
EQ,"r","2","two"
TEXT,"not two"
JUMP,"end"
LABEL,"two"
ADD,"score","5"
LABEL,"end"
)");
    // A draw of 2 jumps to "two" and adds 5; other draws leave through the JUMP with 0. Both
    // branches run, so no line is left over.
    EXPECT_EQ(report.endScores, (std::set<int32_t>{0, 5}));
    EXPECT_TRUE(report.linesNeverRun.empty());
}

TEST(ScriptExplorerTest, CallsTheLineHookWithThePositionBeforeTheLine)
{
    auto script = std::make_shared<TutorialScript>("SETUPBOARD,INIT_BOARD\n; look\nREMOVEPIECE,e2\nTEXT,\"x\"\n");
    ScriptExplorer explorer(script);
    std::vector<std::string> seen;
    explorer.SetLineHook([&](int index, const HeadlessTutorialHost &host, const std::string &path) {
        // The first 43 characters are the piece placement of these positions; the cut drops the
        // side to move and what follows it.
        seen.push_back(std::to_string(index) + " " + host.Fen().substr(0, 43) + " " + path);
    });
    explorer.Explore();
    // Four lines give three calls: the comment line is neither passed to the hook nor counted.
    // Index 1 is therefore REMOVEPIECE, seen with the e2 pawn still there, and index 2 is TEXT,
    // seen after it has gone.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], "1 rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR start");
    EXPECT_EQ(seen[2], "2 rnbqkbnr/pppppppp/8/8/8/8/PPPP1PPP/RNBQKBNR start");
}

TEST(ScriptExplorerTest, PlaysOnePathAndPrintsWhatThePanelShows)
{
    auto script = std::make_shared<TutorialScript>(R"(TEXT,"Ready?"
INPUT,BUTTON,"Yes","1"
WAIT
LABEL,"1"
SETUPBOARD,"4k3/8/8/8/8/8/8/R3K3"
MOVEPIECE,a1,a8
TEXT,"Mate!"
INPUT,QBUTTON,"q","Again please","1"
WAIT
)");
    // One button press is enough: the slide finishes without an action of its own, and the
    // transcript stops at the next wait because no actions are left.
    std::vector<std::string> transcript = ScriptExplorer(script).Play({{TutorialAction::kButton, 1, 0}});
    EXPECT_EQ(transcript,
              (std::vector<std::string>{"text: Ready?", "buttons: [Yes=1]", "position: 8/8/8/8/8/8/8/8 b - -",
                                        "waits for: button:1", "> button:1", "slide: a1-a8", "text: Mate!",
                                        "question 1: Again please", "position: R3k3/8/8/8/8/8/8/4K3 w - -",
                                        "waits for: button:1"}));
    TutorialAction action;
    EXPECT_TRUE(TutorialAction::Parse("move:e2e4", &action));
    EXPECT_EQ(action.Describe(), "move:e2e4");
    // Rank 9 is off the board and "jump" is not a known action, so both are refused.
    EXPECT_FALSE(TutorialAction::Parse("move:e2e9", &action));
    EXPECT_FALSE(TutorialAction::Parse("jump:1", &action));
}

} // namespace

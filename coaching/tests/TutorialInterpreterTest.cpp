/*
 * Runs short tutorial scripts through the interpreter on a host with no window and checks what the
 * host recorded. A Lesson loads its text and runs it at once until it waits, pauses, slides a
 * piece, fails or ends, so the expectations right after construction describe the first stop. From
 * there a test plays the user by calling OnButton, OnUserMove, OnSquareClick or OnTimer, each of
 * which may carry the script on to its next stop. Time, random numbers and the end of a slide come
 * from fields of the host that the test sets itself. Results are read from the host's text,
 * answers, board and counters, and from the interpreter's variables and last error.
 */
#include "coaching/TutorialInterpreter.h"
#include "coaching/HeadlessTutorialHost.h"

#include "chess/ChessTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using Answer = HeadlessTutorialHost::Answer;
using ErrorKind = TutorialInterpreter::ErrorKind;

// A script started on a headless host.
struct Lesson {
    // Must stay declared before the interpreter, which is given its address: members are built in
    // this order and destroyed in reverse, so the host outlives its user.
    HeadlessTutorialHost host;
    TutorialInterpreter tutor{&host};

    // An empty section runs the script from its top. The script has already reached its first stop
    // when the constructor returns.
    explicit Lesson(std::string_view text, const std::string &section = {})
    {
        tutor.SetScript(std::make_shared<TutorialScript>(text));
        tutor.StartScript(section);
    }
    // Splits the parsed index into row and column. Rows count down from rank 8, so e1 is index 60,
    // row 7 and column 4. Pass only real square names, as the result is not checked here.
    int Piece(const char *square) const
    {
        int sq = TutorialScript::ParseSquare(square);
        return host.position.GetPiece(chess::MakeSquare(sq / 8, sq % 8));
    }
    int Colour(const char *square) const
    {
        int sq = TutorialScript::ParseSquare(square);
        return host.position.GetColor(chess::MakeSquare(sq / 8, sq % 8));
    }
    static int Sq(const char *square) { return TutorialScript::ParseSquare(square); }
};

// Keeps just the caption and value of each answer, so a whole list can be compared, order
// included, with a plain vector of pairs.
std::vector<std::pair<std::string, int>> Shown(const std::vector<Answer> &answers)
{
    std::vector<std::pair<std::string, int>> out;
    for (const Answer &a : answers)
        out.emplace_back(a.caption, a.value);
    return out;
}

// A button's value doubles as the name of the label to continue at: 10 leads to LABEL "10". The
// bishop branch has no JUMP because it falls through to "end" by itself, while the knight branch
// has to jump over it. Value 0 has no label.
constexpr const char *kQuestion = R"(TEXT,"Which piece moves in an L?"
INPUT,BUTTON,"Knight","10"
INPUT,BUTTON,"Bishop","20"
INPUT,BUTTON,"Nothing","0"
WAIT
LABEL,"10"
TEXT,"Right!"
ADD,"score","1"
JUMP,"end"
LABEL,"20"
TEXT,"No, the bishop moves along diagonals."
LABEL,"end"
WAIT
)";

TEST(TutorialInterpreterTest, AQuestionShowsItsButtonsAndAPressContinuesAtTheValuesLabel)
{
    Lesson run(kQuestion);
    EXPECT_EQ(run.host.text, "Which piece moves in an L?");
    EXPECT_EQ(Shown(run.host.buttons),
              (std::vector<std::pair<std::string, int>>{{"Knight", 10}, {"Bishop", 20}, {"Nothing", 0}}));
    EXPECT_EQ(run.host.ends, 0);

    // Goes to LABEL "10", sets the text, adds 1 to the unset score and jumps past the bishop's
    // text to "end".
    run.tutor.OnButton(10);
    EXPECT_EQ(run.host.text, "Right!");
    EXPECT_TRUE(run.host.AnswersOnShow().empty());
    EXPECT_TRUE(run.host.queued.empty());
    EXPECT_EQ(run.tutor.Score(), 1);
    EXPECT_EQ(run.host.ends, 1); // the WAIT with nothing declared runs on to the end
    EXPECT_EQ(run.host.errors, 0);

    Lesson wrong(kQuestion);
    wrong.tutor.OnButton(20);
    EXPECT_EQ(wrong.host.text, "No, the bishop moves along diagonals.");
    EXPECT_EQ(wrong.tutor.Score(), 0); // never set: the verdict reads 0
    // The second argument is what an unset variable reads as. Asking with -1 tells "never set"
    // apart from a score that really is 0.
    EXPECT_EQ(wrong.tutor.Variable("score", -1), -1);
}

TEST(TutorialInterpreterTest, AButtonOfValueZeroRemovesTheButtonsAndLeavesTheScriptWaiting)
{
    Lesson run(kQuestion);
    // Zero is no label to look for: the buttons go, but the question stays on show and the script
    // neither ends nor fails.
    run.tutor.OnButton(0);
    EXPECT_TRUE(run.host.AnswersOnShow().empty());
    EXPECT_EQ(run.host.text, "Which piece moves in an L?");
    EXPECT_EQ(run.host.ends, 0);
    EXPECT_EQ(run.host.errors, 0);
}

TEST(TutorialInterpreterTest, ElevenButtonsShowTen)
{
    std::string script = "TEXT,\"Pick one\"\n";
    // The eleventh button is dropped without an error, and the first ten keep their order, so B10
    // is the last one shown.
    for (int i = 1; i <= 11; ++i)
        script += "INPUT,BUTTON,\"B" + std::to_string(i) + "\",\"" + std::to_string(i) + "\"\n";
    script += "WAIT\n";
    Lesson run(script);
    EXPECT_EQ(run.host.buttons.size(), 10u);
    EXPECT_EQ(run.host.buttons.back().caption, "B10");
    EXPECT_EQ(run.host.errors, 0);
}

TEST(TutorialInterpreterTest, ButtonsThatDoNotFollowTheirQuestionFail)
{
    // A SETPIECE between the question and its buttons, and an INPUT whose
    // kind has a space: neither group of buttons is a question's.
    for (const char *script : {"TEXT,\"Which?\"\nSETPIECE,KING,WHITE_COLOR,e1\nINPUT,BUTTON,\"Yes\",\"1\"\nWAIT\n",
                               "TEXT,\"Which?\"\nINPUT, BUTTON,\"Yes\",\"1\"\nWAIT\n"}) {
        Lesson run(script);
        EXPECT_EQ(run.host.errors, 1) << script;
        EXPECT_EQ(run.tutor.LastError().kind, ErrorKind::kCommandFailed);
        EXPECT_EQ(run.tutor.LastError().keyword, "INPUT");
        // A search from the back that may start no later than position 0 can match only there, so
        // this is a "starts with" test.
        EXPECT_EQ(run.host.text.rfind("Error at line number : ", 0), 0u);
        EXPECT_TRUE(run.host.buttons.empty());
    }
    Lesson third("TEXT,\"Which?\"\nSETPIECE,KING,WHITE_COLOR,e1\nINPUT,BUTTON,\"Yes\",\"1\"\nWAIT\n");
    // The INPUT line is the third command, after TEXT and SETPIECE. The message gives that number,
    // then the failing line's text on a line of its own.
    EXPECT_EQ(third.host.text, "Error at line number : 3\r\nINPUT,BUTTON,\"Yes\",\"1\"");
}

TEST(TutorialInterpreterTest, QuestionLinesKeepTheSpacesOfTheirAnswers)
{
    // QBUTTON captions keep their spaces, while a plain BUTTON caption loses them: "Skip it"
    // arrives as "Skipit". The two kinds land in separate lists on the host, and the "a" and "b"
    // are not part of the caption.
    Lesson run(R"(TEXT,"Why castle early?"
INPUT,QBUTTON,"a","To keep the king safe","1"
INPUT,QBUTTON,"b","To win a pawn","2"
INPUT,BUTTON,"Skip it","3"
WAIT
LABEL,"2"
TEXT,"Second"
WAIT
)");
    EXPECT_EQ(Shown(run.host.questions),
              (std::vector<std::pair<std::string, int>>{{"To keep the king safe", 1}, {"To win a pawn", 2}}));
    EXPECT_EQ(Shown(run.host.buttons), (std::vector<std::pair<std::string, int>>{{"Skipit", 3}}));
    // A question line is answered through the same call as a button, by its value, and answering
    // clears both lists.
    run.tutor.OnButton(2);
    EXPECT_EQ(run.host.text, "Second");
    EXPECT_TRUE(run.host.AnswersOnShow().empty());
}

// The move e2e4 is declared twice to show that the later label replaces the earlier one. The long
// PAUSE holds "Two squares!" on show; without it the script would fall through the next labels and
// overwrite it with "Try again."
constexpr const char *kMoves = R"(SETUPBOARD,"4k3/8/8/8/8/8/4P3/4K3"
TEXT,"Push the pawn."
INPUT,MOVE,e2e4,"big"
INPUT,MOVE,e2e3,"small"
INPUT,MOVE,e2e4,"bigger"
INPUT,MOVE,ANYMOVE,"other"
WAIT
LABEL,"big"
TEXT,"never: a later declaration of e2e4 wins"
LABEL,"bigger"
TEXT,"Two squares!"
PAUSE,100000
LABEL,"small"
LABEL,"other"
TEXT,"Try again."
WAIT
)";

TEST(TutorialInterpreterTest, AnExpectedMovePlaysAndContinuesAtItsLabel)
{
    Lesson run(kMoves);
    EXPECT_TRUE(run.tutor.ExpectsMoves());
    // The expected move is played on the board before the script continues at "bigger". Taking the
    // jump also closes the move declarations, hence no more expected moves.
    run.tutor.OnUserMove(Lesson::Sq("e2"), Lesson::Sq("e4"));
    EXPECT_EQ(run.host.text, "Two squares!");
    EXPECT_EQ(run.Piece("e4"), chess::kPawn);
    EXPECT_EQ(run.Piece("e2"), chess::kEmpty);
    EXPECT_FALSE(run.tutor.ExpectsMoves());
    EXPECT_EQ(run.host.position.GetColorToMove(), chess::kWhite); // moves do not change the side

    Lesson other(kMoves);
    // No INPUT line names e1d1, but the king can make the move, so it is played and ANYMOVE's
    // label is taken.
    other.tutor.OnUserMove(Lesson::Sq("e1"), Lesson::Sq("d1"));
    EXPECT_EQ(other.host.text, "Try again.");
    EXPECT_EQ(other.Piece("d1"), chess::kKing);
}

TEST(TutorialInterpreterTest, AMoveNobodyExpectsSnapsBack)
{
    Lesson run(R"(SETUPBOARD,"4k3/8/8/8/8/8/4P3/4K3"
INPUT,MOVE,e2e4,"go"
WAIT
LABEL,"go"
TEXT,"moved"
)");
    // Starting the script may refresh the board too, so only the difference from here on counts.
    int refreshes = run.host.refreshes;
    // A possible move with no declaration and no ANYMOVE to catch it. One refresh puts the dragged
    // piece back, the position is unchanged and the same wait goes on.
    run.tutor.OnUserMove(Lesson::Sq("e2"), Lesson::Sq("e3"));
    EXPECT_EQ(run.host.refreshes, refreshes + 1);
    EXPECT_EQ(run.Piece("e2"), chess::kPawn);
    EXPECT_TRUE(run.tutor.ExpectsMoves());
    run.tutor.OnUserMove(Lesson::Sq("e2"), Lesson::Sq("e4"));
    EXPECT_EQ(run.host.text, "moved");
}

TEST(TutorialInterpreterTest, AnImpossibleDropIsRefusedBeforeTheAnyMoveLabel)
{
    // White to move by the FEN, and the lesson is Black's: the rules are
    // those of the piece moved.
    Lesson run(R"(SETUPBOARD,"4k3/4p3/8/8/8/8/4P3/4K3"
TEXT,"Push the black pawn two squares."
INPUT,MOVE,e7e5,"right"
INPUT,MOVE,ANYMOVE,"wrong"
WAIT
LABEL,"right"
TEXT,"right"
PAUSE,100000
LABEL,"wrong"
TEXT,"Not that move."
)");
    // In order: a pawn going three squares, a king going two, a pawn taking on an empty square, a
    // drop from an empty square, and a king landing on its own pawn.
    const struct {
        const char *from, *to;
    } impossible[] = {{"e7", "e4"}, {"e8", "e6"}, {"e7", "d6"}, {"d4", "d5"}, {"e8", "e7"}};
    for (const auto &drop : impossible) {
        // A refusal is counted apart from the refresh that returns the piece. Both must rise by
        // exactly one, and the question must stay, since reaching ANYMOVE would replace it with
        // "Not that move."
        const int refreshes = run.host.refreshes, refusals = run.host.refusals;
        run.tutor.OnUserMove(Lesson::Sq(drop.from), Lesson::Sq(drop.to));
        EXPECT_EQ(run.host.refusals, refusals + 1) << drop.from << drop.to;
        EXPECT_EQ(run.host.refreshes, refreshes + 1) << drop.from << drop.to;
        EXPECT_EQ(run.host.text, "Push the black pawn two squares.") << drop.from << drop.to;
        EXPECT_TRUE(run.tutor.ExpectsMoves());
    }
    EXPECT_EQ(run.Piece("e7"), chess::kPawn);

    Lesson wrong(R"(SETUPBOARD,"4k3/4p3/8/8/8/8/4P3/4K3"
INPUT,MOVE,e7e5,"right"
INPUT,MOVE,ANYMOVE,"wrong"
WAIT
LABEL,"right"
TEXT,"right"
PAUSE,100000
LABEL,"wrong"
TEXT,"Not that move."
)");
    // One step with the pawn is a possible move, just not the one asked for, so it reaches the
    // ANYMOVE label and counts as no refusal.
    wrong.tutor.OnUserMove(Lesson::Sq("e7"), Lesson::Sq("e6"));
    EXPECT_EQ(wrong.host.text, "Not that move.");
    EXPECT_EQ(wrong.host.refusals, 0);
    // The check does not depend on whose turn it is or on what the script expects. The second case
    // fails because a1 is empty.
    EXPECT_TRUE(TutorialInterpreter::IsPossibleMove(wrong.host.position, Lesson::Sq("e2"), Lesson::Sq("e4")));
    EXPECT_FALSE(TutorialInterpreter::IsPossibleMove(wrong.host.position, Lesson::Sq("a1"), Lesson::Sq("a2")));
}

TEST(TutorialInterpreterTest, OnlyThePlayersSideAnswersAWaitThatNamesOneSide)
{
    // The position says nothing of whose lesson it is (a placement sets
    // White to move); the expected moves do. A drop of the other side's
    // piece goes back with no answer, even where that piece could move.
    const struct {
        // Moves of four characters with one space between them; the loop below turns each into its
        // own INPUT line.
        const char *expected; // the INPUT MOVE lines' moves
        // 1 is White and 2 is Black, taken from the piece standing on each move's first square. 0
        // means no single side could be told, and then either side may answer.
        int side;             // the player's side they name
        const char *from, *to;
        // Null marks a drop that must be refused, which leaves the question on show.
        const char *text; // after the drop; the question when refused
    } rows[] = {
        {"e7e5", 2, "e2", "e4", nullptr},
        {"e7e5", 2, "e1", "d1", nullptr},
        {"e7e5", 2, "e8", "d8", "wrong"},
        {"e2e4", 1, "e7", "e5", nullptr},
        {"e2e4", 1, "e2", "e3", "wrong"},
        // Both sides named, or no piece on a named square: either side answers.
        {"e2e4 e7e5", 0, "e8", "d8", "wrong"},
        {"e2e4 e7e5", 0, "e1", "d1", "wrong"},
        {"d4d5", 0, "e7", "e6", "wrong"},
        {"d4d5", 0, "e2", "e3", "wrong"},
    };
    for (const auto &row : rows) {
        std::string script = "SETUPBOARD,\"4k3/4p3/8/8/8/8/4P3/4K3\"\nTEXT,\"Your move.\"\n";
        // Each round takes four characters and drops five, the fifth being the space. The last
        // move has no space after it, so the cut is limited to what is left: "e2e4 e7e5" loses 5
        // of its 9 characters, then the remaining 4. Removing more than the view holds would be
        // undefined.
        for (std::string_view moves = row.expected; !moves.empty();) {
            script += "INPUT,MOVE," + std::string(moves.substr(0, 4)) + ",\"right\"\n";
            moves.remove_prefix(std::min<size_t>(5, moves.size()));
        }
        // Each answer ends in a long PAUSE so that its text is still on show when it is compared;
        // otherwise "right" would run on into "wrong".
        script += "INPUT,MOVE,ANYMOVE,\"wrong\"\nWAIT\nLABEL,\"right\"\nTEXT,\"right\"\nPAUSE,100000\n"
                  "LABEL,\"wrong\"\nTEXT,\"wrong\"\nPAUSE,100000\n";
        Lesson run(script);
        const std::string at = std::string(row.expected) + " / " + row.from + row.to;
        EXPECT_EQ(run.tutor.PlayerSide(), row.side) << at;
        const int refusals = run.host.refusals, refreshes = run.host.refreshes;
        run.tutor.OnUserMove(Lesson::Sq(row.from), Lesson::Sq(row.to));
        if (row.text) {
            EXPECT_EQ(run.host.text, row.text) << at;
            continue;
        }
        EXPECT_EQ(run.host.text, "Your move.") << at;
        EXPECT_EQ(run.host.refusals, refusals + 1) << at;
        EXPECT_EQ(run.host.refreshes, refreshes + 1) << at;
        // The refused piece must still be on its starting square, so the drop was never played.
        EXPECT_NE(run.Piece(row.from), chess::kEmpty) << at;
        EXPECT_TRUE(run.tutor.ExpectsMoves()) << at;
        // The wait goes on: the player's move still answers it.
        run.tutor.OnUserMove(Lesson::Sq(std::string(row.expected, 2).c_str()),
                             Lesson::Sq(std::string(row.expected + 2, 2).c_str()));
        EXPECT_EQ(run.host.text, "right") << at;
    }
}

// Clicks work like moves: one line for a named square and ANYCLICK for the rest. The PAUSE keeps
// "yes" from running on into "no".
constexpr const char *kClicks = R"(TEXT,"Click the centre square e4."
BOARDCLICK,e4,"yes"
BOARDCLICK,ANYCLICK,"no"
WAIT
LABEL,"yes"
TEXT,"That is e4."
PAUSE,100000
LABEL,"no"
TEXT,"Not quite."
WAIT
)";

TEST(TutorialInterpreterTest, BoardClicksGoToTheirSquaresLabelOrTheAnyClickLabel)
{
    Lesson run(kClicks);
    EXPECT_TRUE(run.tutor.ClickPending());
    // The line naming e4 wins over ANYCLICK, and taking its label closes the click declarations.
    run.tutor.OnSquareClick(Lesson::Sq("e4"));
    EXPECT_EQ(run.host.text, "That is e4.");
    EXPECT_FALSE(run.tutor.ClickPending());

    Lesson miss(kClicks);
    miss.tutor.OnSquareClick(Lesson::Sq("d5"));
    EXPECT_EQ(miss.host.text, "Not quite.");
    EXPECT_EQ(miss.host.errors, 0);
}

TEST(TutorialInterpreterTest, AClickWithoutALabelRunsIntoTheLinesAfterTheWait)
{
    Lesson run("TEXT,\"Click e4.\"\nBOARDCLICK,e4,\"yes\"\nWAIT\nLABEL,\"yes\"\nTEXT,\"ok\"\n");
    // a1 matches no declaration and there is no ANYCLICK, so the script simply steps past the
    // WAIT. The declaration for e4 is still open, so the next line would have to be an input line,
    // and LABEL is not.
    run.tutor.OnSquareClick(Lesson::Sq("a1"));
    EXPECT_EQ(run.host.errors, 1);
    EXPECT_EQ(run.tutor.LastError().kind, ErrorKind::kNotInput);
    EXPECT_EQ(run.host.text, "Error at line number : 3\r\nEXIT");
    EXPECT_EQ(run.tutor.LastError().fileLine, 4);
    // The state stays: the right click still works.
    run.tutor.OnSquareClick(Lesson::Sq("e4"));
    EXPECT_EQ(run.host.text, "ok");
}

TEST(TutorialInterpreterTest, OnlyInputMayStandBeforeTheWait)
{
    // The INPUT line opens a declaration, so TEXT, the third command, is rejected before the WAIT.
    // The message shows 2, the command before it.
    Lesson run("SETUPBOARD,INIT_BOARD\nINPUT,MOVE,e2e4,\"a\"\nTEXT,\"oops\"\nWAIT\nLABEL,\"a\"\n");
    EXPECT_EQ(run.host.errors, 1);
    EXPECT_EQ(run.host.text, "Error at line number : 2\r\nEXIT");
}

TEST(TutorialInterpreterTest, ErrorNumbersCountCommandLinesOnly)
{
    Lesson run("; a lesson\n\nTEXT,\"one\n; inside\ntwo\"\n\n   ; more\nSETPIECE,KING,WHITE_COLOR,e9\n");
    EXPECT_EQ(run.host.text, "Error at line number : 2\r\nSETPIECE,KING,WHITE_COLOR,e9");
    EXPECT_EQ(run.tutor.LastError().fileLine, 8);
}

TEST(TutorialInterpreterTest, UnknownKeywordsAndInputKindsAsKeywordsFail)
{
    // Keywords are matched exactly, including case and leading spaces. BUTTON, MOVE and QBUTTON
    // mean something only after INPUT, and a line holding just a tab is not taken as blank.
    for (const char *line : {"BUTTON", "MOVE,e2e4", "QBUTTON", "Text,\"x\"", " TEXT,\"x\"", "\t"}) {
        Lesson run(line);
        EXPECT_EQ(run.host.errors, 1) << line;
        EXPECT_EQ(run.tutor.LastError().kind, ErrorKind::kUnknownKeyword) << line;
    }
}

TEST(TutorialInterpreterTest, FlowAndVariables)
{
    // An operand may be a number or a variable's name. Score becomes 2 + 3 = 5, so 5 > 4 jumps to
    // "big", and 7 = 7 jumps to "same". There 3 > 5 is false, so the label "wrong", which does not
    // exist, is never looked for.
    Lesson run(R"(ADD,"score","2"
ADD,"score","3"
GT,"score","4","big"
TEXT,"small"
JUMP,end
LABEL,"big"
EQ,"7","7","same"
TEXT,"different"
JUMP,"end"
LABEL,"same"
GT,"3","score","wrong"
TEXT,"five is more than four and seven is seven"
JUMP,end
TEXT,"skipped"
LABEL,"end"
PAUSE,100000
)");
    EXPECT_EQ(run.tutor.Score(), 5);
    EXPECT_EQ(run.host.text, "five is more than four and seven is seven");
    EXPECT_EQ(run.host.errors, 0);
    EXPECT_TRUE(run.tutor.IsPaused()); // JUMP with a bare label found "end"
}

TEST(TutorialInterpreterTest, FlowCommandsCheckTheirQuotesAndNumbers)
{
    // Names, numbers and labels need quotes in ADD, RAND, GT and EQ, while PAUSE takes a bare
    // number. 2147483648 is one more than a signed 32-bit value holds, and 4294967296 is two to
    // the power 32. An unset variable in EQ is an error, though ADD may create one. An unknown
    // INPUT kind is accepted.
    struct Case {
        const char *line;
        bool ok;
    } cases[] = {
        {"ADD,\"n\",\"1\"", true},
        {"ADD,n,\"1\"", false},
        {"ADD,\"n\",1", false},
        {"ADD,\"n\",\"-1\"", false},
        {"ADD,\"n\",\"\"", false},
        {"ADD,\"n\",\"2147483648\"", false},
        {"ADD,\"n\"", false},
        {"RAND,\"n\",\"6\"", true},
        {"RAND,\"n\",6", false},
        {"GT,\"1\",\"2\",\"x\"", true},
        {"GT,\"1\",\"2\",x", false},
        {"EQ,\"nobody\",\"2\",\"x\"", false},
        {"EQ,\"1\",\"99999999999\",\"x\"", false},
        {"PAUSE,0", true},
        {"PAUSE,\"10\"", false},
        {"PAUSE,-5", false},
        {"PAUSE,4294967296", false},
        {"JUMP,", false},
        {"INPUT,MOVE,e2e,\"x\"", false},
        {"INPUT,MOVE,e2e4", false},
        {"INPUT,OTHER,a,b", true},
        {"BOARDCLICK,e9,\"x\"", false},
        {"BOARDCLICK,e4", false},
        {"TEXT,", false},
    };
    for (const Case &c : cases) {
        Lesson run(c.line);
        EXPECT_EQ(run.host.errors == 0, c.ok) << c.line << " -> " << run.host.text;
    }
}

TEST(TutorialInterpreterTest, AddNeverOverflows)
{
    // 2147483000 + 647 is exactly 2147483647, the largest 32-bit int, and is still allowed. Adding
    // 1 more fails as command 3, and the variable keeps its value.
    Lesson run("ADD,\"n\",\"2147483000\"\nADD,\"n\",\"647\"\nADD,\"n\",\"1\"\n");
    EXPECT_EQ(run.tutor.Variable("n"), 2147483647);
    EXPECT_EQ(run.host.errors, 1);
    EXPECT_EQ(run.tutor.LastError().lineNumber, 3);
}

TEST(TutorialInterpreterTest, RandDrawsFromTheHost)
{
    // A limit of 0 must give 0 and no error, as there is nothing to divide by.
    Lesson run("RAND,\"die\",\"6\"\nRAND,\"none\",\"0\"\n");
    EXPECT_EQ(run.tutor.Variable("die", -1), 0);
    EXPECT_EQ(run.tutor.Variable("none", -1), 0);
    HeadlessTutorialHost host;
    // The result is the host's number reduced below the limit: 9 modulo 6 is 3.
    host.randomValue = 9;
    TutorialInterpreter tutor(&host);
    tutor.SetScript(std::make_shared<TutorialScript>("RAND,\"die\",\"6\"\n"));
    tutor.StartScript();
    EXPECT_EQ(tutor.Variable("die"), 3);
}

TEST(TutorialInterpreterTest, ALoopWithoutAWaitStopsWithAnError)
{
    // Each of these scripts jumps back for ever without stopping for the user or the clock. The
    // interpreter limits how many lines it runs in one go and reports an error, as it would
    // otherwise never return to its caller.
    for (const char *script : {"LABEL,\"top\"\nJUMP,\"top\"\n", "LABEL,\"a\"\nADD,\"n\",\"1\"\nGT,\"5\",\"1\",\"a\"\n",
                               "LABEL,\"a\"\nEQ,\"1\",\"1\",\"a\"\n"}) {
        Lesson run(script);
        EXPECT_EQ(run.host.errors, 1) << script;
        EXPECT_EQ(run.tutor.LastError().kind, ErrorKind::kTooManyLines) << script;
        EXPECT_EQ(run.host.text.rfind("Error at line number : ", 0), 0u);
        EXPECT_EQ(run.host.ends, 0);
    }
    // A loop with a PAUSE is a timed loop: each tick runs one round.
    Lesson timed("LABEL,\"top\"\nADD,\"n\",\"1\"\nPAUSE,10\nJUMP,\"top\"\n");
    // Starting the script already ran one round, so five ticks make n equal 6. The clock moves by
    // 11 because a pause of 10 is not over until more than 10 have passed.
    for (int i = 0; i < 5; ++i) {
        timed.host.ticks += 11;
        timed.tutor.OnTimer();
    }
    EXPECT_EQ(timed.tutor.Variable("n"), 6);
    EXPECT_EQ(timed.host.errors, 0);
}

TEST(TutorialInterpreterTest, APauseEndsOnTheFirstTickPastItsLengthAlsoAcrossTheWrap)
{
    // The second start lies 256 ticks before the 32-bit clock wraps. 1000 ticks later the clock
    // reads 744, so only the unsigned difference gives the time passed; comparing against a
    // computed end time would go wrong.
    for (uint32_t start : {1000u, 0xFFFFFF00u}) {
        HeadlessTutorialHost host;
        host.ticks = start;
        TutorialInterpreter tutor(&host);
        tutor.SetScript(std::make_shared<TutorialScript>("TEXT,\"a\"\nPAUSE,1000\nTEXT,\"b\"\nWAIT\n"));
        tutor.StartScript();
        EXPECT_EQ(host.text, "a");
        host.ticks = start + 1000;
        // Exactly 1000 ticks have passed here, and the pause still holds; it takes one more tick
        // to end it.
        tutor.OnTimer();
        EXPECT_EQ(host.text, "a") << start;
        host.ticks = start + 1001;
        tutor.OnTimer();
        EXPECT_EQ(host.text, "b") << start;
        EXPECT_FALSE(tutor.IsPaused());
    }
}

TEST(TutorialInterpreterTest, InputDuringAPauseStartsThePauseAgain)
{
    Lesson run("TEXT,\"a\"\nPAUSE,1000\nTEXT,\"b\"\n");
    run.host.ticks += 900;
    // The press answers nothing, but it sets the pause's start to the present. The 900 ticks
    // already waited are lost and the full 1000 begin again.
    run.tutor.OnButton(5);
    EXPECT_TRUE(run.tutor.IsPaused());
    EXPECT_EQ(run.tutor.GetState().pauseStart, run.host.ticks);
    EXPECT_EQ(run.host.text, "a");
}

TEST(TutorialInterpreterTest, AMissingLabelEndsTheScriptOnceAndLaterInputDoesNothing)
{
    Lesson run("TEXT,\"Click\"\nBOARDCLICK,e4,\"nowhere\"\nBOARDCLICK,ANYCLICK,\"nowhere\"\nWAIT\nTEXT,\"x\"\n");
    // The click is matched, but its label is nowhere in the script, so the run ends there and the
    // TEXT after the WAIT is not reached.
    run.tutor.OnSquareClick(Lesson::Sq("e4"));
    EXPECT_EQ(run.host.ends, 1);
    EXPECT_TRUE(run.tutor.HasEnded());
    run.tutor.OnSquareClick(Lesson::Sq("e4"));
    run.tutor.OnButton(1);
    // The squares do not matter: once the script has ended, input of each kind is ignored, and the
    // host must not be told of the end a second time.
    run.tutor.OnUserMove(1, 2);
    run.tutor.OnTimer();
    EXPECT_EQ(run.host.ends, 1);
    EXPECT_EQ(run.host.text, "Click");
}

TEST(TutorialInterpreterTest, StartingAgainResetsEverything)
{
    Lesson run(kQuestion);
    run.tutor.OnButton(10);
    ASSERT_TRUE(run.tutor.HasEnded());
    // Colours a square directly on the host, so the restart has a mark to clear that came from no
    // script line.
    run.host.ColourSquare(3, 255);
    run.tutor.StartScript();
    EXPECT_FALSE(run.tutor.HasEnded());
    EXPECT_EQ(run.tutor.Variable("score", -1), -1);
    EXPECT_FALSE(run.host.coloured[3]);
    EXPECT_EQ(run.host.buttons.size(), 3u);
}

TEST(TutorialInterpreterTest, WaitWithNothingDeclaredRunsOnAndAnEmptyScriptEnds)
{
    // A WAIT with no button, move or click declared would have nothing to wake it, so it is passed
    // over. The PAUSE then holds the script before its end.
    Lesson run("WAIT\nTEXT,\"after\"\nPAUSE,50\n");
    EXPECT_EQ(run.host.text, "after");
    Lesson empty("; nothing\n\n");
    EXPECT_EQ(empty.host.ends, 1);
    HeadlessTutorialHost host;
    TutorialInterpreter none(&host);
    none.StartScript(); // a script that could not be read: nothing at all
    EXPECT_EQ(host.ends, 0);
    EXPECT_EQ(host.errors, 0);
    EXPECT_EQ(host.text, "");
}

TEST(TutorialInterpreterTest, SectionsStartARunPartWay)
{
    // A run by section begins at the matching SECTION line and leaves out what stands before it.
    // An unknown name runs nothing and ends at once.
    const char *script = "TEXT,\"one\"\nSECTION,\"two\"\nTEXT,\"two\"\nLABEL,\"x\"\nPAUSE,5\n";
    Lesson two(script, "two");
    EXPECT_EQ(two.host.text, "two");
    Lesson missing(script, "three");
    EXPECT_EQ(missing.host.text, "");
    EXPECT_EQ(missing.host.ends, 1);
}

// ---- board and panel commands

TEST(TutorialInterpreterTest, SetupBoard)
{
    Lesson start("SETUPBOARD,\"INIT_BOARD\"\n");
    EXPECT_EQ(start.host.Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    Lesson placement("SETUPBOARD,\"8/8/8/3k4/8/8/8/R3K3\"\n");
    // A bare placement gets White to move, and castling rights are worked out from where kings and
    // rooks stand: king on e1 with a rook on a1 gives just Q.
    EXPECT_EQ(placement.host.Fen(), "8/8/8/3k4/8/8/8/R3K3 w Q -");

    struct Case {
        const char *line;
    } failing[] = {
        {"SETUPBOARD,\"8/8/8/3k4/8/8/8/R3K3 b - - 0 1\"\n"}, // spaces go: the side runs into the placement
        {"SETUPBOARD,\"8/8/8/3k4/8/8/8/R3K3x\"\n"},
        {"SETUPBOARD,\"8/8/8/3k4/8/8/8/K3K3\"\n"}, // two white kings
        {"SETUPBOARD,\n"},
    };
    // Each bad line follows a good setup, to show that a failed SETUPBOARD leaves the earlier
    // position whole.
    for (const Case &c : failing) {
        Lesson run(std::string("SETUPBOARD,\"INIT_BOARD\"\n") + c.line);
        EXPECT_EQ(run.host.errors, 1) << c.line;
        EXPECT_EQ(run.host.Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -") << c.line;
    }
    // 92 ones and seven times "/8" make a placement of 106 characters, which must come back as an
    // ordinary command error.
    std::string tooLong = "SETUPBOARD,\"" + std::string(92, '1') + "/8/8/8/8/8/8/8\"\n";
    EXPECT_EQ(Lesson(tooLong).host.errors, 1);
}

TEST(TutorialInterpreterTest, SetPieceReplacesAndRefusesWhatTheTablesCannotHold)
{
    Lesson run("SETPIECE,ROOK,WHITE_COLOR,d4\nSETPIECE,KNIGHT,BLACK_COLOR,d4\nSETPIECE,KING,WHITE_COLOR,e1\n"
               "SETPIECE,KING,WHITE_COLOR,e1\n");
    EXPECT_EQ(run.Piece("d4"), chess::kKnight);
    EXPECT_EQ(run.Colour("d4"), chess::kBlack);
    EXPECT_EQ(run.host.errors, 0); // a king on its own square replaces itself

    Lesson second("SETPIECE,KING,WHITE_COLOR,e1\nSETPIECE,KING,WHITE_COLOR,e2\n");
    EXPECT_EQ(second.host.errors, 1);
    EXPECT_EQ(second.Piece("e2"), chess::kEmpty);
    // The refused second king must not move the recorded king square, which is still e1: row 7,
    // column 4.
    EXPECT_EQ(second.host.position.KingSquare(chess::kWhite), chess::MakeSquare(7, 4));

    // Sixteen white pieces: no room for a seventeenth, and the square keeps its piece.
    Lesson full("SETUPBOARD,\"4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR\"\nSETPIECE,QUEEN,WHITE_COLOR,d4\n"
                "SETPIECE,PAWN,WHITE_COLOR,e2\nSETPIECE,ROOK,BLACK_COLOR,d5\n");
    EXPECT_EQ(full.host.errors, 1);
    EXPECT_EQ(full.tutor.LastError().lineNumber, 2);
    EXPECT_EQ(full.Piece("d4"), chess::kEmpty);
    char why[200];
    // The refused queen must leave the position's own records in agreement with the board, not
    // half updated.
    EXPECT_TRUE(full.host.position.CheckConsistency(why, sizeof why)) << why;

    for (const char *bad : {"SETPIECE,king,WHITE_COLOR,e1", "SETPIECE,KING,WHITE,e1", "SETPIECE,KING,WHITE_COLOR,e9",
                            "SETPIECE,KING,WHITE_COLOR,e", "SETPIECE,KING,WHITE_COLOR"})
        EXPECT_EQ(Lesson(bad).host.errors, 1) << bad;
}

TEST(TutorialInterpreterTest, RemoveAndClearBoard)
{
    // CLEARBOARD takes two flags, the first for marks and the second for pieces, and only "true"
    // switches one on, so "false,x" clears nothing. Removing a piece from an empty square is no
    // error.
    Lesson run("SETUPBOARD,INIT_BOARD\nREMOVEPIECE,e2\nREMOVEPIECE,e4\nHIGHLIGHT,e4,255,0,0\nCLEARBOARD,false,x\n");
    EXPECT_EQ(run.Piece("e2"), chess::kEmpty);
    EXPECT_TRUE(run.host.coloured[Lesson::Sq("e4")]);
    EXPECT_EQ(run.host.errors, 0);

    Lesson marks("SETUPBOARD,INIT_BOARD\nHIGHLIGHT,e4,255,0,0\nCLEARBOARD,true,false\n");
    EXPECT_FALSE(marks.host.coloured[Lesson::Sq("e4")]);
    EXPECT_EQ(marks.Piece("e1"), chess::kKing);

    // Clearing the pieces also takes the ghost mark off e1, although the flag for marks is not
    // "true".
    Lesson all("SETUPBOARD,INIT_BOARD\nGHOST,e1\nCLEARBOARD,no,true\n");
    EXPECT_FALSE(all.host.marked[Lesson::Sq("e1")]);
    EXPECT_EQ(all.Piece("e1"), chess::kEmpty);

    EXPECT_EQ(Lesson("CLEARBOARD,true").host.errors, 1);

    // A rook taken off its home square takes its castling right with it.
    Lesson rook("SETUPBOARD,INIT_BOARD\nREMOVEPIECE,h1\nSETPIECE,ROOK,WHITE_COLOR,h1\n");
    // Only K is missing: putting a rook back on h1 does not restore the right that was lost when
    // the first one left.
    EXPECT_EQ(rook.host.Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq -");
}

TEST(TutorialInterpreterTest, MovePieceSlidesThenCapturesAndTheMarkTravels)
{
    // MOVEPIECE only starts the slide. The board changes, and the script goes on to TEXT, in a
    // later OnTimer, once the host has stopped animating and also says the move can be finished.
    Lesson run("SETUPBOARD,\"4k3/8/8/3p4/8/8/8/3QK3\"\nGHOST,d1\nMOVEPIECE,d1,d5\nTEXT,\"taken\"\nWAIT\n");
    EXPECT_TRUE(run.tutor.IsAnimating());
    EXPECT_EQ(run.host.slides, (std::vector<std::pair<int, int>>{{Lesson::Sq("d1"), Lesson::Sq("d5")}}));
    EXPECT_EQ(run.Piece("d5"), chess::kPawn); // not yet
    run.tutor.OnTimer();
    EXPECT_EQ(run.host.text, ""); // still sliding
    run.host.animating = false;
    run.host.canFinishAnimation = false; // the single-player view without its panel
    run.tutor.OnTimer();
    EXPECT_EQ(run.host.text, "");
    run.host.canFinishAnimation = true;
    run.tutor.OnTimer();
    EXPECT_EQ(run.host.text, "taken");
    EXPECT_EQ(run.Piece("d5"), chess::kQueen);
    EXPECT_EQ(run.Colour("d5"), chess::kWhite);
    // The ghost mark set on d1 belongs to the piece, so it arrives on d5 with the queen.
    EXPECT_TRUE(run.host.marked[Lesson::Sq("d5")]);
    EXPECT_FALSE(run.host.marked[Lesson::Sq("d1")]);
    EXPECT_EQ(run.host.position.GetColorToMove(), chess::kWhite);
}

TEST(TutorialInterpreterTest, HighlightsKeepTheirFirstColourAndArrowsStopShortOfPieces)
{
    Lesson run("SETUPBOARD,\"4k3/8/8/8/8/8/8/3QK3\"\n"
               "HIGHLIGHT,e4,255,0,0\nHIGHLIGHT,e4,0,255,0\nHIGHLIGHT,d4,256,257,-1\n"
               "UNHIGHLIGHT,d4\nHIGHLIGHT,d4,0,0,255\n"
               "ARROW,d1,d8\nARROW,d1,e1\nARROW,d1,d8\nUNARROW,d1,e1\nARROW,a1,a2\n");
    // Red sits in the lowest byte, so 255,0,0 is stored as 0x0000FF. The later green on e4 is
    // ignored because the square is already coloured; d4 takes its blue only because UNHIGHLIGHT
    // freed it first.
    EXPECT_EQ(run.host.colour[Lesson::Sq("e4")], 0x0000FF);
    EXPECT_EQ(run.host.colour[Lesson::Sq("d4")], 0xFF0000);
    // The repeated d1-d8 counts once and d1-e1 was taken away, leaving a1-a2 and d1-d8. The arrows
    // are kept sorted, so a1-a2 comes first although it was drawn last.
    ASSERT_EQ(run.host.arrows.size(), 2u);
    EXPECT_EQ(run.host.arrows.begin()->margin, 0); // a1-a2
    EXPECT_EQ(run.host.errors, 0);
    Lesson onPiece("SETUPBOARD,\"4k3/8/8/8/8/8/8/3QK3\"\nARROW,d1,e1\n");
    // The king stands on e1, where this arrow ends, so it gets the margin; a2 above was empty and
    // got 0.
    EXPECT_EQ(onPiece.host.arrows.begin()->margin, TutorialInterpreter::kArrowMarginOnPiece);

    for (const char *bad : {"HIGHLIGHT,e4,1,2", "HIGHLIGHT,e9,1,2,3", "HIGHLIGHT,e4,1,2,99999999999", "UNHIGHLIGHT,",
                            "GHOST,k1", "ARROW,e2", "UNARROW,e2,e9"})
        EXPECT_EQ(Lesson(bad).host.errors, 1) << bad;
}

TEST(TutorialInterpreterTest, TextKeepsSpacesAndAnEmptyQuotedTextClearsThePanel)
{
    // Commas and spaces inside the quotes belong to the text, and what follows the closing quote
    // is dropped.
    Lesson run("TEXT,\"A knight, a bishop\" ignored\nNAME,x y\n");
    EXPECT_EQ(run.host.text, "A knight, a bishop");
    // An empty pair of quotes is a valid text and clears the panel, unlike TEXT with nothing after
    // its comma, which fails.
    Lesson cleared("TEXT,\"first\"\nTEXT,\"\"\n");
    EXPECT_EQ(cleared.host.text, "");
    EXPECT_EQ(cleared.host.errors, 0);
    // The lines of a quoted text are joined with single spaces, and a comment line among them is
    // left out.
    Lesson multi("TEXT,\"one\n; not this\ntwo\nthree\" no\n");
    EXPECT_EQ(multi.host.text, "one two three");
}

TEST(TutorialInterpreterTest, MovesAndClicksDeclaredTogetherKeepClicksPending)
{
    // After the move, the click declaration is still open: the lines after
    // the move's label must again be input lines.
    Lesson run(R"(SETUPBOARD,"4k3/8/8/8/8/8/4P3/4K3"
INPUT,MOVE,e2e4,"moved"
BOARDCLICK,e4,"clicked"
BOARDCLICK,ANYCLICK,"clicked"
WAIT
LABEL,"moved"
TEXT,"not allowed yet"
LABEL,"clicked"
TEXT,"clicked"
WAIT
)");
    run.tutor.OnUserMove(Lesson::Sq("e2"), Lesson::Sq("e4"));
    EXPECT_EQ(run.tutor.LastError().kind, ErrorKind::kNotInput);
    EXPECT_TRUE(run.tutor.ClickPending());
    // a1 goes to the ANYCLICK label. That closes the click declarations, so the TEXT after the
    // label may run this time.
    run.tutor.OnSquareClick(Lesson::Sq("a1"));
    EXPECT_EQ(run.host.text, "clicked");
}

} // namespace

/*
 * Holds LintTutorialScript to two sides: a full lesson must draw no message, and a table of short
 * faulty scripts must each draw a given error on a given line. The tests go through Lint, which
 * wraps the text in a TutorialScript and returns the messages. Errors turns the errors among these
 * into text, so an empty string means none. Warnings drop out there, so tests that care about them
 * read the messages themselves.
 */
#include "tools/tutorial/ScriptLint.h"

#include <gtest/gtest.h>

namespace {

std::vector<LintMessage> Lint(const std::string &text) { return LintTutorialScript(TutorialScript(text)); }

// Gives one row per error, in the linter's order. Compared with an empty string, it makes gtest
// print the errors themselves on failure, not just a count.
std::string Errors(const std::vector<LintMessage> &messages)
{
    std::string out;
    for (const LintMessage &m : messages)
        if (m.error)
            out += std::to_string(m.fileLine) + ": " + m.text + "\n";
    return out;
}

// A small lesson that uses the language the way the course does.
constexpr const char *kClean = R"(; The rook
SETUPBOARD,"8/8/8/8/3R4/8/8/4K2k"
HIGHLIGHT,d8,0,200,0
ARROW,d4,d8
TEXT,"The rook moves along ranks and files. Where can it go?"
INPUT,BUTTON,"Diagonals","1"
INPUT,QBUTTON,"x","Along ranks and files","2"
WAIT
LABEL,"1"
TEXT,"Not quite: that is the bishop."
JUMP,"move"
LABEL,"2"
ADD,"score","1"
LABEL,"move"
TEXT,"Move the rook to d8,
like the arrow shows."
INPUT,MOVE,d4d8,"moved"
INPUT,MOVE,ANYMOVE,"move"
WAIT
LABEL,"moved"
CLEARBOARD,true,false
TEXT,"Click the square the rook stands on."
BOARDCLICK,d8,"done"
BOARDCLICK,ANYCLICK,"moved"
WAIT
LABEL,"done"
GT,"score","0","good"
LABEL,"good"
MOVEPIECE,d8,d1
PAUSE,500
)";

TEST(ScriptLintTest, ACleanLessonHasNoErrors)
{
    auto messages = Lint(kClean);
    // The loop below is stricter than this line: it fails on warnings too.
    EXPECT_EQ(Errors(messages), "");
    // "good" is only reached by falling through GT's test: no warning for
    // it, since GT names it.
    for (const LintMessage &m : messages)
        ADD_FAILURE() << m.fileLine << ": " << m.text;
}

TEST(ScriptLintTest, FindsWhatTheInterpreterRejects)
{
    struct Case {
        const char *script;
        int line;
        const char *message;
    } cases[] = {
        {"TEXT,\"a\"\nTEXT ,\"b\"\n", 2, "holds a space"},
        {"FLASH,e4\n", 1, "unknown keyword"},
        {"BUTTON,\"a\",\"1\"\n", 1, "is an INPUT kind"},
        {"TEXT,\"a\" lost\n", 1, "after the closing quote"},
        {"TEXT,\"open\nSETPIECE,KING,WHITE_COLOR,e1\nclosed\"\n", 2, "command line inside the multi-line TEXT"},
        {"WAIT\nTEXT,\"never closed\n", 2, "never closed"},
        {"SETPIECE,KING,WHITE_COLOR,i8\n", 1, "is not a square"},
        {"SETPIECE,KING,WHITE,e1\n", 1, "unknown colour"},
        {"SETPIECE,Queen,WHITE_COLOR,e1\n", 1, "unknown piece"},
        {"HIGHLIGHT,e4,300,0,0\n", 1, "from 0 to 255"},
        {"CLEARBOARD,yes,true\n", 1, "true or false"},
        {"ADD,score,\"1\"\n", 1, "in quotes"},
        {"ADD,\"score\",\"-1\"\n", 1, "not a number"},
        {"GT,\"score\",\"99999999999\",\"x\"\nLABEL,\"x\"\n", 1, "not a number"},
        {"EQ,\"a\",\"1\",\"nowhere\"\n", 1, "does not exist"},
        {"PAUSE,0\n", 1, "never resumes"},
        {"PAUSE,1s\n", 1, "not a number"},
        {"SETUPBOARD,\"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"\n", 1, "one piece placement"},
        {"SETUPBOARD,\"8/8/8/8/8/8/8/7\"\n", 1, "one piece placement"},
        {"SETUPBOARD,\"8/8/8/8/8/8/8\"\n", 1, "one piece placement"},
        {"SETUPBOARD,\"K7/8/8/8/8/8/8/7K\"\n", 1, "two kings"},
        {"LABEL,\"a b\"\n", 1, "holds a space"},
        {"LABEL,\"a\"\nLABEL,\"a\"\n", 2, "also on line 1"},
        {"LABEL,nothing\n", 1, "without a quoted name"},
        {"JUMP,\"nowhere\"\n", 1, "does not exist"},
        {"TEXT,\"q\"\nINPUT,BUTTON,\"Yes\",\"0\"\nWAIT\n", 2, "above 0"},
        {"TEXT,\"q\"\nINPUT,BUTTON,\"Yes\",\"7\"\nWAIT\n", 2, "label \"7\""},
        {"TEXT,\"q\"\nINPUT,BUTTON,\"Yes please\",\"1\"\nWAIT\nLABEL,\"1\"\n", 2, "loses its spaces"},
        {"TEXT,\"q\"\nINPUT,QBUTTON,\"a\",\"Yes\",\"9\"\nWAIT\n", 2, "label \"9\""},
        {"TEXT,\"q\"\nINPUT, BUTTON,\"Yes\",\"1\"\nWAIT\nLABEL,\"1\"\n", 2, "written without spaces"},
        {"SETPIECE,KING,WHITE_COLOR,e1\nINPUT,BUTTON,\"Yes\",\"1\"\nWAIT\nLABEL,\"1\"\n", 2, "right after"},
        {"TEXT,\"q\"\nINPUT,MOVE,e2e4,\"1\"\nINPUT,BUTTON,\"Yes\",\"1\"\nWAIT\nLABEL,\"1\"\n", 3, "right after"},
        {"INPUT,MOVE,e2e4,\"a\"\nTEXT,\"x\"\nLABEL,\"a\"\n", 2, "followed by WAIT"},
        {"INPUT,MOVE,e2e4,\"a\"\n", 1, "followed by WAIT"},
        {"INPUT,MOVE,e2,\"a\"\nWAIT\nLABEL,\"a\"\n", 1, "two squares"},
        {"INPUT,MOVE,e2e9,\"a\"\nWAIT\nLABEL,\"a\"\n", 1, "not a square"},
        {"BOARDCLICK,e4,\"a\"\nWAIT\nLABEL,\"a\"\n", 1, "ANYCLICK"},
        {"LABEL,\"a\"\nTEXT,\"x\"\nJUMP,\"a\"\n", 1, "loop without WAIT"},
        {"LABEL,\"a\"\nADD,\"n\",\"1\"\nGT,\"5\",\"n\",\"a\"\n", 1, "loop without WAIT"},
        {"LABEL,\"a\"\nWAIT\nJUMP,\"a\"\n", 1, "loop without WAIT"}, // a WAIT with nothing declared does not wait
        {"TEXT,\"a\"b\"\n", 1, "unbalanced quotes"},
    };
    for (const Case &c : cases) {
        bool found = false;
        // A single message must meet all three conditions. Further messages do no harm: a lone
        // INPUT,MOVE,e2e4,"a" lacks both its WAIT and its label, and the case asks for the WAIT
        // error only.
        for (const LintMessage &m : Lint(c.script))
            found = found || (m.error && m.fileLine == c.line && m.text.find(c.message) != std::string::npos);
        // EXPECT_TRUE lets the loop go on, so one run shows each failing case. The second Lint
        // runs only on failure.
        EXPECT_TRUE(found) << c.script << "\nwanted line " << c.line << ": " << c.message << "\ngot:\n"
                           << Errors(Lint(c.script));
    }
}

TEST(ScriptLintTest, LoopsThatWaitAreFine)
{
    // PAUSE is enough to break the loop; the same shape with just a TEXT inside is an error in the
    // table above.
    EXPECT_EQ(Errors(Lint("LABEL,\"a\"\nPAUSE,100\nJUMP,\"a\"\n")), "");
    EXPECT_EQ(Errors(Lint("LABEL,\"a\"\nMOVEPIECE,e2,e4\nMOVEPIECE,e4,e2\nJUMP,\"a\"\n")), "");
    // This WAIT counts because moves are declared before it: ANYMOVE leads back to "a", e2e4 out
    // to "b".
    EXPECT_EQ(Errors(Lint("SETUPBOARD,INIT_BOARD\nLABEL,\"a\"\nTEXT,\"Move\"\nINPUT,MOVE,e2e4,\"b\"\n"
                          "INPUT,MOVE,ANYMOVE,\"a\"\nWAIT\nLABEL,\"b\"\n")),
              "");
}

TEST(ScriptLintTest, WarnsOfLabelsNothingReaches)
{
    auto messages = Lint("TEXT,\"a\"\nLABEL,\"spare\"\n");
    // ASSERT ends the test here on a wrong count, since the next lines index messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].error);
    EXPECT_EQ(messages[0].fileLine, 2);
}

} // namespace

/*
 * Runs VerifyScript on small lessons without an engine and compares its messages, each with its
 * line, to the expected ones. The tests cover expected moves, checkmate and stalemate claims, and
 * claims that are malformed or that no path reaches. What is checked is the position a path has
 * built up by then, so a lesson's earlier moves and jumps decide the outcome.
 */
#include "tools/tutorial/ScriptVerify.h"

#include <gtest/gtest.h>

namespace {

// The null engine is deliberate: claims that need stockfish cannot be settled here. Every message
// is kept, so an empty string means the verifier said nothing at all.
std::string Errors(const std::string &text)
{
    std::string out;
    for (const VerifyMessage &m : VerifyScript(std::make_shared<TutorialScript>(text), nullptr))
        out += std::to_string(m.fileLine) + ": " + m.text + "\n";
    return out;
}

TEST(ScriptVerifyTest, ExpectedMovesMustBeLegalUnlessTheyShowARule)
{
    // En passant is taught by hand: the position cannot know the pawn just
    // moved two squares, so the capture needs its "rule" claim.
    const char *lesson = R"(SETUPBOARD,"4k3/8/8/3pP3/8/8/8/4K3"
TEXT,"Take en passant."
%s
INPUT,MOVE,e5d6,"1"
INPUT,MOVE,ANYMOVE,"1"
WAIT
LABEL,"1"
TEXT,"And the king steps."
INPUT,MOVE,e1e3,"2"
INPUT,MOVE,e1e2,"2"
WAIT
LABEL,"2"
)";
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, lesson, "; verify: rule");
    std::string withRule = Errors(buffer);
    EXPECT_EQ(withRule.find("e5d6"), std::string::npos) << withRule;
    // The position in the message shows how a rule move is played: the pawn went from e5 to d6,
    // the black pawn is still on d5, and White is to move again.
    EXPECT_NE(withRule.find("9: expected move e1e3 is not legal in 4k3/8/3P4/3p4/8/8/8/4K3 w - - 0 1 (a \"; verify: "
                            "rule\" before it when it shows a rule by hand)\n"),
              std::string::npos)
        << withRule;
    std::snprintf(buffer, sizeof buffer, lesson, "; the capture");
    EXPECT_NE(Errors(buffer).find("4: expected move e5d6 is not legal"), std::string::npos);
}

TEST(ScriptVerifyTest, CheckmateAndStalemateAreCheckedOnEveryPath)
{
    EXPECT_EQ(Errors(R"(SETUPBOARD,"6k1/6Q1/6K1/8/8/8/8/8"
; verify: checkmate black
TEXT,"Mate."
SETUPBOARD,"7k/5Q2/6K1/8/8/8/8/8"
; verify: stalemate black
TEXT,"Stalemate."
)"),
              "");
    // The claim names the side to judge, whoever is to move: black is tested although the position
    // says w. Messages carry the line of the claim, not of the TEXT after it.
    EXPECT_EQ(Errors(R"(SETUPBOARD,"6k1/8/6K1/8/8/8/8/5Q2"
; verify: checkmate black
TEXT,"Mate?"
; verify: stalemate white
TEXT,"Stalemate?"
)"),
              "2: checkmate black: the king is not in check in 6k1/8/6K1/8/8/8/8/5Q2 w - - 0 1\n"
              "4: stalemate white: there are legal moves in 6k1/8/6K1/8/8/8/8/5Q2 w - - 0 1\n");
    // One of two answers leads to a position where the claim fails.
    EXPECT_NE(Errors(R"(TEXT,"Which?"
INPUT,BUTTON,"A","1"
INPUT,BUTTON,"B","2"
WAIT
LABEL,"1"
SETUPBOARD,"6k1/6Q1/6K1/8/8/8/8/8"
JUMP,"3"
LABEL,"2"
SETUPBOARD,"6k1/8/5QK1/8/8/8/8/8"
LABEL,"3"
; verify: checkmate black
TEXT,"Mate."
)")
                  .find("11: checkmate black: the king is not in check in 6k1/8/5QK1"),
              std::string::npos);
}

TEST(ScriptVerifyTest, ClaimsMustBeReadableAndReached)
{
    // In turn: a number written as a word, a square instead of a move, an unknown claim, a word
    // too many. The last claim is readable but ends the script.
    EXPECT_EQ(Errors("; verify: mate two d1h5\nTEXT,\"a\"\n; verify: wins e2\nTEXT,\"b\"\n; verify: magic\n"
                     "TEXT,\"c\"\n; verify: best e2e4 now\nTEXT,\"d\"\n; verify: rule\n"),
              "1: a claim that cannot be read: verify: mate two d1h5\n"
              "3: a claim that cannot be read: verify: wins e2\n"
              "5: a claim that cannot be read: verify: magic\n"
              "7: a claim that cannot be read: verify: best e2e4 now\n"
              "9: a claim with no line after it\n");
    EXPECT_EQ(Errors("JUMP,\"end\"\n; verify: checkmate black\nTEXT,\"never shown\"\nLABEL,\"end\"\n"),
              "2: no path of the lesson reaches this claim\n");
    // Without stockfish its claims are reported, not passed.
    EXPECT_NE(Errors("SETUPBOARD,\"6k1/8/6K1/8/8/8/8/5Q2\"\n; verify: mate 1 f1f7\nTEXT,\"x\"\n")
                  .find("not checked: stockfish cannot be run"),
              std::string::npos);
    // Kingless diagrams are not checked.
    EXPECT_EQ(Errors("SETUPBOARD,\"8/8/8/3R4/8/8/8/8\"\n; verify: best d5d8\nTEXT,\"x\"\n"), "");
}

} // namespace

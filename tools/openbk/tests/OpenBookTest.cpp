// The book builder and verifier: tree order and words, the format's limits,
// and the shipped opening lines.

#include "tools/openbk/BookSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace openbk;

// The trailing blank line lets several games be joined into one PGN text.
std::string Game(const std::string &moves) { return "[Event \"?\"]\n[Result \"*\"]\n\n" + moves + " *\n\n"; }

// Runs both building stages. Complaints from either are appended to `errors`, which is not cleared
// here, so a test that reuses the vector must clear it first.
std::vector<std::uint16_t> Words(const std::string &pgn, std::vector<std::string> &errors)
{
    return BuildTree(ReadLines(pgn.c_str(), errors), errors).Words();
}

// Gives the 0x88 square of a name: "e2" is ('8' - '2') * 16 + 4 = 0x64.
constexpr int Sq(const char *s) { return ('8' - s[1]) * 16 + (s[0] - 'a'); }
std::uint16_t M(const char *from, const char *to) { return BookMove(Sq(from), Sq(to)); }

TEST(OpenBookTree, FirstLineFirstAtEveryNodeWithSiblingAndLeafBits)
{
    std::vector<std::string> errors;
    // The fourth game comes after the d4 game but shares e4 e5 with the first, so its Bc4 must be
    // merged in as a second child behind Nf3, not start a new branch.
    auto w = Words(Game("1. e4 e5 2. Nf3") + Game("1. e4 c5") + Game("1. d4 d5") + Game("1. e4 e5 2. Bc4"), errors);
    EXPECT_TRUE(errors.empty());
    // Preorder puts all of e4's subtree before d4. The d4 word carries no flag: it is the last
    // move at the root and has a reply below it.
    const std::vector<std::uint16_t> expected = {std::uint16_t(M("e2", "e4") | kSibling),
                                                 std::uint16_t(M("e7", "e5") | kSibling),
                                                 std::uint16_t(M("g1", "f3") | kLeaf | kSibling),
                                                 std::uint16_t(M("f1", "c4") | kLeaf),
                                                 std::uint16_t(M("c7", "c5") | kLeaf),
                                                 M("d2", "d4"),
                                                 std::uint16_t(M("d7", "d5") | kLeaf)};
    EXPECT_EQ(w, expected);
    VerifyReport r = VerifyBook(w);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Lines, 4);
    EXPECT_EQ(r.MaxDepth, 3);
}

TEST(OpenBookTree, CastlingIsTheKingsTwoFileStep)
{
    std::vector<std::string> errors;
    auto w = Words(Game("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O"), errors);
    ASSERT_TRUE(errors.empty());
    // With a single line the last word is its last move; the mask removes the leaf bit before the
    // squares are compared.
    EXPECT_EQ(w.back() & kSquares, M("e1", "g1"));
    EXPECT_TRUE(VerifyBook(w).Ok);
}

TEST(OpenBookLimits, LinesBreakingTheFormatAreLeftOutWithAReason)
{
    // 80 plies: knights shuffle out and back.
    std::string longLine;
    // Each of the 20 rounds adds four plies, which makes 80, one more than kMaxLinePlies allows.
    for (int i = 0; i < 20; ++i)
        longLine += std::to_string(2 * i + 1) + ". Nf3 Nf6 " + std::to_string(2 * i + 2) + ". Ng1 Ng8 ";
    std::vector<std::string> errors;
    auto w = Words(Game(longLine), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("longer than 79"), std::string::npos);
    EXPECT_TRUE(w.empty());

    // An underpromotion cannot be a book word.
    errors.clear();
    // The pawn takes on g8 at ply 9 and becomes a knight, so ReadLines drops the game before a
    // tree is built.
    Words(Game("1. h4 g5 2. hxg5 h6 3. gxh6 Nf6 4. h7 Ng8 5. hxg8=N"), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("queen"), std::string::npos);

    // A 36th reply at one node.
    BookTree tree;
    std::vector<std::string> firsts;
    int added = 0;
    // AddLine does not check chess rules, so any distinct pair of squares on the board counts as a
    // new first move. The two ranks offer 88 such pairs; the first 35 are taken and the rest
    // refused. The equal node count shows that a refused line leaves nothing behind.
    for (int from = 0x60; from < 0x78; ++from)
        for (int step : {-16, -32, -15, -17, -31, -33}) {
            if ((from & 0x88) || ((from + step) & 0x88))
                continue;
            if (tree.AddLine({BookMove(from, from + step)}))
                ++added;
        }
    EXPECT_EQ(added, kMaxChildren);
    EXPECT_EQ(tree.NodeCount(), kMaxChildren);
}

TEST(OpenBookVerify, RefusesBrokenFiles)
{
    const std::vector<std::uint16_t> good = {std::uint16_t(M("e2", "e4")), std::uint16_t(M("e7", "e5") | kLeaf)};
    ASSERT_TRUE(VerifyBook(good).Ok);
    // Each case breaks one rule. The first word of `good` has no leaf bit, so alone it promises a
    // reply that never comes; a repeated last word is left over, because the tree has already
    // closed.
    struct Case {
        const char *Name;
        std::vector<std::uint16_t> Words;
        const char *Error;
    } cases[] = {
        {"truncated", {good[0]}, "truncated"},
        {"trailing", {good[0], good[1], good[1]}, "follow the end"},
        {"bad bits", {std::uint16_t(good[0] | 0x08), good[1]}, "bits 3 or 7"},
        {"illegal", {std::uint16_t(M("e2", "e5") | kLeaf)}, "illegal move e2e5"},
        {"wrong side", {std::uint16_t(M("e2", "e4")), std::uint16_t(M("d2", "d4") | kLeaf)}, "illegal move d2d4"},
        {"empty", {}, "empty"},
    };
    for (const Case &c : cases) {
        VerifyReport r = VerifyBook(c.Words);
        EXPECT_FALSE(r.Ok) << c.Name;
        // Looks for a part of the message, since the verifier may add the moves that led to the
        // fault.
        EXPECT_NE(r.Error.find(c.Error), std::string::npos) << c.Name << ": " << r.Error;
    }
    std::vector<std::uint16_t> w;
    EXPECT_FALSE(WordsOfBytes(std::string("\x64\x44\x14", 3), w));
}

TEST(OpenBookShipped, EveryLineReadsAndTheBookVerifies)
{
    std::ifstream in(std::string(VC_SOURCE_DIR) + "/tools/openbk/lines.pgn", std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no lines.pgn";
    std::ostringstream s;
    s << in.rdbuf();
    std::vector<std::string> errors;
    std::vector<SourceLine> lines = ReadLines(s.str().c_str(), errors);
    BookTree tree = BuildTree(lines, errors);
    // The builder only warns about such games, but here each one fails the test, and all of them
    // are listed before it ends.
    for (const std::string &e : errors)
        ADD_FAILURE() << e;
    EXPECT_GT(lines.size(), 100u);
    VerifyReport r = VerifyBook(tree.Words());
    EXPECT_TRUE(r.Ok) << r.Error;
    // A game that repeats another, or is just the beginning of one, adds no leaf, so the leaf
    // count would fall below the number of lines.
    EXPECT_EQ(r.Lines, static_cast<int>(lines.size()) - 0) << "every line ends in its own leaf";
}

} // namespace

#include "chess/ThreadedMoveList.h"
#include "chess/ChessNotate.h"
#include "chess/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HistoryMoveClass Move(char const *coordinate, char const *annotation = nullptr)
{
    HistoryMoveClass move;
    ChessNotateClass::ConvSimpleStringToMove(coordinate, move);
    move.SetAnnotation(annotation);
    return move;
}

std::string MainLine(CThreadedMoveList &tree)
{
    std::string line;
    for (int i = 0; i < tree.GetNumMoves(); ++i) {
        if (!line.empty())
            line += ' ';
        line += ChessNotateClass::ConvMoveToSimpleString(tree.GetExistingMove(i));
    }
    return line;
}

void Add(CThreadedMoveList &tree, char const *coordinate, int ply, int mode = 0, char const *note = nullptr)
{
    HistoryMoveClass move = Move(coordinate, note);
    EXPECT_EQ(tree.AddMove(move, ply, mode), 1);
}

std::string g_dump;
void Capture(char const *text) { g_dump += text; }

} // namespace

TEST(ThreadedMoveList, VariationsBecomeAndLeaveTheMainLine)
{
    CThreadedMoveList tree;
    Add(tree, "e2e4", 0, 0, "good");
    Add(tree, "e7e5", 1);
    Add(tree, "g1f3", 2);
    EXPECT_EQ(tree.GetNumMoves(), 3);
    EXPECT_EQ(tree.GetPossibleMoves(0), 1);

    Add(tree, "d2d4", 0);
    EXPECT_EQ(tree.GetNumMoves(), 1);
    EXPECT_EQ(tree.GetPossibleMoves(0), 2);
    EXPECT_EQ(MainLine(tree), "d2d4");
    void *alternative = tree.GetMoveHandle(0, 1);
    ASSERT_NE(alternative, nullptr);
    EXPECT_STREQ(ChessNotateClass::ConvMoveToSimpleString(tree.GetExistingMove(alternative)), "e2e4");
    EXPECT_STREQ(ChessNotateClass::ConvMoveToSimpleString(tree.GetExistingMove(tree.GetNextMove(alternative))), "e7e5");

    EXPECT_EQ(tree.SelectThread(0, 1), 1);
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5 g1f3");
    EXPECT_EQ(tree.FindMove(*tree.GetMovePointer(0), 0), 0);
    HistoryMoveClass d4 = Move("d2d4");
    EXPECT_EQ(tree.FindMove(d4, 0), 1);

    // Adding d4 again selects its line; mode 1 replaces, mode 2 appends annotations.
    Add(tree, "d2d4", 0);
    EXPECT_EQ(MainLine(tree), "d2d4");
    Add(tree, "e2e4", 0, 1, "best");
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5 g1f3");
    EXPECT_STREQ(tree.GetExistingMove(0)->GetAnnotation(), "best");
    Add(tree, "e2e4", 0, 2, "!");
    EXPECT_STREQ(tree.GetExistingMove(0)->GetAnnotation(), "best !");
    Add(tree, "e2e4", 0, 0, "ignored");
    EXPECT_STREQ(tree.GetExistingMove(0)->GetAnnotation(), "best !");
    EXPECT_EQ(tree.GetPossibleMoves(0), 2);

    // Copies are independent.
    CThreadedMoveList copy;
    copy = tree;
    tree.ResetList();
    EXPECT_EQ(MainLine(copy), "e2e4 e7e5 g1f3");
    EXPECT_EQ(tree.GetNumMoves(), 0);
}

TEST(ThreadedMoveList, OutOfRangeAndMissingAlternatives)
{
    CThreadedMoveList tree;
    EXPECT_EQ(tree.SelectThread(0, 1), 0);
    EXPECT_EQ(tree.DeleteLastMove(), 0);
    HistoryMoveClass move = Move("e2e4");
    EXPECT_EQ(tree.AddMove(move, 1, 0), 0);
    EXPECT_EQ(tree.AddMove(move, -1, 0), 0);
    Add(tree, "e2e4", 0);
    Add(tree, "e7e5", 1);
    EXPECT_EQ(tree.AddMove(move, 3, 0), 0);
    EXPECT_EQ(tree.GetLastMove(), nullptr);
    EXPECT_EQ(tree.GetExistingMove(2), nullptr);
    EXPECT_EQ(tree.GetMovePointer(-1), nullptr);
    EXPECT_EQ(tree.GetMoveHandle(0, 1), nullptr);
    EXPECT_EQ(tree.GetPossibleMoves(5), 0);
    EXPECT_EQ(tree.IsPossibleIndex(2), 1);
    EXPECT_EQ(tree.IsExistingIndex(2), 0);

    // An alternative that does not exist is refused, the tree unchanged.
    EXPECT_EQ(tree.SelectThread(1, 1), 0);
    EXPECT_EQ(tree.SelectThread(0, 5), 0);
    EXPECT_EQ(tree.SelectThread(1, 0), 1);
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5");
}

TEST(ThreadedMoveList, DeleteLastMoveAndAppend)
{
    CThreadedMoveList tree;
    Add(tree, "e2e4", 0);
    Add(tree, "c7c5", 1);
    Add(tree, "g1f3", 2);
    tree.SelectThread(1, 0);
    Add(tree, "e7e5", 1); // c5 Nf3 becomes the alternative of e5
    Add(tree, "g1f3", 2);
    Add(tree, "b8c6", 3);
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5 g1f3 b8c6");
    tree.SelectThread(1, 0);
    EXPECT_EQ(tree.DeleteLastMove(), 0);
    EXPECT_EQ(tree.DeleteLastMove(), 0);
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5");
    // The last move has an alternative: it takes the place with its continuation.
    EXPECT_EQ(tree.DeleteLastMove(), 1);
    EXPECT_EQ(MainLine(tree), "e2e4 c7c5 g1f3");

    HistoryMoveClass *next = tree.GetNextAvailMove();
    ChessNotateClass::ConvSimpleStringToMove("b8c6", *next);
    EXPECT_EQ(tree.GetNumMoves(), 3);
    tree.IncNumMoves();
    EXPECT_EQ(MainLine(tree), "e2e4 c7c5 g1f3 b8c6");
}

// A line that ends before the moves stored after it (a game that ended
// there) keeps them as the alternatives a move played there would leave:
// the same move finds its old continuation, another goes ahead of it, and
// an appended one does too. Copies keep the end.
TEST(ThreadedMoveList, ALineEndedBeforeItsMovesKeepsThemAsAlternatives)
{
    CThreadedMoveList tree;
    Add(tree, "e2e4", 0);
    Add(tree, "e7e5", 1);
    Add(tree, "g1f3", 2);
    EXPECT_EQ(tree.EndLineAt(4), 0);
    EXPECT_EQ(tree.EndLineAt(1), 1);
    EXPECT_EQ(MainLine(tree), "e2e4");
    EXPECT_EQ(tree.GetPossibleMoves(1), 0);
    EXPECT_EQ(tree.GetNextMove(tree.GetMoveHandle(0, 0)), nullptr) << "the line ends there";
    CThreadedMoveList ended;
    ended = tree;
    EXPECT_EQ(MainLine(ended), "e2e4");

    Add(tree, "e7e5", 1);
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5 g1f3") << "the same move: its old continuation";
    EXPECT_EQ(tree.GetPossibleMoves(1), 1);
    // A line that ended, taken up again as the main line, ends where it ended.
    EXPECT_EQ(tree.EndLineAt(2), 1);
    Add(tree, "d2d4", 0);
    EXPECT_EQ(tree.SelectThread(0, 1), 1);
    EXPECT_EQ(MainLine(tree), "e2e4 e7e5");

    Add(ended, "c7c5", 1);
    EXPECT_EQ(MainLine(ended), "e2e4 c7c5") << "another move: a new line";
    EXPECT_EQ(ended.GetPossibleMoves(1), 2);
    EXPECT_EQ(ended.SelectThread(1, 1), 1);
    EXPECT_EQ(MainLine(ended), "e2e4 e7e5 g1f3");

    // The start of the game too; a move appended there goes ahead.
    EXPECT_EQ(ended.EndLineAt(0), 1);
    EXPECT_EQ(ended.GetNumMoves(), 0);
    ChessNotateClass::ConvSimpleStringToMove("d2d4", *ended.GetNextAvailMove());
    ended.IncNumMoves();
    EXPECT_EQ(MainLine(ended), "d2d4");
    EXPECT_EQ(ended.GetPossibleMoves(0), 2);
    EXPECT_EQ(ended.SelectThread(0, 1), 1);
    EXPECT_EQ(MainLine(ended), "e2e4 e7e5 g1f3");
    EXPECT_EQ(ended.SelectThread(0, 1), 1);
    EXPECT_EQ(MainLine(ended), "d2d4");
}

TEST(ThreadedMoveList, DumpShowsTheTree)
{
    CThreadedMoveList tree;
    g_dump.clear();
    SetChessDebugSink(Capture);
    tree.Dump(nullptr, 0);
    EXPECT_EQ(g_dump, "\n----\n<empty>\n");

    HistoryMoveClass e4 = Move("e2e4"), d4 = Move("d2d4"), e5 = Move("e7e5");
    e4.SetPiece(chess::kPawn);
    e5.SetPiece(chess::kPawn);
    ChessNotateClass::NotateSpecifiedMove(e4, ShortAlgebraicNotation);
    ChessNotateClass::NotateSpecifiedMove(e5, ShortAlgebraicNotation);
    tree.AddMove(e4, 0, 0);
    tree.AddMove(e5, 1, 0);
    tree.AddMove(d4, 0, 0); // no short text cached: an empty line
    g_dump.clear();
    tree.Dump(nullptr, 0);
    SetChessDebugSink(nullptr);
    EXPECT_EQ(g_dump, "\n----\n\ne4\n   e5\n");
}

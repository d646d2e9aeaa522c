/*
 * Checks the three containers for moves: a single move with its squares and flags, the
 * fixed-capacity list that the generator fills, and the history move that adds owned texts. The
 * list and the history move hold memory of their own, so much of the testing is about copying,
 * assigning and clearing without sharing.
 */
#include "chess/MoveList.h"
#include "chess/HistoryMove.h"

#include <gtest/gtest.h>

using namespace chess;

TEST(ChessMove, FieldsAndFlags)
{
    ChessMoveClass move;
    EXPECT_EQ(move.GetFromSquare(), kNoSquare);
    EXPECT_EQ(move.GetToSquare(), kNoSquare);
    EXPECT_EQ(move.GetPiecePromotedTo(), 0);
    move.SetCheck();
    move.SetCapture();
    move.SetPiecePromotedTo(kQueen);
    EXPECT_TRUE(move.GetCheck() && move.GetCapture());
    // The promotion piece shares the flag word with the check and capture bits. Setting it again
    // must replace the queen, not merge with it, and leave the other bits alone, as the combined
    // value below shows.
    move.SetPiecePromotedTo(kKnight);
    EXPECT_EQ(move.GetPiecePromotedTo(), kKnight);
    EXPECT_EQ(move.GetMoveFlags(), ChessMoveClass::kCheck | ChessMoveClass::kCapture | kKnight);

    // File letters are taken in either case. Rank 2 becomes row 6, since rows count down from rank
    // 8.
    move.SetSource('e', 2);
    move.SetDestination('E', 4);
    char file;
    int rank;
    move.GetDestinationFileRank(file, rank);
    EXPECT_EQ(file, 'E');
    EXPECT_EQ(rank, 4);
    EXPECT_EQ(move.GetSourceRow(), 6);
    EXPECT_EQ(move.GetDestCol(), 4);

    ChessMoveClass other;
    other.SetFromSquare(move.GetFromSquare());
    other.SetToSquare(move.GetToSquare());
    other.SetPiecePromotedTo(kQueen);
    // Both moves have the same squares but differ in their flags and promotion piece. With 0 the
    // squares are enough; with 1 the difference counts.
    EXPECT_EQ(move.MoveMatches(other, 0), 1);
    EXPECT_EQ(move.MoveMatches(other, 1), 0);
}

TEST(MoveList, CapacityBlocksAndCopies)
{
    MoveListClass list;
    for (int i = 0; i < MoveListClass::kCapacity; ++i) {
        // Getting a slot does not count it: the caller fills it and then calls IncNumMoves.
        // Without that call the next request would not move on.
        ChessMoveClass *slot = list.GetNextAvailMove();
        ASSERT_NE(slot, nullptr) << i;
        slot->ZeroMoveData();
        // The mask keeps the value within the board's square numbers, so squares repeat: 7 and 15
        // both give 7. The move time is what identifies a slot.
        slot->SetFromSquare(static_cast<unsigned char>(i & 0x77));
        slot->SetMoveTime(i);
        list.IncNumMoves();
    }
    EXPECT_EQ(list.GetNextAvailMove(), nullptr); // the 351st
    EXPECT_EQ(list.GetExistingMove(50)->GetMoveTime(), 50);
    EXPECT_EQ(list.GetExistingMove(349)->GetMoveTime(), 349);
    EXPECT_EQ(list.GetExistingMove(350), nullptr);
    EXPECT_EQ(list.GetExistingMove(-1), nullptr);

    {
        MoveListClass copy;
        copy = list;
        MoveListClass second(copy);
        EXPECT_EQ(second.GetNumMoves(), 350);
        EXPECT_EQ(second.GetExistingMove(120)->GetMoveTime(), 120);
        // Equal contents at different addresses show that the copy has its own blocks.
        EXPECT_NE(second.GetExistingMove(120), list.GetExistingMove(120));
    } // each list frees its own blocks once (checked under the sanitizer build)

    // Copied out of the list, because the list is reset before the second search.
    ChessMoveClass wanted = *list.GetExistingMove(7);
    EXPECT_EQ(list.FindMoveInList(wanted), list.GetExistingMove(7));
    list.ResetList();
    EXPECT_EQ(list.GetNumMoves(), 0);
    EXPECT_EQ(list.FindMoveInList(wanted), nullptr);
}

TEST(HistoryMove, OwnsItsTexts)
{
    HistoryMoveClass a;
    a.SetAnnotation("!?");
    a.SetUserData("note");
    a.SetMoveTime(1500);
    HistoryMoveClass b(a);
    // Clearing the text in the original must not reach the copy made just before.
    a.SetAnnotation(nullptr);
    EXPECT_STREQ(b.GetAnnotation(), "!?");
    EXPECT_STREQ(b.GetUserData(), "note");
    EXPECT_EQ(b.GetMoveTime(), 1500);
    EXPECT_EQ(a.GetAnnotation(), nullptr);

    a = b;
    EXPECT_STREQ(a.GetAnnotation(), "!?");
    a = b; // self-equal copies do not double free
    // Self-assignment must not free the text before copying it.
    a = a;
    EXPECT_STREQ(a.GetAnnotation(), "!?");
    ChessMoveClass plain;
    plain.SetMoveTime(7);
    // Assigning a plain move takes over its data and drops both texts, so no annotation stays
    // attached to a different move.
    a = plain;
    EXPECT_EQ(a.GetAnnotation(), nullptr);
    EXPECT_EQ(a.GetUserData(), nullptr);
    EXPECT_EQ(a.GetMoveTime(), 7);
}

/*
 * Checks that the board's squares and its numbered piece slots stay in step while pieces are added
 * and moves are made and taken back, and what its attack, count and endgame queries answer.
 * Positions come from the initial set-up or from FEN text; Consistent is asked after changes, and
 * FEN texts taken before and after show whether a position came back whole. Each test builds its
 * own boards, so the tests share no state and need no order.
 */
#include "chess/BoardGeometry.h"
#include "chess/PieceOnSquareList.h"
#include "chess/tests/TestBoards.h"

#include <set>

using namespace chess;

namespace {
// Row 0 is rank 8, so a8 is 0x00 and e1 is 7 * 16 + 4 = 0x74. Columns end at 7, which leaves bit
// 0x08 clear on every real square.
constexpr unsigned char Sq(char file, int rank) { return static_cast<unsigned char>((8 - rank) * 16 + (file - 'a')); }
} // namespace

TEST(Board, NewAndStartPositions)
{
    ChessBoardClass board;
    EXPECT_EQ(board.GetColorToMove(), kNobody);
    EXPECT_EQ(board.GetEnPassantPawn(), kNoSquare);
    for (unsigned char c : {kWhite, kBlack})
        for (int side : {0, 1})
            EXPECT_EQ(board.IsCastleMoveOK(c, side), 0);
    EXPECT_EQ(board.CountPiecesOfColor(kWhite), 0);

    board.SetupInitialPosition();
    EXPECT_EQ(board.KingSquare(kWhite), 0x74);
    EXPECT_EQ(board.KingSquare(kBlack), 0x04);
    // Slots have fixed owners in the initial position: the rook of a1 is in 2, the knight of g1 in
    // 7, and the pawns follow from slot 8, so the h pawn is in 15.
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, 2)->square, Sq('a', 1));
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, 7)->square, Sq('g', 1));
    EXPECT_EQ(board.GetPieceTableEntry(kBlack, 15)->square, Sq('h', 7));
    // The file letter is taken in either case.
    EXPECT_EQ(board.GetPiece('E', 1), kKing);
    EXPECT_EQ(board.GetPiece('e', 8), kKing);
    EXPECT_EQ(board.GetColor('e', 8), kBlack);
    EXPECT_TRUE(Consistent(board));
}

// A promoted piece stays in its pawn's slot: kind changes to the new piece while startingKind
// remains a pawn, which is how a later capture can turn the slot back.
TEST(Board, PromotionKeepsThePawnSlot)
{
    ChessBoardClass board = BoardFromFen("1n2k3/P7/8/8/8/8/8/4K3 w - -");
    ChessMoveClass move = LegalMove(board, "a7b8q");
    // The slot is looked up while the pawn still stands on a7, as the capture on b8 moves it away.
    int slot = -1;
    for (int i = 0; i < 16; ++i)
        if (board.GetPieceTableEntry(kWhite, i)->square == Sq('a', 7))
            slot = i;
    ASSERT_GE(slot, 8);
    board.MakeMove(move);
    EXPECT_EQ(move.GetCapturedPieceType(), kKnight);
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, slot)->kind, kQueen);
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, slot)->startingKind, kPawn);
    EXPECT_TRUE(Consistent(board));
    // Capturing the promoted piece gives the slot back to a pawn.
    board.SetColorToMove(kBlack);
    // From e8 the king could not reach b8 in one move, so it is set down on c8, next to the
    // unprotected queen.
    board.RemovePiece(Sq('e', 8));
    board.AddPiece(Sq('c', 8), kKing, kBlack);
    ChessMoveClass take = LegalMove(board, "c8b8");
    board.MakeMove(take);
    // A captured piece keeps its slot, with kNoSquare as its square, so UnMakeMove can bring the
    // queen back to the same place.
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, slot)->kind, kPawn);
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, slot)->square, kNoSquare);
    board.UnMakeMove(take);
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, slot)->kind, kQueen);
    EXPECT_TRUE(Consistent(board));
}

TEST(Board, EnPassantPawnAndCastleFlags)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    Play(board, "e2e4");
    // The square kept is that of the pawn itself, e4 = 0x44, not the passed square e3 = 0x54. The
    // next move clears it.
    EXPECT_EQ(board.GetEnPassantPawn(), 0x44);
    Play(board, "g8f6");
    EXPECT_EQ(board.GetEnPassantPawn(), kNoSquare);

    EXPECT_EQ(board.IsCastleMoveOK(kWhite, 1), 1);
    board = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // One move ends two rights on side 1, the king's side: white's rook leaves h1 and black's is
    // taken on h8. Black's right on side 0 remains although its king is now in check, so the query
    // tells of the right and not of whether castling is legal at once.
    Play(board, "h1h8");
    EXPECT_EQ(board.IsCastleMoveOK(kBlack, 1), 0); // rook captured at home
    EXPECT_EQ(board.IsCastleMoveOK(kWhite, 1), 0);
    EXPECT_EQ(board.IsCastleMoveOK(kBlack, 0), 1);
    EXPECT_TRUE(Consistent(board));

    board = BoardFromFen("4k3/8/8/8/8/8/8/R4K1R w - -");
    board.SetCastleFlag(1, 1, 1);
    // The king stands on f1, so setting the flag is not enough to allow castling.
    EXPECT_EQ(board.IsCastleMoveOK(kWhite, 1), 0);
}

TEST(Board, CastlingMovesTheRookBothWays)
{
    ChessBoardClass board = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    std::string before = Fen(board);
    for (char const *text : {"e1g1", "e1c1"}) {
        ChessMoveClass move = LegalMove(board, text);
        board.MakeMove(move);
        EXPECT_TRUE(Consistent(board));
        board.UnMakeMove(move);
        // The FEN text also holds the castling rights, so these must come back along with king and
        // rook.
        EXPECT_EQ(Fen(board), before);
    }
    Play(board, "e1c1");
    EXPECT_EQ(Fen(board), "r3k2r/8/8/8/8/8/8/2KR3R b kq -");
}

TEST(Board, PieceTablesOfBothKinds)
{
    // A second queen: the first free unused slot on the extended board, a free
    // pawn slot on the normal board, nothing when all eight pawns stand.
    ChessBoardClass board;
    board.SetChessBoardKind(ExtendedChessBoard);
    board.SetupInitialPosition();
    ASSERT_EQ(board.AddPiece(Sq('d', 4), kQueen, kWhite), 1);
    // The sixteen pieces of the initial position fill slots 0 to 15, which makes 16 the first free
    // one.
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, 16)->square, Sq('d', 4));
    EXPECT_TRUE(Consistent(board));

    ChessBoardClass normal;
    normal.SetupInitialPosition();
    EXPECT_EQ(normal.AddPiece(Sq('d', 4), kQueen, kWhite), 0);
    EXPECT_TRUE(Consistent(normal));
    normal.RemovePiece(Sq('c', 2));
    ASSERT_EQ(normal.AddPiece(Sq('d', 4), kQueen, kWhite), 1);
    // The c pawn's slot, 8 + 2 = 10, was freed by the removal and now holds the queen.
    EXPECT_EQ(normal.GetPieceTableEntry(kWhite, 10)->square, Sq('d', 4));
    EXPECT_TRUE(Consistent(normal));

    // Seventeen white pieces do not go back into a normal table.
    EXPECT_EQ(board.ConvertToChessBoardKind(NormalChessBoard), 0);
    // The refused conversion must leave the extended board as it was.
    EXPECT_TRUE(Consistent(board));
    ChessBoardClass kiwi = BoardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    std::string fen = Fen(kiwi);
    ASSERT_EQ(kiwi.ConvertToChessBoardKind(ExtendedChessBoard), 1);
    EXPECT_EQ(Fen(kiwi), fen);
    ChessBoardClass copy(kiwi); // deep copy of the extended table
    // Changes the source after the copy was made; a table shared by the two boards would show up
    // in the checks on copy.
    kiwi.SetChessBoardKind(NormalChessBoard);
    EXPECT_EQ(Fen(copy), fen);
    EXPECT_EQ(copy.MaxPieceTableEntries(), 64);
    EXPECT_TRUE(Consistent(copy));

    // Bad squares, kinds and colours are refused.
    EXPECT_EQ(normal.AddPiece(static_cast<unsigned char>(0x08), kRook, kWhite), 0);
    EXPECT_EQ(normal.AddPiece(9, 0, kRook, kWhite), 0);
    EXPECT_EQ(normal.AddPiece(Sq('d', 5), 7, kWhite), 0);
    EXPECT_EQ(normal.AddPiece(Sq('d', 5), kRook, 3), 0);
}

// The set-up is random, so the rules of the back rank are checked on 200 samples: king between the
// rooks, bishops on squares of different colours, and black's row the same as white's.
TEST(Board, FischerRandomSetUp)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        ChessBoardClass board;
        board.SetupFisherRandomPosition();
        ASSERT_TRUE(Consistent(board));
        std::string back;
        // Columns are visited from left to right, so rooks[0] is the rook nearer the a file.
        int rooks[2], nRooks = 0, king = -1, bishops[2], nBishops = 0;
        for (int col = 0; col < 8; ++col) {
            unsigned char kind = board.GetPiece(7, col);
            EXPECT_EQ(board.GetPiece(0, col), kind);
            EXPECT_EQ(board.GetPiece(6, col), kPawn);
            if (kind == kRook)
                rooks[nRooks++] = col;
            if (kind == kKing)
                king = col;
            if (kind == kBishop)
                bishops[nBishops++] = col;
            back += ChessNotateClass::PieceChar(kind);
        }
        ASSERT_EQ(nRooks, 2);
        ASSERT_EQ(nBishops, 2);
        EXPECT_TRUE(rooks[0] < king && king < rooks[1]) << back;
        // On a single row the square colour follows the parity of the column: bishops in columns 2
        // and 5 pass, in 2 and 4 they would not.
        EXPECT_NE(bishops[0] % 2, bishops[1] % 2) << back;
        EXPECT_EQ(board.IsWhiteTurn(), 1);
        EXPECT_EQ(board.IsCastleMoveOK(kWhite, 1) + board.IsCastleMoveOK(kBlack, 0), 0);
        seen.insert(back);
    }
}

TEST(BoardQueries, Attacks)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    // The colour given to SquareIsThreatened is the threatened side: no black piece attacks f3,
    // but black does attack f6. SquareThreatenedCount takes the attacking side instead, and counts
    // black's e7, g7 and g8 for f6.
    EXPECT_EQ(board.SquareIsThreatened(Sq('f', 3), kWhite), 0);
    EXPECT_EQ(board.SquareIsThreatened(Sq('f', 6), kWhite), 1);
    EXPECT_EQ(board.SquareThreatenedCount(Sq('f', 6), kBlack), 3);

    board = BoardFromFen("4r3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(board.KingIsThreatened(kWhite), 1);
    // The knight on e4 stands between the rook on e8 and the king on e1 and ends the check.
    board.AddPiece(Sq('e', 4), kKnight, kWhite);
    EXPECT_EQ(board.KingIsThreatened(kWhite), 0);
    ChessBoardClass empty;
    // A board without a king gives 0.
    EXPECT_EQ(empty.KingIsThreatened(kWhite), 0);

    board = BoardFromFen("4k3/8/8/8/8/8/3p4/2B1K3 w - -");
    // The black pawn on d2 stands between bishop and target. With a last argument of 1 the bishop
    // still counts as reaching e3; with 0 the pawn blocks it.
    EXPECT_EQ(board.PieceAtSquareInfluencesSquare(kBishop, kWhite, Sq('c', 1), Sq('e', 3), 1), 1);
    EXPECT_EQ(board.PieceAtSquareInfluencesSquare(kBishop, kWhite, Sq('c', 1), Sq('e', 3), 0), 0);
    board = BoardFromFen("4k3/8/8/8/8/8/3P4/2B1K3 w - -");
    // A white pawn on d2 blocks the white bishop with either argument, while the pawn itself
    // covers e3.
    EXPECT_EQ(board.SquareInfluencesSquare(Sq('c', 1), Sq('e', 3), 1), 0);
    EXPECT_EQ(board.SquareInfluencesSquare(Sq('c', 1), Sq('e', 3), 0), 0);
    EXPECT_EQ(board.SquareInfluencesSquare(Sq('d', 2), Sq('e', 3), 0), 1);
    EXPECT_EQ(board.SquarePestersSquare(Sq('d', 2), Sq('f', 4), 0), 1);
    EXPECT_EQ(board.SquarePestersSquare(Sq('d', 2), Sq('h', 4), 0), 0);

    // Sixteen attackers, the most a square can have (eight rays, eight knights).
    board = BoardFromFen("8/8/8/8/8/8/8/8 w - -", ExtendedChessBoard);
    board.AddPiece(Sq('d', 4), kKing, kWhite);
    int added = 0;
    for (unsigned char sq :
         {Sq('d', 8), Sq('h', 8), Sq('h', 4), Sq('g', 1), Sq('d', 1), Sq('a', 1), Sq('a', 4), Sq('a', 7), Sq('c', 6),
          Sq('e', 6), Sq('f', 5), Sq('f', 3), Sq('e', 2), Sq('c', 2), Sq('b', 3), Sq('b', 5)}) {
        // Direction 0 means that no line joins the two squares. Among the squares listed this is
        // so for the eight knight's jumps, which get knights; the eight ends of the rays get
        // queens.
        bool knight = RowOf(sq) >= 1 && RowOf(sq) <= 6 && ColOf(sq) >= 1 && ColOf(sq) <= 5 &&
                      DirectionBetweenSquares(Sq('d', 4), sq) == 0;
        added += board.AddPiece(sq, knight ? kKnight : kQueen, kBlack);
    }
    added += board.AddPiece(Sq('e', 5), kPawn, kBlack); // stands in front of the h8 queen
    ASSERT_EQ(added, 17);
    PieceOnSquareListClass list;
    // Still 16 with seventeen black pieces: the pawn on e5 attacks d4 and hides the queen on h8
    // behind it. The last argument limits the list, here with -1 for no limit and below with 3.
    EXPECT_EQ(board.MakeListOfSquaresThatThreatenSquare(list, Sq('d', 4), kWhite, -1), 16);
    EXPECT_TRUE(list.Contains(Sq('e', 5)));
    EXPECT_FALSE(list.Contains(Sq('h', 8)));
    EXPECT_EQ(board.MakeListOfSquaresThatThreatenSquare(list, Sq('d', 4), kWhite, 3), 3);
}

TEST(BoardQueries, GeometryTables)
{
    EXPECT_EQ(DirectionBetweenSquares(Sq('d', 4), Sq('d', 4)), 4);
    EXPECT_EQ(DirectionBetweenSquares(Sq('d', 4), Sq('h', 4)), 2);
    EXPECT_EQ(DirectionBetweenSquares(Sq('d', 4), Sq('d', 1)), 3);
    EXPECT_EQ(DirectionBetweenSquares(Sq('d', 4), Sq('a', 1)), 7);
    EXPECT_EQ(DirectionBetweenSquares(Sq('d', 4), Sq('g', 7)), 5);
    EXPECT_EQ(DirectionBetweenSquares(Sq('d', 4), Sq('e', 6)), 0);
    EXPECT_EQ(PieceAttacksAlongRay(kPawn, kWhite, 6, 1), 1);
    // In the numbering above 5 leads up and to the right, where a white pawn captures, yet the
    // answer is 0: the ray is followed from the attacked square towards the piece.
    EXPECT_EQ(PieceAttacksAlongRay(kPawn, kWhite, 5, 1), 0);
    // A king attacks at distance 1 only.
    EXPECT_EQ(PieceAttacksAlongRay(kKing, kBlack, 1, 2), 0);
    // The rank is flipped and the file kept; a half turn of the board would give d7.
    EXPECT_EQ(MirrorSquare(Sq('e', 2)), Sq('e', 7));
}

TEST(BoardQueries, CountsMaterialAndEndgames)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    // Eight pawns at 1, four minor pieces at 3, two rooks at 5 and a queen at 9 make 8 + 12 + 10 +
    // 9 = 39; the king adds nothing.
    EXPECT_EQ(board.TotalMaterialValue(kWhite), 39);
    EXPECT_EQ(board.TotalMaterialValue(kBlack), 39);
    EXPECT_EQ(board.GetPieceCount(1), 16);
    EXPECT_EQ(board.GetPieceCount(0, kPawn), 8);
    // Knights of both sides together.
    EXPECT_EQ(board.GetPieceCount(kKnight), 4);
    EXPECT_EQ(board.GetBishopSquareColor(1), 2); // c1 is dark
    EXPECT_EQ(board.NoSameSquareColorBishops(kWhite), 1);
    EXPECT_EQ(board.IsLegalChessPosition(), 1);
    ChessBoardClass other(board);
    EXPECT_EQ(BoardPiecesMatch(board, other), 1);
    other.RemovePiece(Sq('a', 2));
    EXPECT_EQ(BoardPiecesMatch(board, other), 0);

    struct Case {
        char const *fen;
        unsigned char status;
    } endgames[] = {
        {"4k3/8/8/8/8/8/8/3NK3 w - -", 3},        {"4k3/8/8/8/8/8/8/2BNK3 w - -", kWhite},
        {"4k3/8/8/8/8/8/8/B1B1K3 w - -", 3},      {"4k3/8/8/8/8/8/4P3/4K3 w - -", 3},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 3},         {"3rk3/8/8/8/8/8/8/4K3 w - -", kBlack},
        {"4k3/8/8/8/8/8/8/1BB1K3 w - -", kWhite}, {"4k3/p7/8/8/8/8/8/R3K3 w - -", 3},
    };
    // The status names a side whose pieces can force mate against a bare king, such as bishop and
    // knight, bishops on b1 and c1, or a rook. The other cases give 3: bare kings, a lone knight,
    // bishops both on dark squares, a single pawn, and a rook when the other side still has a
    // pawn.
    for (auto const &c : endgames)
        EXPECT_EQ(BoardFromFen(c.fen).CalcEndGameStatus(), c.status) << c.fen;

    // A second queen can only come from a promotion, whereas two rooks belong to the initial set.
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/QQ2K3 w - -").NoPiecesFromPromotion(kWhite), 0);
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/RR2K3 w - -").NoPiecesFromPromotion(kWhite), 1);
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/B1B1K3 w - -").NoSameSquareColorBishops(kWhite), 0);
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/4R2K w - -").IsLegalChessPosition(), 0); // black in check, white to move
    // Two white kings.
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/K3K3 w - -").IsLegalChessPosition(), 0);
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/R3K3 w - -").PieceThreatCount(Sq('a', 1)), 0);
    // The open a file lets the rook on a8 attack a1.
    EXPECT_EQ(BoardFromFen("r3k3/8/8/8/8/8/8/R3K3 w - -").PieceThreatCount(Sq('a', 1)), 1);
}

// A move that starts on an empty square, off the board or nowhere must be ignored by MakeMove and
// by UnMakeMove alike, so that a caller who takes back an ignored move does no harm to the
// position.
TEST(Board, MovesFromNowhereChangeNothing)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    std::string before = Fen(board);
    ChessMoveClass empty, offBoard, unset;
    // The text is converted without a board, so it yields a move from e4 although nothing stands
    // there.
    ChessNotateClass::ConvSimpleStringToMove("e4e5", empty);
    // 0x08 would be column 8 of the top row, just past h8.
    offBoard.SetFromSquare(0x08);
    offBoard.SetToSquare(0x44);
    for (ChessMoveClass *move : {&empty, &offBoard, &unset}) {
        board.MakeMove(*move);
        EXPECT_EQ(Fen(board), before);
        board.UnMakeMove(*move);
        EXPECT_EQ(Fen(board), before);
        EXPECT_TRUE(Consistent(board));
    }
    // A normal table has slots 0 to 15; an index outside them gives null.
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, 16), nullptr);
    EXPECT_EQ(board.GetPieceTableEntry(kWhite, -1), nullptr);
}

/*
 * Checks which moves the generator produces, in what order, and with which marks. Most tests set
 * up a board, run the Generate helper and compare the move texts or flags it leaves in Generated.
 * Order matters as much as content here, because a limit on the number of moves keeps whatever
 * comes first. The tests with make and unmake also check that the board is restored.
 */
#include "chess/tests/TestBoards.h"

#include <string>
#include <vector>

using namespace chess;

namespace {

// The texts are rebuilt from the list on each call of Generate, so one object can serve several
// calls in a test.
struct Generated {
    std::vector<std::string> texts; // long coordinate texts in generation order
    MoveListClass list;
};

// With legal set, moves that leave the own king attacked are dropped, or stay in the list marked
// as rejected when keep is 1. A max of -1 sets no limit, and a colour of 0 stands for the side to
// move.
void Generate(ChessBoardClass &board, Generated &out, int legal, int check, int mate, int max, int keep,
              unsigned char colour = 0)
{
    MoveGeneratorClass generator;
    generator.Generate(board, colour ? colour : board.GetColorToMove(), out.list, legal, check, mate, max, keep);
    out.texts.clear();
    for (int i = 0; i < out.list.GetNumMoves(); ++i) {
        ChessMoveClass move = *out.list.GetExistingMove(i);
        out.texts.push_back(ChessNotateClass::NotateSpecifiedMove(move, LongCoordinateNotation));
    }
}

} // namespace

TEST(MoveGenerator, StartPositionInGenerationOrder)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    Generated g;
    Generate(g.list.GetNumMoves() ? board : board, g, 1, 1, 1, -1, 0);
    // Knights come before pawns, pawns go from the a-file to the h-file, and the single step comes
    // before the double step. That makes 4 knight moves and 16 pawn moves.
    std::vector<std::string> expected = {"b1-c3", "b1-a3", "g1-h3", "g1-f3", "a2-a3", "a2-a4", "b2-b3",
                                         "b2-b4", "c2-c3", "c2-c4", "d2-d3", "d2-d4", "e2-e3", "e2-e4",
                                         "f2-f3", "f2-f4", "g2-g3", "g2-g4", "h2-h3", "h2-h4"};
    EXPECT_EQ(g.texts, expected);
    EXPECT_TRUE(Consistent(board));
}

TEST(MoveGenerator, PromotionsInKindOrderPushThenCapture)
{
    ChessBoardClass board = BoardFromFen("5r2/4P3/8/8/8/8/8/k6K w - -");
    Generated g;
    Generate(board, g, 1, 0, 0, -1, 0);
    // Pawn moves are generated last, so the final eight entries belong to the e7 pawn: four
    // promotions by pushing, then four by taking on f8. The king's moves come before them.
    std::vector<std::string> pawn(g.texts.end() - 8, g.texts.end());
    EXPECT_EQ(pawn, (std::vector<std::string>{"e7-e8Q", "e7-e8R", "e7-e8B", "e7-e8N", "e7xf8Q", "e7xf8R", "e7xf8B",
                                              "e7xf8N"}));
}

TEST(MoveGenerator, PawnOnFirstRankMayAdvanceTwo)
{
    // The board records the square of the pawn itself, e3, even though no black pawn could capture
    // it. Whether a capture exists matters when the position is written as text, not here.
    ChessBoardClass board = BoardFromFen("k7/8/8/8/8/8/8/4P2K w - -");
    ChessMoveClass move = LegalMove(board, "e1e3");
    board.MakeMove(move);
    EXPECT_EQ(board.GetEnPassantPawn(), MakeSquare(5, 4));
}

TEST(MoveGenerator, PinnedPieceRejectedOrDropped)
{
    // The e2 knight is pinned by the e8 rook.
    ChessBoardClass board = BoardFromFen("4r2k/8/8/8/8/8/4N3/4K3 w - -");
    Generated kept, dropped;
    Generate(board, kept, 1, 0, 0, -1, 1);
    Generate(board, dropped, 1, 0, 0, -1, 0);
    int rejected = 0;
    for (int i = 0; i < kept.list.GetNumMoves(); ++i)
        if (kept.list.GetExistingMove(i)->GetRejected()) {
            ++rejected;
            EXPECT_EQ(kept.list.GetExistingMove(i)->GetFromSquare(), MakeSquare(6, 4));
        }
    // All six knight moves, to c1, c3, d4, f4, g1 and g3, leave the e-file and expose the king.
    // The list without rejected moves must therefore be shorter by exactly six.
    EXPECT_EQ(rejected, 6);
    EXPECT_EQ(dropped.list.GetNumMoves(), kept.list.GetNumMoves() - rejected);
}

TEST(MoveGenerator, CastlingRules)
{
    // The king may not castle out of check, across an attacked square or onto one. On the queen
    // side that concerns e1, d1 and c1; b1 is crossed by the rook alone, so it must be empty but
    // may be attacked.
    struct Case {
        char const *fen;
        bool oo, ooo;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, true}, {"r3k2r/8/8/8/8/8/8/R3K2R w - -", false, false},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},     {"4k3/4r3/8/8/8/8/8/R3K2R w KQ -", false, false}, // in check
        {"4k3/5r2/8/8/8/8/8/R3K2R w KQ -", false, true}, // f1 attacked
        {"4k3/6r1/8/8/8/8/8/R3K2R w KQ -", false, true}, // g1 attacked
        {"4k3/3r4/8/8/8/8/8/R3K2R w KQ -", true, false}, // d1 attacked
        {"4k3/2r5/8/8/8/8/8/R3K2R w KQ -", true, false}, // c1 attacked
        {"4k3/1r6/8/8/8/8/8/R3K2R w KQ -", true, true},  // b1 attacked: no matter
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", true, false},  // b1 occupied
        {"r3k2r/8/8/8/8/8/8/4K3 b kq -", true, true},
    };
    for (auto const &c : cases) {
        ChessBoardClass board = BoardFromFen(c.fen);
        Generated g;
        Generate(board, g, 1, 0, 0, -1, 0);
        bool oo = false, ooo = false;
        for (int i = 0; i < g.list.GetNumMoves(); ++i) {
            oo |= g.list.GetExistingMove(i)->GetOO() != 0;
            ooo |= g.list.GetExistingMove(i)->GetOOO() != 0;
        }
        EXPECT_EQ(oo, c.oo) << c.fen;
        EXPECT_EQ(ooo, c.ooo) << c.fen;
    }
}

TEST(MoveGenerator, MaximumStopsAfterAPieceButNotInsideAPawn)
{
    // The king's moves come first, so a limit of 1 is already met by a1-a2 and the e2 pawn is not
    // reached.
    ChessBoardClass board = BoardFromFen("k7/8/8/8/8/8/4P3/K7 w - -");
    Generated g;
    Generate(board, g, 0, 0, 0, 1, 0);
    EXPECT_EQ(g.texts, (std::vector<std::string>{"a1-a2"}));

    // Bishops come before knights; a pawn gives both of its steps.
    board = BoardFromFen("k7/8/8/8/8/8/PPPPP3/KNB5 w - -");
    Generate(board, g, 0, 0, 0, 1, 0);
    EXPECT_EQ(g.texts, (std::vector<std::string>{"b1-c3"}));
    // Here the king has no move either. The limit is checked after a whole pawn, so 1 still yields
    // two moves.
    board = BoardFromFen("k7/8/8/8/8/8/PP6/KP6 w - -");
    Generate(board, g, 0, 0, 0, 1, 0);
    EXPECT_EQ(g.texts, (std::vector<std::string>{"a2-a3", "a2-a4"}));
}

TEST(MoveGenerator, MateAndStalemateMarks)
{
    struct Case {
        char const *fen, *move;
        bool check, mate;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8", true, true}, // back-rank mate
        {"7k/8/6Q1/8/8/8/8/K7 w - -", "g6g7", true, false},    // check, king takes
        {"7k/8/8/6Q1/8/8/8/K7 w - -", "g5g6", false, false},   // stalemate: no marks
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", "d8h4", true, true},
    };
    for (auto const &c : cases) {
        ChessBoardClass board = BoardFromFen(c.fen);
        ChessMoveClass move = LegalMove(board, c.move);
        EXPECT_EQ(move.GetCheck() != 0, c.check) << c.fen;
        EXPECT_EQ(move.GetCheckmate() != 0, c.mate) << c.fen;
        board.MakeMove(move);
        unsigned char side = board.GetColorToMove();
        // IsMate has to tell mate from stalemate: after g5g6 black has no move but is not in
        // check, and the answer must be 0.
        EXPECT_EQ(MoveGeneratorClass::IsMate(board, side), c.mate ? 1 : 0) << c.fen;
        Generated replies;
        Generate(board, replies, 1, 0, 0, -1, 0);
        if (!c.check) {
            // Among the moves that give no check, the stalemating one must be the one that leaves
            // no reply.
            EXPECT_EQ(replies.list.GetNumMoves() == 0, std::string(c.move) == "g5g6");
        }
    }
}

TEST(MoveGenerator, EnPassantOnlyAgainstTheOpponentsPawn)
{
    ChessBoardClass board;
    board.SetupInitialPosition();
    Play(board, "e2e4 a7a6 e4e5 d7d5");
    ChessMoveClass move = LegalMove(board, "e5d6");
    // The flags drive MakeMove and UnMakeMove: the captured pawn stands on d5, not on the target
    // square d6, so it has to be removed from there and put back there.
    EXPECT_TRUE(move.GetEnPassant() && move.GetCapture());
    board.MakeMove(move);
    EXPECT_EQ(board.GetPiece(MakeSquare(3, 3)), kEmpty);
    EXPECT_TRUE(Consistent(board));
    board.UnMakeMove(move);
    EXPECT_EQ(board.GetPiece(MakeSquare(3, 3)), kPawn);
    EXPECT_TRUE(Consistent(board));
}

/*
 * Checks how moves are turned into text and read back from it. Short notation needs the board,
 * since it must find rival pieces and test legality, while long notation works from the flags
 * already stored in the move. The Short and Long helpers reflect this: one parses a bare
 * coordinate text and lets Notate do the rest, the other first obtains the complete legal move
 * from the board.
 */
#include "chess/tests/TestBoards.h"

#include <cstring>

using namespace chess;
using N = ChessNotateClass;

namespace {

std::string Short(ChessBoardClass &board, char const *coordinate)
{
    ChessMoveClass move;
    N::ConvSimpleStringToMove(coordinate, move);
    // Notate returns null for a move that is not legal. The null is replaced with a readable text
    // because a std::string must not be built from a null pointer.
    char const *text = N::Notate(ShortAlgebraicNotation, move, board);
    return text ? text : "(null)";
}

std::string Long(ChessBoardClass &board, char const *coordinate)
{
    // A move parsed from coordinates has no capture, check or castling flags, and without them the
    // long text would lack its marks.
    ChessMoveClass move = LegalMove(board, coordinate);
    return N::NotateSpecifiedMove(move, LongCoordinateNotation);
}

} // namespace

TEST(Notation, PieceLetters)
{
    EXPECT_EQ(N::PieceChar(0), '-');
    EXPECT_EQ(N::PieceChar(7), '?');
    EXPECT_EQ(N::CharToPiece('N'), kKnight);
    EXPECT_EQ(N::CharToPiece('n'), kKnight);
    EXPECT_EQ(N::CharToPiece('x'), 0);
    EXPECT_EQ(N::CharToPiece('-'), 0);
}

TEST(Notation, ShortAndLongTexts)
{
    // A long text of "-" means the move is not legal, so the long form is skipped for it. Of the
    // three queens that reach b2, a1 shares its file with a3 and its rank with c1, so it needs
    // both letter and digit. The rank is enough for a3, the file for c1.
    struct Case {
        char const *fen, *move, *shortText, *longText;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/1N3NK1 w - -", "b1d2", "Nbd2", "b1-d2"},  // by file
        {"4k3/8/8/8/8/1N6/8/1N4K1 w - -", "b1d2", "N1d2", "b1-d2"}, // by rank
        {"4k3/8/8/8/8/1N6/8/1N4K1 w - -", "b3d2", "N3d2", "b3-d2"},
        {"5r1k/4P1pp/8/8/8/8/8/4K3 w - -", "e7f8q", "exf8Q#", "e7xf8Q#"}, // promotion, capture, mate
        {"4k3/4P3/8/8/8/8/8/4K3 w - -", "e7e8q", "(null)", "-"},          // blocked: not legal
        {"5k2/8/8/8/8/8/8/4K2R w K -", "e1g1", "O-O+", "O-O"},            // castling with check
        {"r3k3/8/8/8/8/8/8/4K3 b q -", "e8c8", "O-O-O", "O-O-O"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "exd6ep", "e5xd6ep"},
        {"4k3/8/8/8/8/8/8/R3K2R w - -", "a1a8", "Ra8+", "a1-a8+"},
        {"4k3/8/8/8/8/8/7K/R6R w - -", "a1d1", "Rad1", "a1-d1"},
        {"4k3/8/8/8/8/8/2Q5/Q3K3 w - -", "a1c3", "Qac3", "a1-c3"},
        {"8/7k/8/8/8/Q7/8/Q1Q1K3 w - -", "a1b2", "Qa1b2", "a1-b2"}, // rivals on its file and rank
        {"8/7k/8/8/8/Q7/8/Q1Q1K3 w - -", "a3b2", "Q3b2", "a3-b2"},
        {"8/7k/8/8/8/Q7/8/Q1Q1K3 w - -", "c1b2", "Qcb2", "c1-b2"},
    };
    for (auto const &c : cases) {
        ChessBoardClass board = BoardFromFen(c.fen);
        EXPECT_EQ(Short(board, c.move), c.shortText) << c.fen;
        if (std::strcmp(c.longText, "-") != 0) {
            EXPECT_EQ(Long(board, c.move), c.longText) << c.fen;
        }
        EXPECT_TRUE(Consistent(board));
    }
}

TEST(Notation, AlgebraicWithoutMarksAndUnknownTypes)
{
    ChessBoardClass board = BoardFromFen("5r1k/4P1pp/8/8/8/8/8/4K3 w - -");
    ChessMoveClass move;
    N::ConvSimpleStringToMove("e7f8q", move);
    // The same move gives exf8Q# with marks in the table above; this function leaves the mate sign
    // out.
    EXPECT_STREQ(N::NotateAlgebraic(move, board), "exf8Q");
    EXPECT_EQ(N::NotateSpecifiedMove(move, static_cast<NotationType>(1)), nullptr);
    // Short notation cannot be made without a board, so the overload that takes none returns null.
    EXPECT_EQ(N::Notate(ShortAlgebraicNotation, move), nullptr);
    EXPECT_EQ(N::Notate(static_cast<NotationType>(3), move, board), nullptr);
}

TEST(Notation, CoordinateTexts)
{
    ChessMoveClass move;
    N::ConvSimpleStringToMove("e7e8N", move);
    EXPECT_EQ(move.GetFromSquare(), MakeSquare(1, 4));
    EXPECT_EQ(move.GetToSquare(), MakeSquare(0, 4));
    EXPECT_EQ(move.GetPiecePromotedTo(), kKnight);
    // An upper-case promotion letter is accepted on reading, and the text comes back in lower
    // case.
    EXPECT_STREQ(N::ConvMoveToSimpleString(&move), "e7e8n");
    EXPECT_EQ(N::ConvMoveToSimpleString(nullptr), nullptr);

    // Short texts are read only as far as they go.
    N::ConvSimpleStringToMove("e2", move);
    EXPECT_EQ(move.GetFromSquare(), MakeSquare(6, 4));
    EXPECT_EQ(move.GetToSquare(), kNoSquare);
    N::ConvSimpleStringToMove("", move);
    EXPECT_EQ(move.GetFromSquare(), kNoSquare);
}

TEST(Notation, MoveStringsAndPunctuation)
{
    struct {
        // Captures, checks, mates, dashes, equals signs and "e.p." are removed in place, which is
        // why the loop copies each text into a writable buffer. The blank before "e.p." stays.
        char const *in, *out;
    } strip[] = {{"exd6 e.p.", "ed6 "}, {"O-O-O+", "OOO"}, {"e8=Q#", "e8Q"}, {"Nxe5", "Ne5"}};
    for (auto const &c : strip) {
        char text[32];
        std::strcpy(text, c.in);
        EXPECT_STREQ(ChessMoveClass::StripPunctuation(text), c.out);
    }
    EXPECT_EQ(ChessMoveClass::MoveStringMatch("Nxe5+", "Ne5"), 1);
    // Case is significant, since a lower-case b names a file and an upper-case B a bishop.
    EXPECT_EQ(ChessMoveClass::MoveStringMatch("nxe5", "Nxe5"), 0);
    // Over-long text is refused, not copied past the work buffer.
    EXPECT_EQ(ChessMoveClass::MoveStringMatch("Ne5xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "Ne5"), 0);

    ChessBoardClass board = BoardFromFen("4k3/4P3/8/8/8/8/8/4K3 w - -");
    // The black king goes from e8 to a8, which frees the promotion square and puts the king on the
    // rank the new queen checks along.
    board.RemovePiece(MakeSquare(0, 4));
    board.AddPiece(MakeSquare(0, 0), kKing, kBlack);
    ChessMoveClass move = LegalMove(board, "e7e8q");
    // Notating the move also stores the text in it, and GetMoveString reads that stored text. No
    // short text was stored, so asking for one gives 0.
    N::NotateSpecifiedMove(move, LongCoordinateNotation);
    char out[16];
    // The stored text e7-e8Q+ has 7 characters, and that is the number returned although the
    // stripped text is shorter. A buffer of 7 has no room for the terminator, so the last call
    // gives 0.
    EXPECT_EQ(move.GetMoveString(out, sizeof out, LongCoordinateNotation, 1), 7);
    EXPECT_STREQ(out, "e7e8");
    EXPECT_EQ(move.GetMoveString(out, sizeof out, ShortAlgebraicNotation, 0), 0);
    EXPECT_EQ(move.GetMoveString(out, 7, LongCoordinateNotation, 0), 0);
}

TEST(Notation, EngineCoordinateMovesAreReadOnlyWhenWhole)
{
    // A move must end at the end of the text or at white space, so "e7e8N rest" is read but
    // "e2e4qq" is not. A king is no promotion piece, and null is refused like an empty text.
    struct Case {
        const char *text;
        bool read;
        const char *simple; // the move read, as a coordinate text
    };
    const Case cases[] = {
        {"e2e4", true, "e2e4"},         {"e7e8q", true, "e7e8q"},  {"e7e8N rest", true, "e7e8n"},
        {"g1f3\tponder", true, "g1f3"}, {"e2e", false, nullptr},   {"e9e4", false, nullptr},
        {"i2e4", false, nullptr},       {"e7e8k", false, nullptr}, {"e2e4qq", false, nullptr},
        {"", false, nullptr},           {nullptr, false, nullptr},
    };
    for (const Case &c : cases) {
        ChessMoveClass move;
        EXPECT_EQ(N::ReadCoordinateMove(c.text, move), c.read) << (c.text ? c.text : "(null)");
        if (c.read) {
            EXPECT_STREQ(N::ConvMoveToSimpleString(&move), c.simple) << c.text;
        }
    }
}

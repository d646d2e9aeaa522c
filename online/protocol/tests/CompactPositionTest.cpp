// The online client's own position: move generation counted against the
// chess library, the moves it must refuse, position text in both
// directions, the record form byte for byte, and replays.

#include "online/protocol/CompactPosition.h"

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"
#include "chess/Perft.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

uint64_t CompactPerft(CCompactPosition &p, int depth)
{
    if (depth == 0)
        return 1;
    CompactMoveList list;
    p.GenerateMoves(list);
    uint64_t nodes = 0;
    const uint8_t mover = p.Side();
    for (int i = 0; i < list.count; ++i) {
        p.MakeMove(list.moves[i]);
        int king = mover == CCompactPosition::kWhite ? p.WhiteKing() : p.BlackKing();
        if (!p.CountAttackers(king, nullptr, mover ^ 0xC0))
            nodes += CompactPerft(p, depth - 1);
        p.UnmakeMove(list.moves[i]);
    }
    return nodes;
}

uint64_t LibraryPerft(const char *fen, int depth)
{
    ChessBoardClass board;
    int error = -1;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
    EXPECT_EQ(error, 0) << fen;
    return Perft(board, depth);
}

CCompactPosition Position(const char *text)
{
    CCompactPosition p;
    EXPECT_TRUE(p.ParseFen(text)) << text;
    return p;
}

std::string RecordText(const PositionRecord &r) { return std::string(r.board, 64); }

bool Play(CCompactPosition &p, const char *text)
{
    CoordMove move = MakeCoordMove(text);
    return p.PlayMove(move);
}

MoveHistory History(std::initializer_list<const char *> moves)
{
    MoveHistory h;
    for (const char *m : moves)
        h.moves.push_back({MakeCoordMove(m), 0});
    return h;
}

} // namespace

TEST(CompactPosition, PerftAgreesWithTheChessLibrary)
{
    struct Case {
        const char *fen;
        int depth;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
        // Castling on both wings, pins, en passant after double steps, promotions.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        // Promotions and under-promotions with capture, castling rights lost to captures.
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
        // En passant along a rank with the king behind.
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    };
    for (const Case &c : cases) {
        CCompactPosition p = Position(c.fen);
        EXPECT_EQ(CompactPerft(p, c.depth), LibraryPerft(c.fen, c.depth)) << c.fen;
    }
}

TEST(CompactPosition, StartPositionAndFirstMoves)
{
    CCompactPosition p;
    EXPECT_EQ(p.ToFen(), CCompactPosition::kStartText);
    EXPECT_EQ(p.PieceAt(4), 0x60);   // white king on e1
    EXPECT_EQ(p.PieceAt(116), 0xA0); // black king on e8
    EXPECT_EQ(p.Castling(), 15);

    ASSERT_TRUE(Play(p, "e2e4"));
    PositionRecord r;
    p.ToRecord(r);
    EXPECT_EQ(r.side, 0);
    EXPECT_EQ(r.enPassant[0], 'e');
    EXPECT_EQ(r.enPassant[1], '3');
    EXPECT_EQ(r.enPassant[2], 0);
    EXPECT_EQ(r.halfMoveClock, 0);
    EXPECT_EQ(r.fullMoveNumber, 1);

    ASSERT_TRUE(Play(p, "e7e5"));
    ASSERT_TRUE(Play(p, "g1f3"));
    p.ToRecord(r);
    EXPECT_EQ(r.fullMoveNumber, 2);
    EXPECT_EQ(r.halfMoveClock, 1);
    EXPECT_EQ(r.enPassant[0], 0);
    EXPECT_EQ(RecordText(r), "rnbqkbnr"
                             "pppp ppp"
                             "        "
                             "    p   "
                             "    P   "
                             "     N  "
                             "PPPP PPP"
                             "RNBQKB R");
}

TEST(CompactPosition, PromotionLetterChoosesThePiece)
{
    struct Case {
        const char *fen;
        const char *move;
        int square;
        uint8_t piece;
    };
    const Case cases[] = {
        {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8", 116, 0x50},  {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8Q", 116, 0x50},
        {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8n", 116, 0x42}, {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8b", 116, 0x44},
        {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8r", 116, 0x48}, {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8N", 116, 0x42},
        {"8/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7e8x", 116, 0x50}, {"3r4/4P3/8/8/8/k7/8/K7 w - - 0 1", "e7d8r", 115, 0x48},
        {"k7/8/8/8/8/8/3p4/K3N3 b - - 0 1", "d2e1b", 4, 0x84}, {"k7/8/8/8/8/8/3p4/K3N3 b - - 0 1", "d2d1", 3, 0x90},
    };
    for (const Case &c : cases) {
        CCompactPosition p = Position(c.fen);
        ASSERT_TRUE(Play(p, c.move)) << c.fen << " " << c.move;
        EXPECT_EQ(p.PieceAt(c.square), c.piece) << c.move;
        EXPECT_EQ(p.HalfMoveClock(), 0);
    }

    // A letter given for a move that is no promotion is cleared.
    CCompactPosition p;
    CoordMove move = MakeCoordMove("e2e3q");
    ASSERT_TRUE(p.PlayMove(move));
    EXPECT_STREQ(move.text, "e2e3");
    EXPECT_EQ(p.PieceAt(0x24), 0x41);
}

TEST(CompactPosition, RefusedMovesChangeNothing)
{
    struct Case {
        const char *fen;
        const char *move;
    };
    const Case cases[] = {
        {CCompactPosition::kStartText, "e2e5"},         // no such move
        {CCompactPosition::kStartText, "e7e5"},         // not the side to move
        {CCompactPosition::kStartText, "i2i4"},         // off the board
        {CCompactPosition::kStartText, "e0e4"},         //
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1g1"}, // castling out of check
        {"4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1", "e1c1"}, //
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1"}, // through an attacked square
        {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", "e1g1"}, // into check
        {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", "e1c1"}, // through d1
        {"4k3/8/8/8/8/8/2r5/R3K2R w KQ - 0 1", "e1c1"}, // into c1
        {"r3k2r/8/8/6B1/8/8/8/4K3 b kq - 0 1", "e8c8"}, // d8 attacked by the bishop
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1"},    // no right
        {"4k3/8/8/8/8/8/8/R3K1NR w K - 0 1", "e1g1"},   // g1 occupied
        {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "e1c1"},     // no rook on a1
        {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},  // pinned knight
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", "e1f1"},     // into the rook's file... along rank 1
    };
    for (const Case &c : cases) {
        CCompactPosition p = Position(c.fen);
        PositionRecord before, after;
        p.ToRecord(before);
        CoordMove move = MakeCoordMove(c.move);
        EXPECT_FALSE(p.PlayMove(move)) << c.fen << " " << c.move;
        p.ToRecord(after);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << c.move;
    }

    // Castling through b1 is fine: only c1, d1 and e1 must be safe.
    CCompactPosition p = Position("4k3/8/8/8/8/8/1r6/R3K2R w KQ - 0 1");
    ASSERT_TRUE(Play(p, "e1c1"));
    EXPECT_EQ(p.PieceAt(2), 0x60);
    EXPECT_EQ(p.PieceAt(3), 0x48);
    EXPECT_EQ(p.PieceAt(0), 0);
    EXPECT_EQ(p.WhiteKing(), 2);
}

TEST(CompactPosition, KingOrRookMovesClearTheirRights)
{
    CCompactPosition p = Position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    for (const char *m : {"e1f1", "e8f8", "f1e1", "f8e8"})
        ASSERT_TRUE(Play(p, m)) << m;
    EXPECT_EQ(p.Castling(), 0);
    EXPECT_FALSE(Play(p, "e1g1"));
    EXPECT_FALSE(Play(p, "e1c1"));
    PositionRecord r;
    p.ToRecord(r);
    EXPECT_EQ(r.whiteKingSide + r.whiteQueenSide + r.blackKingSide + r.blackQueenSide, 0);

    // A rook leaving its corner takes its own right; a capture on a corner
    // takes the right of the rook captured there.
    p = Position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_TRUE(Play(p, "h1h2"));
    EXPECT_EQ(p.Castling(),
              CCompactPosition::kWhiteLong | CCompactPosition::kBlackShort | CCompactPosition::kBlackLong);
    ASSERT_TRUE(Play(p, "h8h7"));
    EXPECT_EQ(p.Castling(), CCompactPosition::kWhiteLong | CCompactPosition::kBlackLong);
    ASSERT_TRUE(Play(p, "a1a8"));
    EXPECT_EQ(p.Castling(), 0);
}

TEST(CompactPosition, PositionTextAcceptedOrRefused)
{
    struct Case {
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {"rnbqkbnr|pppppppp|8|8|8|8|PPPPPPPP|RNBQKBNR| w KQkq - 0 1", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
        {"rnbqkbnr\\pppppppp\\8\\8\\8\\8\\PPPPPPPP\\RNBQKBNR W KQkq - 0 1", true},
        {"K6k/8/8/8/8/8/8/8 w - - 0 1", true},
        {"8/8/8/8/8/8/8/K6k w - - 0 1", true},
        {"K6k w - - 0 1", true},          // the ranks not given stay empty
        {"K6k||||||| b - - 12 40", true}, // separators after a rank each add an empty rank
        {"K6k/8/8/8/8/8/8/8 B Kq - 7 3", true},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", true}, // en passant behind a white double step
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", true}, // ... behind a black one
        {"4k3/8/8/3p4/8/8/8/4K3 w - D6 0 1", true},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1   ", true},
        {"", false},
        {"K6k/8/8/8/8/8/8/8", false},               // nothing after the board
        {"K6k/8/8/8/8/8/8/8 w", false},             // no castling field
        {"K6k/8/8/8/8/8/8/8 w - - 0", false},       // no full-move number
        {"K6k/8/8/8/8/8/8/8 x - - 0 1", false},     // no side
        {"KK5k/8/8/8/8/8/8/8 w - - 0 1", false},    // two white kings
        {"7k/8/8/8/8/8/8/8 w - - 0 1", false},      // no white king
        {"K6k/8/8/8/8/8/8/8 w KQkqK - 0 1", false}, // five castling letters
        {"K6k/8/8/8/8/8/8/8 w KX - 0 1", false},
        {"K6k/8/8/8/8/8/8/8 w - - -1 1", false},
        {"K6k/8/8/8/8/8/8/8 w - - 0 0", false},
        {"K6k/8/8/8/8/8/8/8 w - - 0 1x", false},
        {"K6k/8/8/8/8/8/8/8 w - - 0 99999999999", false}, // beyond an int
        {"K6k/8/8/8/8/8/8/8 w - - 99999999999 1", false},
        {"K6k/8/8/8/8/8/8/8 w - i3 0 1", false},
        {"K6kp/8/8/8/8/8/8/8 w - - 0 1", false},  // nine files in a rank
        {"K7k/8/8/8/8/8/8/8 w - - 0 1", false},   //
        {"K6k/8/8/8/8/8/8/8/8 w - - 0 1", false}, // nine ranks
        {"K6k/8/8/8/8/8/8/8/p w - - 0 1", false}, //
        {"K6k/8/8/8/8/8/8//// w - - 0 1", false}, //
        {"K6k/8/8/8/8/8/8/9 w - - 0 1", false},
        {"K6k/8/8/8/8/8/8/7x w - - 0 1", false},
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", false},   // en passant with the wrong side to move
        {"4k3/8/8/8/4P3/8/8/4K3 b - e4 0 1", false},   // on the wrong rank
        {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", false},     // no pawn that stepped
        {"4k3/8/8/8/4p3/8/8/4K3 b - e3 0 1", false},   // a pawn of the wrong colour
        {"4k3/8/8/8/4P3/4N3/8/4K3 b - e3 0 1", false}, // the square is occupied
    };
    for (const Case &c : cases) {
        CCompactPosition p;
        EXPECT_EQ(p.ParseFen(c.text), c.accepted) << '"' << c.text << '"';
        if (!c.accepted) { // a refused text leaves the position as it was
            EXPECT_EQ(p.ToFen(), CCompactPosition::kStartText) << c.text;
        }
    }

    // Text out reads back to the same position.
    CCompactPosition p = Position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq - 3 17");
    EXPECT_EQ(p.ToFen(), "r3k2r|p1ppqpb1|bn2pnp1|3PN3|1p2P3|2N2Q1p|PPPBBPPP|R3K2R| w Kq - 3 17");
    ASSERT_TRUE(Play(p, "a2a4"));
    EXPECT_EQ(p.ToFen(), "r3k2r|p1ppqpb1|bn2pnp1|3PN3|Pp2P3|2N2Q1p|1PPBBPPP|R3K2R| b Kq a3 0 17");
}

TEST(CompactPosition, RecordsByteForByte)
{
    CCompactPosition p = Position("r3k2r/8/8/3pP3/8/8/8/R3K1R1 w Qk d6 4 21");
    PositionRecord r;
    p.ToRecord(r);
    PositionRecord expected;
    std::memset(&expected, 0, sizeof expected);
    expected.side = 1;
    std::memcpy(expected.board,
                "r   k  r"
                "        "
                "        "
                "   pP   "
                "        "
                "        "
                "        "
                "R   K R ",
                65);
    std::memcpy(expected.enPassant, "d6", 3);
    expected.whiteQueenSide = 1;
    expected.blackKingSide = 1;
    expected.halfMoveClock = 4;
    expected.fullMoveNumber = 21;
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);

    CCompactPosition back;
    back.FromRecord(r);
    EXPECT_EQ(back.ToFen(), p.ToFen());
    EXPECT_EQ(back.WhiteKing(), 4);
    EXPECT_EQ(back.BlackKing(), 116);
    PositionRecord again;
    back.ToRecord(again);
    EXPECT_EQ(std::memcmp(&r, &again, sizeof r), 0);
    // The en passant capture works from a record too.
    ASSERT_TRUE(Play(back, "e5d6"));
    EXPECT_EQ(back.PieceAt(0x43), 0); // the passed pawn on d5 is gone

    // A right whose rook is not at home is written as 0 (here the rook
    // stands on g1, not h1), whatever the record said.
    r.whiteKingSide = 1;
    back.FromRecord(r);
    back.ToRecord(again);
    EXPECT_EQ(again.whiteKingSide, 0);
    EXPECT_EQ(again.whiteQueenSide, 1);
}

TEST(CompactPosition, OutsideRecordsCannotBreakThePosition)
{
    // Record squares: index (7 - rank) * 8 + file, ranks and files from 0.
    auto at = [](int rank, int file) { return (7 - rank) * 8 + file; };

    // An en passant square where no double step can have ended is dropped,
    // so no capture can remove anything but a passed pawn.
    CCompactPosition p = Position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    PositionRecord r;
    p.ToRecord(r);
    r.board[at(4, 4)] = 'P'; // a white pawn on e5
    r.board[at(5, 3)] = 'n'; // a black knight on d6, the "en passant" square
    std::memcpy(r.enPassant, "d6", 3);
    p.FromRecord(r);
    EXPECT_EQ(p.EnPassant(), CCompactPosition::kNoSquare);
    r.board[at(5, 3)] = ' ';
    r.board[at(4, 3)] = 'r'; // a rook, not a pawn, on d5
    p.FromRecord(r);
    EXPECT_EQ(p.EnPassant(), CCompactPosition::kNoSquare);
    EXPECT_FALSE(Play(p, "e5d6"));
    r.board[at(4, 3)] = 'p'; // the passed pawn itself: believed
    p.FromRecord(r);
    EXPECT_EQ(p.EnPassant(), 0x53);
    std::memcpy(r.enPassant, "z9", 3);
    p.FromRecord(r);
    EXPECT_EQ(p.EnPassant(), CCompactPosition::kNoSquare);

    // A board full of queens and no kings: moves are judged without a king.
    std::memset(r.board, 'Q', 64);
    r.board[at(7, 0)] = ' ';
    r.board[at(5, 4)] = ' ';
    r.side = 1;
    p.FromRecord(r);
    EXPECT_EQ(p.WhiteKing(), CCompactPosition::kNoSquare);
    EXPECT_TRUE(Play(p, "b8a8"));

    // Thirteen queens have more moves than any game: the list stops at its
    // capacity.
    std::memset(r.board, ' ', 64);
    for (int square = 0; square < 64; square += 5)
        r.board[at(square / 8, square % 8)] = 'Q';
    r.board[at(0, 1)] = 'K';
    r.board[at(7, 7)] = 'k';
    p.FromRecord(r);
    CompactMoveList list;
    p.GenerateMoves(list);
    EXPECT_EQ(list.count, CompactMoveList::kCapacity);
    EXPECT_TRUE(Play(p, "a1a2"));
}

TEST(CompactPosition, ReplayMatchesComparesEveryField)
{
    MoveHistory history = History({"e2e4", "c7c5", "g1f3", "b8c6", "e1e2", "d7d5"});
    CCompactPosition p;
    ASSERT_TRUE(p.ReplayMoves(history));
    PositionRecord record;
    p.ToRecord(record);
    EXPECT_EQ(record.halfMoveClock, 0);
    EXPECT_EQ(record.fullMoveNumber, 4);
    EXPECT_STREQ(record.enPassant, "d6");
    EXPECT_EQ(record.blackKingSide + record.blackQueenSide, 2);
    EXPECT_TRUE(p.ReplayMatches(history, record));

    // The side byte is not compared.
    PositionRecord changed = record;
    changed.side ^= 1;
    EXPECT_TRUE(p.ReplayMatches(history, changed));

    struct Mutation {
        const char *what;
        void (*apply)(PositionRecord &);
    };
    const Mutation mutations[] = {
        {"a board letter", [](PositionRecord &r) { r.board[12] = 'P'; }},
        {"the board's last square", [](PositionRecord &r) { r.board[63] = ' '; }},
        {"the board terminator", [](PositionRecord &r) { r.board[64] = 'x'; }},
        {"the en passant file", [](PositionRecord &r) { r.enPassant[0] = 'e'; }},
        {"the en passant rank", [](PositionRecord &r) { r.enPassant[1] = '3'; }},
        {"no en passant", [](PositionRecord &r) { r.enPassant[0] = 0; }},
        {"white king-side", [](PositionRecord &r) { r.whiteKingSide ^= 1; }},
        {"white queen-side", [](PositionRecord &r) { r.whiteQueenSide ^= 1; }},
        {"black king-side", [](PositionRecord &r) { r.blackKingSide ^= 1; }},
        {"black queen-side", [](PositionRecord &r) { r.blackQueenSide ^= 1; }},
        {"the half-move clock", [](PositionRecord &r) { r.halfMoveClock += 1; }},
        {"the full-move number", [](PositionRecord &r) { r.fullMoveNumber += 1; }},
    };
    for (const Mutation &m : mutations) {
        PositionRecord r = record;
        m.apply(r);
        EXPECT_FALSE(p.ReplayMatches(history, r)) << m.what;
    }

    // A refused move fails the replay, leaving the position where it stopped.
    MoveHistory bad = History({"e2e4", "e7e5", "e4e5"});
    EXPECT_FALSE(p.ReplayMoves(bad));
    EXPECT_EQ(p.Side(), CCompactPosition::kWhite);
    EXPECT_EQ(p.PieceAt(0x34), 0x41);
    EXPECT_FALSE(p.ReplayMatches(bad, record));
}

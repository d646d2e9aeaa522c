#pragma once

// The online client's own small chess position.
//
// A 0x88 board (index rank * 16 + file, a1 = 0, h8 = 119) with just enough
// move generation to accept or refuse a move, replay a game and convert
// between the position text the server sends, the PositionRecord that games
// and PDUs keep, and the board. It is independent of the chess library: the
// online client checks what the server tells it with this code alone.
//
// The en-passant square is set after every double step, whether or not a
// pawn can take: a record compares equal only when both ends follow that.

#include "online/protocol/MoveHistory.h"
#include "online/protocol/PositionRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

struct CompactMove {
    enum Kind : int {
        kOrdinary = 0,
        kKing = 1,
        kWhiteCastleShort = 2,
        kBlackCastleShort = 3,
        kWhiteCastleLong = 4,
        kBlackCastleLong = 5,
        kPromotion = 6,
        kWhiteDoubleStep = 7,
        kBlackDoubleStep = 8,
        kWhiteEnPassant = 9,
        kBlackEnPassant = 10,
    };

    uint8_t from = 0;
    uint8_t to = 0;
    uint8_t captured = 0;  // piece byte, 0 when none
    uint8_t promotion = 0; // piece byte, 0 when none
    int kind = kOrdinary;
};

// No legal chess position has more moves. A position read from outside can
// hold more pseudo-legal ones (many promoted pieces): those beyond the
// capacity are left out, never written past the end.
struct CompactMoveList {
    static constexpr int kCapacity = 218;
    int count = 0;
    CompactMove moves[kCapacity];
};

// Squares from which a colour attacks a square: at most eight along the
// queen rays and eight knights.
struct AttackerList {
    int count = 0;
    uint8_t squares[16] = {};
};

class CCompactPosition {
public:
    // Piece bytes: a colour bit and one type bit.
    static constexpr uint8_t kWhite = 0x40;
    static constexpr uint8_t kBlack = 0x80;
    static constexpr uint8_t kPawn = 0x01;
    static constexpr uint8_t kKnight = 0x02;
    static constexpr uint8_t kBishop = 0x04;
    static constexpr uint8_t kRook = 0x08;
    static constexpr uint8_t kQueen = 0x10;
    static constexpr uint8_t kKing = 0x20;
    static constexpr uint8_t kNoSquare = 8;

    // Castling rights.
    static constexpr uint8_t kWhiteShort = 1;
    static constexpr uint8_t kWhiteLong = 2;
    static constexpr uint8_t kBlackShort = 4;
    static constexpr uint8_t kBlackLong = 8;

    // The start position in the form the program writes.
    static constexpr const char *kStartText = "rnbqkbnr|pppppppp|8|8|8|8|PPPPPPPP|RNBQKBNR| w KQkq - 0 1";

    CCompactPosition();

    // The start position.
    void Reset();
    // Replaces the position by position text (FEN with '/', '\' or '|'
    // between ranks). On failure the position is unchanged.
    bool ParseFen(std::string_view text);
    // The position as text, ranks ended by '|': the form ParseFen reads.
    std::string ToFen() const;

    void ToRecord(PositionRecord &record) const;
    void FromRecord(const PositionRecord &record);

    // Plays a coordinate move when it is legal. A promotion letter chooses
    // the piece (queen when none); a letter given for a move that is no
    // promotion is cleared in `move`.
    bool PlayMove(CoordMove &move);
    // Plays a history's moves from the start position; false at the first
    // refused move, leaving the position there.
    bool ReplayMoves(const MoveHistory &history);
    // ReplayMoves, then whether the position equals the record (every byte
    // but the side to move).
    bool ReplayMatches(const MoveHistory &history, const PositionRecord &record);

    void GenerateMoves(CompactMoveList &list) const;
    void MakeMove(const CompactMove &move);
    void UnmakeMove(const CompactMove &move);
    // How many pieces of `colour` attack the square (1 at the first one
    // when no list is asked for).
    int CountAttackers(int square, AttackerList *list, uint8_t colour) const;
    // Whether the piece on the square is attacked by the other colour.
    bool IsAttacked(int square) const;

    uint8_t Side() const { return m_side; }
    uint8_t PieceAt(int square) const { return OnBoard(square) ? m_board[square] : 0; }
    uint8_t EnPassant() const { return m_enPassant; }
    uint8_t Castling() const { return m_castling; }
    uint8_t WhiteKing() const { return m_whiteKing; }
    uint8_t BlackKing() const { return m_blackKing; }
    int HalfMoveClock() const { return m_halfMoveClock; }
    int FullMoveNumber() const { return m_fullMoveNumber; }

    static bool OnBoard(int square) { return (square & ~0x77) == 0; }
    static char PieceLetter(uint8_t piece);
    static uint8_t LetterPiece(char letter);

private:
    struct SavedState {
        uint8_t whiteKing, blackKing, enPassant, castling;
    };

    bool EnPassantFits(int square, uint8_t side, const uint8_t *board) const;
    void Add(CompactMoveList &list, int from, int to, uint8_t captured, uint8_t promotion, int kind) const;
    void AddPawnMoves(CompactMoveList &list, int from) const;
    void AddCastling(CompactMoveList &list, int kingSquare) const;

    uint8_t m_side = kWhite;
    uint8_t m_board[128] = {};
    uint8_t m_castleMask[128] = {};
    uint8_t m_whiteKing = kNoSquare;
    uint8_t m_blackKing = kNoSquare;
    uint8_t m_enPassant = kNoSquare;
    uint8_t m_castling = 0;
    SavedState m_saved[256] = {};
    uint8_t m_depth = 0; // wraps after 256 made moves; only the newest entries are read back
    int m_halfMoveClock = 0;
    int m_fullMoveNumber = 1;
};

#pragma once

// The engine's one state block.
//
// Ostrel is written as plain modules over a single block, `engs`, that is
// allocated at start-up and passed to every routine. The block holds the game
// position, the search board with its piece lists, the move in hand, the ply
// frames of the search, the evaluation tables and, at its end, the
// transposition table. Settings that are not per game are process globals
// (declared at the bottom of this file); the input mailbox lives with the
// command loop.
//
// Squares are 0x88 indices: (8 - rank) * 16 + file, a8 = 0x00, h1 = 0x77.
// Several square-indexed tables keep the second colour in the off-board half
// of each row (index s + 8).
//
// Fields written by one thread and read by another are std::atomic.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/Game.h"

namespace ostrel {

// ---- Colours, piece types, piece bits ------------------------------------

constexpr int White = 16; // colour code, also the index of the white king
constexpr int Black = 32; // colour code, also the index of the black king
// 0 for white, 1 for black: the index of per-colour arrays.
constexpr int Side(int colour) { return colour >> 5; }
constexpr int Opposite(int colour) { return colour ^ 0x30; }

enum PieceTypes { Pawn = 0, Knight = 1, Bishop = 2, Rook = 3, Queen = 4, King = 5 };

// Attack-capability bits (`PieceBits`); a pawn carries its colour code.
constexpr int BitKnight = 0x01;
constexpr int BitBishop = 0x02;
constexpr int BitRook = 0x04;
constexpr int BitQueen = 0x08;
constexpr int BitWhitePawn = 0x10;
constexpr int BitBlackPawn = 0x20;
constexpr int BitKing = 0x40;
constexpr int BitsContact = 0x41; // a relation with these bits needs no path

constexpr int NotOnBoard = 120; // `PieceSquare` of a captured or missing piece

// ---- Moves ------------------------------------------------------------------

// `MoveSpecial`: 0 quiet; victim index = capture; 0x80 castling;
// 0x80 | victim = en passant; 0xC0 + 16 * p + (victim & 15) = promotion
// (p 0 queen, 1 knight, 2 rook, 3 bishop).
constexpr int SpecialCastle = 0x80;
constexpr int SpecialPromotion = 0xC0;
constexpr bool IsPromotion(int special) { return (special & 0xC0) == 0xC0; }
constexpr bool IsEnPassant(int special) { return (special & 0xC0) == 0x80 && (special & 0x3F) != 0; }
constexpr bool IsCastle(int special) { return special == SpecialCastle; }

// The 16-bit move word: from << 8 | to.
constexpr int MoveWord(int from, int to) { return (from << 8) | to; }
constexpr int NoSquare = 0xFF; // "no move" in best-move and table slots

// `MoveFlags` bits.
enum MoveFlagBits : int {
    MfEvasionBelow = 0x01,    // evasion at depth -1 below the node's upper bound
    MfHashing = 0x02,         // hashing enabled on this path
    MfHashMoveYielded = 0x04, // this node yielded its hash move
    MfDoublePush = 0x08,      // move in hand is a double pawn push
    MfGivesCheck = 0x10,      // move in hand gives check
    MfEntryReserved = 0x20,   // a table entry is reserved for this node
    MfInCheck = 0x40,         // side to move is in check
    MfFullWidth = 0x80,       // quiet moves are generated (clear: quiescence)
    MfValued = 0x100,         // move valued without being searched
    MfDepthRaised = 0x200,    // depth raised for a re-search
    MfFramesShifted = 0x400,  // limit frames shifted for a re-search
    MfThreatKept = 0x2000,    // move kept for a threat it creates
    MfPawnChange = 0x4000,    // move changes the pawn structure
    MfStoreExact = 0x10000,   // store as exact with one more depth
};
// Bits `NextMove` clears on every call.
constexpr int MfPerMove = MfEvasionBelow | MfDoublePush | MfGivesCheck | MfThreatKept | MfPawnChange;

// Generator codes returned by `NextMove` (stored in `GenCode`).
enum GenCodes : int {
    GenEnd = 0,
    GenCapture = 4,
    GenEpRight = 5,
    GenEpLeft = 6,
    GenPromotion = 7,
    GenPromotionPush = 8,
    GenKiller1 = 10,
    GenKiller2 = 11,
    GenCastleShort = 12,
    GenCastleLong = 13,
    GenQuiet = 14,
    GenKingOnly = 15,
    GenDoublePushWhite = 16,
    GenDoublePushBlack = 17,
    GenSinglePush = 18,
    GenStop = 19, // stored into a frame to end its move list
    GenQuietCheck = 20,
    GenHashMove = 23,
    GenDiscoveredCheck = 24,
    GenKnightPromotionCheck = 25,
    GenCounterMove = 26,
    GenKingTakes = 27,
};

// ---- Scores -------------------------------------------------------------------

constexpr int PawnUnits = 26;   // score unit: 1/26 pawn
constexpr int MateBound = 9951; // scores beyond are mate scores
constexpr int NoScore = -10001; // mated side, or no score yet

// ---- Game-level bits (start-up and commands) --------------------------------

enum GameFlagBits : uint32_t {
    GfEngineToMove = 0x08,
    GfBlackToMove = 0x80,
    GfPositionInvalid = 0x80000,
    GfIdle = 0x20000000,
};
enum ModeFlagBits : uint32_t {
    MdForce = 0x4,
    MdNoPonder = 0x8,
    MdLearnRecorded = 0x1000,
    MdAnalyze = 0x4000,
};

// ---- Records ------------------------------------------------------------------

// A principal-variation record: from, to, moved type, info = (8 if check) |
// (special & 0xF0) | (captured type + 1). From 0xFF marks mate, 0xFE stalemate.
struct PvRecord {
    uint8_t From, To, Type, Info;
};

constexpr int FrameCount = 40; // plies 0..39
constexpr int PvFrames = 21;   // frames 0..20 have a PV buffer
constexpr int PvLength = 20;   // frame k holds up to 20 - k moves

// The per-ply record of the search. Frames -2 and -1 precede the root; the
// frame before the root holds the move that led to it.
struct PlyFrame {
    int Best;                                             // best score, side to move here; NoScore = none yet
    int Bound;                                            // lower bound (alpha); the upper bound is -(parent's Bound)
    int GenSaved;                                         // generator: direction index or saved code
    int KeyIndex;                                         // position index word
    int KeyCheck;                                         // position check word
    int PawnTerm, PawnEndingTerm, KingTerm, BackwardTerm; // cached dynamic terms
    int MoveScore; // material-and-table score after the move in hand (mover's view)
    int NodeScore; // MoveScore plus dynamic terms
    int GenPos;    // generator list position
    PvRecord *PvBuffer;
    // The move in hand searched from this frame.
    int From, To, Piece, Special, Code;
    int Depth; // remaining depth: 0 at the horizon, negative in quiescence
    int Flags; // `MoveFlags` of this node and its move in hand
    int HistoryStep;
    int HashFrom, HashTo;
    int Killer1From, Killer1To, Killer2From, Killer2To;
    int CounterFrom, CounterTo; // countermove yielded at this ply, -1 = none
    int Ply;
    uint8_t BestFrom, BestTo;                               // best move, from 0xFF = none
    uint8_t PvCount;                                        // moves in PvBuffer
    uint8_t PromotedPawn;                                   // saved by MakeMove for a promotion
    uint8_t SavedShelter, SavedStormWhite, SavedStormBlack; // saved by castling
    int SavedPawnValue;                                     // saved by MakeMove for a promotion
    // Generator scratch (beyond the list position and saved code).
    int GenScratch;
};

// A transposition-table entry: 10 bytes, packed.
#pragma pack(push, 1)
struct TableEntry {
    uint32_t CheckWord;
    int16_t Score;    // mate scores stored relative to the node
    uint8_t BestFrom; // 0xFF = none
    uint8_t BestTo;
    int8_t Depth; // -10 cleared, -20 freshly reserved
    uint8_t Mark; // 0x80 path/history mark, 0x40 upper, 0x20 lower, 0x60 exact
};
#pragma pack(pop)
static_assert(sizeof(TableEntry) == 10, "table entries are 10 bytes");

enum TableMarks : uint8_t {
    MarkPath = 0x80,
    MarkUpper = 0x40,
    MarkLower = 0x20,
    MarkExact = 0x60,
};
constexpr int DepthCleared = -10;
constexpr int DepthReserved = -20;

// A learned position written into the table before a search.
struct LearnRecord {
    int IndexWord;
    int CheckWord;
    int Score;
    int Depth;
};

constexpr int KeyHistorySize = 1024; // positions since the last irreversible move

// ---- The state block ----------------------------------------------------------

struct engs {
    // -- Game position (kept by the game-level code) --
    uint8_t GameBoard[128]; // cell = colour | type, 0 = empty
    int CastleRights;       // 0x10 W O-O, 0x40 W O-O-O, 0x20 B O-O, 0x80 B O-O-O
    std::atomic<uint32_t> GameFlags;
    std::atomic<uint32_t> ModeFlags;
    int GamePly;
    int QuietPlies;
    int KeyHistoryIndex[KeyHistorySize]; // masked index word with side bit
    int KeyHistoryCheck[KeyHistorySize];
    int MateDepth;                  // mate-search depth, 0 = none
    int EngineClock, OpponentClock; // centiseconds
    int LevelMoves, LevelBase, LevelIncrement;
    int StrengthRating;

    // -- Search board and piece lists --
    uint8_t SearchBoard[128]; // piece index per square, 0 = empty
    int PieceSquare[48];
    uint8_t PieceType[48];
    uint8_t PieceKind[48]; // type, + 6 for black
    uint8_t PieceBits[48];
    int PieceValue[48];
    uint8_t PawnRows[16]; // (8 white, 0 black) + relative rank - 1; bit = 1 << file
    int LastOfficer[2];
    int LastPiece[2];
    int EnemyOfficers[2];
    int MoverOrder[48];
    int VictimOrder[48];
    int SideToMove, OtherSide;
    int CounterMoves[8192];

    // -- The move in hand --
    int MovePiece;
    int FromSquare, ToSquare;
    int MoveSpecial;
    int MoveFlags;
    int GenCode;
    int CaptureValue; // scratch capture value of MakeMove

    // -- Frames of the search --
    PlyFrame Frames[FrameCount + 2]; // Frames[ply + 2]
    PlyFrame *Cur;                   // frame of the node being searched
    PvRecord PvStore[PvFrames][PvLength];
    // Limit frames of the current iteration n.
    PlyFrame *HorizonFrame;  // frame n
    PlyFrame *ThreatFrame;   // frame n - 4 (n - 3 when n - 4 < 2)
    PlyFrame *FrameN1;       // frame n - 1
    PlyFrame *FrameN2;       // frame n - 2
    PlyFrame *FrameN2Cap[2]; // frame n - 2 capped at frame 4
    PlyFrame *MaxFrame;
    std::atomic<int> Iteration;

    // -- Hashing --
    unsigned HashEntries, HashMask;
    unsigned HashMaskNow, HashEntriesNow;
    int HashMovePending;
    int MarkCount;
    // While the mate finder runs: its mate scores count moves from the node
    // itself, so the table stores them as they are (no ply correction) and
    // gives one back only where the mate fits the node's depth.
    bool MateScoresInMoves;
    const LearnRecord *LearnTable; // learned positions (may be null)
    int LearnCount;

    // -- Tactical scratch --
    int ThreatMargin;
    int LowestAttacker;
    int PieceUnderTest;
    int PinnedPiece;

    // -- Evaluation --
    int PieceTables[6][128]; // white piece on s at s, black at s + 8
    int EvalPhase;           // 0x80 endgame, 0x40 late endgame, 0x20 drive the weaker king
    int MaterialSum[2];
    int Imbalance;
    int WeakerSide; // colour code or 0
    int BishopColours[2];
    int RookCount[2];
    int PawnFiles[2];
    int ShelterFiles[2], StormFiles[2];
    int Undeveloped[2];
    int ContemptUnits;
    int RootThreat;
    int LeverCounts[2][128]; // kept across searches, cleared at a new game
    bool PonderPreSearch;    // true while the short ponder pre-search runs

    // -- Search coordination (shared between threads) --
    std::atomic<bool> Thinking;
    std::atomic<bool> AbortSearch;
    std::atomic<bool> MoveNow;
    std::atomic<bool> Pondering;
    std::atomic<bool> PonderDone;
    std::atomic<bool> BookMovePlayed;

    // -- Game record and the decision's root fields (engine/Game.h) --
    GameState Game;

    // -- The transposition table: HashEntries + 8 entries after the block --
    TableEntry *Table;
};

// Frame of a ply (-2 .. 39).
inline PlyFrame *FrameAt(engs &e, int ply) { return &e.Frames[ply + 2]; }
inline PlyFrame *RootFrame(engs &e) { return &e.Frames[2]; }

// Bytes a block with room for `entries` table entries takes.
std::size_t StateSize(unsigned entries);
// Allocates and zeroes a block with `entries` table entries (a power of two,
// 512 .. 1,048,576) and sets up the frames and the table; null when memory is
// short. The caller frees it with DeleteEngs.
engs *NewEngs(unsigned entries);
void DeleteEngs(engs *e);
// Sets Ply, HistoryStep and the PV buffers of every frame, and makes the root
// frame current.
void InitFrames(engs &e);

// ---- Process-wide settings read by the core -----------------------------------

// A value row: engine rows 0..5 (CP CN CB CR CQ CK), opponent rows 6..11.
struct ValueRowEntry {
    const char *Key;
    int Units;
    int Centipawns;
};
extern ValueRowEntry ValueRows[12];
void ResetValueRows();

extern int KingSafety;          // KS 0..100, default 100
extern int PawnStructure;       // PW 0..100, default 100
extern int PieceSquareWeight;   // MP + 100 (0..200), default 100
extern int ContemptSetting;     // CD -100..100
extern int FixedDepth;          // FD 0..40
extern int EvalSwitch[3];       // all 1: random root mask, unused, king-area form
extern int EndgameOfficers;     // 8
extern int EndgameMaterial;     // 924
extern int LateEndgameOfficers; // 7
extern bool LearnOn;

} // namespace ostrel

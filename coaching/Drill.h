#pragma once

// DrillClass: the base of the drill position generators.
//
// A drill is a position with exactly one right answer move. A generator
// builds one by placing pieces at random, one level at a time, testing
// each placement, and backing up when a level cannot be completed within
// its budget of attempts; the last level proves with the legal-move
// generator that the answer is the only one. The caller drives it one
// attempt per Step, so the work can be spread over frames: a run costs one
// step for its Reset plus one step per placement attempt.
//
// Levels are numbered 0..19; m_placed[level] is the square the level
// placed its piece on (255 when it placed nothing). C is the colour to move
// (m_color), O the other one.

#include "chess/ChessBoard.h"
#include "chess/MoveList.h"
#include "coaching/DrillRandom.h"

// The drill kinds, by the numbers the drill store and its cache use.
namespace drill {
constexpr int kMateIn2 = 1;
constexpr int kMateIn1 = 2;
constexpr int kFindHungPiece = 3;
constexpr int kAvertMate = 4;
constexpr int kEasierMateIn2 = 5;
constexpr int kEasierMateIn1 = 6;
constexpr int kEasierFindHungPiece = 7;
constexpr int kEasierAvertMate = 8;
constexpr int kTour = 9;
constexpr int kKRRvKMateIn1 = 10;
constexpr int kKQvKMateIn1 = 11;
constexpr int kKRvKMateIn1 = 12;
constexpr int kAnotherMateIn1 = 13;
constexpr int kKRvKMateIn2 = 14;
constexpr int kKQRRAvertMate = 15;
constexpr int kFirstKind = 1;
constexpr int kLastKind = 15;
} // namespace drill

class DrillClass {
public:
    static constexpr int kLevels = 20;
    static constexpr int kResetDue = 998;
    static constexpr int kSolved = 999;
    static constexpr int kFailed = -999;
    // Random draws PlaceRandomPiece makes before it looks for the empty
    // squares of its rectangle one by one.
    static constexpr int kMaxDraws = 64;

    DrillClass(DrillClass const &) = delete;
    DrillClass &operator=(DrillClass const &) = delete;
    virtual ~DrillClass() = default;

    // Starts a run for that colour to move and drill piece (0: the
    // generator chooses). Every kind extends it with its own settings.
    virtual void Reset(unsigned char color, unsigned char piece);
    virtual int GetType() const { return m_kind; }
    virtual unsigned char GetPiece() const { return m_piece; }
    virtual unsigned char GetColor() const { return m_color; }

    // One step: a Reset when one is due, the end of a finished run, or one
    // placement attempt. 1 when the run has just ended (solved or failed);
    // IsDone() tells a solved run.
    int Step(unsigned char color, unsigned char piece);
    int IsDone() const { return m_done; }
    int GetState() const { return m_state; }

    // The result of a solved run: the position (C to move) and the answer.
    ChessBoardClass const &GetBoard() const { return m_board; }
    unsigned char GetSolutionFrom() const { return m_solutionFrom; }
    unsigned char GetSolutionTo() const { return m_solutionTo; }
    unsigned char GetSolutionPromotion() const { return m_solutionPromotion; }

    int GetTotalTries() const { return m_totalTries; }
    int GetRestarts() const { return m_restarts; }

    // Seeds the generator's own random source: a run replays from its seed.
    void Seed(int seed) { m_random.Seed(seed); }

protected:
    explicit DrillClass(int kind);

    // One placement attempt at the current level; calls Advance once.
    virtual void Generate() = 0;
    int RunStep();

    // The level machine: books the attempt, restarts, backs up when the
    // level's budget is spent, else advances to `next` or retries.
    void Advance(int ok, int next);
    // Advance to the next level, or solved after the last one.
    void Hold(int ok) { Advance(ok, m_state + 1); }
    void Finish(int ok) { Advance(ok, kSolved); }
    // A level that places nothing holds at once.
    void Skip()
    {
        m_placed[m_state] = 255;
        Hold(1);
    }
    void RemovePlaced(unsigned char square);
    void SetLimit(int firstLevel, int lastLevel, int attempts);

    // Placement: each returns the square used, 255 when the piece could not
    // be placed (no empty square in the rectangle, or a full piece table).
    // Rows and columns are board rows (0 = rank 8) and columns (0 = file a).
    unsigned char PlaceRandomPiece(unsigned char kind, unsigned char color, int rowFirst, int rowLast, int columnFirst,
                                   int columnLast);
    unsigned char PlaceAnywhere(unsigned char kind, unsigned char color);
    unsigned char PlaceInRange(unsigned char kind, unsigned char color, char fileFirst, char fileLast, int rankFirst,
                               int rankLast);
    // Ranks counted from the colour's own side (black's rank 1 is rank 8).
    unsigned char PlaceOnOwnSide(unsigned char kind, unsigned char color, char fileFirst, char fileLast, int rankFirst,
                                 int rankLast);
    unsigned char PlaceInner(unsigned char kind, unsigned char color);
    unsigned char PlaceOnOwnHalf(unsigned char kind, unsigned char color);
    // Records the square of the current level and tells whether it is one.
    int Placed(unsigned char square);

    // Tests on the squares of levels a and b.
    int Influences(int a, int b, int flag) const;
    int PieceInfluences(unsigned char kind, unsigned char color, int a, int b, int flag) const;
    int Pesters(int a, int b, int flag) const;
    int InCheck(unsigned char color) const { return m_board.KingIsThreatened(color); }
    static int KingDistance(unsigned char a, unsigned char b);
    static int OnEdge(unsigned char square);
    unsigned char Other() const { return static_cast<unsigned char>(3 - m_color); }

    // Move-generation tests.
    int CountPieceMoves(unsigned char kind, unsigned char color);
    int CountLegalMoves(unsigned char color);
    int HasNoCheckingMove(unsigned char color);
    // 1 when `color` (to move) can mate at once. Stops at the first mate.
    int HasMateInOne(unsigned char color);
    // With the position as it stands and O to move: O has a move, and after
    // every one of them C has a mate in one. Leaves O to move.
    int EveryReplyAllowsMate();
    // The final test of the mate-in-one kinds: C has exactly one mating
    // move, made by a piece of kind m_piece; it becomes the answer.
    int UniqueMateByDrillPiece();

    ChessBoardClass m_board;
    unsigned char m_solutionFrom = 255;
    unsigned char m_solutionTo = 255;
    unsigned char m_solutionPromotion = 0;
    int m_totalTries = 0;
    int m_restarts = 0;
    int m_done = 0;
    int m_levelLimit[kLevels] = {};
    int m_levelTries[kLevels] = {};
    int m_restartLimit = -1;
    int m_triesSinceRestart = 0;
    int m_state = 0;
    unsigned char m_placed[kLevels];
    unsigned char m_piece = 0;
    unsigned char m_color = 1;
    MoveListClass m_moves;
    int m_kind = 0;
    DrillRandomClass m_random;

private:
    // Scratch lists of the nested move generations, kept so that a step
    // allocates nothing once the lists have grown.
    MoveListClass m_replies;
    MoveListClass m_mateMoves;
    MoveListClass m_escapes;
};

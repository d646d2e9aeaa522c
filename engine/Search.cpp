/*
 * Runs one decision from the root. Think resets the state, asks the book, plays the expected reply
 * on the search board when pondering, then lists and sorts the root moves and gives them to the
 * mate finder or to SearchRoot, one iteration deeper each time. Frame 0 holds the best line, which
 * RootBestMove reads. The root moves are parallel arrays that must be moved together; their keys
 * are sort values first and are zeroed to hold expected replies once the search starts. Every path
 * out of Think ends in FinishThink, which waits for the engine's turn or a stop.
 */
#include "engine/Search.h"

#include "engine/Board.h"
#include "engine/Book.h"
#include "engine/Clock.h"
#include "engine/EndgameDB.h"
#include "engine/Evaluate.h"
#include "engine/Game.h"
#include "engine/Hash.h"
#include "engine/Learn.h"
#include "engine/MateSearch.h"
#include "engine/MoveGen.h"
#include "engine/PreEval.h"
#include "engine/Random.h"
#include "engine/Report.h"
#include "engine/Tactics.h"
#include "engine/Time.h"
#include "engine/TreeSearch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace ostrel {

namespace {

// Half the width of the window around the last score: after 30, a score of 11 or less fails low
// and one of 49 or more fails high.
constexpr int kAspiration = 19;

bool EngineToMove(const engs &e) { return e.GameFlags & GfEngineToMove; }
bool Analyzing(const engs &e) { return e.ModeFlags & MdAnalyze; }

// Frame -1 gets the game's last move: squares, the captured cell and the
// double-push flag that allows en passant.
void SetRootParent(engs &e)
{
    // These empty values stand when the game has no move yet, so no recapture or en passant is
    // read from frame -1. Callers build the piece lists first.
    PlyFrame *before = FrameAt(e, -1);
    before->From = before->To = NoSquare;
    before->Piece = 0;
    before->Special = 0;
    before->Flags = 0;
    e.Game.ParentCaptured = 0;
    if (e.GamePly <= 0)
        return;
    const HistoryRecord &r = e.Game.History[e.GamePly - 1];
    const int from = (r.Move >> 8) & 0x77, to = r.Move & 0x77;
    before->From = from;
    before->To = to;
    before->Piece = e.SearchBoard[to];
    e.Game.ParentCaptured = r.Captured;
    // Rows are 16 apart, so a pawn going from 0x64 to 0x44 differs by 32 and counts as a double
    // push.
    if ((r.Moved & 7) == Pawn && (to - from == 32 || from - to == 32))
        before->Flags = MfDoublePush;
}

void ClearFrames(engs &e)
{
    for (int ply = -2; ply < FrameCount; ++ply) {
        PlyFrame *f = FrameAt(e, ply);
        f->Best = NoScore;
        f->Bound = NoScore;
        f->BestFrom = NoSquare;
        f->PvCount = 0;
        f->HashFrom = f->HashTo = NoSquare;
    }
}

// Places the depth marks for iteration n, clamped to existing frames. For n = 10 the horizon is
// frame 10, the threat frame 6 and FrameN2Cap frame 4; for n = 5 the threat frame is 2, as n - 4
// would fall below 2; for n = 0 it clamps to -2.
void SetLimitFrames(engs &e, int n)
{
    auto at = [&e](int ply) { return FrameAt(e, std::clamp(ply, -2, FrameCount - 1)); };
    e.HorizonFrame = at(n);
    e.ThreatFrame = at(n - 4 < 2 ? n - 3 : n - 4);
    e.FrameN1 = at(n - 1);
    e.FrameN2 = at(n - 2);
    e.FrameN2Cap[0] = e.FrameN2Cap[1] = at(std::min(n - 2, 4));
}

// Shifts the entries before i down by one, so their order survives: A B C with i = 2 becomes C A
// B. Entries after i stay where they are.
void MoveToFront(GameState &g, int i)
{
    int key = g.RootKeys[i], move = g.RootMoves[i], special = g.RootSpecials[i];
    for (int j = i; j > 0; --j) {
        g.RootKeys[j] = g.RootKeys[j - 1];
        g.RootMoves[j] = g.RootMoves[j - 1];
        g.RootSpecials[j] = g.RootSpecials[j - 1];
    }
    g.RootKeys[0] = key;
    g.RootMoves[0] = move;
    g.RootSpecials[0] = special;
}

// The decision's first move before any is valued: the first sorted root
// move, so an early stop still plays a legal move.
void PresetRootMove(engs &e)
{
    PlyFrame *root = FrameAt(e, 0);
    root->PvCount = 0;
    if (e.Game.RootCount <= 0)
        return;
    e.FromSquare = e.Game.RootMoves[0] >> 8;
    e.ToSquare = e.Game.RootMoves[0] & 0xFF;
    e.MovePiece = e.SearchBoard[e.FromSquare];
    e.MoveSpecial = e.Game.RootSpecials[0];
    root->PvBuffer[0] = RecordOfMove(e, false);
    root->PvCount = 1;
    root->BestFrom = static_cast<std::uint8_t>(e.FromSquare);
    root->BestTo = static_cast<std::uint8_t>(e.ToSquare);
}

std::mutex g_turnLock;
std::condition_variable g_turnWake;

// The end of a decision: waits while pondering, without any periodic wake,
// until the engine is to move (then the best move is played) or the search
// is stopped.
void FinishThink(engs &e)
{
    {
        std::unique_lock<std::mutex> hold(g_turnLock);
        // The test runs before any sleep, so a decision made on the engine's own turn passes
        // straight through.
        g_turnWake.wait(hold, [&e] { return e.AbortSearch || EngineToMove(e); });
    }
    if (e.AbortSearch)
        return;
    e.MoveNow = true;
}

} // namespace

// To be called after AbortSearch or the engine-to-move flag has been written. FinishThink sleeps
// without a timeout, so a change that is not followed by this call can leave it waiting.
void WakeWaitingSearch()
{
    // Taking the lock orders the flag written before with the waiter's test.
    std::lock_guard<std::mutex> hold(g_turnLock);
    g_turnWake.notify_all();
}

// Returns 0 when there is no line or its first record holds no square; `info` is then left
// untouched.
int RootBestMove(const engs &e, int *info)
{
    const PlyFrame *root = FrameAt(const_cast<engs &>(e), 0);
    if (root->PvCount == 0 || root->PvBuffer[0].From >= 0xFE)
        return 0;
    if (info)
        *info = root->PvBuffer[0].Info;
    return MoveWord(root->PvBuffer[0].From, root->PvBuffer[0].To);
}

// Makes each generated move on the board, keeps it if the own king is not left in check, and takes
// it back. Without keys the root's line is kept, PreEvaluate is skipped and the keys are 0, which
// serves a plain listing.
int BuildRootMoves(engs &e, bool withKeys)
{
    GameState &g = e.Game;
    PlyFrame *root = FrameAt(e, 0);
    e.HashMovePending = 0;
    e.Cur = root;
    e.HorizonFrame = root;
    g.RootCount = 0;
    if (withKeys)
        root->PvCount = 0;
    FrameAt(e, -1)->Best = -1;
    FrameAt(e, 1)->BestFrom = NoSquare;
    root->HashFrom = root->HashTo = NoSquare;
    root->Killer1From = root->Killer1To = root->Killer2From = root->Killer2To = 0;
    root->CounterFrom = root->CounterTo = -1;
    root->Depth = 0;
    // While pondering the search board already holds the position after the
    // expected reply; a plain listing of the game's moves always starts from
    // the game position.
    if (!e.Pondering || !withKeys) {
        BuildPieceLists(e);
        SetRootParent(e);
    }
    e.MoveFlags = MfFullWidth;
    if (SquareAttacked(e, e.PieceSquare[e.SideToMove]))
        e.MoveFlags |= MfInCheck;
    const int rootFlags = e.MoveFlags;
    root->Flags = rootFlags;
    if (withKeys)
        PreEvaluate(e);
    StartMoves(e);
    int count = 0;
    for (;;) {
        // Drops the flags the previous move left behind and puts the root's lasting ones back, so
        // each move starts alike.
        e.MoveFlags = (e.MoveFlags & ~MfPerMove) | (rootFlags & ~MfPerMove);
        int code = NextMove(e);
        if (code == GenEnd)
            break;
        e.GenCode = code;
        int delta = MakeMove(e);
        // A move past RootCapacity is made and unmade like the others but not listed.
        if (!LeavesKingInCheck(e) && count < RootCapacity) {
            g.RootMoves[count] = MoveWord(e.FromSquare, e.ToSquare);
            g.RootSpecials[count] = e.MoveSpecial;
            int key = 0;
            if (withKeys) {
                root->From = e.FromSquare;
                root->To = e.ToSquare;
                root->Piece = e.MovePiece;
                root->Special = e.MoveSpecial;
                int mover = MoverIndex(e);
                // A static estimate of the move, taken while it still stands on the board, so it
                // has to come before UnmakeMove.
                key = delta + PieceSquareValue(e, mover, e.ToSquare) + EvalDynamic(e) + e.CaptureValue -
                      ExchangeLoss(e, e.ToSquare, mover);
            }
            g.RootKeys[count] = key;
            ++count;
        }
        UnmakeMove(e);
    }
    e.MoveFlags = rootFlags;
    g.RootCount = count;
    return count;
}

// The boost lifts moves with a nonzero special for the sort only and is taken off again. With keys
// 100 for a quiet move and -200 for a capture, the capture sorts first at 190 and then has -200
// back.
void SortRootMoves(engs &e, bool boost)
{
    GameState &g = e.Game;
    const int n = g.RootCount;
    auto boostCaptures = [&g, n](int amount) {
        for (int i = 0; i < n; ++i)
            if (g.RootSpecials[i] != 0)
                g.RootKeys[i] += amount;
    };
    if (boost)
        boostCaptures(390);
    // A stable bubble sort, highest key first.
    for (int end = n - 1; end > 0; --end) {
        for (int i = 0; i < end; ++i) {
            // Strictly less: equal keys are not swapped, which is what keeps the sort stable.
            if (g.RootKeys[i] < g.RootKeys[i + 1]) {
                std::swap(g.RootKeys[i], g.RootKeys[i + 1]);
                std::swap(g.RootMoves[i], g.RootMoves[i + 1]);
                std::swap(g.RootSpecials[i], g.RootSpecials[i + 1]);
            }
        }
    }
    if (boost)
        boostCaptures(-390);
}

// Looks at the first root move, so the list must be sorted before. The flag makes Think count
// elapsed time double, so an obvious recapture is played sooner; SearchRoot clears it when another
// move takes the lead or the score fails low.
void MarkRecaptureExpected(engs &e)
{
    GameState &g = e.Game;
    g.RecaptureExpected = false;
    if (g.RootCount <= 0)
        return;
    const PlyFrame *before = FrameAt(e, -1);
    int captured = g.ParentCaptured & 7;
    int to = g.RootMoves[0] & 0xFF;
    if (g.ParentCaptured && captured >= Bishop && captured <= Queen && before->To == to) {
        int there = e.SearchBoard[to];
        g.RecaptureExpected = there && e.PieceType[there] != Pawn;
    }
}

// Searches the root moves once at depth e.Iteration. root->Best must hold the previous iteration's
// score on entry, since the window is built around it, and holds the new score afterwards. A move
// is made, scored by the databases or chtree, unmade, and searched a second time if its score left
// the window.
void SearchRoot(engs &e)
{
    GameState &g = e.Game;
    PlyFrame *root = FrameAt(e, 0);
    PlyFrame *before = FrameAt(e, -1);
    PlyFrame *first = FrameAt(e, 1);
    const int n = e.Iteration;
    root->Depth = n;

    if (n >= 1) {
        // Slots above LastPiece[1] are not zeroed below, so the cap keeps raises repeated over
        // many iterations from overflowing.
        for (int i = 16; i < 48; ++i)
            if (e.PieceType[i] != Pawn)
                g.MoverKeys[i] = std::min(g.MoverKeys[i] + (1 << 23), 1 << 30);
        for (int i = 0; i < 48; ++i)
            e.MoverOrder[i] = e.VictimOrder[i] = i;
        for (int colour : {White, Black}) {
            SortMoverOrder(e, colour);
            BuildVictimOrder(e, colour);
        }
        // The orders are built by now, so the keys can start from zero for this iteration.
        for (int i = 16; i <= e.LastPiece[1]; ++i)
            g.MoverKeys[i] = g.VictimKeys[i] = 0;
    }

    e.ModeFlags.fetch_and(~MdLearnRecorded);
    g.FailLowMark = false;
    SetLimitFrames(e, n);
    const int s = root->Best;
    root->Bound = s - kAspiration;
    // The upper bound is stored negated in frame -1, as the other side sees it.
    before->Bound = -(s + kAspiration);
    root->Best = before->Best = NoScore;
    g.RootIndex = 0;
    const int rootFlags = root->Flags;

    for (int i = 0; i < g.RootCount; ++i) {
        g.RootIndex = i;
        e.Cur = root;
        e.MoveFlags = rootFlags;
        e.FromSquare = g.RootMoves[i] >> 8;
        e.ToSquare = g.RootMoves[i] & 0xFF;
        if (!ValidateMove(e))
            continue;
        // The two squares alone do not tell which piece a pawn becomes, so the listed promotion is
        // put back after ValidateMove.
        if (IsPromotion(g.RootSpecials[i]))
            e.MoveSpecial = g.RootSpecials[i];
        const int from = e.FromSquare, to = e.ToSquare, piece = e.MovePiece, special = e.MoveSpecial;
        const int pushFlag = e.MoveFlags & MfDoublePush;
        int at = i; // the move's place in the list (the front once it is best)
        for (;;) {  // once, and again for a re-search
            // Tested before the move is made, so returning here leaves nothing to unmake.
            if (CheckRootTime(e))
                return;
            // A second pass needs the move and its flags as they were, so they are set from the
            // saved copies.
            e.Cur = root;
            e.FromSquare = from;
            e.ToSquare = to;
            e.MovePiece = piece;
            e.MoveSpecial = special;
            e.MoveFlags = (rootFlags & ~(MfEvasionBelow | MfDoublePush | MfGivesCheck | MfPawnChange)) | pushFlag;
            e.GenCode = GenHashMove;
            const bool check = GivesDirectCheck(e) || GivesCheckAfterMove(e);
            int delta = MakeMove(e);
            // A rook that blocks its own f- or a-file development costs a little.
            const int me = e.SideToMove;
            if (e.PieceType[piece] == Rook) {
                const int backRow = me == White ? 0x70 : 0x00, pawnRow = me == White ? 0x60 : 0x10;
                auto own = [&e, me](int sq, int type) {
                    int p = e.SearchBoard[sq];
                    return p && (p & 0x30) == me && e.PieceType[p] == type;
                };
                // For White: a rook arriving on 0x74 with an own rook on 0x75 and an own pawn on
                // 0x65 loses 2 points.
                if ((to == backRow + 4 && own(backRow + 5, Rook) && own(pawnRow + 5, Pawn)) ||
                    (to == backRow + 1 && own(backRow + 0, Rook) && own(pawnRow + 0, Pawn)))
                    delta -= 2;
            }
            first->HashFrom = first->HashTo = NoSquare;
            // The key now holds the best reply found when this move was last searched, 0 for none:
            // 0x1434 makes 0x14 to 0x34 the first reply tried.
            if (g.RootKeys[at] != 0) {
                first->HashFrom = (g.RootKeys[at] >> 8) & 0xFF;
                first->HashTo = g.RootKeys[at] & 0xFF;
                e.HashMovePending = 1;
            }
            // EvalSwitch[0] works as a mask: 0 adds nothing, 7 adds 0 to 7.
            if (!(e.EvalPhase & 0x80))
                delta += SearchRandom(e) & EvalSwitch[0];
            // When the list still starts with the move of the last best line, that line is laid
            // out over the frames to be tried first: a line of 5 moves fills frames 1 to 4 and
            // sets HashMovePending to 4.
            if (at == 0 && root->PvCount >= 2 && root->PvBuffer[0].From == from && root->PvBuffer[0].To == to) {
                int preset = std::min<int>(root->PvCount, FrameCount - 1);
                for (int k = 1; k < preset; ++k) {
                    FrameAt(e, k)->HashFrom = root->PvBuffer[k].From;
                    FrameAt(e, k)->HashTo = root->PvBuffer[k].To;
                }
                e.HashMovePending = preset - 1;
            }
            PlyFrame *threat = e.ThreatFrame;
            int victimType = (special & 0x0F) && !IsCastle(special) ? e.PieceType[e.OtherSide + (special & 0x0F)] : -1;
            // A rook taking a knight or bishop moves the threat frame one ply deeper, for this
            // move only; the saved pointer goes back after the search.
            if (e.PieceType[piece] == Rook && (victimType == Knight || victimType == Bishop) &&
                e.ThreatFrame < FrameAt(e, FrameCount - 1))
                ++e.ThreatFrame;
            root->From = from;
            root->To = to;
            root->Piece = piece;
            root->Special = special;
            first->Best = NoScore;
            first->BestFrom = NoSquare;
            first->PvCount = 0;
            // With five men or fewer the endgame databases may know the
            // position after the move; otherwise the tree is searched.
            bool known = false;
            if ((e.LastPiece[0] - White + 1) + (e.LastPiece[1] - Black + 1) <= 5) {
                root->Flags = e.MoveFlags;
                // The probe must see the replying side as the one to move. The sides are swapped
                // back before UnmakeMove, which needs the mover's view.
                std::swap(e.SideToMove, e.OtherSide);
                e.Cur = first;
                known = ProbeEndgameDB(e) != 0;
                e.Cur = root;
                std::swap(e.SideToMove, e.OtherSide);
                if (known) {
                    first->PvCount = 0;
                    first->BestFrom = NoSquare;
                }
            }
            if (!known)
                chtree(e, delta);
            e.ThreatFrame = threat;
            e.Cur = root;
            e.FromSquare = from;
            e.ToSquare = to;
            e.MovePiece = piece;
            e.MoveSpecial = special;
            UnmakeMove(e);
            // Stands after UnmakeMove, so the board is back at the root, and before the score is
            // read, since a search cut short has none to trust.
            if (e.MoveNow || e.AbortSearch)
                return;
            if (first->BestFrom != NoSquare)
                g.RootKeys[at] = MoveWord(first->BestFrom, first->BestTo);

            const int v = -first->Best;
            if (v <= root->Best) {
                // An open upper bound means this was the second pass after a fail high. It brought
                // nothing higher, so the first pass's score stands and is recorded here, as the
                // code further down is not reached.
                if (before->Bound == NoScore) {
                    g.IterationScores[n] = root->Best;
                    if (n >= 4)
                        RecordLearnCandidate(e, n);
                }
                break;
            }
            // A new best move.
            root->Best = v;
            g.BestScore = v;
            PvRecord head = RecordOfMove(e, check);
            if (first->PvCount > 0) {
                root->PvBuffer[0] = head;
                // Clipped to leave room for the root move at the head of the line.
                int k = std::min<int>(first->PvCount, PvLength - 1);
                std::memcpy(root->PvBuffer + 1, first->PvBuffer, k * sizeof(PvRecord));
                root->PvCount = static_cast<std::uint8_t>(k + 1);
            } else if (at == 0) {
                // The first move came back without a line of its own: an older line that starts
                // with the same move is longer and is kept.
                if (root->PvCount == 0 || root->PvBuffer[0].From != from || root->PvBuffer[0].To != to) {
                    root->PvBuffer[0] = head;
                    root->PvCount = 1;
                }
            } else {
                root->PvBuffer[0] = head;
                root->PvCount = 1;
                // With no line from below, the remembered reply serves as second move, so there is
                // still something to show and to expect.
                if (g.RootKeys[at] != 0) {
                    int rf = (g.RootKeys[at] >> 8) & 0xFF, rt = g.RootKeys[at] & 0xFF;
                    int replier = e.SearchBoard[rf];
                    root->PvBuffer[1] = PvRecord{static_cast<std::uint8_t>(rf), static_cast<std::uint8_t>(rt),
                                                 static_cast<std::uint8_t>(replier ? e.PieceType[replier] : 0), 0};
                    root->PvCount = 2;
                }
            }
            root->BestFrom = static_cast<std::uint8_t>(from);
            root->BestTo = static_cast<std::uint8_t>(to);
            bool mateFound = false;
            if (v > MateBound) {
                if (v >= 10000)
                    mateFound = true;
                else
                    e.MaxFrame = FrameAt(e, std::clamp(10000 - v, 1, FrameCount - 2));
            }
            if (at != 0) {
                // Entries after i do not move, so the outer loop goes on with the right move,
                // while `at` follows this one to the front for a second pass.
                MoveToFront(g, at);
                at = 0;
                g.RecaptureExpected = false;
            }
            if (v <= root->Bound) { // fail low: open the window downwards
                ReportThinking(e, '<');
                g.FailLowMark = true;
                g.RecaptureExpected = false;
                // Best is emptied along with the bound; otherwise the second pass could not beat
                // the score that just failed.
                root->Bound = root->Best = NoScore;
                // A second move that differs from the remembered reply is dropped, so the next
                // pass does not start from a line that contradicts it.
                if (root->PvCount >= 2 && g.RootKeys[0] != MoveWord(root->PvBuffer[1].From, root->PvBuffer[1].To))
                    root->PvCount = 1;
                if (mateFound)
                    return;
                continue;
            }
            // Needs both bounds closed, so a move whose window was already opened does not come
            // back here, and the loop ends after the second pass.
            if (v >= -before->Bound && root->Bound != NoScore && before->Bound != NoScore) {
                ReportThinking(e, '>'); // fail high: open the window upwards
                before->Bound = NoScore;
                if (mateFound)
                    return;
                continue;
            }
            g.IterationScores[n] = g.BestScore;
            if (n >= 4)
                RecordLearnCandidate(e, n);
            ReportThinking(e, '~');
            if (mateFound)
                return;
            break;
        }
        // From here on the window is one point wide: with a best score of 25 the bounds are 25 and
        // 26. A later move only has to prove itself better; if it does, it fails high and is
        // searched again with the top open to get its true score.
        root->Bound = std::max(root->Bound, root->Best);
        before->Bound = -1 - root->Best;
        // Tested between root moves, so the count can run past the limit while one move is
        // searched.
        if (g.NodeCount > g.NodeLimit && !Analyzing(e)) {
            e.MoveNow = true;
            return;
        }
    }
}

// Guesses the opponent's reply with a single pass at iteration 0 when no move is expected yet. The
// caller reads the result with RootBestMove. Returns the number of legal moves, 0 when there are
// none.
int PonderPreSearch(engs &e)
{
    GameState &g = e.Game;
    int count = BuildRootMoves(e);
    if (count == 0)
        return 0;
    SortRootMoves(e, true);
    // SearchRoot reads the keys as replies, so the sort values must not reach it.
    for (int i = 0; i < count; ++i)
        g.RootKeys[i] = 0;
    PrepareHashTable(e);
    FrameAt(e, 0)->Flags |= MfHashing;
    e.Iteration = 0;
    FrameAt(e, 0)->Best = 0;
    const std::uint32_t limit = g.NodeLimit;
    // Lifted so that a low limit does not end this pass after its first move; the decision's own
    // limit is put back below.
    g.NodeLimit = 0xFFFFFFFFu;
    e.MaxFrame = FrameAt(e, 9);
    g.FiftyFrame = 100;
    e.PonderPreSearch = true;
    PresetRootMove(e);
    SearchRoot(e);
    e.PonderPreSearch = false;
    g.NodeLimit = limit;
    return count;
}

// Plays HintMove on the search board only and leaves it there; the game record is not touched.
// Returns false when the move does not fit the position.
bool PlayPonderMove(engs &e)
{
    GameState &g = e.Game;
    PlyFrame *root = FrameAt(e, 0);
    BuildPawnRows(e);
    e.Pondering = true;
    e.Cur = root;
    e.MoveFlags = MfFullWidth | (SquareAttacked(e, e.PieceSquare[e.SideToMove]) ? MfInCheck : 0);
    e.FromSquare = g.HintMove >> 8;
    e.ToSquare = g.HintMove & 0xFF;
    if (!ValidateMove(e))
        return false;
    const int special = e.MoveSpecial, from = e.FromSquare, to = e.ToSquare;
    const bool pawn = e.PieceType[e.MovePiece] == Pawn;
    const int victim = (special & 0x0F) && !IsCastle(special) ? e.OtherSide + (special & 0x0F) : 0;
    // Colour bits and piece type together, the form in which MarkRecaptureExpected masks out the
    // type with & 7.
    const int victimCell = victim ? (victim & 0x30) | e.PieceType[victim] : 0;
    // The move restarts the count, so Think then sets FiftyFrame to the full 100.
    if (special != 0 || pawn)
        e.MarkCount = 0;
    MakeMove(e);
    // The move is never taken back: a piece it took leaves the lists, so
    // nothing below counts it (the databases' five-men test at the root).
    if (victim)
        DropFromPieceLists(e, victim);
    PlyFrame *before = FrameAt(e, -1);
    before->From = from;
    before->To = to;
    before->Piece = e.SearchBoard[to];
    before->Special = 0;
    before->Flags = (pawn && (to - from == 32 || from - to == 32)) ? MfDoublePush : 0;
    g.ParentCaptured = static_cast<std::uint8_t>(victimCell);
    std::swap(e.SideToMove, e.OtherSide);
    root->PvCount = 0;
    return true;
}

// Runs a whole decision on the current game position. The order matters: state and frames are
// reset before the book is asked, and the expected reply is on the board before the root moves are
// listed.
void Think(engs &e)
{
    GameState &g = e.Game;
    // Seeded from the clock, or from a fixed seed that makes runs repeat
    // (engine/Random.h); a fixed depth alone repeats nothing.
    g.RandomState = DecisionSeed();
    g.NodeLimit = StrengthNodeMask(e.StrengthRating);
    e.BookMovePlayed = false;
    e.Pondering = false;
    e.PonderDone = false;
    e.MoveNow = false;
    g.BestScore = NoScore;
    g.NoLegalMove = false;
    e.MarkCount = e.QuietPlies;
    g.NodeCount = 0;
    ClearLearnCandidates();
    RetryMissingDatabases();
    e.Iteration = 0;
    g.RootCount = 0;
    g.RootIndex = 0;
    ClearFrames(e);
    BuildPieceLists(e);
    SetRootParent(e);
    PlyFrame *root = FrameAt(e, 0);
    root->PvCount = 0;

    // The opening book decides without a search when it knows the position.
    if (BookDecision(e)) {
        FinishThink(e);
        return;
    }

    // Pondering: search the position after the expected reply.
    if (!EngineToMove(e) && !Analyzing(e)) {
        // A hint of 0 or with from-square 0xFF means no reply is expected. Under a node limit
        // below 1000 none is searched for, and the decision just waits for its turn.
        if (g.HintMove == 0 || (g.HintMove >> 8) == 0xFF) {
            if (g.NodeLimit < 1000 || PonderPreSearch(e) == 0) {
                FinishThink(e);
                return;
            }
            // The first pass may have set MoveNow; left on, it would end the real search after its
            // first move.
            e.MoveNow = false;
            g.HintMove = RootBestMove(e);
            if (g.HintMove == 0) {
                FinishThink(e);
                return;
            }
            // The reply has to be played from the game position, so the lists and frame -1 are set
            // up afresh.
            BuildPieceLists(e);
            SetRootParent(e);
            // A new expectation is told once; one that came with the
            // engine's move or the book's pick was told then.
            ReportHint(g.HintMove);
        }
        if (!PlayPonderMove(e)) {
            g.HintMove = 0;
            FinishThink(e);
            return;
        }
    }

    // The root.
    ReportRootReady(e);
    g.SearchedSide = e.SideToMove;
    if (BuildRootMoves(e) == 0) {
        g.NoLegalMove = true;
        FinishThink(e);
        return;
    }
    e.Iteration = 0;
    root->Best = 0;
    AllocateTime(e);
    SortRootMoves(e, false);
    if ((e.EvalPhase & 0x40) && g.NodeLimit < 200)
        g.NodeLimit += 200;
    if (e.StrengthRating < 800) {
        // The weaker the rating, the wider the spread: 400 gives 9, so 0 to 8 is added to a key.
        // Close to 800 the division gives 0, and the test avoids a remainder by zero.
        unsigned range = static_cast<unsigned>((15200 - 19 * e.StrengthRating) / 800);
        if (range > 0)
            for (int i = 0; i < g.RootCount; ++i)
                g.RootKeys[i] = static_cast<int>(static_cast<unsigned>(g.RootKeys[i]) +
                                                 static_cast<unsigned>(SearchRandom(e)) % range);
        SortRootMoves(e, e.StrengthRating >= 1400);
    } else {
        SortRootMoves(e, e.StrengthRating >= 1400);
    }
    // This and PresetRootMove both take the first root move, so they follow the last sort.
    MarkRecaptureExpected(e);
    PresetRootMove(e);
    // From here on the keys mean the best reply to each move, and none is known yet.
    for (int i = 0; i < g.RootCount; ++i)
        g.RootKeys[i] = 0;
    PrepareHashTable(e);
    root->Flags |= MfHashing;
    // With 30 quiet plies behind the root, 70 are left.
    g.FiftyFrame = 100 - e.MarkCount;
    std::memcpy(g.RootPawnRows, e.PawnRows, sizeof g.RootPawnRows);
    e.MaxFrame = FrameAt(e, 38);

    // The mate finder runs in place of the iterations while a mate depth is set.
    if (e.MateDepth != 0) {
        MateSearch(e, e.MateDepth);
        if (!e.AbortSearch) {
            g.BestScore = root->Best;
            ReportThinking(e, '.');
            if (EngineToMove(e))
                ReportThinking(e, '+');
        }
        FinishThink(e);
        return;
    }

    for (int n = 0; n < IterationCount; ++n) {
        e.Iteration = n;
        auto normalMax = [&e, &g]() {
            if (g.TimeMode == 70 || g.TimeMode == 71)
                return FrameAt(e, g.TimeMode - 69);
            return FrameAt(e, 38);
        };
        // With 60 or more root moves the search is held to frame 4, unless TimeMode 70 or 71 sets
        // its own limit of frame 1 or 2.
        e.MaxFrame = g.RootCount >= 60 ? FrameAt(e, 4) : normalMax();
        if (g.TimeMode == 70 || g.TimeMode == 71)
            e.MaxFrame = normalMax();
        SearchRoot(e);
        // SearchRoot may have pulled the limit in for a mate, so it is set back.
        e.MaxFrame = normalMax();
        if (e.AbortSearch)
            break;
        ReportThinking(e, '.');
        if (e.MoveNow)
            break;
        const int best = root->Best;
        bool stop = false;
        // A decided game needs no more time: on its own turn the engine moves at once. While
        // pondering, a found win ends the iterations, but a loss is searched on for a longer
        // defence.
        if (best > MateBound || best < -MateBound) {
            if (EngineToMove(e)) {
                e.MoveNow = true;
                break;
            }
            e.PonderDone = true;
            if (best > MateBound)
                break;
            continue;
        }
        if (g.TimeMode >= 32 && g.TimeMode <= 68) {
            // Modes 32 to 68 stand for a fixed depth: 40 stops after iteration 8.
            stop = n >= g.TimeMode - 32;
        } else if (g.TimeMode == 69) {
            stop = false;
        } else if (g.TimeMode == 70 || g.TimeMode == 71) {
            stop = true;
        } else {
            std::int64_t elapsed = ElapsedMs(e) * (g.RecaptureExpected ? 2 : 1);
            bool single = g.RootCount == 1 && n >= 3;
            // A new iteration is not started once three fifths of the budget are gone: 6000 of
            // 10000 ms, or 3000 when a recapture is expected. A single legal move ends it at
            // iteration 3. While pondering this only sets PonderDone, and the search goes on.
            if (single || (elapsed > g.TimeBudget * 3 / 5 && n >= 2)) {
                if (EngineToMove(e)) {
                    e.MoveNow = true;
                    break;
                }
                e.PonderDone = true;
            }
        }
        if (stop)
            break;
    }
    // Read afresh, because the turn can pass to the engine while it ponders; if it has not, no
    // final line is reported.
    if (EngineToMove(e))
        ReportThinking(e, '+');
    FinishThink(e);
}

} // namespace ostrel

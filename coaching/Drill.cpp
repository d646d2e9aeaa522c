/*
 * Runs the level-by-level random search that the drill kinds share, and supplies their placement
 * helpers and move tests. Step calls RunStep, which calls the kind's Generate; that places a
 * piece, records its square through Placed, tests the position and ends in Advance, which alone
 * moves m_state between levels. The move tests share scratch lists, so a result read from one of
 * them lasts only until the next test.
 */
#include "coaching/Drill.h"

#include "chess/MoveGenerator.h"
#include "chess/StringUtil.h"

#include <cstdlib>
#include <cstring>

using namespace chess;

DrillClass::DrillClass(int kind)
{
    std::memset(m_placed, kNoSquare, sizeof m_placed);
    // The kind's own Reset cannot run while the base is being built, so only the base part runs
    // here; kResetDue then makes the first Step call the full one.
    DrillClass::Reset(kWhite, 0);
    m_state = kResetDue;
    m_kind = kind;
}

void DrillClass::Reset(unsigned char color, unsigned char piece)
{
    m_solutionPromotion = 0;
    m_board.Initialize();
    m_board.SetColorToMove(color);
    m_state = 0;
    m_totalTries = m_triesSinceRestart = m_restarts = m_done = 0;
    std::memset(m_levelTries, 0, sizeof m_levelTries);
    // A limit of -1 turns restarts off, as Advance acts only on positive values. A kind that wants
    // them must set its limit after calling this Reset.
    m_restartLimit = -1;
    m_color = color;
    m_piece = piece ? piece : static_cast<unsigned char>(kQueen + m_random.Random(4));
}

int DrillClass::Step(unsigned char color, unsigned char piece)
{
    // The done flag lasts until the next Step, so the caller has to read IsDone before stepping
    // again.
    m_done = 0;
    if (m_state == kResetDue) {
        Reset(color, piece);
        return 0;
    }
    // The finished board survives this step and is cleared by the next: solved on step 10, reset
    // due on 11, Reset on 12, first new attempt on 13.
    if (m_state == kSolved || m_state == kFailed) {
        m_state = kResetDue;
        return 0;
    }
    return RunStep();
}

int DrillClass::RunStep()
{
    Generate();
    if (m_state == kSolved)
        m_done = 1;
    return m_state == kSolved || m_state == kFailed;
}

void DrillClass::Advance(int ok, int next)
{
    ++m_totalTries;
    ++m_triesSinceRestart;
    if (m_restartLimit > 0 && m_triesSinceRestart >= m_restartLimit) {
        // Start over from an empty board; the level counters keep counting,
        // so a run that keeps restarting still ends at level 0's limit.
        ++m_restarts;
        m_triesSinceRestart = 0;
        m_board.Initialize();
        m_board.SetColorToMove(m_color);
        m_state = 0;
        return;
    }
    int level = m_state;
    // With a limit of 3, attempts 1 to 3 are judged by ok, and the fourth backs up even if it
    // passed.
    if (++m_levelTries[level] > m_levelLimit[level]) {
        // The level has spent its budget: take it and the level below back,
        // and try the level below again (whatever this attempt's test said).
        RemovePlaced(m_placed[level]);
        // The level below keeps its own count when it is tried again, so repeated back-ups use up
        // its budget too. Level 0's count is cleared only by Reset, which bounds the run: with a
        // limit of 10, the eleventh attempt there drops m_state to -1 and the run fails.
        if (--m_state >= 0)
            RemovePlaced(m_placed[m_state]);
        else
            m_state = kFailed;
        return;
    }
    if (ok) {
        m_state = next;
        // Entering a level from below gives it a fresh budget. The test keeps kSolved, 999, from
        // being used as an index into the 20 counters.
        if (next < kLevels)
            m_levelTries[next] = 0;
        return;
    }
    // m_state stays as it is, so the next step retries this level with a new random square.
    RemovePlaced(m_placed[level]);
}

void DrillClass::RemovePlaced(unsigned char square)
{
    // A level that placed nothing holds kNoSquare, which must be caught before it is used to look
    // up the board.
    if (square == kNoSquare || m_board.GetPiece(square) == kEmpty)
        return;
    m_board.RemovePiece(square);
}

void DrillClass::SetLimit(int firstLevel, int lastLevel, int attempts)
{
    for (int level = firstLevel; level <= lastLevel; ++level)
        m_levelLimit[level] = attempts;
}

unsigned char DrillClass::PlaceRandomPiece(unsigned char kind, unsigned char color, int rowFirst, int rowLast,
                                           int columnFirst, int columnLast)
{
    auto put = [&](unsigned char square) -> unsigned char {
        return m_board.AddPiece(square, kind, color) ? square : kNoSquare;
    };
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        // Both bounds are inclusive, hence the + 1: columns 1 to 6 draw from six values.
        int column = columnFirst + m_random.Random(columnLast - columnFirst + 1);
        int row = rowFirst + m_random.Random(rowLast - rowFirst + 1);
        unsigned char square = MakeSquare(row, column);
        if (m_board.GetPiece(square) == kEmpty)
            return put(square);
    }
    // A crowded rectangle: choose among the squares still empty, and fail
    // the attempt when there is none rather than draw for ever.
    unsigned char empty[64];
    int count = 0;
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int column = columnFirst; column <= columnLast; ++column)
            if (m_board.GetPiece(MakeSquare(row, column)) == kEmpty)
                empty[count++] = MakeSquare(row, column);
    if (count == 0)
        return kNoSquare;
    return put(empty[m_random.Random(count)]);
}

unsigned char DrillClass::PlaceAnywhere(unsigned char kind, unsigned char color)
{
    return PlaceRandomPiece(kind, color, 0, 7, 0, 7);
}

unsigned char DrillClass::PlaceInRange(unsigned char kind, unsigned char color, char fileFirst, char fileLast,
                                       int rankFirst, int rankLast)
{
    // Row 0 is rank 8, so the rank bounds swap ends: ranks 2 to 7 become rows 1 to 6, and files b
    // to g become columns 1 to 6.
    return PlaceRandomPiece(kind, color, 8 - rankLast, 8 - rankFirst, StringUtilClass::ToUpper(fileFirst) - 'A',
                            StringUtilClass::ToUpper(fileLast) - 'A');
}

unsigned char DrillClass::PlaceOnOwnSide(unsigned char kind, unsigned char color, char fileFirst, char fileLast,
                                         int rankFirst, int rankLast)
{
    // Black's ranks are mirrored and the bounds swapped to stay in order: 1 to 4 become 5 to 8.
    if (color == kBlack)
        return PlaceInRange(kind, color, fileFirst, fileLast, 9 - rankLast, 9 - rankFirst);
    return PlaceInRange(kind, color, fileFirst, fileLast, rankFirst, rankLast);
}

unsigned char DrillClass::PlaceInner(unsigned char kind, unsigned char color)
{
    return PlaceInRange(kind, color, 'b', 'g', 2, 7);
}

unsigned char DrillClass::PlaceOnOwnHalf(unsigned char kind, unsigned char color)
{
    return PlaceOnOwnSide(kind, color, 'a', 'h', 1, 4);
}

int DrillClass::Placed(unsigned char square)
{
    // A failed placement is recorded too; otherwise Advance would look at the square of an earlier
    // attempt when it cleans up.
    m_placed[m_state] = square;
    return square != kNoSquare;
}

int DrillClass::Influences(int a, int b, int flag) const
{
    return m_board.SquareInfluencesSquare(m_placed[a], m_placed[b], flag);
}

int DrillClass::PieceInfluences(unsigned char kind, unsigned char color, int a, int b, int flag) const
{
    return m_board.PieceAtSquareInfluencesSquare(kind, color, m_placed[a], m_placed[b], flag);
}

int DrillClass::Pesters(int a, int b, int flag) const
{
    return m_board.SquarePestersSquare(m_placed[a], m_placed[b], flag);
}

int DrillClass::KingDistance(unsigned char a, unsigned char b)
{
    int rows = std::abs(RowOf(a) - RowOf(b));
    int columns = std::abs(ColOf(a) - ColOf(b));
    // A king steps diagonally, so the larger difference is the number of moves: a1 to c2 is 1 row
    // and 2 columns, thus 2.
    return rows > columns ? rows : columns;
}

int DrillClass::OnEdge(unsigned char square)
{
    return RowOf(square) == 0 || RowOf(square) == 7 || ColOf(square) == 0 || ColOf(square) == 7;
}

int DrillClass::CountPieceMoves(unsigned char kind, unsigned char color)
{
    unsigned char toMove = m_board.GetColorToMove();
    m_board.SetColorToMove(color);
    MoveGeneratorClass generator;
    generator.Generate(m_board, color, m_mateMoves, 1, 0, 0, -1, 0);
    int count = 0;
    for (int i = 0; i < m_mateMoves.GetNumMoves(); ++i)
        count += m_mateMoves.GetExistingMove(i)->GetPiece() == kind;
    // Puts back the side to move, so the count can be taken for either colour in the middle of a
    // test.
    m_board.SetColorToMove(toMove);
    return count;
}

int DrillClass::CountLegalMoves(unsigned char color)
{
    MoveGeneratorClass generator;
    generator.Generate(m_board, color, m_mateMoves, 1, 0, 0, -1, 0);
    return m_mateMoves.GetNumMoves();
}

int DrillClass::HasNoCheckingMove(unsigned char color)
{
    MoveGeneratorClass generator;
    generator.Generate(m_board, color, m_mateMoves, 1, 1, 0, -1, 0);
    for (int i = 0; i < m_mateMoves.GetNumMoves(); ++i)
        if (m_mateMoves.GetExistingMove(i)->GetCheck())
            return 0;
    return 1;
}

int DrillClass::HasMateInOne(unsigned char color)
{
    unsigned char enemy = static_cast<unsigned char>(3 - color);
    MoveGeneratorClass generator;
    generator.Generate(m_board, color, m_mateMoves, 1, 0, 0, -1, 0);
    for (int i = 0; i < m_mateMoves.GetNumMoves(); ++i) {
        ChessMoveClass &move = *m_mateMoves.GetExistingMove(i);
        m_board.MakeMove(move);
        int mate = 0;
        // Without check, a position with no reply is stalemate, not mate. Testing this first also
        // saves generating replies to quiet moves.
        if (m_board.KingIsThreatened(enemy)) {
            MoveGeneratorClass replies;
            // The replies need a list of their own, because the outer loop is still walking
            // m_mateMoves.
            replies.Generate(m_board, enemy, m_escapes, 1, 0, 0, 1, 0);
            mate = m_escapes.GetNumMoves() == 0;
        }
        // The move is taken back before the result is used, so the early return leaves the board
        // as it was.
        m_board.UnMakeMove(move);
        if (mate)
            return 1;
    }
    return 0;
}

int DrillClass::EveryReplyAllowsMate()
{
    unsigned char other = Other();
    m_board.SetColorToMove(other);
    MoveGeneratorClass generator;
    generator.Generate(m_board, other, m_replies, 1, 0, 0, -1, 0);
    // With no reply, O is already mated or stalemated, and the loop below would wrongly count that
    // as success.
    if (m_replies.GetNumMoves() == 0)
        return 0;
    for (int i = 0; i < m_replies.GetNumMoves(); ++i) {
        ChessMoveClass &reply = *m_replies.GetExistingMove(i);
        m_board.MakeMove(reply);
        int mate = HasMateInOne(m_color);
        m_board.UnMakeMove(reply);
        if (!mate)
            return 0;
    }
    return 1;
}

int DrillClass::UniqueMateByDrillPiece()
{
    m_board.SetColorToMove(m_color);
    MoveGeneratorClass generator;
    generator.Generate(m_board, m_color, m_moves, 1, 1, 1, -1, 0);
    int mates = 0;
    for (int i = 0; i < m_moves.GetNumMoves(); ++i) {
        ChessMoveClass const &move = *m_moves.GetExistingMove(i);
        if (!move.GetCheckmate())
            continue;
        // A mate by another kind of piece rejects the position at once, as does a second mate. The
        // solution squares may already be written by then, so they count only when the result is
        // 1.
        if (move.GetPiece() != m_piece || ++mates > 1)
            return 0;
        m_solutionFrom = move.GetFromSquare();
        m_solutionTo = move.GetToSquare();
    }
    return mates == 1;
}

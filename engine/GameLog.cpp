/*
 * Turns the played game into a tagged text record and decides when to append it to the log files.
 * TrackSearchScore follows the lowest and highest search scores and writes the game once one
 * passes 130 either way; LogGameAtNew handles a game of more than five plies not written that way,
 * judging it by the last score. Both settle ResultText before appending, because WriteGameRecord
 * prints it. Scores are taken from the engine's side, so the result strings swap when it plays
 * Black.
 */
#include "engine/GameLog.h"

#include "engine/Game.h"
#include "engine/Settings.h"

#include <cstring>
#include <ctime>

namespace ostrel {

namespace {

constexpr int kDecided = 130;   // five pawns: the game is judged decided
constexpr int kLowest = -9999;  // scores at or below are not followed
constexpr int kLostAtNew = -52; // two pawns
constexpr int kDrawnAtNew = 26; // one pawn
constexpr int kPliesPerLine = 10;

bool EnginePlaysBlack(const engs &e) { return e.Game.SearchedSide == Black; }

void SetResult(engs &e, const char *text)
{
    // strncpy adds no terminator when it fills its limit, so the last byte is set by hand. The
    // longest result, "1/2-1/2", fits the eight bytes exactly.
    std::strncpy(e.Game.ResultText, text, sizeof e.Game.ResultText - 1);
    e.Game.ResultText[sizeof e.Game.ResultText - 1] = '\0';
}

char PromotionLetter(int move)
{
    if ((move & GmSpecial) && (move & GmPromotion)) {
        // Board squares leave bits 0x88 free, and a promotion uses them for the piece. 0x80 alone
        // means castling in other special moves, so GmPromotion has to be tested first.
        const int bits = move & 0x88;
        return bits == 0x88 ? 'Q' : bits == 0x80 ? 'R' : bits == 0x08 ? 'B' : 'N';
    }
    return ' ';
}

} // namespace

void FormatPawns(int units, char *out)
{
    const int v = units < 0 ? -units : units;
    // The sign is printed apart, since the whole part of a small negative score is 0 and would
    // lose it. At 26 units a pawn, -39 becomes -1.50. The caller's buffer needs 16 bytes.
    std::snprintf(out, 16, "%s%d.%02d", units < 0 ? "-" : "", v / PawnUnits, (v % PawnUnits) * 100 / PawnUnits);
}

void WriteGameRecord(engs &e, std::FILE *file, const char *opponent)
{
    const GameState &g = e.Game;
    if (e.GamePly <= 0 || !file)
        return;
    char date[16] = "?";
    std::time_t now = std::time(nullptr);
    if (std::tm *local = std::localtime(&now))
        std::strftime(date, sizeof date, "%y/%m/%d", local);
    const bool black = EnginePlaysBlack(e);
    const char *name = opponent ? opponent : "";
    std::fprintf(file, "[Event \"?\"]\n[Site \"ICC\"]\n[Date \"%s\"]\n[Round \"?\"]\n", date);
    std::fprintf(file, "[White \"%s\"]\n[Black \"%s\"]\n", black ? name : kLogEngineName,
                 black ? kLogEngineName : name);
    std::fprintf(file, "[Result \"%s\"]\n", g.ResultText);
    std::fprintf(file, "[OppRating %d]\n[CompRating %d]\n", static_cast<int>(OpponentRating),
                 static_cast<int>(OwnRating));
    std::fprintf(file, "[Level %d %d %d]\n", e.LevelMoves, e.LevelBase, e.LevelIncrement);
    char a[16], b[16], c[16], d[16];
    FormatPawns(g.BestScore, a);
    FormatPawns(g.LowScore, b);
    FormatPawns(g.HighScore, c);
    FormatPawns(g.BookLowScore, d);
    std::fprintf(file, "[score %s]\n[wscore %d:%s]\n[bestscore %d:%s]\n[bkscore %s]\n", a, g.LowScoreMove, b,
                 g.HighScoreMove, c, d);
    std::fprintf(file, "\n");
    // The side that made the first recorded move: the side to move now,
    // stepped back over the plies played.
    const bool blackNow = e.GameFlags & GfBlackToMove;
    // After an even number of plies the first mover is the side to move now, otherwise the other
    // one: three plies with Black to move means White began.
    bool whiteMoves = (e.GamePly % 2 == 0) ? !blackNow : blackNow;
    if (!whiteMoves)
        std::fprintf(file, "1..");
    int number = 1;
    for (int i = 0; i < e.GamePly; ++i) {
        const int move = g.History[i].Move;
        const int from = (move >> 8) & 0x77, to = move & 0x77;
        if (whiteMoves)
            std::fprintf(file, "%3d", number);
        // The masks above strip the flag bits; row 0 is rank 8, so square 0x64 prints as e2.
        std::fprintf(file, " %c%c%c%c%c", 'a' + (from & 7), '8' - (from >> 4), 'a' + (to & 7), '8' - (to >> 4),
                     PromotionLetter(move));
        if (!whiteMoves)
            ++number;
        whiteMoves = !whiteMoves;
        if ((i + 1) % kPliesPerLine == 0)
            std::fprintf(file, "\n");
    }
    std::fprintf(file, "  %s\n\n", g.ResultText);
}

void AppendGameRecord(engs &e, const char *path, const char *opponent)
{
    if (e.GamePly <= 0)
        return;
    std::FILE *f = std::fopen(path, "a");
    if (!f)
        return;
    WriteGameRecord(e, f, opponent);
    std::fclose(f);
}

void TrackSearchScore(engs &e, const char *opponent)
{
    GameState &g = e.Game;
    const int s = g.BestScore;
    const bool black = EnginePlaysBlack(e);
    if (s < g.LowScore && s > kLowest) {
        g.LowScore = s;
        g.LowScoreMove = e.GamePly / 2 + 1;
        // GameLogged lets only the first decisive score write the game, even if the evaluation
        // later swings the other way. A loss goes to both logs.
        if (s < -kDecided && !g.GameLogged) {
            SetResult(e, black ? "1-0" : "0-1");
            g.GameLogged = true;
            AppendGameRecord(e, kLossesLog, opponent);
            AppendGameRecord(e, kOldMovesLog, opponent);
        }
    }
    if (s > g.HighScore) {
        g.HighScore = s;
        g.HighScoreMove = e.GamePly / 2 + 1;
        if (s > kDecided && !g.GameLogged) {
            SetResult(e, black ? "0-1" : "1-0");
            g.GameLogged = true;
            AppendGameRecord(e, kOldMovesLog, opponent);
        }
    }
    // Follows the lowest score of the engine's own early moves; searches at or past BookHorizon
    // and moves from the book do not count.
    if (!e.BookMovePlayed && s < g.BookLowScore && e.GamePly < g.BookHorizon && s > kLowest)
        g.BookLowScore = s;
}

void LogGameAtNew(engs &e, const char *opponent)
{
    GameState &g = e.Game;
    if (g.GameLogged || e.GamePly <= 5)
        return;
    const int s = g.BestScore;
    const bool black = EnginePlaysBlack(e);
    if (s <= kLostAtNew)
        SetResult(e, black ? "1-0" : "0-1");
    else if (s >= -kLostAtNew)
        SetResult(e, black ? "0-1" : "1-0");
    else if (s < kDrawnAtNew)
        SetResult(e, "1/2-1/2");
    if (g.LowScore < -kDrawnAtNew)
        AppendGameRecord(e, kLossesLog, opponent);
    AppendGameRecord(e, kOldMovesLog, opponent);
}

} // namespace ostrel

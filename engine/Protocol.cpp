/*
 * Turns text command lines into changes of the engine state and prints the replies, moves and
 * thinking lines. ParseCommand tries a coordinate move first and then keywords; handlers that
 * touch the game stop the running search before they do so, and "go" asks for a search through
 * flags rather than by calling one. FinishDecision takes a finished search, checks its move
 * against the legal ones, answers a draw offer and plays it. The thinking lines are written on a
 * scratch board: PrepareVariationBoard must have copied the root position before PrintThinkingLine
 * replays a variation from it.
 */
#include "engine/Protocol.h"

#include "engine/Board.h"
#include "engine/Book.h"
#include "engine/Clock.h"
#include "engine/CommandLoop.h"
#include "engine/EndgameDB.h"
#include "engine/Game.h"
#include "engine/GameLog.h"
#include "engine/GameRecord.h"
#include "engine/Hash.h"
#include "engine/Learn.h"
#include "engine/Output.h"
#include "engine/Report.h"
#include "engine/Search.h"
#include "engine/Settings.h"
#include "engine/Setup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace ostrel {

ProtocolState g_protocol;

namespace {

// ---- Small readers ----------------------------------------------------------

// Skips to the first digit and reads a number; negative when a '-' stands
// right before the digits. Saturates at the 32-bit range; 0 without digits.
std::int32_t ReadLineNumber(const char *p, const char **end = nullptr)
{
    while (*p && !std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    // Callers pass a pointer just past a keyword or an earlier number, so p[-1] still lies inside
    // the line even when the digits start at once.
    if (*p && p[-1] == '-')
        negative = true;
    std::int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Beyond 2^40 further digits are dropped but still consumed, so v cannot overflow and *end
        // lands behind the whole number. The clamp below then brings the value into range.
        if (v < (std::int64_t{1} << 40))
            v = v * 10 + (*p - '0');
        ++p;
    }
    if (end)
        *end = p;
    if (negative)
        v = -v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -2147483647, 2147483647));
}

// Compares without regard to case and accepts a longer line, so it is a prefix test. A line
// shorter than the keyword fails at its terminating zero, which stops the read there.
bool StartsWith(const char *line, const char *keyword)
{
    for (; *keyword; ++keyword, ++line) {
        if (std::tolower(static_cast<unsigned char>(*line)) != std::tolower(static_cast<unsigned char>(*keyword)))
            return false;
    }
    return true;
}

char FileChar(int sq) { return static_cast<char>('a' + (sq & 7)); }
char RankChar(int sq) { return static_cast<char>('8' - (sq >> 4)); }

void ClearPonderState(engs &e)
{
    e.Game.HintMove = 0;
    e.MoveNow = false;
    e.PonderDone = false;
}

void SetFlag(engs &e, std::uint32_t bit, bool on)
{
    if (on)
        e.GameFlags.fetch_or(bit);
    else
        e.GameFlags.fetch_and(~bit);
}

// A finished game holds no core: nothing is searched or pondered until a
// move, "go", "new", "playother", "referee" or "analyze" starts play again.
void GameOver(engs &e) { SetFlag(e, GfIdle, true); }

// Prints the result line when the game has ended with the engine's move
// (or for want of one) and stops play there.
void ReportGameEnd(engs &e)
{
    GameEnd end = CheckGameEnd(e);
    if (end.Text)
        PrintLine("%s\n", end.Text);
    if (end.Code != 0)
        GameOver(e);
}

void SetMode(engs &e, std::uint32_t bit, bool on)
{
    if (on)
        e.ModeFlags.fetch_or(bit);
    else
        e.ModeFlags.fetch_and(~bit);
}

// After a set-up the game starts over from the position on the board: the
// record is empty, the key history holds this position, and it is tested.
void AfterSetUp(engs &e)
{
    e.QuietPlies = 0;
    ComputeGameKey(e);
    e.QuietPlies = 1;
    if (ValidateBoard(e))
        ReportInvalidPosition(e);
}

// ---- Commands -----------------------------------------------------------------

void Level(engs &e, const char *args)
{
    const char *p = args;
    e.LevelMoves = ReadLineNumber(p, &p);
    while (*p == ' ' || *p == '\t')
        ++p;
    std::int64_t minutes = 0, seconds = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        minutes = std::min<std::int64_t>(minutes * 10 + (*p - '0'), 1000000);
        ++p;
    }
    if (*p == ':') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            seconds = std::min<std::int64_t>(seconds * 10 + (*p - '0'), 1000000);
            ++p;
        }
    }
    // Times are kept in hundredths of a second. "40 5:30 2" gives 40 moves, a base of 5 * 6000 +
    // 30 * 100 = 33000 and an increment of 200. The sum is 64-bit because a million minutes would
    // not fit in an int.
    std::int64_t base = minutes * 6000 + seconds * 100;
    while (*p == ' ' || *p == '\t')
        ++p;
    std::int64_t increment = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        increment = std::min<std::int64_t>(increment * 10 + (*p - '0'), 1000000);
        ++p;
    }
    e.LevelBase = static_cast<int>(std::min<std::int64_t>(base, 2147483647));
    e.LevelIncrement = static_cast<int>(std::min<std::int64_t>(increment * 100, 2147483647));
    e.EngineClock = e.OpponentClock = e.LevelBase;
}

void Protover(engs &e, const char *args)
{
    g_protocol.ProtocolVersion = ReadLineNumber(args);
    PrintLine("feature playother=1\n");
    PrintLine("feature setboard=1\n");
    NewHandshakeChallenge();
    ParseEngineSettings(e, "DE ");
    char report[128];
    int n = 0;
    // The outer loop fixes the order of the report, whatever the order of kSettingKeys. Each entry
    // is the first two letters of the name in capitals with the default value, so "ab" with
    // default 5 prints as " AB=5".
    for (const char *name : kReportOrder) {
        for (const SettingKey &key : kSettingKeys) {
            if (std::strcmp(key.Name, name) == 0)
                n += std::snprintf(report + n, sizeof report - n, " %c%c=%d", std::toupper(name[0]),
                                   std::toupper(name[1]), key.Default);
        }
    }
    PrintLine("QUORLIX SK=%d VE=%s%s\n", static_cast<std::int32_t>(g_handshake.Challenge), kEngineVersion, report);
}

// Edit mode: pieces are put on the board line by line until ".".
void EditMode(engs &e)
{
    StopThinking(e);
    ClearPonderState(e);
    int colour = 0x10;
    char line[kLineSize];
    // The loop reads its own lines, so until "." arrives no other command reaches ParseCommand.
    // Lines that match nothing, or name a square off the board, are skipped without a reply.
    for (;;) {
        WaitForLine(e, line, sizeof line);
        const char *p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '.')
            break;
        if (*p == '#') {
            std::memset(e.GameBoard, 0, sizeof e.GameBoard);
        } else if (*p == 'c' || *p == 'C') {
            colour ^= 0x30;
        } else if (const char *kind = std::strchr("PNBRQK", *p); kind && *p) {
            char file = static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
            char rank = p[1] ? p[2] : 0;
            if (file >= 'a' && file <= 'h' && rank >= '1' && rank <= '8')
                e.GameBoard[(('8' - rank) << 4) | (file - 'a')] = static_cast<std::uint8_t>(colour | (kind - "PNBRQK"));
        }
    }
    // "." ends the edit and starts the game over from this position.
    e.CastleRights = 0xF0;
    CheckCastleRights(e);
    SetFlag(e, GfEngineToMove, false);
    e.Game.BookOff = 1;
    e.Game.HintMove = 0;
    e.GamePly = 0;
    e.Game.UndoablePlies = 0;
    // The first history entry must carry the rights as CheckCastleRights left them, so it is
    // written after that call. AfterSetUp comes last because it tests the finished position.
    e.Game.History[0].State = static_cast<std::uint8_t>(e.CastleRights);
    AfterSetUp(e);
}

void CoordinateMove(engs &e, const char *p)
{
    // The dispatcher has already checked that p starts with a square. Rank 8 is row 0: "e2e4"
    // gives from 0x64 and to 0x44. A bad target leaves to at -1, which rules out the ponder hit
    // and ends in the refusal below.
    const int from = (('8' - p[1]) << 4) | (p[0] - 'a');
    int to = -1;
    if (p[2] >= 'a' && p[2] <= 'h' && p[3] >= '1' && p[3] <= '8')
        to = (('8' - p[3]) << 4) | (p[2] - 'a');
    // A queen promotion leaves letter at 0, the same as no letter. It can therefore still be a
    // ponder hit, while a promotion to another piece goes the long way round.
    char letter = 0;
    if (p[2] && p[3] && (p[4] == 'n' || p[4] == 'r' || p[4] == 'b'))
        letter = p[4];
    const int move = to >= 0 ? MoveWord(from, to) : 0;
    // A ponder hit: the running search already searches the position after
    // this move (which it found legal) and goes on as the engine's own.
    if (to >= 0 && e.Thinking && !(e.ModeFlags & (MdForce | MdAnalyze)) && !(e.GameFlags & GfEngineToMove) &&
        move == e.Game.HintMove && !letter && !e.BookMovePlayed) {
        SetFlag(e, GfIdle, false);
        if (InputMove(e, move, letter) >= 0) {
            // The ponder search has already finished its work, so there is nothing to wait for and
            // the answer is due at once. If InputMove refuses, control falls through to the
            // ordinary path.
            if (e.PonderDone)
                e.MoveNow = true;
            SetFlag(e, GfEngineToMove, true);
            return;
        }
    }
    StopThinking(e);
    // Only a legal move is played; anything else is refused in one line and
    // changes nothing (the game always sends legal moves).
    int legal[RootCapacity];
    int count = GameLegalMoves(e, legal, RootCapacity);
    bool found = false;
    if (to >= 0) {
        const char wanted = letter ? letter : 'q';
        for (int i = 0; i < count && !found; ++i) {
            int m = legal[i];
            if ((m & GmSquares) != MoveWord(from, to))
                continue;
            if (m & GmPromotion) {
                // Squares use only the bits of 0x77, which leaves 0x88 in the target byte for the
                // promotion piece: both bits mean queen, 0x80 rook, 0x08 bishop and neither
                // knight. Each choice is a legal move of its own, so the squares alone do not
                // settle a match.
                int bits = m & 0x88;
                char kind = bits == 0x88 ? 'q' : bits == 0x80 ? 'r' : bits == 0x08 ? 'b' : 'n';
                if (kind != wanted)
                    continue;
            }
            found = true;
        }
    }
    if (!found) {
        char text[8] = {};
        std::strncpy(text, p, 5);
        for (char &c : text)
            if (c == ' ' || c == '\t')
                c = 0;
        PrintLine("Illegal move: %s\n", text);
        // The game keeps its state: a search that was running starts again.
        return;
    }
    SetFlag(e, GfIdle, false);
    if (InputMove(e, move, letter) < 0) {
        PrintLine("Error (game record full): %.5s\n", p);
        return;
    }
    // In force and analyze mode the move is only recorded; GfEngineToMove is not set, so no answer
    // is asked for.
    if (e.ModeFlags & (MdForce | MdAnalyze)) {
        ClearPonderState(e);
        return;
    }
    ClearPonderState(e);
    SetFlag(e, GfEngineToMove, true);
}

} // namespace

// ---- Output helpers ---------------------------------------------------------------

void PrintSettingsEcho(const char *text, bool lineEnd)
{
    PrintLine("QUORLIX VE=%s %s\n%s", kEngineVersion, text, lineEnd ? "\n" : "");
}

void PrintHint(int move)
{
    int from = (move >> 8) & 0x77, to = move & 0x77;
    PrintLine("Hint: %c%c%c%c\n", FileChar(from), RankChar(from), FileChar(to), RankChar(to));
}

void AfterOwnSearch(engs &e)
{
    LearnEvent events[8];
    const int n = LearnUpdate(e, events, 8);
    for (int i = 0; i < n; ++i) {
        const LearnEvent &v = events[i];
        if (v.Updated) {
            PrintLine("learned pos updated\n");
            PrintLine("LearnUpdate LIterct %d Liter[Li] %d\n", v.Depth, v.SlotScore);
            PrintLine("numlearn %d\n", v.RunCount);
        } else {
            PrintLine("pos learned\n");
            PrintLine("LearnUpdate LIterct %d Liter[Li] %d\n", v.Depth - 2, v.SlotScore);
            PrintLine("numlear %d\n", v.RunCount);
        }
    }
    TrackSearchScore(e, g_protocol.OpponentName);
}

void LoadEngineBook(const char *path)
{
    std::string why;
    if (!LoadBook(path, &why) && !why.empty())
        PrintLine("Book %s refused: %s\n", path, why.c_str());
}

void ReportInvalidPosition(const engs &e)
{
    const char *why = InvalidReason(e);
    // Clients take any line holding "llegal" for a refused move: the text
    // says "invalid".
    PrintLine("Error (invalid position): %s\n", why ? why : "invalid");
}

void FinishDecision(engs &e)
{
    GameState &g = e.Game;
    int info = 0;
    int move = RootBestMove(e, &info);
    // Only a legal move is ever played. An early stop may leave no valued
    // move: the first legal one (the search's first sorted move) is played.
    int legal[RootCapacity];
    int count = GameLegalMoves(e, legal, RootCapacity);
    bool isLegal = false;
    for (int i = 0; i < count && !isLegal; ++i)
        isLegal = (legal[i] & GmSquares) == move;
    // The info bits are not part of the comparison, only the two squares. If the search's move
    // fails here, the first legal move replaces it, and a promotion gets 0xC0, which reads as a
    // queen below.
    if (!isLegal) {
        move = 0;
        if (count > 0) {
            move = legal[0] & GmSquares;
            info = (legal[0] & GmPromotion) ? 0xC0 : 0;
        }
    }
    if (move == 0) {
        SetFlag(e, GfEngineToMove, false);
        ReportGameEnd(e);
        return;
    }
    SetFlag(e, GfEngineToMove, false);
    // The expected reply: the variation's second move.
    g.HintMove = 0;
    const PlyFrame *root = FrameAt(e, 0);
    // The second move answers the first one of the variation. If the fallback move is being played
    // instead, that reply belongs to another position and must not become the hint. Values from
    // 0xFE up are end marks, not squares.
    if (root->PvCount > 1 && root->PvBuffer[1].From < 0xFE &&
        (root->PvBuffer[0].From << 8 | root->PvBuffer[0].To) == move)
        g.HintMove = MoveWord(root->PvBuffer[1].From, root->PvBuffer[1].To);
    if (g.HintMove != 0)
        PrintHint(g.HintMove);
    if (g_protocol.DrawOffered) {
        g_protocol.DrawOffered = false;
        const int score = g.BestScore;
        // 26 units print as 100, so -78 is three pawns down. Up to ply 60 the engine declines
        // unless it stands worse than that. Later it declines from -26 upwards, except at exactly
        // 0, if it has an increment or more than 40 seconds left. At ply 80 a score of -50
        // accepts, while -10 with 5000 on the clock declines. Without a score it also declines.
        bool decline = (e.GamePly <= 60 && score >= -78) ||
                       (score >= -26 && score != 0 && (e.LevelIncrement != 0 || e.EngineClock > 4000)) ||
                       score == NoScore;
        if (decline) {
            PrintLine("declined\n");
        } else {
            PrintLine("draw offered\n");
            PrintLine("accepted\n");
        }
    }
    const int from = (move >> 8) & 0x77, to = move & 0x77;
    // Taken before InputMove plays the move: plies 0 and 1 both give move number 1, and ply 2
    // gives 2.
    const int number = (e.GamePly + 2) / 2;
    char letter = 0;
    if ((info & 0xC0) == 0xC0)
        letter = "qnrb"[(info >> 4) & 3];
    if (letter)
        PrintLine("%d. ... %c%c%c%c%c\n", number, FileChar(from), RankChar(from), FileChar(to), RankChar(to), letter);
    else
        PrintLine("%d. ... %c%c%c%c\n", number, FileChar(from), RankChar(from), FileChar(to), RankChar(to));
    if (InputMove(e, move, letter) < 0)
        PrintLine("Error (game record full)\n");
    ReportGameEnd(e);
}

// ---- Thinking lines -----------------------------------------------------------------

namespace {

// The root position for writing variations: colour | kind per square, with
// bishops on dark squares given kind 7 so they never need disambiguation.
std::uint8_t g_varRoot[128];
// Working copy for a single line: it is reset from g_varRoot and changed move by move. Both boards
// are shared by the helpers below, so only one line can be written at a time.
std::uint8_t g_varBoard[128];

int SquareColourOf(int sq) { return ((sq >> 4) + (sq & 7)) & 1; } // 1 = dark

// Tests geometry first, then walks the squares between from and to. The target itself is not
// looked at, so a capture counts as a reach. Pawns fall to the default and give false. From a1 to
// a4 dr is -3, which makes the step -16.
bool ScratchAttacks(const std::uint8_t *b, int from, int to, int kind)
{
    int df = (to & 7) - (from & 7), dr = (to >> 4) - (from >> 4);
    int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
    bool diagonal = adf == adr && adf > 0, straight = (adf == 0) != (adr == 0);
    switch (kind) {
    case Knight: return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case King: return adf <= 1 && adr <= 1 && (adf | adr);
    case Bishop:
    case Bishop + 5:
        if (!diagonal)
            return false;
        break;
    case Rook:
        if (!straight)
            return false;
        break;
    case Queen:
        if (!diagonal && !straight)
            return false;
        break;
    default: return false;
    }
    int step = (dr > 0 ? 16 : dr < 0 ? -16 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
    for (int sq = from + step; sq != to; sq += step)
        if (b[sq])
            return false;
    return true;
}

// True when the piece on `sq` is pinned against its own king and `to` lies
// off the pin line, so it cannot go there.
bool PinnedAwayFrom(const std::uint8_t *b, int sq, int to)
{
    const int colour = b[sq] & 0x30;
    int king = -1;
    for (int s = 0; s < 128 && king < 0; ++s)
        if (OnBoard(s) && b[s] == (colour | King))
            king = s;
    if (king < 0)
        return false;
    const int df = (sq & 7) - (king & 7), dr = (sq >> 4) - (king >> 4);
    if (!(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    const int step = (dr > 0 ? 16 : dr < 0 ? -16 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
    // A piece between the king and sq already shields the king, so sq is not pinned. Past sq, the
    // first piece met decides, and anything but an enemy slider of the right kind ends the search.
    for (int s = king + step; s != sq; s += step)
        if (b[s])
            return false;
    const bool diagonal = df != 0 && dr != 0;
    for (int s = sq + step; OnBoard(s); s += step) {
        if (!b[s])
            continue;
        const int kind = b[s] & 0x0F;
        const bool pinner = (b[s] & 0x30) != colour &&
                            (kind == Queen || (diagonal ? (kind == Bishop || kind == Bishop + 5) : kind == Rook));
        if (!pinner)
            return false;
        // The walk runs from the square next to the king up to and including the pinner, so
        // sliding along the line and taking the pinner both stay allowed.
        for (int t = king + step; t != s + step; t += step)
            if (t == to)
                return false; // moving along the pin line
        return true;
    }
    return false;
}

// 0 none, 1 file, 2 rank, 3 both.
int Disambiguation(const PvRecord &m)
{
    const std::uint8_t cell = g_varBoard[m.From];
    const int kind = cell & 0x0F;
    if (kind == Pawn || kind == King || (m.Info & 0xC0) == 0xC0)
        return 0;
    // Counts the other pieces with the same cell value that could also go to m.To. One rival is
    // told apart by file if the files differ, otherwise by rank: knights on b1 and f3 give "Nbd2".
    // Two or more rivals give both file and rank, even where one would do.
    int result = 0, others = 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (!OnBoard(sq) || sq == m.From || g_varBoard[sq] != cell || !ScratchAttacks(g_varBoard, sq, m.To, kind) ||
            PinnedAwayFrom(g_varBoard, sq, m.To))
            continue;
        ++others;
        if (others > 1 || result != 0)
            result = 3;
        else
            result = (sq & 7) != (m.From & 7) ? 1 : 2;
    }
    return result;
}

int MoveToText(char *out, const PvRecord &m, int d)
{
    if (m.From == 0xFF)
        return std::sprintf(out, "+");
    if (m.From == 0xFE)
        return std::sprintf(out, "=");
    char *p = out;
    *p++ = ' ';
    const int kind = g_varBoard[m.From] & 0x0F;
    const bool capture = (m.Info & 7) != 0;
    const int fileDiff = (m.To & 7) - (m.From & 7);
    // A king moving two files is castling. The target is on file 6 or file 2, and only 6 has bit 4
    // set, so that bit alone picks the short form.
    if (kind == King && (fileDiff == 2 || fileDiff == -2)) {
        p += std::sprintf(p, (m.To & 4) ? "O-O" : "O-O-O");
    } else if (kind != Pawn) {
        *p++ = " NBRQKNB"[kind];
        if (d == 1 || d == 3)
            *p++ = FileChar(m.From);
        if (d == 2 || d == 3)
            *p++ = RankChar(m.From);
        if (capture)
            *p++ = 'x';
        *p++ = FileChar(m.To);
        *p++ = RankChar(m.To);
    } else {
        if (capture) {
            *p++ = FileChar(m.From);
            *p++ = 'x';
        }
        *p++ = FileChar(m.To);
        *p++ = RankChar(m.To);
        if ((m.Info & 0xC0) == 0xC0) {
            *p++ = '=';
            *p++ = "QNRB"[(m.Info >> 4) & 3];
        }
    }
    if (m.Info & 8)
        *p++ = '+';
    *p = '\0';
    return static_cast<int>(p - out);
}

void PlayVariationMove(const PvRecord &m)
{
    std::uint8_t *b = g_varBoard;
    std::uint8_t cell = b[m.From];
    const int kind = cell & 0x0F;
    const int fileDiff = (m.To & 7) - (m.From & 7);
    // This must run before the target square is filled, because an empty target is what marks the
    // capture. The taken pawn shares the row of From and the file of To: e5 to d6 clears d5, 0x30
    // | 3.
    if (kind == Pawn && fileDiff != 0 && b[m.To] == 0) // en passant
        b[(m.From & 0x70) | (m.To & 7)] = 0;
    if (kind == King && (fileDiff == 2 || fileDiff == -2)) {
        // The rook comes from the h or a file of the king's row and lands midway along the king's
        // path: for 0x74 to 0x76 it goes from 0x77 to 0x75.
        int rookFrom = fileDiff > 0 ? (m.From | 7) : (m.From & 0x70);
        b[(m.From + m.To) / 2] = b[rookFrom];
        b[rookFrom] = 0;
    }
    if (kind == Pawn && (m.Info & 0xC0) == 0xC0) {
        static const int kPromoted[4] = {Queen, Knight, Rook, Bishop};
        int type = kPromoted[(m.Info >> 4) & 3];
        if (type == Bishop && SquareColourOf(m.To))
            type += 5;
        cell = static_cast<std::uint8_t>((cell & 0x30) | type);
    }
    b[m.To] = cell;
    b[m.From] = 0;
}

} // namespace

// Takes a snapshot of the root as colour and kind, since the search board holds piece numbers and
// changes while the search runs. It has to be taken while SearchBoard shows the root, which is why
// it is installed as the RootReady report.
void PrepareVariationBoard(engs &e)
{
    std::memset(g_varRoot, 0, sizeof g_varRoot);
    for (int sq = 0; sq < 128; ++sq) {
        int index = OnBoard(sq) ? e.SearchBoard[sq] : 0;
        if (!index)
            continue;
        int kind = e.PieceType[index];
        if (kind == Bishop && SquareColourOf(sq))
            kind += 5;
        g_varRoot[sq] = static_cast<std::uint8_t>((index & 0x30) | kind);
    }
}

int PrintThinkingLine(engs &e, char marker, char *out, int size)
{
    std::memcpy(g_varBoard, g_varRoot, sizeof g_varBoard);
    const std::int64_t elapsed = (NowMs() - e.Game.ThinkStart) / 1000;
    int score = e.Game.BestScore;
    // Ordinary scores are freed of the contempt offset and scaled to hundredths of a pawn: 52 with
    // no contempt shows as 200. Scores at or beyond MateBound are printed unchanged.
    int shown = (score > -MateBound && score < MateBound) ? (score - e.ContemptUnits) * 100 / 26 : score;
    int n = std::snprintf(out, size, "%2d%c %3d %4lld %u ", e.Iteration.load() + 1, marker, shown,
                          static_cast<long long>(elapsed), e.Game.NodeCount.load());
    const PlyFrame *root = FrameAt(e, 0);
    int count = std::min<int>(root->PvCount, 11);
    char text[32];
    // Stopping 32 short of the end leaves room for one more move and the newline. Disambiguation
    // and MoveToText need the board before the move, so PlayVariationMove comes last. An end mark
    // has no square to play from and closes the line.
    for (int i = 0; i < count && n < size - 32; ++i) {
        const PvRecord &m = root->PvBuffer[i];
        n += MoveToText(text, m, m.From < 0xFE ? Disambiguation(m) : 0);
        std::strcat(out, text);
        if (m.From >= 0xFE)
            break;
        PlayVariationMove(m);
    }
    n += std::snprintf(out + n, size - n, "\n");
    return n;
}

void PostThinking(engs &e, char marker)
{
    if (!g_protocol.PostOn || e.PonderPreSearch)
        return;
    const int score = e.Game.BestScore;
    if (score == NoScore)
        return;
    // With few lines wanted, nothing is shown in the first second, only '.' and '+' lines up to
    // five seconds, and nothing in the last two seconds before a hard limit of at least 2000. With
    // a limit of 3000 both ends meet at 1000 and no ordinary line appears. Mate scores and
    // fixed-depth searches bypass this.
    if (!g_protocol.AllPvs && FixedDepth == 0 && score > -MateBound && score < MateBound) {
        const std::int64_t elapsed = NowMs() - e.Game.ThinkStart;
        const std::int64_t hard = e.Game.HardLimit;
        if (elapsed < 1000 || (elapsed < 5000 && marker != '.' && marker != '+') ||
            (hard >= 2000 && elapsed >= hard - 2000))
            return;
    }
    char line[512];
    PrintThinkingLine(e, marker, line, sizeof line);
    PrintLine("%s", line);
}

void InstallSearchReports()
{
    g_searchReports.RootReady = PrepareVariationBoard;
    g_searchReports.Thinking = PostThinking;
    g_searchReports.Hint = PrintHint;
}

// ---- The dispatcher ------------------------------------------------------------------

void ParseCommand(engs &e, const char *line)
{
    const char *p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0' || *p == '\n' || *p == '\r')
        return;
    // Moves are recognised before keywords. No keyword below has a digit as its second character,
    // so none can be taken for a move.
    if (*p >= 'a' && *p <= 'h' && p[1] >= '1' && p[1] <= '8') {
        CoordinateMove(e, p);
        return;
    }
    GameState &g = e.Game;
    auto after = [p](const char *keyword) {
        const char *rest = p + std::strlen(keyword);
        return rest;
    };
    // Keywords are prefixes and the first match wins, so "newgame" would run the "new" branch. A
    // new keyword that begins with an existing one has to be tested before it. The empty branches
    // accept lines that need no action; a line that matches nothing is dropped in silence as well.
    if (StartsWith(p, "tdelay")) {
        g.ThinkDelay = ReadLineNumber(after("tdelay")) & 0xFF;
    } else if (StartsWith(p, "time")) {
        e.EngineClock = ReadLineNumber(after("time"));
    } else if (StartsWith(p, "otim")) {
        e.OpponentClock = ReadLineNumber(after("otim"));
    } else if (StartsWith(p, "allpvs")) {
        g_protocol.AllPvs = true;
    } else if (StartsWith(p, "fewpvs")) {
        g_protocol.AllPvs = false;
    } else if (StartsWith(p, "matenx")) {
        e.MateDepth = ReadLineNumber(after("matenx")) & 0xFFFF;
    } else if (StartsWith(p, "?")) {
        e.MoveNow = true;
        StopThinking(e);
        e.MoveNow = true; // a search that was only starting has cleared it
    } else if (StartsWith(p, ".")) {
        if (e.Thinking) {
            std::int64_t cs = (NowMs() - g.ThinkStart) / 10;
            int count = g.RootCount, index = g.RootIndex;
            // The fourth number is the count of root moves still to come: with 30 moves at index 4
            // it is 25. It is held at 0 when the index has run past the list.
            PrintLine("stat01: %lld %u %d %d %d\n", static_cast<long long>(cs), g.NodeCount.load(),
                      e.Iteration.load() + 1, std::max(0, count - index - 1), count);
        }
    } else if (StartsWith(p, "force")) {
        StopThinking(e);
        SetMode(e, MdForce, true);
        ClearPonderState(e);
        SetFlag(e, GfEngineToMove, false);
    } else if (StartsWith(p, "xboard")) {
    } else if (StartsWith(p, "go")) {
        StopThinking(e);
        // Cleared after the old search has stopped and before the new one is due, so that a
        // leftover stop request does not end it at once.
        e.MoveNow = e.PonderDone = false;
        SetFlag(e, GfEngineToMove, true);
        SetFlag(e, GfIdle, false);
        SetMode(e, MdForce, false);
        g.HintMove = 0;
        if (e.GameFlags & GfPositionInvalid)
            ReportInvalidPosition(e);
    } else if (StartsWith(p, "playother") || StartsWith(p, "referee")) {
        // Unlike "go", this leaves GfEngineToMove as it is, so it ends force mode without asking
        // for a move, and it also turns the book off.
        StopThinking(e);
        SetMode(e, MdForce, false);
        SetFlag(e, GfIdle, false);
        ClearPonderState(e);
        g.BookOff = 1;
    } else if (StartsWith(p, "white") || StartsWith(p, "black")) {
        StopThinking(e);
        SetFlag(e, GfBlackToMove, StartsWith(p, "black"));
        ClearPonderState(e);
    } else if (StartsWith(p, "new")) {
        StopThinking(e);
        LogGameAtNew(e, g_protocol.OpponentName);
        NewGame(e);
    } else if (StartsWith(p, "beep")) {
    } else if (StartsWith(p, "level")) {
        Level(e, after("level"));
    } else if (StartsWith(p, "name")) {
        const char *name = after("name");
        if (*name == ' ')
            ++name;
        std::snprintf(g_protocol.OpponentName, sizeof g_protocol.OpponentName, "%s", name);
    } else if (StartsWith(p, "rating")) {
        const char *rest = after("rating");
        std::int32_t own = ReadLineNumber(rest, &rest);
        std::int32_t opponent = ReadLineNumber(rest);
        SetRatings(e, own, opponent);
    } else if (StartsWith(p, "bogus")) {
    } else if (StartsWith(p, "random")) {
        BookRandomness = 2;
    } else if (StartsWith(p, "hard")) {
        StopThinking(e);
        SetMode(e, MdNoPonder, false);
    } else if (StartsWith(p, "easy")) {
        // Whether the engine was pondering must be read before StopThinking, because the test
        // depends on the search still running.
        bool pondering = e.Thinking && !(e.GameFlags & GfEngineToMove);
        StopThinking(e);
        if (pondering)
            e.MoveNow = true;
        SetMode(e, MdNoPonder, true);
    } else if (StartsWith(p, "analyze")) {
        StopThinking(e);
        e.MoveNow = e.PonderDone = false;
        SetMode(e, MdAnalyze, true);
        SetFlag(e, GfIdle, false);
    } else if (StartsWith(p, "learnon")) {
        StopThinking(e);
        LearnOn = true;
    } else if (StartsWith(p, "learnoff")) {
        StopThinking(e);
        LearnOn = false;
    } else if (StartsWith(p, "exit")) {
        StopThinking(e);
        e.MoveNow = e.PonderDone = false;
        SetMode(e, MdAnalyze, false);
    } else if (StartsWith(p, "undo")) {
        StopThinking(e);
        // A pending draw offer is dropped only if a move was really taken back. "undo" takes back
        // one ply and "remove" two, so the same side stays to move.
        if (TakeBack(e))
            g_protocol.DrawOffered = false;
        ClearPonderState(e);
    } else if (StartsWith(p, "remove")) {
        StopThinking(e);
        for (int i = 0; i < 2; ++i)
            if (TakeBack(e))
                g_protocol.DrawOffered = false;
        ClearPonderState(e);
    } else if (StartsWith(p, "post")) {
        g_protocol.PostOn = true;
    } else if (StartsWith(p, "protover")) {
        Protover(e, after("protover"));
    } else if (StartsWith(p, "accepted")) {
    } else if (StartsWith(p, "setboard")) {
        StopThinking(e);
        SetBoard(e, after("setboard"));
        ResetLearnRunCount();
        if (!(e.GameFlags & GfPositionInvalid)) {
            // The ply counts left by SetBoard are kept across AfterSetUp, so that move numbers go
            // on from the given position. An invalid position skips all this and is only reported.
            int ply = e.GamePly, undoable = e.Game.UndoablePlies;
            AfterSetUp(e);
            e.GamePly = ply;
            e.Game.UndoablePlies = undoable;
        } else {
            ReportInvalidPosition(e);
        }
    } else if (StartsWith(p, "hint")) {
        if (g.HintMove != 0)
            PrintHint(g.HintMove);
    } else if (StartsWith(p, "nopost")) {
        g_protocol.PostOn = false;
    } else if (StartsWith(p, "quit")) {
        StopThinking(e);
        e.MoveNow = e.PonderDone = false;
        SaveLearnFile(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ExitEngine(kExitQuit);
    } else if (StartsWith(p, "draw")) {
        // The offer is only noted here. FinishDecision answers it with the engine's next move,
        // when a fresh score is at hand.
        g_protocol.DrawOffered = true;
    } else if (StartsWith(p, "result")) {
        StopThinking(e);
        e.MoveNow = e.PonderDone = false;
        CloseDBF(e);
        GameOver(e);
    } else if (StartsWith(p, "edit")) {
        EditMode(e);
    } else if (StartsWith(p, "QUORLIX")) {
        const char *text = after("QUORLIX");
        ParseEngineSettings(e, text);
        PrintSettingsEcho(text, true);
    }
}

} // namespace ostrel

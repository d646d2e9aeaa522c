// ostrel_match: plays Ostrel against another WinBoard engine from a set of
// balanced openings, each opening once with each colour, checks every move
// with the chess library, and prints wins, draws, losses and the Elo
// difference from Ostrel's point of view.
//
//   ostrel_match [--el N] [--games N] [--opponent /usr/games/fairymax]
//                [--seconds N] [--increment N] [--ostrel path] [--verbose]
//                [--personality NAME] [--opponent-personality NAME]
//                [--ini path] [--per-move S] [--first-game N] [--pgn file]
//
// --personality plays a factory opponent of the application INI: its
// settings go to the engine in the personality line after the handshake,
// exactly as the game sends them, and (unless --seconds or --per-move says
// otherwise) at the opponent's own time control, as the game plays it.
// --opponent-personality makes the other side Ostrel too, with that
// opponent. --per-move S gives both sides S seconds a move, not enforced
// (the game's "seconds per move"). --first-game starts at that game of the
// schedule (to split a match over two processes); --pgn appends the games.
// The summary gives the Elo difference with a 95% confidence interval.
//
// A move the library does not find legal loses the game for the side that
// played it (and is reported). Games are adjudicated as draws after 300
// plies; the clocks are kept by this tool and sent with "time"/"otim". A
// clock below zero after a move loses on time, as under a WinBoard
// interface (the increment is added only after that check); each game line
// shows the lowest clock Ostrel left itself, and the summary counts losses
// on time for each side.

#include "app/IniFile.h"
#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "chess/ChessNotate.h"
#include "chess/ChessTypes.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "chess/PlayerSetup.h"
#include "common/Handshake.h"
#include "enginelink/PersonalityList.h"
#include "enginelink/Winboard.h"
#include "platform/process/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Balanced openings as coordinate moves from the start position.
const char *const kOpenings[] = {
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", // Ruy Lopez
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4", // Sicilian
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6", // Queen's Gambit Declined
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7", // King's Indian
    "e2e4 e7e6 d2d4 d7d5 b1c3 g8f6", // French
    "e2e4 c7c6 d2d4 d7d5 b1c3 d5e4", // Caro-Kann
    "c2c4 e7e5 b1c3 g8f6 g2g3 d7d5", // English
    "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6", // Queen's Indian
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", // Italian
    "d2d4 d7d5 c2c4 c7c6 g1f3 g8f6", // Slav
    "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6", // Reti
    "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6", // Pirc
    // More for longer runs (the first twelve keep their places, so a
    // 24-game run plays the same games as before).
    "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6", // Petroff
    "e2e4 e7e5 b1c3 g8f6 f2f4 d7d5", // Vienna
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4", // Scotch
    "e2e4 e7e5 g1f3 b8c6 b1c3 g8f6", // Four Knights
    "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", // Two Knights
    "e2e4 e7e5 g1f3 d7d6 d2d4 g8f6", // Philidor
    "e2e4 c7c5 g1f3 b8c6 d2d4 c5d4", // Sicilian, Open with Nc6
    "e2e4 c7c5 g1f3 e7e6 d2d4 c5d4", // Sicilian, Open with e6
    "e2e4 c7c5 b1c3 b8c6 g2g3 g7g6", // Sicilian, Closed
    "e2e4 c7c5 c2c3 g8f6 e4e5 f6d5", // Sicilian, Alapin
    "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5", // French, Advance
    "e2e4 e7e6 d2d4 d7d5 b1d2 c7c5", // French, Tarrasch
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5", // Caro-Kann, Advance
    "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5", // Scandinavian
    "e2e4 g8f6 e4e5 f6d5 d2d4 d7d6", // Alekhine
    "e2e4 g7g6 d2d4 f8g7 b1c3 d7d6", // Modern
    "d2d4 d7d5 c2c4 d5c4 g1f3 g8f6", // Queen's Gambit Accepted
    "d2d4 d7d5 c2c4 e7e6 g1f3 c7c6", // Semi-Slav
    "d2d4 d7d5 g1f3 g8f6 c1f4 e7e6", // London
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4", // Nimzo-Indian
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5", // Gruenfeld
    "d2d4 g8f6 c2c4 c7c5 d4d5 e7e6", // Benoni
    "d2d4 g8f6 c2c4 e7e6 g2g3 d7d5", // Catalan
    "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6", // Dutch
    "d2d4 g8f6 g1f3 e7e6 c1g5 c7c5", // Torre
    "d2d4 g8f6 c2c4 e7e5 d4e5 f6g4", // Budapest
    "c2c4 g8f6 b1c3 e7e6 e2e4 d7d5", // English, Flohr
    "c2c4 c7c5 g1f3 b8c6 b1c3 g7g6", // English, Symmetrical
    "c2c4 e7e6 b1c3 d7d5 d2d4 f8e7", // English into Queen's Gambit
    "g1f3 g8f6 c2c4 b7b6 g2g3 c8b7", // Reti, Double Fianchetto
    "g1f3 c7c5 c2c4 g8f6 b1c3 d7d5", // Reti, Symmetrical
    "b2b3 e7e5 c1b2 b8c6 e2e3 g8f6", // Larsen
    "e2e4 e7e5 f1c4 g8f6 d2d3 c7c6", // Bishop's Opening
    "e2e4 c7c5 g1f3 d7d6 f1b5 c8d7", // Sicilian, Moscow
    "d2d4 d7d5 c2c4 b8c6 b1c3 d5c4", // Chigorin
    "e2e4 e7e5 g1f3 b8c6 f1b5 g8f6", // Ruy Lopez, Berlin
};
constexpr int kOpeningCount = sizeof kOpenings / sizeof kOpenings[0];

struct Engine {
    platform::ChildProcess process;
    std::string buffer;
    std::string name;

    bool Start(const std::vector<std::string> &argv, const std::string &dir)
    {
        platform::ChildOptions options;
        options.program = argv[0];
        options.arguments.assign(argv.begin() + 1, argv.end());
        options.workingDirectory = dir;
        options.setEnvironment = {{"OSTREL_NO_HOST_WATCH", "1"}};
        options.joinStandardError = false;
        name = argv[0].substr(argv[0].rfind('/') + 1);
        std::string why;
        if (!process.Start(options, &why)) {
            std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), why.c_str());
            return false;
        }
        return true;
    }
    void Send(const std::string &line, bool verbose)
    {
        if (verbose)
            std::fprintf(stderr, "> %s: %s\n", name.c_str(), line.c_str());
        process.Write(line + "\n");
    }
    // Next line within `ms`; false on time-out or end.
    bool ReadLine(std::string &line, int ms, bool verbose)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            auto nl = buffer.find('\n');
            if (nl != std::string::npos) {
                line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (verbose)
                    std::fprintf(stderr, "< %s: %s\n", name.c_str(), line.c_str());
                return true;
            }
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0)
                return false;
            if (!process.WaitReadable(left))
                continue;
            char chunk[4096];
            long n = process.Read(chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void Stop()
    {
        if (!process.Started() || process.Exited())
            return;
        Send("quit", false);
        if (process.Wait(500) < 0) {
            process.Kill(SIGKILL);
            process.Wait(-1);
        }
    }
};

// The move an engine line carries: "move e2e4" or "1. ... e2e4".
bool ParseMove(const std::string &line, std::string &move)
{
    std::size_t at = std::string::npos;
    if (line.rfind("move ", 0) == 0)
        at = 5;
    else if (auto p = line.find("... "); p != std::string::npos)
        at = p + 4;
    if (at == std::string::npos)
        return false;
    move = line.substr(at);
    while (!move.empty() && (move.back() == ' ' || move.back() == '\r'))
        move.pop_back();
    return move.size() >= 4 || move == "O-O" || move == "0-0";
}

// Castling written as "O-O" or "O-O-O" (some engines do) in coordinates.
std::string Coordinates(const std::string &move, bool whiteToMove)
{
    const bool longSide = move == "O-O-O" || move == "0-0-0";
    if (!longSide && move != "O-O" && move != "0-0")
        return move;
    const char rank = whiteToMove ? '1' : '8';
    return std::string("e") + rank + (longSide ? "c" : "g") + rank;
}

// The legal move of `board` that `text` names, or null.
ChessMoveClass *FindLegal(ChessBoardClass &board, MoveListClass &list, const std::string &text)
{
    MoveGeneratorClass gen;
    gen.Generate(board, board.GetColorToMove(), list, 1, 0, 0, 0, 0);
    if (text.size() < 4)
        return nullptr;
    int from = ('8' - text[1]) * 16 + (text[0] - 'a');
    int to = ('8' - text[3]) * 16 + (text[2] - 'a');
    char promo = text.size() > 4 ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[4]))) : 0;
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass *m = list.GetExistingMove(i);
        if (m->GetFromSquare() != from || m->GetToSquare() != to)
            continue;
        unsigned char kind = m->GetPiecePromotedTo();
        if (kind) {
            char want = promo ? promo : 'q';
            char have = kind == chess::kQueen ? 'q' : kind == chess::kRook ? 'r' : kind == chess::kBishop ? 'b' : 'n';
            if (want != have)
                continue;
        }
        return m;
    }
    return nullptr;
}

std::string PositionKey(const ChessBoardClass &board)
{
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(board, fen);
    std::string s = fen;
    // Placement, side, castling, en passant: drop the counters.
    int spaces = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == ' ' && ++spaces == 4)
            return s.substr(0, i);
    return s;
}

bool BareMaterial(const ChessBoardClass &board)
{
    int minors = 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (!chess::OnBoard(sq))
            continue;
        unsigned char kind = board.GetPiece(static_cast<unsigned char>(sq));
        if (kind == chess::kEmpty || kind == chess::kKing)
            continue;
        if (kind == chess::kBishop || kind == chess::kKnight)
            ++minors;
        else
            return false;
    }
    return minors <= 1;
}

struct Options {
    int el = 100;
    int games = 24;
    int seconds = 10;
    int increment = 0;
    std::string opponent = "/usr/games/fairymax";
    std::string ostrel = std::string(VC_ENGINE_DIR) + "/Ostrel";
    bool verbose = false;
    // Factory opponents (null: Ostrel at --el, and the --opponent program).
    const CPersonality *personality = nullptr;
    const CPersonality *opponentPersonality = nullptr;
    std::string ini = VC_APP_INI;
    int perMove = 0; // seconds a move for both sides; 0: a game clock
    int firstGame = 0;
    std::string pgn;
};

// The names the summary uses for the two sides.
std::string SideName(const Options &o)
{
    return o.personality ? o.personality->GetName() : "Ostrel EL=" + std::to_string(o.el);
}
std::string OpponentName(const Options &o)
{
    return o.opponentPersonality ? o.opponentPersonality->GetName() : o.opponent.substr(o.opponent.rfind('/') + 1);
}

// The handshake as the game runs it: the challenge from the engine's report
// answered in the personality line. False when no report came.
bool SendPersonality(Engine &engine, const CPersonality &personality, bool verbose)
{
    std::string line;
    while (engine.ReadLine(line, 5000, verbose)) {
        std::uint32_t challenge = 0;
        if (line.find("QUORLIX") == std::string::npos || line.find("SK=") == std::string::npos)
            continue;
        if (!CWinboard::ReadChallenge(line.c_str(), &challenge))
            return false;
        std::string text = personality.FormatEngineLine(challenge);
        text.pop_back(); // Send adds the line feed
        engine.Send(text, verbose);
        return true;
    }
    return false;
}

// What one game shows about the clocks.
struct ClockReport {
    std::int64_t ostrelLowMs = 0; // Ostrel's lowest clock after one of its moves
    int plies = 0;
    bool ostrelFlagged = false, otherFlagged = false;
    std::vector<std::string> san; // the game's moves, for the PGN file
};

// A move in short algebraic notation on the position before it.
std::string San(ChessMoveClass &move, ChessBoardClass &board)
{
    const char *text = ChessNotateClass::Notate(ShortAlgebraicNotation, move, board);
    return text ? text : ChessNotateClass::ConvMoveToSimpleString(&move);
}

// Appends one game to a PGN file.
void WritePgn(const Options &o, int game, bool ostrelWhite, const std::string &result, const ClockReport &clocks)
{
    std::ofstream out(o.pgn, std::ios::app);
    const std::string a = SideName(o), b = OpponentName(o);
    std::string score = result.substr(0, result.find(' '));
    out << "[Event \"ostrel_match\"]\n[Round \"" << game << "\"]\n[White \"" << (ostrelWhite ? a : b)
        << "\"]\n[Black \"" << (ostrelWhite ? b : a) << "\"]\n[Result \"" << score << "\"]\n\n";
    std::string text;
    for (size_t i = 0; i < clocks.san.size(); ++i) {
        if (i % 2 == 0)
            text += std::to_string(i / 2 + 1) + ". ";
        text += clocks.san[i] + " ";
    }
    // Lines of at most 80 characters.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.size(), start + 80);
        if (end < text.size())
            end = text.rfind(' ', end) + 1;
        out << text.substr(start, end - start - 1) << "\n";
        start = end;
    }
    // The reason, without the braces a PGN comment cannot hold.
    std::string why = result.substr(result.find(' ') == std::string::npos ? result.size() : result.find(' ') + 1);
    why.erase(std::remove_if(why.begin(), why.end(), [](char c) { return c == '{' || c == '}'; }), why.end());
    out << (why.empty() ? "" : "{" + why + "} ") << score << "\n\n";
}

// Plays one game; returns Ostrel's score in half points (2 win, 1 draw, 0 loss).
int PlayGame(const Options &o, int opening, bool ostrelWhite, std::string &result, ClockReport &clocks)
{
    Engine ostrel, other;
    std::string dir = o.ostrel.substr(0, o.ostrel.rfind('/'));
    if (o.personality)
        ostrel.Start({o.ostrel}, dir);
    else
        ostrel.Start({o.ostrel, "QUORLIX", "EL=" + std::to_string(o.el)}, dir);
    if (o.opponentPersonality)
        other.Start({o.ostrel}, dir);
    else
        other.Start({o.opponent}, "/tmp");
    Engine *side[2] = {ostrelWhite ? &ostrel : &other, ostrelWhite ? &other : &ostrel}; // [0] white
    std::string level = "level 0 " + std::to_string(o.seconds / 60) + ":" + std::to_string(o.seconds % 60) + " " +
                        std::to_string(o.increment);
    if (o.perMove > 0) {
        PlayerSetup perMove;
        perMove.timeControlKind = TimeSecondsPerMove;
        perMove.timeValue1 = o.perMove;
        level = CWinboard::LevelLine(perMove);
    }
    for (Engine *e : side) {
        e->Send("xboard", o.verbose);
        e->Send("protover 2", o.verbose);
    }
    // "protover" resets Ostrel's personality and draws a new challenge; the
    // strength is set again with the answer, as the game does.
    std::string line;
    if (o.personality) {
        SendPersonality(ostrel, *o.personality, o.verbose);
    } else {
        while (ostrel.ReadLine(line, 5000, o.verbose)) {
            if (line.rfind("QUORLIX SK=", 0) == 0) {
                std::uint32_t challenge = static_cast<std::uint32_t>(std::strtoul(line.c_str() + 11, nullptr, 10));
                ostrel.Send("QUORLIX SR=" + std::to_string(vc::HandshakeAnswer(challenge)) +
                                " EL=" + std::to_string(o.el),
                            o.verbose);
                break;
            }
        }
    }
    if (o.opponentPersonality)
        SendPersonality(other, *o.opponentPersonality, o.verbose);
    // Factory opponents learn nothing from these games: every game of a
    // run meets the same engine (the game itself lets only "Grandmaster"
    // learn, from the player's games).
    for (Engine *e : {o.personality ? &ostrel : nullptr, o.opponentPersonality ? &other : nullptr})
        if (e)
            e->Send("learnoff", o.verbose);
    for (Engine *e : side) {
        e->Send("new", o.verbose);
        e->Send("easy", o.verbose);
        e->Send("post", o.verbose);
        e->Send(level, o.verbose);
        e->Send("force", o.verbose);
    }
    ChessBoardClass board;
    int err = 0;
    const char *pos = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", board,
                                                   err, pos);
    std::map<std::string, int> seen;
    int quiet = 0;
    std::vector<std::string> moves;
    {
        std::string list = kOpenings[opening % kOpeningCount];
        std::size_t p = 0;
        while (p < list.size()) {
            std::size_t q = list.find(' ', p);
            if (q == std::string::npos)
                q = list.size();
            moves.push_back(list.substr(p, q - p));
            p = q + 1;
        }
    }
    for (const std::string &m : moves) {
        MoveListClass legal;
        ChessMoveClass *move = FindLegal(board, legal, m);
        if (!move) {
            result = "bad opening";
            return 1;
        }
        clocks.san.push_back(San(*move, board));
        board.MakeMove(*move);
        for (Engine *e : side)
            e->Send(m, o.verbose);
    }
    std::int64_t clockMs[2] = {o.seconds * 1000LL, o.seconds * 1000LL};
    clocks.ostrelLowMs = clockMs[0];
    int score = 1;
    result = "1/2-1/2 {300 plies}";
    for (int ply = static_cast<int>(moves.size()); ply < 300; ++ply) {
        const int stm = board.IsWhiteTurn() ? 0 : 1;
        if (o.perMove > 0)
            clockMs[0] = clockMs[1] = o.perMove * 1000LL; // a fresh allowance every move, never a flag
        Engine *mover = side[stm];
        Engine *waiter = side[1 - stm];
        const bool first = ply == static_cast<int>(moves.size());
        if (first) {
            mover->Send("time " + std::to_string(clockMs[stm] / 10), o.verbose);
            mover->Send("otim " + std::to_string(clockMs[1 - stm] / 10), o.verbose);
            mover->Send("go", o.verbose);
        }
        auto start = Clock::now();
        std::string text;
        bool got = false;
        while (!got) {
            std::int64_t left = clockMs[stm] + (o.perMove > 0 ? 10000 : 2000) -
                                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (left <= 0 || !mover->ReadLine(line, static_cast<int>(left), o.verbose))
                break;
            got = ParseMove(line, text);
        }
        std::int64_t used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        clockMs[stm] -= used;
        if (o.verbose)
            std::fprintf(stderr, "= %s used %lld ms, %lld left\n", mover->name.c_str(), static_cast<long long>(used),
                         static_cast<long long>(clockMs[stm]));
        const bool ostrelMoved = mover == &ostrel;
        clocks.plies = ply + 1;
        if (ostrelMoved)
            clocks.ostrelLowMs = std::min(clocks.ostrelLowMs, clockMs[stm]);
        if (!got || (clockMs[stm] < 0 && o.perMove == 0)) {
            result = std::string(stm == 0 ? "0-1" : "1-0") + (got ? " {time}" : " {no move}");
            score = ostrelMoved ? 0 : 2;
            (ostrelMoved ? clocks.ostrelFlagged : clocks.otherFlagged) = true;
            break;
        }
        clockMs[stm] += o.increment * 1000LL;
        text = Coordinates(text, stm == 0);
        MoveListClass legal;
        ChessMoveClass *move = FindLegal(board, legal, text);
        if (!move) {
            result = std::string(stm == 0 ? "0-1" : "1-0") + " {illegal move " + text + "}";
            score = ostrelMoved ? 0 : 2;
            std::fprintf(stderr, "illegal move by %s: %s\n", mover->name.c_str(), text.c_str());
            break;
        }
        bool irreversible = move->GetCapture() || board.GetPiece(move->GetFromSquare()) == chess::kPawn;
        clocks.san.push_back(San(*move, board));
        board.MakeMove(*move);
        waiter->Send("time " + std::to_string(clockMs[1 - stm] / 10), o.verbose);
        waiter->Send("otim " + std::to_string(clockMs[stm] / 10), o.verbose);
        waiter->Send(text, o.verbose);
        if (first)
            waiter->Send("go", o.verbose); // from now on each answers the other's move
        quiet = irreversible ? 0 : quiet + 1;
        MoveListClass replies;
        MoveGeneratorClass gen;
        gen.Generate(board, board.GetColorToMove(), replies, 1, 0, 0, 1, 0);
        if (replies.GetNumMoves() == 0) {
            int mated = MoveGeneratorClass::IsMate(board, board.GetColorToMove());
            if (mated) {
                result = stm == 0 ? "1-0 {mate}" : "0-1 {mate}";
                score = ostrelMoved ? 2 : 0;
            } else {
                result = "1/2-1/2 {stalemate}";
                score = 1;
            }
            break;
        }
        if (++seen[PositionKey(board)] >= 3) {
            result = "1/2-1/2 {repetition}";
            break;
        }
        if (quiet >= 100) {
            result = "1/2-1/2 {50 moves}";
            break;
        }
        if (BareMaterial(board)) {
            result = "1/2-1/2 {material}";
            break;
        }
    }
    ostrel.Stop();
    other.Stop();
    return score;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    std::string personality, opponentPersonality;
    bool clockGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--el")
            o.el = std::atoi(next().c_str());
        else if (a == "--games")
            o.games = std::atoi(next().c_str());
        else if (a == "--seconds")
            o.seconds = std::atoi(next().c_str());
        else if (a == "--increment")
            o.increment = std::atoi(next().c_str());
        else if (a == "--opponent")
            o.opponent = next();
        else if (a == "--ostrel")
            o.ostrel = next();
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--personality")
            personality = next();
        else if (a == "--opponent-personality")
            opponentPersonality = next();
        else if (a == "--ini")
            o.ini = next();
        else if (a == "--per-move")
            o.perMove = std::atoi(next().c_str()), clockGiven = true;
        else if (a == "--first-game")
            o.firstGame = std::atoi(next().c_str());
        else if (a == "--pgn")
            o.pgn = next();
        else {
            std::fprintf(stderr, "usage: ostrel_match [--el N] [--games N] [--seconds N] [--increment N] "
                                 "[--opponent path] [--ostrel path] [--verbose] [--personality NAME] "
                                 "[--opponent-personality NAME] [--ini path] [--per-move S] [--first-game N] "
                                 "[--pgn file]\n");
            return 2;
        }
        clockGiven = clockGiven || a == "--seconds" || a == "--increment";
    }
    // The factory opponents, read as the game reads them.
    CIniFile ini;
    CPersonalityList opponents;
    if (!personality.empty() || !opponentPersonality.empty()) {
        const size_t cut = o.ini.rfind('/');
        const std::string folder = cut == std::string::npos ? "." : o.ini.substr(0, cut);
        if (!ini.Load(nullptr, o.ini.substr(cut + 1).c_str(), folder.c_str(), 1)) {
            std::fprintf(stderr, "cannot read %s\n", o.ini.c_str());
            return 2;
        }
        opponents.Load(&ini);
        for (auto [name, slot] :
             {std::pair{&personality, &o.personality}, std::pair{&opponentPersonality, &o.opponentPersonality}}) {
            if (name->empty())
                continue;
            *slot = opponents.FindByName(name->c_str());
            if (!*slot)
                *slot = opponents.FindByKey(name->c_str());
            if (!*slot) {
                std::fprintf(stderr, "no opponent %s in %s\n", name->c_str(), o.ini.c_str());
                return 2;
            }
        }
        // An opponent plays at its own time control, as in the game.
        if (o.personality && !clockGiven && o.personality->player.timeControlKind == TimeSecondsPerMove)
            o.perMove = std::max(1, o.personality->player.timeValue1);
    }
    int wins = 0, draws = 0, losses = 0, ostrelFlags = 0, otherFlags = 0;
    std::int64_t lowest = o.seconds * 1000LL;
    std::vector<double> scores;
    for (int g = o.firstGame; g < o.firstGame + o.games; ++g) {
        const bool ostrelWhite = (g % 2) == 0;
        std::string result;
        ClockReport clocks;
        int score = PlayGame(o, g / 2, ostrelWhite, result, clocks);
        wins += score == 2;
        draws += score == 1;
        losses += score == 0;
        scores.push_back(score / 2.0);
        if (!o.pgn.empty())
            WritePgn(o, g + 1, ostrelWhite, result, clocks);
        ostrelFlags += clocks.ostrelFlagged;
        otherFlags += clocks.otherFlagged;
        lowest = std::min(lowest, clocks.ostrelLowMs);
        std::printf("game %2d  opening %2d  Ostrel %s  %-28s  %3d plies  Ostrel's clock low %5lld ms  +%d =%d -%d\n",
                    g + 1, g / 2 % kOpeningCount + 1, ostrelWhite ? "white" : "black", result.c_str(), clocks.plies,
                    static_cast<long long>(clocks.ostrelLowMs), wins, draws, losses);
        std::fflush(stdout);
    }
    const int n = wins + draws + losses;
    double score = n ? (wins + 0.5 * draws) / n : 0.5;
    auto elo = [](double p) {
        p = std::min(std::max(p, 0.001), 0.999);
        return -400.0 * std::log10(1.0 / p - 1.0);
    };
    // The 95% interval of the mean score, from the games' own spread.
    double variance = 0;
    for (double s : scores)
        variance += (s - score) * (s - score);
    const double margin = n > 1 ? 1.96 * std::sqrt(variance / (n - 1) / n) : 0.5;
    std::printf("%s vs %s: %d games  W %d  D %d  L %d  score %.1f%%  Elo difference %+.0f  (95%% interval %+.0f .. "
                "%+.0f)\n",
                SideName(o).c_str(), OpponentName(o).c_str(), n, wins, draws, losses, 100.0 * score, elo(score),
                elo(score - margin), elo(score + margin));
    std::printf("losses on time: Ostrel %d, opponent %d; Ostrel's lowest clock %lld ms\n", ostrelFlags, otherFlags,
                static_cast<long long>(lowest));
    return 0;
}

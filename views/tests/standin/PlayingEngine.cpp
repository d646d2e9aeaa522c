// A stand-in engine that plays: the game view's tests start it in place of
// Ostrel. It keeps the game with the chess library, answers the handshake,
// plays the first legal move (or the next of a scripted list) whenever it
// is its turn and it is not in force mode, and writes every line it is sent
// to a log, so a test can read the exact conversation. It misbehaves on
// request, the ways a real engine can. Settings come from the environment,
// which the game passes on to its engine:
//
//   STANDIN_LOG=path        every line received, one per line
//   STANDIN_MOVES=e7e5,...  the moves to play, in order (then the first legal)
//   STANDIN_CONTROL=path    a file the test writes when it wants the next
//                           engine to misbehave; the engine that acts on it
//                           deletes it. Its word: "illegal" (the next move
//                           played moves a piece of the side to move where
//                           the rules forbid), "empty" (it starts on an
//                           empty square), "die" (exit, code 3, instead of
//                           the next move), "silent" (no answer to the next
//                           "protover 2")
//   STANDIN_DRAW=accept|decline|ignore   its answer to "draw"
//   STANDIN_DRAW_AT=move    the answer comes before its next move (as
//                           Ostrel's does), not at once
//   STANDIN_HINT=1          prints "Hint: ..." before each move
//   STANDIN_REFUSE=1        every move it is given is an "Illegal move"
//   STANDIN_SILENT=1        it never answers "protover 2" (every engine)
//   STANDIN_STATE=path      after every line but "quit": its game (FEN),
//                           whether it is in force mode (0 or 1), the
//                           colour it plays (w or b), whether it is
//                           searching (0 or 1), its last "level" line, its
//                           process id and the count of lines it read, one
//                           per line
//   STANDIN_SLOW=ms         a search takes a time drawn between 0 and ms
//                           (from STANDIN_SEED and the process id), during
//                           which it reads on: "?" ends it at once, and
//                           "force" (or anything that changes its game)
//                           stops it, though one move in three has been
//                           sent already and crosses the "force"
//   STANDIN_LONG=prefix     a search under a "level" line that begins with
//                           the prefix lasts a minute: only "?" or a line
//                           that stops it ends it (a hint or advice the
//                           test cuts short)
//   STANDIN_TALLY=path      every engine appends a line here when it starts
//                           ("start"), when a search it was told to stop
//                           sends its move all the same, or its move had
//                           already gone when the game halted the search it
//                           still thought running ("crossed": "force" read
//                           right after the move, then a fence "QUORLIX
//                           <n>"; never for a search whose stop had come
//                           already when it was asked for: the game then
//                           asked for nothing), when it
//                           is told "go" while it searches already ("go
//                           twice") and when a move it is given is not legal
//                           in its game ("illegal": sent twice, or out of
//                           step)
//   STANDIN_LINES=folder    every engine also writes each line it reads to
//                           <folder>/<its process id>.txt
//   STANDIN_VARY=1          plays the first legal move that leads to a
//                           position its game has not seen (then the first
//                           legal), so that two of them playing each other
//                           never repeat a position and play on
//   STANDIN_QUIT_MS=ms      after "quit" it takes this long to end (an
//                           engine that ends a search before it goes)
//   STANDIN_PONDER=1        as Ostrel thinks on the person's time: before
//                           each move "Hint: <the reply it expects>" (the
//                           person's first legal move after it), after it
//                           two thinking lines of that search, whose
//                           variation begins with its answer to that reply
//
//   protover 2 -> "feature done=1", "QUORLIX SK=424242 VE=standin"
//   QUORLIX ... -> "QUORLIX VE=standin ..." (its settings, as Ostrel answers)
//   new, setboard, force, go, undo, moves, quit as the WinBoard protocol says;
//   everything else is only logged.

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

std::vector<std::string> Split(const std::string &text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ','))
        if (!item.empty())
            out.push_back(item);
    return out;
}

std::string CoordinateOf(const ChessMoveClass &move)
{
    const char *text = ChessNotateClass::ConvMoveToSimpleString(&move);
    return text ? text : "";
}

// A line that stops a search under way: anything but its clocks, a draw
// offer, "?" and the thinking lines switched.
bool StopsSearch(const std::string &line)
{
    return line != "?" && line.rfind("time", 0) != 0 && line.rfind("otim", 0) != 0 && line != "draw" &&
           line != "post" && line != "nopost";
}

// Its standard input, a line at a time, with a look at the lines that have
// come already and wait to be read.
class Input {
public:
    // The next line, waiting for it; false once the input has ended.
    bool Next(std::string &line)
    {
        while (buffer_.find('\n') == std::string::npos && !ended_)
            Read(-1);
        const size_t feed = buffer_.find('\n');
        if (feed == std::string::npos && buffer_.empty())
            return false;
        line = buffer_.substr(0, feed);
        buffer_.erase(0, feed == std::string::npos ? feed : feed + 1);
        return true;
    }
    // Something has come to be read, or comes within `ms`.
    bool Comes(int ms)
    {
        if (buffer_.empty() && !ended_)
            Read(ms);
        return !buffer_.empty() || ended_;
    }
    // The whole lines that have come and wait to be read.
    std::vector<std::string> Waiting()
    {
        while (!ended_ && Read(0)) {
        }
        std::vector<std::string> lines;
        for (size_t at = 0, feed; (feed = buffer_.find('\n', at)) != std::string::npos; at = feed + 1)
            lines.push_back(buffer_.substr(at, feed - at));
        return lines;
    }

private:
    // What has come within `ms` (-1: waits for it); false when nothing came.
    bool Read(int ms)
    {
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, ms) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = read(0, chunk, sizeof chunk);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        buffer_.append(chunk, size_t(n));
        return true;
    }

    std::string buffer_;
    bool ended_ = false;
};

// One event for the tally of all the engines of a test.
void Tally(const char *event)
{
    const std::string path = Env("STANDIN_TALLY");
    if (!path.empty())
        std::ofstream(path, std::ios::app) << event << "\n";
}

void Say(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The word of the control file when it is `word` (the file is then used
// up), else false.
bool Asked(const char *word)
{
    const std::string path = Env("STANDIN_CONTROL");
    if (path.empty())
        return false;
    std::ifstream in(path);
    std::string text;
    if (!in || !std::getline(in, text) || text != word)
        return false;
    in.close();
    std::remove(path.c_str());
    return true;
}

using Clock = std::chrono::steady_clock;

struct Engine {
    CChessModel game;
    bool force = false;
    // A search under way (STANDIN_SLOW): the move is sent when it ends.
    bool searching = false;
    Clock::time_point searchEnds;
    std::string level;
    int linesRead = 0;
    int slowMs = std::atoi(Env("STANDIN_SLOW").c_str());
    std::mt19937 random{unsigned(std::atoi(Env("STANDIN_SEED").c_str())) * 7919u + unsigned(getpid())};
    int engineColour = chess::kBlack;
    int played = 0;
    Input input;
    // The stop of the search under way had come already when the search
    // was asked for: nothing asked for its move.
    bool stopCameWithAsk = false;
    // The last thing it did was to send a move (of a search asked for);
    // then "force" was the next line it read.
    bool movedLast = false;
    bool forceAfterMove = false;
    std::vector<std::string> script = Split(Env("STANDIN_MOVES"));
    size_t scriptAt = 0;
    bool drawOffered = false;

    void AnswerDraw()
    {
        const std::string answer = Env("STANDIN_DRAW");
        if (answer == "accept")
            Say("accepted");
        else if (answer == "decline")
            Say("declined");
    }

    void WriteState() const
    {
        const std::string path = Env("STANDIN_STATE");
        if (path.empty())
            return;
        char fen[ChessNotateClass::kForsytheSize] = "";
        ChessNotateClass::GenerateForsytheString(game.GetBoard(), fen);
        const std::string temporary = path + ".new";
        std::ofstream(temporary) << fen << "\n"
                                 << (force ? 1 : 0) << "\n"
                                 << (engineColour == chess::kWhite ? "w" : "b") << "\n"
                                 << (searching ? 1 : 0) << "\n"
                                 << level << "\n"
                                 << getpid() << "\n"
                                 << linesRead << "\n";
        std::rename(temporary.c_str(), path.c_str());
    }

    static bool ApplyTo(CChessModel &model, const std::string &text)
    {
        ChessMoveClass move;
        ChessNotateClass::ConvSimpleStringToMove(text.c_str(), move);
        if (!model.IsMoveLegal(move))
            return false;
        HistoryMoveClass record(move);
        return model.AddMove(record) != 0;
    }
    bool ApplyText(const std::string &text) { return ApplyTo(game, text); }

    bool MoveDue()
    {
        return !force && game.GetBoard().GetColorToMove() == engineColour && game.GetGameStatus() == GameStatusInPlay;
    }

    // Its move now, or a search that ends later.
    void PlayIfDue()
    {
        if (!MoveDue())
            return;
        const std::vector<std::string> waiting = input.Waiting();
        stopCameWithAsk = std::any_of(waiting.begin(), waiting.end(), StopsSearch);
        const std::string longPrefix = Env("STANDIN_LONG");
        if (!longPrefix.empty() && level.rfind(longPrefix, 0) == 0) {
            searching = true;
            searchEnds = Clock::now() + std::chrono::minutes(1);
            return;
        }
        if (slowMs > 0) {
            searching = true;
            searchEnds = Clock::now() + std::chrono::milliseconds(random() % unsigned(slowMs + 1));
            return;
        }
        Play();
    }

    // A line that stops the search came: one move in three was sent
    // before the line was read.
    void Interrupt()
    {
        if (!searching)
            return;
        searching = false;
        if (random() % 3 == 0) {
            const int before = played;
            Play();
            if (played != before && !stopCameWithAsk)
                Tally("crossed");
        }
    }

    void Play()
    {
        searching = false;
        if (!MoveDue())
            return;
        ++played;
        if (Asked("die"))
            std::exit(3);
        std::string text;
        while (scriptAt < script.size() && text.empty()) {
            ChessMoveClass probe;
            ChessNotateClass::ConvSimpleStringToMove(script[scriptAt].c_str(), probe);
            if (game.IsMoveLegal(probe))
                text = script[scriptAt];
            ++scriptAt;
        }
        if (text.empty())
            text = Env("STANDIN_VARY") == "1" ? FirstNewPosition() : FirstLegal();
        if (text.empty())
            return;
        if (Asked("illegal"))
            text = IllegalOwnMove();
        else if (Asked("empty"))
            text = "e3e5";
        const int number = game.GetMoveCount() / 2 + 1;
        if (drawOffered) {
            drawOffered = false;
            AnswerDraw();
        }
        Say(std::to_string(played) + ". 12 100 " + std::to_string(1000 * played) + " " + text);
        if (Env("STANDIN_HINT") == "1")
            Say("Hint: " + text);
        const bool ponder = Env("STANDIN_PONDER") == "1";
        std::vector<std::string> expected; // the reply, the answer, the next reply
        if (ponder) {
            expected = LineAfter(text, 3);
            if (!expected.empty())
                Say("Hint: " + expected[0]);
        }
        Say(std::to_string(number) + ". ... " + text);
        ApplyText(text);
        movedLast = !stopCameWithAsk;
        if (expected.size() == 3) {
            Say(" 1 -61 0 200 " + expected[1]);
            Say(" 2 -61 1 400 " + expected[1] + " " + expected[2]);
        }
    }

    // A move of a piece of the side to move that the rules forbid: its rook
    // from its corner to the far one while it is boxed in (a1a8, a8a1),
    // else the first piece of its own to the first square it cannot go to.
    // Whichever side the engine plays when it takes the word, only the
    // rules refuse the move: it moves no piece of the other side, nor from
    // an empty square.
    std::string IllegalOwnMove()
    {
        const ChessBoardClass &board = game.GetBoard();
        const bool white = board.IsWhiteTurn();
        auto refused = [&](const std::string &text) {
            ChessMoveClass probe;
            ChessNotateClass::ConvSimpleStringToMove(text.c_str(), probe);
            return board.GetPiece(text[0], text[1] - '0') != chess::kEmpty &&
                   board.GetColor(text[0], text[1] - '0') == board.GetColorToMove() && !game.IsMoveLegal(probe);
        };
        const std::string corner = white ? "a1a8" : "a8a1";
        if (refused(corner))
            return corner;
        for (int r = 0; r < 8; ++r)
            for (char file = 'a'; file <= 'h'; ++file)
                for (int to = 0; to < 64; ++to) {
                    const std::string text = {file, char('0' + (white ? 1 + r : 8 - r)), char('a' + to % 8),
                                              char('1' + to / 8)};
                    if (text.compare(0, 2, text, 2, 2) != 0 && refused(text))
                        return text;
                }
        return corner;
    }

    std::string FirstLegal()
    {
        ChessMoveClass first;
        return game.GetLegalMove(0, first) ? CoordinateOf(first) : std::string();
    }

    // The placement and side to move of a position.
    static std::string PositionOf(const ChessBoardClass &board)
    {
        char fen[ChessNotateClass::kForsytheSize] = "";
        ChessNotateClass::GenerateForsytheString(board, fen);
        std::string text = fen;
        const size_t placement = text.find(' ');
        const size_t side = placement == std::string::npos ? placement : text.find(' ', placement + 1);
        return text.substr(0, side);
    }

    // The first legal move to a position not seen in the game so far (the
    // first legal move when every one repeats).
    std::string FirstNewPosition()
    {
        std::vector<std::string> seen;
        CChessModel replay;
        replay.Reset(game.GetInitialBoard());
        seen.push_back(PositionOf(replay.GetBoard()));
        for (int ply = 1; ply <= game.GetMoveCurrent(); ++ply) {
            HistoryMoveClass move;
            if (!game.GetMove(move, ply) || !replay.AddMove(move))
                break;
            seen.push_back(PositionOf(replay.GetBoard()));
        }
        ChessMoveClass move;
        for (int i = 0; game.GetLegalMove(i, move); ++i) {
            ChessBoardClass next = game.GetBoard();
            next.MakeMove(move);
            if (std::find(seen.begin(), seen.end(), PositionOf(next)) == seen.end())
                return CoordinateOf(move);
        }
        return FirstLegal();
    }

    // The first legal moves, one a side, after `move`: up to `count`.
    std::vector<std::string> LineAfter(const std::string &move, size_t count)
    {
        std::vector<std::string> line;
        CChessModel scratch = game;
        ChessMoveClass next;
        if (!ApplyTo(scratch, move))
            return line;
        while (line.size() < count && scratch.GetLegalMove(0, next)) {
            const std::string text = CoordinateOf(next);
            if (!ApplyTo(scratch, text))
                break;
            line.push_back(text);
        }
        return line;
    }
};

} // namespace

int main()
{
    std::ofstream log, lines;
    if (!Env("STANDIN_LOG").empty())
        log.open(Env("STANDIN_LOG"), std::ios::app);
    if (!Env("STANDIN_LINES").empty())
        lines.open(Env("STANDIN_LINES") + "/" + std::to_string(getpid()) + ".txt");
    Engine engine;
    engine.game.Reset();
    Tally("start");
    std::string line;
    for (;;) {
        // A slow search ends when its time comes, unless a line comes first.
        if (engine.searching) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(engine.searchEnds - Clock::now());
            if (!engine.input.Comes(int(std::max<long long>(0, left.count())))) {
                engine.Play();
                engine.WriteState();
                continue;
            }
        }
        if (!engine.input.Next(line))
            break;
        ++engine.linesRead;
        // A fence after "force" read right after its move: the game halted
        // a search it had not seen end, and the move crossed the "force".
        const bool fence = line.size() > 8 && line.rfind("QUORLIX ", 0) == 0 &&
                           line.find_first_not_of("0123456789", 8) == std::string::npos;
        if (fence && engine.forceAfterMove)
            Tally("crossed");
        engine.forceAfterMove = engine.movedLast && line == "force";
        engine.movedLast = false;
        if (engine.searching && line == "go")
            Tally("go twice");
        if (engine.searching && StopsSearch(line))
            engine.Interrupt();
        for (std::ofstream *record : {&log, &lines}) {
            if (record->is_open()) {
                *record << line << "\n";
                record->flush();
            }
        }
        if (line == "quit") {
            if (const int ms = std::atoi(Env("STANDIN_QUIT_MS").c_str()); ms > 0)
                poll(nullptr, 0, ms);
            return 0;
        }
        if (line == "protover 2") {
            if (!Asked("silent") && Env("STANDIN_SILENT") != "1") {
                Say("feature done=1");
                Say("QUORLIX SK=424242 VE=standin");
            }
        } else if (line.rfind("QUORLIX", 0) == 0) {
            Say("QUORLIX VE=standin" + line.substr(7));
        } else if (line == "new") {
            engine.game.Reset();
            engine.force = false;
            engine.engineColour = chess::kBlack;
            engine.drawOffered = false;
        } else if (line.rfind("setboard ", 0) == 0) {
            ChessBoardClass board;
            int error = 0;
            const char *at = nullptr;
            ChessNotateClass::ConvertForsytheStringToBoard(line.c_str() + 9, board, error, at);
            if (error == 0)
                engine.game.Reset(board);
        } else if (line == "force") {
            engine.force = true;
        } else if (line == "?") {
            if (engine.searching)
                engine.Play();
        } else if (line.rfind("level ", 0) == 0) {
            engine.level = line;
        } else if (line == "go") {
            engine.force = false;
            engine.engineColour = engine.game.GetBoard().GetColorToMove();
            engine.PlayIfDue();
        } else if (line == "undo") {
            engine.game.Takeback();
            engine.drawOffered = false;
        } else if (line == "draw") {
            if (Env("STANDIN_DRAW_AT") == "move")
                engine.drawOffered = true;
            else
                engine.AnswerDraw();
        } else if (line.size() >= 4 && line.size() <= 5 && line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' &&
                   line[1] <= '8') {
            if (Env("STANDIN_REFUSE") == "1") {
                Say("Illegal move: " + line);
            } else if (!engine.ApplyText(line)) {
                Tally("illegal");
                Say("Illegal move: " + line);
            } else {
                engine.PlayIfDue();
            }
        }
        engine.WriteState();
    }
    return 0;
}

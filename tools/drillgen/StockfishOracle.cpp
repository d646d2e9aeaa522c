/*
 * Runs a Stockfish process and asks it for a second opinion on a drill. Commands go down one pipe
 * through Send, and replies come back on another, cut into lines by ReadLine. Start has to succeed
 * before any question is asked. CrossCheck then goes by the kind: it has Mates look for mating
 * moves or ScoreMoves rate every legal move, and compares the result with the given answer. It
 * returns an empty string both for agreement and for positions it does not judge, and a reason
 * otherwise.
 */
#include "tools/drillgen/StockfishOracle.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is passed on so that the engine gets the same
// environment.
extern char **environ;

namespace {

// The limit on one wait for more output, not on a whole answer: it starts anew each time data
// arrives.
constexpr int kAnswerTimeoutMs = 60'000;
// The depth of the all-moves search that judges averted mates.
constexpr int kDepth = 8;

bool Runnable(std::string const &path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

} // namespace

StockfishOracle::~StockfishOracle() { Stop(); }

// Tries the STOCKFISH variable, then each folder in PATH, then one fixed place. A variable that
// names nothing runnable is passed over, and an empty result means that no engine was found.
std::string StockfishOracle::FindProgram()
{
    if (char const *env = std::getenv("STOCKFISH"); env && Runnable(env))
        return env;
    if (char const *path = std::getenv("PATH")) {
        std::stringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':'))
            if (Runnable(dir + "/stockfish"))
                return dir + "/stockfish";
    }
    return Runnable("/usr/games/stockfish") ? "/usr/games/stockfish" : "";
}

bool StockfishOracle::Start(std::string const &program)
{
    Stop();
    // This applies to the whole process. Without it, writing to an engine that has exited would
    // kill the caller. Now the write fails and Send returns false.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the engine. The copies made on descriptors
    // 0 and 1 below do not carry the flag, so they survive.
    if (pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop the engine's ends: while it held out[1] itself, reading would never
    // report end of file after the engine exits.
    close(in[0]);
    close(out[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
    // The descriptors are stored before this test so that Stop can close them. pid_ is reset
    // first, because its value is unspecified after a failed spawn and Stop would wait for it.
    if (rc != 0) {
        pid_ = -1;
        Stop();
        return false;
    }
    // The readyok reply shows that the engine has worked through the options before it. One thread
    // keeps searches of a fixed depth repeatable.
    if (!Send("uci") || !WaitFor("uciok", kAnswerTimeoutMs) || !Send("setoption name Threads value 1") ||
        !Send("setoption name Hash value 16") || !Send("isready") || !WaitFor("readyok", kAnswerTimeoutMs)) {
        Stop();
        return false;
    }
    return true;
}

// Can be called at any time, also twice, since each resource is tested and then marked as gone.
void StockfishOracle::Stop()
{
    if (toEngine_ >= 0) {
        Send("quit");
        close(toEngine_);
        toEngine_ = -1;
    }
    if (pid_ > 0) {
        // A bounded wait, then the engine is ended for good.
        int status = 0;
        // A result of 0 means still running, so the engine gets up to 100 waits of 10 ms, about
        // one second. If the loop has already collected it, the next waitpid returns -1 and not 0,
        // and nothing is killed.
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            usleep(10'000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (fromEngine_ >= 0) {
        close(fromEngine_);
        fromEngine_ = -1;
    }
    // Leftover text would otherwise be read as the first replies of the next engine.
    pending_.clear();
}

bool StockfishOracle::Send(std::string const &line)
{
    if (toEngine_ < 0)
        return false;
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // A pipe may accept only part of the text, so the loop carries on from the bytes already
        // written.
        ssize_t n = write(toEngine_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool StockfishOracle::ReadLine(std::string &line, int timeoutMs)
{
    while (true) {
        // One read can bring several lines or half of one, so stored text is served first and an
        // unfinished line waits in pending_.
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending_.erase(0, end + 1);
            return true;
        }
        if (fromEngine_ < 0)
            return false;
        pollfd fd = {fromEngine_, POLLIN, 0};
        int ready = poll(&fd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[4096];
        ssize_t n = read(fromEngine_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes means that the engine has closed its output.
        if (n <= 0)
            return false;
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

// Lines that do not begin with the given text are thrown away.
bool StockfishOracle::WaitFor(std::string const &start, int timeoutMs)
{
    std::string line;
    while (ReadLine(line, timeoutMs))
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

std::vector<StockfishOracle::MoveScore> StockfishOracle::ScoreMoves(std::string const &fen, int moves, int depth)
{
    if (!Running() || moves <= 0)
        return {};
    // One variation for each legal move makes the engine score them all and not just the best.
    if (!Send("setoption name MultiPV value " + std::to_string(moves)) || !Send("ucinewgame") ||
        !Send("position fen " + fen) || !Send("isready") || !WaitFor("readyok", kAnswerTimeoutMs) ||
        !Send("go depth " + std::to_string(depth)))
        return {};
    // The last exact score of each principal variation, with the depth it
    // came from: a line the deepest search left as a bound keeps its score
    // from the depth before, unless its move is there already.
    struct Line {
        int depth = 0;
        MoveScore score;
    };
    std::map<int, Line> lines;
    std::string line;
    while (ReadLine(line, kAnswerTimeoutMs)) {
        if (line.compare(0, 8, "bestmove") == 0) {
            int deepest = 0;
            for (auto const &[index, entry] : lines)
                deepest = std::max(deepest, entry.depth);
            std::vector<MoveScore> scores;
            for (int pass = 0; pass < 2; ++pass)
                for (auto const &[index, entry] : lines) {
                    // The first pass takes the lines of the deepest search, the second the older
                    // ones. If a move has changed its index between depths, its older entry is
                    // dropped as already known.
                    if ((entry.depth == deepest) != (pass == 0))
                        continue;
                    bool known = false;
                    for (MoveScore const &s : scores)
                        known |= s.move == entry.score.move;
                    if (!known)
                        scores.push_back(entry.score);
                }
            return scores;
        }
        // The word "bound" covers both lowerbound and upperbound, which mark scores that are not
        // exact.
        if (line.compare(0, 5, "info ") != 0 || line.find(" multipv ") == std::string::npos ||
            line.find("bound") != std::string::npos)
            continue;
        std::istringstream words(line);
        std::string word;
        int index = 0, depth = 0;
        MoveScore score;
        // From "info depth 8 multipv 2 score mate -1 pv e2e4 e7e5" this takes depth 8, index 2, a
        // mate score of -1 and the move e2e4. The moves run to the end of the line, so reading
        // stops after pv.
        while (words >> word) {
            if (word == "depth")
                words >> depth;
            else if (word == "multipv")
                words >> index;
            else if (word == "score") {
                std::string kind;
                words >> kind >> score.value;
                score.mate = kind == "mate";
            } else if (word == "pv") {
                while (words >> word)
                    score.pv.push_back(word);
                break;
            }
        }
        if (index > 0 && !score.pv.empty()) {
            score.move = score.pv.front();
            lines[index] = {depth, score};
        }
    }
    // A late bestmove would be taken for the reply to the next question, so the engine is stopped.
    Stop();
    return {};
}

void StockfishOracle::SetPosition(std::string const &fen, std::vector<std::string> const &moves)
{
    std::string line = "position fen " + fen;
    if (!moves.empty()) {
        line += " moves";
        for (std::string const &move : moves)
            line += " " + move;
    }
    Send(line);
}

// An empty list means that the side has no legal move, while nullopt means that the engine gave no
// answer.
std::optional<std::vector<std::string>> StockfishOracle::LegalMoves(std::string const &fen,
                                                                    std::vector<std::string> const &moves)
{
    SetPosition(fen, moves);
    if (!Send("go perft 1"))
        return std::nullopt;
    // "e2e4: 1" for each move, then "Nodes searched: N".
    std::vector<std::string> legal;
    std::string line;
    while (ReadLine(line, kAnswerTimeoutMs)) {
        if (line.compare(0, 14, "Nodes searched") == 0)
            return legal;
        size_t colon = line.find(": ");
        // A move has four characters, or five with a promotion, such as e7e8q. The position of the
        // colon filters out other output.
        if (colon != std::string::npos && colon >= 4 && colon <= 5)
            legal.push_back(line.substr(0, colon));
    }
    Stop();
    return std::nullopt;
}

std::optional<std::string> StockfishOracle::ShallowScore(std::string const &fen, std::vector<std::string> const &moves)
{
    SetPosition(fen, moves);
    if (!Send("go depth 1"))
        return std::nullopt;
    std::string line, score;
    while (ReadLine(line, kAnswerTimeoutMs)) {
        if (line.compare(0, 8, "bestmove") == 0)
            return score;
        size_t at = line.find(" score ");
        if (line.compare(0, 5, "info ") == 0 && at != std::string::npos && line.find("bound") == std::string::npos) {
            // Skips the seven characters of " score " so that the kind and the value come next,
            // giving for example "mate 1". A later exact score replaces an earlier one.
            std::istringstream words(line.substr(at + 7));
            std::string kind, value;
            words >> kind >> value;
            score = kind + " " + value;
        }
    }
    Stop();
    return std::nullopt;
}

std::optional<StockfishOracle::MateKeys> StockfishOracle::Mates(std::string const &fen, bool inTwo)
{
    // ScoreMoves may have left many variations switched on, and ShallowScore would then keep the
    // last one printed and not the best.
    if (!Running() || !Send("setoption name MultiPV value 1") || !Send("ucinewgame"))
        return std::nullopt;
    auto const first = LegalMoves(fen, {});
    if (!first)
        return std::nullopt;
    MateKeys found;
    for (std::string const &move : *first) {
        auto const replies = LegalMoves(fen, {move});
        if (!replies)
            return std::nullopt;
        // No replies means mate or stalemate, and only the score tells them apart. Either way the
        // move cannot be a key for mate in two.
        if (replies->empty()) {
            auto const score = ShallowScore(fen, {move});
            if (!score)
                return std::nullopt;
            if (*score == "mate 0")
                found.inOne.push_back(move); // stalemate scores "cp 0"
            continue;
        }
        if (!inTwo)
            continue;
        bool key = true;
        for (std::string const &reply : *replies) {
            auto const score = ShallowScore(fen, {move, reply});
            if (!score)
                return std::nullopt;
            // After the move and the reply the drill side is to move again, so "mate 1" says that
            // it mates at once. A single reply without that refutes the move.
            if (*score != "mate 1") {
                key = false;
                break;
            }
        }
        if (key)
            found.inTwo.push_back(move);
    }
    return found;
}

std::string StockfishOracle::CrossCheck(int kind, std::string const &fen, std::string const &answer)
{
    ChessBoardClass board;
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, at);
    if (error)
        return "the FEN does not read";
    // Kind 1 is the king, and the colours are 1 and 2.
    if (board.CountSpecificPieceKind(1, 1) != 1 || board.CountSpecificPieceKind(1, 2) != 1)
        return ""; // no kings: not a position for stockfish
    MoveListClass list;
    MoveGeneratorClass generator;
    // The list is needed only for its length: it sets the number of variations and shows whether
    // every move was scored.
    generator.Generate(board, board.GetColorToMove(), list, 1, 0, 0, -1, 0);
    if (kind == 1 || kind == 5 || kind == 14) {
        auto const keys = Mates(fen, true);
        if (!keys)
            return "stockfish did not answer";
        if (!keys->inOne.empty())
            return "stockfish mates at once";
        if (keys->inTwo.size() != 1)
            return std::to_string(keys->inTwo.size()) + " moves mate in two";
        return keys->inTwo.front() == answer ? "" : "stockfish mates in two with " + keys->inTwo.front();
    }
    if (kind == 2 || kind == 6 || (kind >= 10 && kind <= 13)) {
        auto const keys = Mates(fen, false);
        if (!keys)
            return "stockfish did not answer";
        if (keys->inOne.size() != 1)
            return std::to_string(keys->inOne.size()) + " moves mate at once";
        return keys->inOne.front() == answer ? "" : "stockfish mates with " + keys->inOne.front();
    }
    std::vector<MoveScore> scores = ScoreMoves(fen, list.GetNumMoves(), kDepth);
    // A move without a score might be a second defence, so an incomplete list is reported and not
    // judged.
    if (static_cast<int>(scores.size()) != list.GetNumMoves())
        return "stockfish scored " + std::to_string(scores.size()) + " of " + std::to_string(list.GetNumMoves()) +
               " moves";
    std::string found;
    switch (kind) {
    case 4:
    case 8:
    case 15: {
        int saving = 0;
        for (MoveScore const &s : scores)
            if (!(s.mate && s.value == -1)) {
                ++saving;
                // Holds the last saving move, and is read only when there is exactly one.
                found = s.move;
            }
        if (saving != 1)
            return std::to_string(saving) + " moves leave no mate in one";
        return found == answer ? "" : "stockfish saves with " + found;
    }
    default: return "";
    }
}

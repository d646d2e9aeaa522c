/*
 * Drives a chess engine process through the UCI text protocol and turns its output into scores.
 * Start makes the handshake and has to succeed before Search or ScoreAll is called. Both searches
 * send a position and a depth, then read lines until bestmove. Unconsumed input stays in pending_
 * between calls, so each search has to read its own answer to the end or the next one would meet
 * stale lines.
 */
#include "tools/tutorial/UciEngine.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {
// Limits each wait for more output, not a whole search: an engine that keeps printing may take
// longer.
constexpr int kAnswerTimeoutMs = 60000;
}

long UciEngine::Score::Rank() const
{
    constexpr long kMate = 1000000;
    if (!mate)
        return value;
    // Mate in 3 gives 999997 and mate in 5 gives 999995. Being mated in 2 gives -999998, below
    // being mated in 5 at -999995. A mate value of 0 takes the second branch and ranks lowest.
    return value > 0 ? kMate - value : -kMate - value;
}

std::string UciEngine::FindProgram()
{
    // A non-empty variable is returned as it is, without a check that it can be executed.
    if (const char *named = std::getenv("STOCKFISH"); named && *named)
        return named;
    if (const char *path = std::getenv("PATH")) {
        std::stringstream folders(path);
        std::string folder;
        while (std::getline(folders, folder, ':'))
            if (!folder.empty() && access((folder + "/stockfish").c_str(), X_OK) == 0)
                return folder + "/stockfish";
    }
    return access("/usr/games/stockfish", X_OK) == 0 ? "/usr/games/stockfish" : "";
}

bool UciEngine::Start(const std::string &program)
{
    platform::ChildOptions options;
    options.program = program;
    if (!process_.Start(options))
        return false;
    // The chain stops at the first failure. One thread keeps searches to a fixed depth repeatable.
    return Send("uci") && WaitFor("uciok", kAnswerTimeoutMs) && Send("setoption name Threads value 1") &&
           Send("setoption name Hash value 32") && Send("isready") && WaitFor("readyok", kAnswerTimeoutMs);
}

bool UciEngine::Send(const std::string &line) { return process_.Write(line + "\n"); }

bool UciEngine::ReadLine(std::string *line, int timeoutMs)
{
    for (;;) {
        // One read may bring several lines or part of one: after "a\nb" the call returns "a" and
        // "b" stays until its newline arrives.
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            *line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            return true;
        }
        if (!process_.WaitReadable(timeoutMs))
            return false;
        char buffer[4096];
        long got = process_.Read(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending_.append(buffer, size_t(got));
    }
}

bool UciEngine::WaitFor(const std::string &start, int timeoutMs)
{
    std::string line;
    while (ReadLine(&line, timeoutMs))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

UciEngine::Score UciEngine::Search(const std::string &fen, int depth, const std::string &moves)
{
    Score score;
    if (!Send("ucinewgame") || !Send("position fen " + fen) ||
        !Send("go depth " + std::to_string(depth) + (moves.empty() ? "" : " searchmoves " + moves)))
        return score;
    std::string line;
    // Each deeper info line overwrites the score, so the last one before bestmove counts. If the
    // engine falls silent, bestMove stays empty.
    while (ReadLine(&line, kAnswerTimeoutMs)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "bestmove") {
            words >> score.bestMove;
            return score;
        }
        if (word != "info")
            continue;
        while (words >> word) {
            if (word == "score") {
                std::string kind;
                words >> kind >> score.value;
                score.mate = kind == "mate";
                score.valid = true;
            }
        }
    }
    return score;
}

std::vector<UciEngine::MoveScore> UciEngine::ScoreAll(const std::string &fen, int depth)
{
    std::vector<MoveScore> scores;
    // 500 is more than the legal moves of any chess position, so no move is left out.
    if (!Send("setoption name MultiPV value 500") || !Send("ucinewgame") || !Send("position fen " + fen) ||
        !Send("go depth " + std::to_string(depth)))
        return scores;
    // The deepest exact line of each first move.
    std::map<std::string, std::pair<int, Score>> lines;
    std::string line;
    bool answered = false;
    while (ReadLine(&line, kAnswerTimeoutMs)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "bestmove") {
            answered = true;
            break;
        }
        if (word != "info")
            continue;
        int lineDepth = 0;
        bool bound = false;
        Score score;
        std::string first;
        while (words >> word) {
            if (word == "depth") {
                words >> lineDepth;
            } else if (word == "score") {
                std::string kind;
                words >> kind >> score.value;
                score.mate = kind == "mate";
                score.valid = true;
            } else if (word == "lowerbound" || word == "upperbound") {
                bound = true;
            } else if (word == "pv") {
                words >> first;
                break;
            }
        }
        // A bound is only a limit on the score, and a line without a first move cannot be assigned
        // to one.
        if (!score.valid || bound || first.empty())
            continue;
        score.bestMove = first;
        auto &kept = lines[first];
        // At equal depth the later line wins; a shallower one never replaces a deeper one.
        if (lineDepth >= kept.first)
            kept = {lineDepth, score};
    }
    // Sent even after a failed search. Search keeps the last score it reads, which with several
    // lines per depth would be that of a poor move.
    Send("setoption name MultiPV value 1");
    if (!answered)
        return scores;
    for (const auto &[move, kept] : lines)
        scores.push_back({move, kept.second});
    // The map yields moves in alphabetical order, and the stable sort keeps that order among equal
    // ranks.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const MoveScore &a, const MoveScore &b) { return a.score.Rank() > b.score.Rank(); });
    return scores;
}

/*
 * Drives a UCI engine as a child process through lines of text. Start must succeed first, as it
 * does the handshake and sets the options. Send writes a command, and ReadLine cuts the output
 * into lines, keeping what is left over in pending_ for WaitFor and Analyse to read on from.
 */
#include "tools/advise/UciEngine.h"

#include <sstream>

namespace {

// Limits each wait for more output, not a whole answer, so an engine that keeps printing may
// search for longer.
constexpr int kAnswerTimeoutMs = 120'000;

} // namespace

bool UciEngine::Start(std::string const &program)
{
    platform::ChildOptions options;
    options.program = program;
    options.joinStandardError = false;
    if (!process_.Start(options))
        return false;
    // A single thread keeps searches to a fixed depth repeatable.
    return Send("uci") && WaitFor("uciok", kAnswerTimeoutMs) && Send("setoption name Threads value 1") &&
           Send("setoption name Hash value 16") && Send("isready") && WaitFor("readyok", kAnswerTimeoutMs);
}

bool UciEngine::Send(std::string const &line) { return process_.Write(line + "\n"); }

bool UciEngine::ReadLine(std::string &line, int timeoutMs)
{
    // One read may bring several lines or part of one, so buffered lines are served before the
    // process is read again.
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending_.erase(0, end + 1);
            return true;
        }
        if (!process_.WaitReadable(timeoutMs))
            return false;
        char buffer[4096];
        long got = process_.Read(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

bool UciEngine::WaitFor(std::string const &start, int timeoutMs)
{
    for (std::string line; ReadLine(line, timeoutMs);)
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

// The ucinewgame command has no answer of its own; waiting for readyok shows the engine has dealt
// with it.
bool UciEngine::NewGame() { return Send("ucinewgame") && Send("isready") && WaitFor("readyok", kAnswerTimeoutMs); }

std::vector<UciEngine::Analysis> UciEngine::Analyse(std::string const &fen, int depth, int lines,
                                                    std::string const &only)
{
    // MultiPV is sent on each call because the engine keeps the value of the last one. Entries
    // that no info line fills keep ok false, so callers test that as well as an empty result.
    std::vector<Analysis> result(static_cast<size_t>(lines < 1 ? 1 : lines));
    if (!Send("setoption name MultiPV value " + std::to_string(result.size())) || !Send("position fen " + fen) ||
        !Send("go depth " + std::to_string(depth) + (only.empty() ? "" : " searchmoves " + only)))
        return {};
    for (std::string line; ReadLine(line, kAnswerTimeoutMs);) {
        if (line.compare(0, 8, "bestmove") == 0)
            return result;
        if (line.compare(0, 5, "info ") != 0 || line.find(" pv ") == std::string::npos)
            continue;
        std::istringstream words(line);
        Analysis analysis;
        size_t index = 0;
        for (std::string word; words >> word;) {
            if (word == "multipv") {
                words >> index;
                index = index > 0 ? index - 1 : 0;
            } else if (word == "score") {
                std::string kind;
                words >> kind >> analysis.score;
                analysis.mate = kind == "mate";
            } else if (word == "pv") {
                for (std::string move; words >> move;)
                    analysis.pv.push_back(move);
            }
        }
        // Later info lines overwrite earlier ones, so the last one before bestmove stays.
        if (index < result.size() && !analysis.pv.empty()) {
            analysis.ok = true;
            result[index] = analysis;
        }
    }
    return {};
}

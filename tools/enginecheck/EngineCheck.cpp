// engine_check: the game's engine link on the console. Starts the engine
// the way the game does, passes the handshake, sets a factory opponent from
// the application INI, plays a few moves against it (the tool plays white
// from a fixed line, or the first legal move when the line does not fit),
// checks each engine move with the chess library, quits and makes sure no
// engine process is left behind.
//
//   engine_check [--engine PATH] [--ini PATH] [--opponent NAME]
//                [--moves N] [--quiet]
//
// Prints the conversation ("> " sent, "< " received) and ends with 0 when
// every step worked, 1 otherwise.

#include "app/IniFile.h"
#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "chess/PlayerSetup.h"
#include "enginelink/PersonalityList.h"
#include "enginelink/Winboard.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

struct Options {
    std::string engine = VC_ENGINE_DIR "/Ostrel";
    std::string ini = VC_APP_INI;
    std::string opponent = "Grandmaster";
    int moves = 4;
    bool quiet = false;
};

// Wakes the console loop the way message 1135 wakes the window thread.
struct Wake {
    std::mutex mutex;
    std::condition_variable posted;
    int count = 0;
};

class Session {
public:
    explicit Session(const Options &o) : options_(o)
    {
        link_.SetNotify([this](std::uint32_t, std::uintptr_t, std::intptr_t) {
            std::lock_guard<std::mutex> lock(wake_.mutex);
            ++wake_.count;
            wake_.posted.notify_all();
        });
    }

    bool Start() { return link_.Start(nullptr, nullptr, 8000, options_.engine.c_str()) == 1; }
    CWinboard &Link() { return link_; }

    // The next engine line within `ms`; false on time-out.
    bool Next(std::string &line, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int seen;
            {
                std::lock_guard<std::mutex> lock(wake_.mutex);
                seen = wake_.count;
            }
            const char *text = nullptr;
            if (link_.GetLine(&text)) {
                line = text;
                if (!options_.quiet)
                    std::printf("< %s\n", text);
                return true;
            }
            std::unique_lock<std::mutex> lock(wake_.mutex);
            if (!wake_.posted.wait_until(lock, end, [&] { return wake_.count > seen; }) && wake_.count == seen)
                return false;
        }
    }
    // Lines until one contains `text`.
    bool Until(const char *text, std::string &line, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (!Next(line, std::max(left, 1)))
                return false;
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    Options options_;
    CWinboard link_;
    Wake wake_;
};

// Echoes a line the link has written.
void Say(int written, std::string what, bool quiet)
{
    while (!what.empty() && what.back() == '\n')
        what.pop_back();
    if (!quiet)
        std::printf("%s %s\n", written > 0 ? ">" : "> (not written)", what.c_str());
}

// The legal move of `board` written as `text` (coordinates), or null.
ChessMoveClass *FindLegal(ChessBoardClass &board, MoveListClass &list, const std::string &text)
{
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), list, 1, 0, 0, -1, 0);
    for (int i = 0; i < list.GetNumMoves(); ++i) {
        ChessMoveClass *m = list.GetExistingMove(i);
        std::string written = CWinboard::MoveText(*m);
        if (written == text || written == text + "q") // a promotion without its letter is a queen's
            return m;
    }
    return nullptr;
}

int Fail(const char *why)
{
    std::fprintf(stderr, "engine_check: %s\n", why);
    return 1;
}

int Run(const Options &o)
{
    // Loaded from its folder, as the game does, so its #include lines work.
    const size_t cut = o.ini.rfind('/');
    const std::string folder = cut == std::string::npos ? "." : o.ini.substr(0, cut);
    const std::string file = cut == std::string::npos ? o.ini : o.ini.substr(cut + 1);
    CIniFile ini;
    if (!ini.Load(nullptr, file.c_str(), folder.c_str(), 1))
        return Fail(("cannot read " + o.ini).c_str());
    CPersonalityList opponents;
    opponents.Load(&ini);
    const CPersonality *opponent = opponents.FindByName(o.opponent.c_str());
    if (!opponent)
        return Fail(("no opponent named " + o.opponent).c_str());
    std::printf("opponent %s (%s): %s\n", opponent->GetName().c_str(), opponent->GetKey().c_str(),
                opponent->FormatSettings().c_str());

    int pid = -1;
    {
        Session session(o);
        if (!session.Start())
            return Fail(("cannot start " + o.engine).c_str());
        CWinboard &link = session.Link();
        pid = link.Process()->ProcessId();

        // The handshake: the engine reports a challenge; the game answers
        // it in the personality line.
        Say(link.ProtocolVersion(), "protover 2", o.quiet);
        std::string line;
        if (!session.Until("SK=", line, 10000))
            return Fail("no QUORLIX report from the engine");
        std::uint32_t challenge = 0;
        if (!CWinboard::ReadChallenge(line.c_str(), &challenge))
            return Fail("unreadable challenge");

        // The game's set-up sequence, the engine playing black.
        PlayerSetup level = opponent->player;
        Say(link.SetTimeDelay(), "tdelay=1", o.quiet);
        Say(link.NewGame(), "new", o.quiet);
        Say(link.SetPersonality(opponent, challenge), opponent->FormatEngineLine(challenge), o.quiet);
        Say(link.SetLevel(level), CWinboard::LevelLine(level), o.quiet);
        Say(link.SetPonder(!opponent->easy), opponent->easy ? "easy" : "allpvs, hard", o.quiet);
        Say(link.SetLearning(0), "learnoff", o.quiet);
        Say(link.SetPost(1), "post", o.quiet);

        const char *line1[] = {"e2e4", "g1f3", "f1c4", "d2d3", "b1c3", "c1g5", "e1g1", "a2a3"};
        ChessBoardClass board;
        board.SetupInitialPosition();
        for (int n = 0; n < o.moves; ++n) {
            MoveListClass legal;
            ChessMoveClass *ours = n < 8 ? FindLegal(board, legal, line1[n]) : nullptr;
            if (!ours) {
                MoveGeneratorClass generator;
                generator.Generate(board, board.GetColorToMove(), legal, 1, 0, 0, -1, 0);
                if (legal.GetNumMoves() == 0)
                    break;
                ours = legal.GetExistingMove(0);
            }
            std::string text = CWinboard::MoveText(*ours);
            Say(link.SendMove(*ours), text.c_str(), o.quiet);
            board.MakeMove(*ours);
            if (!session.Until("... ", line, 60000))
                return Fail("the engine did not answer");
            std::string reply = line.substr(line.find("... ") + 4);
            reply = reply.substr(0, reply.find_first_of(" \r"));
            MoveListClass replies;
            ChessMoveClass *theirs = FindLegal(board, replies, reply);
            if (!theirs)
                return Fail(("illegal engine move " + reply).c_str());
            board.MakeMove(*theirs);
        }
        if (!o.quiet)
            std::printf("> quit\n");
        // The session's end sends "quit" and stops the engine.
    }
    if (pid > 0 && kill(pid, 0) == 0)
        return Fail("the engine process is still there after quit");
    std::printf("engine_check: handshake, opponent, %d moves and quit: all fine\n", o.moves);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--engine")
            o.engine = next();
        else if (a == "--ini")
            o.ini = next();
        else if (a == "--opponent")
            o.opponent = next();
        else if (a == "--moves")
            o.moves = std::atoi(next().c_str());
        else if (a == "--quiet")
            o.quiet = true;
        else {
            std::fprintf(stderr, "usage: engine_check [--engine PATH] [--ini PATH] [--opponent NAME] [--moves N] "
                                 "[--quiet]\n");
            return 2;
        }
    }
    // Without the game running, the engine must not end itself for want of
    // its host window.
    setenv("OSTREL_NO_HOST_WATCH", "1", 1);
    return Run(o);
}

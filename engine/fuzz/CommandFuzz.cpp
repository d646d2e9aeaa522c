// Fuzz harness for the command dispatcher: the input is a session, one
// command a line, as a host sends them. Lines run one after the other on
// one engine, as the main loop hands them over; no search is started (the
// main loop is not running), and the engine's output goes nowhere. Two
// commands are left out because they leave the dispatcher for good: "quit"
// ends the process and "edit" waits for its lines from standard input.
// The engine works in a scratch folder (a new game writes its game logs).

#include "engine/CommandLoop.h"
#include "engine/Engs.h"
#include "engine/GameRecord.h"
#include "engine/Output.h"
#include "engine/Protocol.h"
#include "engine/Settings.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

bool LeavesTheDispatcher(const std::string &line)
{
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    return strncasecmp(line.c_str() + i, "quit", 4) == 0 || strncasecmp(line.c_str() + i, "edit", 4) == 0;
}

ostrel::engs *Engine()
{
    char folder[] = "/tmp/vc_command_fuzz_XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        std::abort();
    ostrel::SetOutputFd(open("/dev/null", O_WRONLY | O_CLOEXEC));
    ostrel::engs *e = ostrel::NewEngs(1024);
    ostrel::InitEngine(*e);
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ostrel::engs *e = Engine();
    ostrel::ParseCommand(*e, "new");
    std::string session(reinterpret_cast<const char *>(data), size);
    std::size_t start = 0;
    for (int lines = 0; start <= session.size() && lines < 200; ++lines) {
        std::size_t end = session.find('\n', start);
        if (end == std::string::npos)
            end = session.size();
        // The mailbox hands over at most 511 characters without the NUL.
        std::string line = session.substr(start, std::min<std::size_t>(end - start, 511));
        line = line.substr(0, line.find('\0'));
        if (!LeavesTheDispatcher(line))
            ostrel::ParseCommand(*e, line.c_str());
        start = end + 1;
    }
    // Whatever the session did, the game it leaves is one the engine can
    // list moves for and end.
    if (!(e->GameFlags & ostrel::GfPositionInvalid)) {
        int moves[ostrel::RootCapacity];
        ostrel::GameLegalMoves(*e, moves, ostrel::RootCapacity);
        ostrel::CheckGameEnd(*e);
    }
    ostrel::ParseCommand(*e, "QUORLIX DE");
    return 0;
}

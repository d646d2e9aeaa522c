// Fuzz harness: the engine's readers of untrusted text. Each input is split
// in two at the first newline: a settings text and a "setboard" text. A
// valid position then has its legal moves listed, one of them played on the
// game record and taken back.

#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"
#include "engine/Settings.h"
#include "engine/Setup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ostrel::engs *e = [] {
        ostrel::engs *block = ostrel::NewEngs(1024);
        ostrel::InitEngine(*block);
        ostrel::TrustHandshake();
        return block;
    }();
    std::string text(reinterpret_cast<const char *>(data), size);
    std::size_t nl = text.find('\n');
    std::string settings = text.substr(0, nl);
    std::string fen = nl == std::string::npos ? std::string() : text.substr(nl + 1);
    ostrel::ParseEngineSettings(*e, settings.c_str());
    ostrel::NewGame(*e);
    ostrel::SetBoard(*e, fen.c_str());
    if (!(e->GameFlags & ostrel::GfPositionInvalid)) {
        int moves[ostrel::RootCapacity];
        int n = ostrel::GameLegalMoves(*e, moves, ostrel::RootCapacity);
        if (n > 0 && ostrel::MakeGameMove(*e, moves[size % n]) >= 0)
            ostrel::TakeBack(*e);
        ostrel::GameEnd end = ostrel::CheckGameEnd(*e);
        (void)end;
    }
    ostrel::ParseEngineSettings(*e, " DE");
    return 0;
}

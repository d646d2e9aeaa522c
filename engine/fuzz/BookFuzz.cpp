// Fuzz harness: the opening book reader. The input is taken as a book file;
// a book that loads is then walked the way a game walks it: the game line
// and the position search (both colours) for a few plies, playing a legal
// candidate each time.

#include "engine/Book.h"
#include "engine/CommandLoop.h"
#include "engine/Game.h"
#include "engine/GameRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static ostrel::engs *e = [] {
        ostrel::engs *block = ostrel::NewEngs(1024);
        ostrel::InitEngine(*block);
        return block;
    }();
    std::vector<std::uint16_t> words(size / 2);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (!ostrel::LoadBookWords(words.data(), words.size()))
        return 0;
    ostrel::NewGame(*e);
    e->Game.BookOff = 0;
    for (int ply = 0; ply < 12; ++ply) {
        bool found =
            ostrel::BookCollectMoves(*e) || ostrel::BookFindPosition(*e, 0) || ostrel::BookFindPosition(*e, 0x70);
        if (!found)
            break;
        int legal[ostrel::RootCapacity];
        const int n = ostrel::GameLegalMoves(*e, legal, ostrel::RootCapacity);
        int played = 0;
        for (int c = 0; c < ostrel::BookCandidateCount() && !played; ++c)
            for (int i = 0; i < n && !played; ++i)
                if ((legal[i] & ostrel::GmSquares) == ostrel::BookCandidate(c))
                    played = legal[i];
        if (!played || ostrel::MakeGameMove(*e, played) < 0)
            break;
    }
    ostrel::UnloadBook();
    return 0;
}

// Feeds arbitrary bytes to the opening-book reader as a "book.bin": the file
// is either refused or every walk through it (lines, replies, the dump)
// ends.

#include "chess/OpeningBook.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string const &BookPath()
{
    static std::string const path = "/tmp/vc_fuzz_book_" + std::to_string(::getpid()) + ".bin";
    return path;
}

CChessModel LineModel(uint8_t const *data, size_t size)
{
    // A few legal moves chosen by the input's bytes.
    CChessModel model;
    for (size_t i = 0; i < size && i < 6; ++i) {
        int count = model.GetLegalMoveCount();
        if (count == 0)
            break;
        ChessMoveClass move;
        model.GetLegalMove(data[i] % count, move);
        model.AddMove(HistoryMoveClass(move));
    }
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    if (size > 65536)
        return 0;
    std::FILE *file = std::fopen(BookPath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    OpeningBookClass book;
    if (book.Open(BookPath().c_str(), 1)) {
        CChessModel e4;
        ChessMoveClass move;
        e4.MakeMoveFromString(ShortAlgebraicNotation, "e4", move);
        e4.AddMove(HistoryMoveClass(move));
        CChessModel line = LineModel(data, size);
        for (int mode = 0; mode < 4; ++mode) {
            book.PickReply(e4, 0, mode);
            book.PickReply(e4, 1, mode);
            book.PickReply(line, line.GetMoveCount(), mode);
        }
        for (int n = 1; n <= line.GetMoveCount(); ++n)
            book.FollowLine(line, n);
        book.DumpTree(0);
    }
    std::remove(BookPath().c_str());
    return 0;
}

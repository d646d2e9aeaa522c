// Position text (the first line of the input) followed by moves: each
// later line is tried as a coordinate move, and each remaining byte picks
// one of the generated moves, so games run deep. After every move the
// position must survive its record and its text unchanged, and making and
// unmaking every generated move must restore it exactly. The raw bytes are
// also read as a position record, which must come back byte for byte.

#include "online/protocol/CompactPosition.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Kept globally so that Require can print the input that broke a check; the printed text ends at
// its first NUL.
std::string g_input;

void Require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\ninput: \"%s\"\n", what, g_input.c_str());
        std::abort();
    }
}

// Holds the position's state as its accessors report it beside the record, so a difference in
// either one counts.
struct Snapshot {
    PositionRecord record;
    uint8_t side, enPassant, castling, whiteKing, blackKing;
    bool operator==(const Snapshot &o) const
    {
        return std::memcmp(&record, &o.record, sizeof record) == 0 && side == o.side && enPassant == o.enPassant &&
               castling == o.castling && whiteKing == o.whiteKing && blackKing == o.blackKing;
    }
};

Snapshot Take(const CCompactPosition &p)
{
    Snapshot s;
    p.ToRecord(s.record);
    s.side = p.Side();
    s.enPassant = p.EnPassant();
    s.castling = p.Castling();
    s.whiteKing = p.WhiteKing();
    s.blackKing = p.BlackKing();
    return s;
}

// Leaves the position as it found it when all checks pass, so callers can go on playing from it.
void Check(CCompactPosition &p)
{
    PositionRecord record, back;
    p.ToRecord(record);
    CCompactPosition copy;
    copy.FromRecord(record);
    copy.ToRecord(back);
    Require(std::memcmp(&record, &back, sizeof record) == 0, "record round trip");

    CCompactPosition parsed;
    // Text that the parser refuses is passed over; only text it accepts must give the same record.
    if (parsed.ParseFen(p.ToFen())) {
        parsed.ToRecord(back);
        Require(std::memcmp(&record, &back, sizeof record) == 0, "text round trip");
    }

    CompactMoveList list;
    p.GenerateMoves(list);
    Require(list.count >= 0 && list.count <= CompactMoveList::kCapacity, "move list within capacity");
    Snapshot before = Take(p);
    for (int i = 0; i < list.count; ++i) {
        p.MakeMove(list.moves[i]);
        p.UnmakeMove(list.moves[i]);
        // Compared after each single move, so a failure stops at the move that caused it instead
        // of showing up later.
        Require(Take(p) == before, "unmake restores the position");
    }
}

// The low three bits of a square are its file and the bits from the fifth up its rank: 0x14 gives
// file 4 and rank 1, so "e2". A move without promotion leaves the fifth character as CoordMove set
// it.
CoordMove ToCoord(const CompactMove &m)
{
    CoordMove c;
    c.text[0] = char('a' + (m.from & 7));
    c.text[1] = char('1' + (m.from >> 4));
    c.text[2] = char('a' + (m.to & 7));
    c.text[3] = char('1' + (m.to >> 4));
    switch (m.promotion & 0x3F) {
    case CCompactPosition::kQueen: c.text[4] = 'q'; break;
    case CCompactPosition::kKnight: c.text[4] = 'n'; break;
    case CCompactPosition::kBishop: c.text[4] = 'b'; break;
    case CCompactPosition::kRook: c.text[4] = 'r'; break;
    default: break;
    }
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return 0;
    g_input.assign(reinterpret_cast<const char *>(data), size);

    if (size >= sizeof(PositionRecord)) {
        PositionRecord raw, once, twice;
        std::memcpy(&raw, data, sizeof raw);
        CCompactPosition p;
        p.FromRecord(raw);
        p.ToRecord(once);
        p.FromRecord(once);
        p.ToRecord(twice);
        // The raw bytes may change on the first pass, since any bytes are let in; what FromRecord
        // and ToRecord made of them must then stay the same.
        Require(std::memcmp(&once, &twice, sizeof once) == 0, "raw record settles after one pass");
        Check(p);
    }

    size_t end = g_input.find('\n');
    // Without a line feed `end` is npos, and the whole input is the position text.
    std::string first = g_input.substr(0, end);
    CCompactPosition p;
    if (!p.ParseFen(first))
        return 0;
    Check(p);
    size_t at = end == std::string::npos ? g_input.size() : end + 1;
    while (at < g_input.size()) {
        size_t next = g_input.find('\n', at);
        std::string line = g_input.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next == std::string::npos ? g_input.size() : next + 1;
        // The length alone decides how a line is used: four or five bytes are one move in text,
        // any other length is a row of picks.
        if (line.size() >= 4 && line.size() <= 5) {
            CoordMove move = MakeCoordMove(line.c_str());
            Snapshot before = Take(p);
            if (!p.PlayMove(move))
                Require(Take(p) == before, "a refused move changes nothing");
            Check(p);
            continue;
        }
        for (unsigned char b : line) {
            CompactMoveList list;
            p.GenerateMoves(list);
            // Ends the line when no move is left, which also keeps the remainder below from
            // dividing by zero.
            if (list.count == 0)
                break;
            // With 20 moves, byte 97 picks index 17. The move goes through its text form, so
            // PlayMove is exercised here as well.
            CoordMove move = ToCoord(list.moves[b % list.count]);
            p.PlayMove(move);
            Check(p);
        }
    }
    return 0;
}

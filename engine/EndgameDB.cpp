/*
 * Answers a position of few men from a file of precomputed distances. The probe collects the men
 * from the piece lists, turns them into a material name, an index and a slot, finds or opens the
 * file of that name, then cuts one bit field out of its data and turns it into a score. Files
 * tried so far, opened or not, stay in one list, and a single cached block serves the reads. Both
 * are plain globals without a lock, so probing, retrying and closing must not overlap between
 * threads.
 */
#include "engine/EndgameDB.h"

#include "engine/Board.h"
#include "engine/Output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ostrel {

std::string EndgameFolder = "EndTB/";
void (*EndgameReport)(const char *line) = nullptr;

namespace {

const char kLetters[] = "pnbrqk";
// Squares, as row * 8 + file, of the triangle where row <= file <= 3. A square's place in this
// list becomes its index, so the order is part of the file format.
const int kTriangle[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
constexpr int kBlockSize = 32768;
constexpr int kLongestDistance = 500; // moves; the longest two-man mate is 43

void Report(const char *line)
{
    if (EndgameReport) {
        EndgameReport(line);
        return;
    }
    PrintLine("%s\n", line);
}

// ---- Open files and the block cache --------------------------------------------

struct DbFile {
    std::string Name;
    std::string Path; // folder and name: a changed folder opens afresh
    std::FILE *File = nullptr;
    bool Missing = false; // could not be opened: not covered
    bool Bad = false;     // short or corrupt: reported, not covered
    bool HaveHeader = false;
    EgHeader Header{};
};

// A record's position here tags the cached block, so records are only appended or all dropped
// together. Appending may move them in memory: a DbFile pointer holds only until the next open or
// close.
std::vector<DbFile> g_files;
int g_openCount = 0;

struct Block {
    int File = -1;
    long Offset = -1;
    int Length = 0;
    uint8_t Data[kBlockSize];
};
Block g_block;

// Null means the path was never tried; a file that could not be opened has a record marked
// Missing.
DbFile *FindFile(const char *name)
{
    std::string path = EndgameFolder + name + ".dbc";
    for (DbFile &f : g_files)
        if (f.Path == path)
            return &f;
    return nullptr;
}

// Forgets the Missing and Bad marks along with the handles, so those files are tried afresh. The
// cached block goes too, because its File number would soon stand for another file.
void CloseAll()
{
    for (DbFile &f : g_files) {
        if (f.File)
            std::fclose(f.File);
    }
    g_files.clear();
    g_openCount = 0;
    g_block.File = -1;
}

// Appends a record on failure as well, so that a material without a file does not cost an fopen at
// every probe.
DbFile *OpenDBF(engs &e, const char *name)
{
    std::string path = EndgameFolder + name + ".dbc";
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::FILE *file = std::fopen(path.c_str(), "rb");
        if (file) {
            g_files.push_back(DbFile{});
            DbFile &f = g_files.back();
            f.Name = name;
            f.Path = path;
            f.File = file;
            ++g_openCount;
            return &f;
        }
        // Only a shortage of file handles is worth a second attempt, after CloseDBF has released
        // the others.
        if (errno != EMFILE && errno != ENFILE)
            break;
        PrintLine("too many open files %d %s szfile %s\n", g_openCount, path.c_str(), name);
        // CloseDBF does nothing below two open files, so a retry would gain no handle.
        if (g_openCount < 2)
            break;
        CloseDBF(e);
    }
    g_files.push_back(DbFile{});
    g_files.back().Name = name;
    g_files.back().Path = path;
    g_files.back().Missing = true;
    return &g_files.back();
}

// Copies `length` bytes at `offset` of the file through the block cache;
// returns the bytes copied.
int ReadDBFBytes(DbFile &f, long offset, int length, uint8_t *out)
{
    // Needs f to be an element of g_files, with its file open.
    int slot = int(&f - g_files.data());
    int copied = 0;
    while (copied < length) {
        long want = offset + copied;
        // A read may straddle blocks: 4 bytes at offset 32766 take 2 from block 0 and 2 from the
        // block at 32768.
        long blockOffset = want / kBlockSize * kBlockSize;
        if (g_block.File != slot || g_block.Offset != blockOffset) {
            // The tag is cleared before the seek, so a failure cannot leave old data labelled as
            // the new block.
            g_block.File = -1;
            if (std::fseek(f.File, blockOffset, SEEK_SET) != 0)
                return copied;
            g_block.Length = int(std::fread(g_block.Data, 1, kBlockSize, f.File));
            g_block.File = slot;
            g_block.Offset = blockOffset;
        }
        int at = int(want - blockOffset);
        if (at >= g_block.Length)
            return copied;
        int n = std::min(length - copied, g_block.Length - at);
        std::memcpy(out + copied, g_block.Data + at, n);
        copied += n;
        // A block shorter than kBlockSize is the last of the file, so there is no next one to
        // fetch.
        if (g_block.Length < kBlockSize && copied < length)
            return copied;
    }
    return copied;
}

// The probe turns away a Bad record before reading it, which keeps the report to one per record.
void MarkBad(DbFile &f, const char *what)
{
    f.Bad = true;
    char line[160];
    std::snprintf(line, sizeof line, "%s %s.dbc", what, f.Name.c_str());
    Report(line);
}

bool ReadHeader(DbFile &f)
{
    if (f.HaveHeader)
        return true;
    uint8_t raw[EgHeaderSize];
    if (ReadDBFBytes(f, 0, EgHeaderSize, raw) < EgHeaderSize) {
        MarkBad(f, "Corrupt sub-database.");
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        // Header words are little-endian; the bias is signed, so stored values can be unsigned and
        // still mean negative distances.
        f.Header.Bits[i] = uint16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        f.Header.Bias[i] = int16_t(raw[4 + 2 * i] | raw[4 + 2 * i + 1] << 8);
    }
    // With a start of up to 7 bits into a byte, 24 bits still fit the probe's four-byte buffer.
    if (f.Header.Bits[0] > 24 || f.Header.Bits[1] > 24) {
        MarkBad(f, "Corrupt sub-database.");
        return false;
    }
    f.HaveHeader = true;
    return true;
}

// ---- The key ------------------------------------------------------------------

struct SideList {
    int Kinds[3];
    int Squares[3];
    int Count; // kinds including the king
};

// Lists one colour's men in ascending kind with the king last, so pawns lead. Two men of one kind
// keep their input order.
void BuildSide(const EgMan *men, int count, int colour, SideList &s)
{
    s.Count = 0;
    int kingSq = -1;
    for (int i = 0; i < count; ++i) {
        if (men[i].Colour != colour)
            continue;
        if (men[i].Kind == King) {
            kingSq = men[i].Square;
            continue;
        }
        s.Kinds[s.Count] = men[i].Kind;
        s.Squares[s.Count] = men[i].Square;
        ++s.Count;
    }
    // Ascending by kind (stable).
    for (int i = 1; i < s.Count; ++i)
        for (int j = i; j > 0 && s.Kinds[j - 1] > s.Kinds[j]; --j) {
            std::swap(s.Kinds[j - 1], s.Kinds[j]);
            std::swap(s.Squares[j - 1], s.Squares[j]);
        }
    s.Kinds[s.Count] = King;
    s.Squares[s.Count] = kingSq;
    ++s.Count;
}

// Chooses the side named first: the one with men if the other has a bare king, else the one with a
// pawn against a piece, else the one with the higher kind. Equal material puts White first.
bool WhiteIsFirst(const SideList &w, const SideList &b)
{
    if (b.Count == 1)
        return true;
    for (int i = 0;; ++i) {
        if (w.Kinds[i] == King)
            return false;
        int wk = w.Kinds[i], bk = b.Kinds[i];
        if (wk == Pawn && bk != Pawn)
            return true;
        if (wk != Pawn && bk == Pawn)
            return false;
        if (wk > bk)
            return true;
        if (wk < bk)
            return false;
        if (b.Kinds[i + 1] == King)
            return true;
    }
}

bool PawnOn(const SideList &s, int rank, int file, bool adjacent)
{
    for (int i = 0; i < s.Count; ++i) {
        if (s.Kinds[i] != Pawn)
            continue;
        int sq = s.Squares[i];
        int r = 8 - Row(sq), f = File(sq);
        if (r == rank && (adjacent ? (f == file - 1 || f == file + 1) : f == file))
            return true;
    }
    return false;
}

// True if a pawn could be taken en passant now or after a coming double step, a right the index
// has no room for. It ignores whose move it is and so may refuse more positions than needed.
bool EnPassantChance(const SideList &w, const SideList &b, bool doubleStep)
{
    for (int i = 0; i < w.Count; ++i) {
        if (w.Kinds[i] != Pawn)
            continue;
        int sq = w.Squares[i];
        if (8 - Row(sq) == 5 && (PawnOn(b, 7, File(sq), true) || (doubleStep && PawnOn(b, 5, File(sq), true))))
            return true;
    }
    for (int i = 0; i < b.Count; ++i) {
        if (b.Kinds[i] != Pawn)
            continue;
        int sq = b.Squares[i];
        if (8 - Row(sq) == 4 && (PawnOn(w, 2, File(sq), true) || (doubleStep && PawnOn(w, 4, File(sq), true))))
            return true;
    }
    return false;
}

} // namespace

uint32_t EndgameIndex(const EgEntry *entries, int count)
{
    if (count <= 0)
        return 0;
    int rotations = 0;
    bool diagonal = false, mirror = false;
    uint32_t index;
    int row = entries[0].Row, file = entries[0].File;
    if (entries[0].Kind == Pawn) {
        if (file > 3) {
            file = 7 - file;
            mirror = true;
        }
        index = uint32_t((row - 1) * 4 + file);
    } else {
        // A board without pawns can be turned: row 6, file 5 goes to (5,1), then (1,2), which is
        // square 10 and index 5.
        while (!(row <= 3 && file <= 3) && rotations < 4) {
            int r = file, f = 7 - row;
            row = r;
            file = f;
            ++rotations;
        }
        if (row > file) {
            std::swap(row, file);
            diagonal = true;
        }
        index = 0;
        for (int i = 0; i < 10; ++i)
            if (kTriangle[i] == row * 8 + file)
                index = uint32_t(i);
    }
    for (int n = 1; n < count; ++n) {
        row = entries[n].Row;
        file = entries[n].File;
        // The other men must follow the first man's symmetry exactly. After the two turns above, a
        // man at (0,0) lands on (7,7), giving 5 * 64 + 63 = 383.
        for (int i = 0; i < rotations; ++i) {
            int r = file, f = 7 - row;
            row = r;
            file = f;
        }
        if (diagonal)
            std::swap(row, file);
        if (mirror)
            file = 7 - file;
        // A pawn has 48 possible squares, rows 1 to 6. EndgameKey puts a pawn first whenever there
        // is one, so pawns are mirrored but never turned.
        if (entries[n].Kind == Pawn)
            index = index * 48 + uint32_t(row * 8 + file - 8);
        else
            index = index * 64 + uint32_t(row * 8 + file);
    }
    return index;
}

// Must use the same factors as EndgameIndex: "rkk" gives 10 * 64 * 64 = 40960.
uint32_t EndgameIndexCount(const char *name)
{
    size_t n = std::strlen(name);
    if (n == 0)
        return 0;
    uint32_t count = name[0] == 'p' ? 24 : 10;
    for (size_t i = 1; i < n; ++i)
        count *= name[i] == 'p' ? 48 : 64;
    return count;
}

EgKeyResult EndgameKey(const EgMan *men, int count, int colourToMove, bool doubleStep, EgKey &key, bool forWriter)
{
    if (count > 4)
        return EgKeyResult::NotCovered;
    SideList w, b;
    BuildSide(men, count, White, w);
    BuildSide(men, count, Black, b);
    // A second king of one colour makes the sum fall short; a missing one leaves its square at -1.
    if (w.Count + b.Count != count || w.Squares[w.Count - 1] < 0 || b.Squares[b.Count - 1] < 0)
        return EgKeyResult::NotCovered; // not two kings
    int men2 = w.Count + b.Count - 2;
    if (men2 > 2)
        return EgKeyResult::NotCovered;
    bool whiteFirst = WhiteIsFirst(w, b);
    const SideList &first = whiteFirst ? w : b;
    const SideList &second = whiteFirst ? b : w;
    key.WhiteFirst = whiteFirst;
    key.Count = 0;
    int n = 0;
    for (int side = 0; side < 2; ++side) {
        const SideList &s = side == 0 ? first : second;
        for (int i = 0; i < s.Count; ++i) {
            // Flipping the rows makes the first side's pawns always advance from row 1 to row 6: a
            // white pawn on e2, 0x64, becomes 0x14.
            int sq = whiteFirst ? (s.Squares[i] ^ 0x70) : s.Squares[i];
            EgEntry &en = key.Entries[n];
            en.Square = Sq64(sq);
            en.File = File(sq);
            en.Row = Row(sq);
            en.Kind = s.Kinds[i];
            en.Side = side;
            key.Name[n] = kLetters[s.Kinds[i]];
            ++n;
        }
    }
    key.Name[n] = 0;
    key.Count = n;
    int firstColour = whiteFirst ? White : Black;
    key.Slot = colourToMove == firstColour ? 0 : 1;
    // A draw without a file: bare kings, or a lone knight or bishop.
    if (key.Entries[0].Kind != Pawn &&
        (men2 == 0 || (men2 == 1 && (key.Entries[0].Kind == Knight || key.Entries[0].Kind == Bishop))))
        return EgKeyResult::Draw;
    // Entries 0 and 2 are both pawns only with one pawn on each side.
    if (!forWriter && men2 == 2 && key.Entries[0].Kind == Pawn && key.Entries[2].Kind == Pawn &&
        EnPassantChance(w, b, doubleStep))
        return EgKeyResult::NotCovered;
    key.Index = EndgameIndex(key.Entries, n);
    return EgKeyResult::Key;
}

// Nearer wins and later losses score higher: at ply 3, v = 10 gives 9981 and v = -10 gives -9979.
int EndgameScore(int v, int ply)
{
    if (v >= 1)
        return (5002 - v) * 2 - ply;
    if (v < 0)
        return ply - 2 * v - 10002;
    return 0;
}

// Changes records in place, so the numbers that tag the cached block stay valid.
void RetryMissingDatabases()
{
    for (DbFile &f : g_files) {
        if (!f.Missing)
            continue;
        if (std::FILE *file = std::fopen(f.Path.c_str(), "rb")) {
            f.File = file;
            f.Missing = false;
            ++g_openCount;
        }
    }
}

void CloseDBF(engs &e)
{
    (void)e;
    if (g_openCount < 2)
        return;
    PrintLine("CloseDBF %d\n", g_openCount);
    CloseAll();
}

int ProbeEndgameDB(engs &e)
{
    EgMan men[5];
    int count = 0;
    for (int c : {White, Black}) {
        for (int i = c; i <= e.LastPiece[Side(c)]; ++i) {
            int sq = e.PieceSquare[i];
            if (sq == NotOnBoard)
                continue;
            if (count == 5)
                return 0;
            men[count++] = EgMan{c, e.PieceType[i], sq};
        }
    }
    // The frame before the current one holds the move that led here.
    bool doubleStep = (e.Cur - 1)->Flags & MfDoublePush;
    EgKey key;
    switch (EndgameKey(men, count, e.SideToMove, doubleStep, key)) {
    case EgKeyResult::NotCovered: return 0;
    case EgKeyResult::Draw: e.Cur->Best = 0; return 1;
    case EgKeyResult::Key: break;
    }
    DbFile *f = FindFile(key.Name);
    if (!f)
        f = OpenDBF(e, key.Name);
    if (!f || f->Missing || f->Bad || !ReadHeader(*f))
        return 0;
    int w0 = f->Header.Bits[0], w1 = f->Header.Bits[1];
    int width = key.Slot ? w1 : w0;
    // Both slots of an index lie side by side. With widths 5 and 6, index 3 and slot 1, the field
    // starts at bit 38: byte 20 of the file, shift 6, two bytes to read.
    uint64_t bit = uint64_t(w0 + w1) * key.Index + (key.Slot ? w0 : 0);
    long byte = long(EgHeaderSize + bit / 8);
    int shift = int(bit % 8);
    int bytes = (shift + width + 7) / 8;
    uint8_t raw[4] = {};
    // Width 0 means every position of this slot has the bias as its value, so nothing is read.
    if (width > 0 && ReadDBFBytes(*f, byte, bytes, raw) < bytes) {
        MarkBad(*f, "Corrupt sub-file during read.");
        return 0;
    }
    uint32_t bits = 0;
    for (int i = 0; i < bytes; ++i)
        bits = (bits << 8) | raw[i];
    // Fields are packed from the high bit down; in the example the 16 bits are shifted right by 4
    // and masked to 6.
    uint32_t value = width ? (bits >> (bytes * 8 - shift - width)) & ((1u << width) - 1) : 0;
    int v = int(value) + f->Header.Bias[key.Slot];
    // No ending of two men takes hundreds of moves: a value beyond that is a
    // damaged file, whose score would leave the range the search keeps.
    if (v > kLongestDistance || v < -kLongestDistance) {
        MarkBad(*f, "Corrupt sub-file during read.");
        return 0;
    }
    e.Cur->Best = EndgameScore(v, e.Cur->Ply);
    return 1;
}

} // namespace ostrel

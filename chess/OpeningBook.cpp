/*
 * Stores an opening book as a file of fixed-size records, each followed by its texts and linked by
 * child and sibling offsets. The record at offset 0 is a root that holds no move; its child chain
 * lists the first moves. Open checks the file, FollowLine and PickReply walk it along a game and
 * leave the result in the shared current node. Building goes the other way: BuildFromPGNText
 * merges games into the move tree in memory, and WriteTree appends that tree to the file and links
 * it to the root.
 */
#include "chess/OpeningBook.h"

#include "chess/ChessLog.h"
#include "chess/DebugOutput.h"
#include "chess/PGNImpEx.h"
#include "chess/Random.h"

#include <cstring>
#include <unordered_set>
#include <vector>

using namespace chess;

namespace {

char const kSource[] = "OpeningBook";
char const kPieceLetters[] = " KQRBNP";
// Deeper trees than this are not books; it bounds the writer's recursion.
constexpr int kMaxDepth = 2000;

// Writes the lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0, and -1
// becomes four bytes of 255.
void PutInt(unsigned char *at, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

int32_t GetInt(unsigned char const *at)
{
    uint32_t v = 0;
    // Each byte is widened to unsigned before the shift, because shifting a high byte by 24 as an
    // int could overflow.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// The letters are indexed by piece kind, so 2 gives Q. Kind 0 and kinds out of range both give a
// space, meaning no promotion.
char PromotionLetter(unsigned kind) { return kind <= kPawn ? kPieceLetters[kind] : ' '; }

std::string OneLine(std::string text)
{
    // Pairs go first so that a line end of two characters becomes one space; the loop then handles
    // lone ones.
    text = ReplaceAll(std::move(text), "\r\n", " ");
    for (char &c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Braces would split a group when the annotation is read back.
std::string NoBraces(std::string text)
{
    for (char &c : text)
        if (c == '{')
            c = '(';
        else if (c == '}')
            c = ')';
    return text;
}

template <class... Args> void DumpLine(char const *format, Args... args)
{
    char line[200];
    // Cuts the text at 199 characters rather than overrunning the buffer.
    std::snprintf(line, sizeof line, format, args...);
    ChessDebugOutput(line);
}

// One generator made on first use and shared by all books, so successive picks continue a single
// sequence.
RandomClass &BookRandom()
{
    static RandomClass random;
    return random;
}

} // namespace

std::string ReplaceAll(std::string text, std::string const &pattern, std::string const &replacement)
{
    // An empty pattern matches at every position, so the loop below would not end.
    if (pattern.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        // Continues after the inserted text, so a replacement that contains the pattern is not
        // replaced again.
        at += replacement.size();
    }
    return text;
}

// Empty parts still get their braces, because SplitAnnotation tells the parts apart by position
// alone. A comment "solid" with nothing else becomes {solid}{}{}{}.
std::string JoinAnnotation(std::string const &comment, std::string const &code, std::string const &names,
                           std::string const &weight)
{
    return "{" + NoBraces(comment) + "}{" + NoBraces(code) + "}{" + NoBraces(names) + "}{" + NoBraces(weight) + "}";
}

// Reads up to four adjacent groups in the order JoinAnnotation writes them; groups not present
// stay empty. "{main line}{C20}" gives a comment and a code. Text that does not begin with a brace
// is a comment as a whole, and a group with no closing brace takes the rest of the text.
void OpeningBookClass::SplitAnnotation(char const *annotation, std::string &comment, std::string &code,
                                       std::string &names, std::string &weight)
{
    comment.clear();
    code.clear();
    names.clear();
    weight.clear();
    if (!annotation)
        return;
    if (*annotation != '{') {
        comment = annotation;
        return;
    }
    std::string *groups[4] = {&comment, &code, &names, &weight};
    char const *p = annotation;
    for (std::string *group : groups) {
        if (*p != '{')
            break;
        char const *end = std::strchr(p + 1, '}');
        if (!end) {
            group->assign(p + 1);
            break;
        }
        group->assign(p + 1, end);
        p = end + 1;
    }
}

OpeningBookClass::~OpeningBookClass() { Close(); }

void OpeningBookClass::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    fileSize_ = 0;
    offset_ = parentOffset_ = -1;
    Invalidate();
}

int OpeningBookClass::Open(char const *fileName, int readOnly)
{
    Close();
    if (!fileName)
        return 0;
    file_ = std::fopen(fileName, readOnly ? "rb" : "r+b");
    if (!file_)
        return 0;
    // A damaged file is closed again, so the walking code below can count on links that point
    // forward.
    if (!Validate()) {
        std::string text = std::string("Book file refused, its records are damaged: ") + fileName + "\r\n";
        ChessLogError(kSource, 1, text.c_str());
        Close();
        return 0;
    }
    return 1;
}

// Writes a file holding just a root with no child and no sibling, replacing a file of that name.
// The book is then opened through Open, so it passes the same check as any other, and the moves in
// memory are emptied.
int OpeningBookClass::Create(char const *fileName, int readOnly)
{
    Close();
    if (!fileName)
        return 0;
    std::FILE *file = std::fopen(fileName, "wb");
    if (!file)
        return 0;
    unsigned char root[kRecordSize] = {};
    PutInt(root + 16, -1);
    PutInt(root + 20, -1);
    bool written = std::fwrite(root, 1, sizeof root, file) == sizeof root;
    // Buffered bytes may reach the disk only at closing, so a failed close counts as a failed
    // write.
    if (std::fclose(file) != 0 || !written)
        return 0;
    ResetList();
    return Open(fileName, readOnly);
}

// Returns where the next record would be appended and refreshes the size that ReadRecord checks
// against. Links are 32-bit, so a file too long for them gives -1.
int32_t OpeningBookClass::EndOffset()
{
    if (!file_ || std::fseek(file_, 0, SEEK_END) != 0)
        return -1;
    long end = std::ftell(file_);
    if (end < 0 || end > INT32_MAX)
        return -1;
    fileSize_ = end;
    return static_cast<int32_t>(end);
}

bool OpeningBookClass::ReadRecord(int32_t offset, Record &record)
{
    record = Record{};
    // The sum is done in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass
    // the test.
    if (!file_ || offset < 0 || offset + int64_t(kRecordSize) > fileSize_)
        return false;
    unsigned char raw[kRecordSize];
    if (std::fseek(file_, offset, SEEK_SET) != 0 || std::fread(raw, 1, sizeof raw, file_) != sizeof raw)
        return false;
    // Layout: four square characters, promotion, three code characters, then integers from byte 12
    // on. Bytes 8 to 11 are not read and are written as 0. WriteRecord has to match it.
    std::memcpy(record.move, raw, 4);
    record.promotion = static_cast<char>(raw[4]);
    std::memcpy(record.code, raw + 5, 3);
    record.weight = GetInt(raw + 12);
    record.sibling = GetInt(raw + 16);
    record.child = GetInt(raw + 20);
    record.commentLength = GetInt(raw + 24);
    record.namesLength = GetInt(raw + 28);
    return true;
}

bool OpeningBookClass::WriteRecord(int32_t offset, Record const &record)
{
    unsigned char raw[kRecordSize] = {};
    std::memcpy(raw, record.move, 4);
    raw[4] = static_cast<unsigned char>(record.promotion);
    std::memcpy(raw + 5, record.code, 3);
    PutInt(raw + 12, record.weight);
    PutInt(raw + 16, record.sibling);
    PutInt(raw + 20, record.child);
    PutInt(raw + 24, record.commentLength);
    PutInt(raw + 28, record.namesLength);
    // The seek is needed even when the position is already right: C requires one between reading
    // and writing an update stream. Afterwards the position is just behind the record, where
    // WriteNode puts the texts.
    if (!file_ || std::fseek(file_, offset, SEEK_SET) != 0 || std::fwrite(raw, 1, sizeof raw, file_) != sizeof raw)
        return false;
    std::fflush(file_);
    // Lets ReadRecord accept an appended record at once.
    if (offset + int64_t(kRecordSize) > fileSize_)
        fileSize_ = offset + int64_t(kRecordSize);
    return true;
}

// Every record reachable from the root lies inside the file with its texts,
// and every link points further into the file (so no chain can loop).
bool OpeningBookClass::Validate()
{
    if (EndOffset() < kRecordSize)
        return false;
    // An explicit stack replaces recursion, so the length of a chain in the file cannot exhaust
    // the call stack.
    std::vector<int32_t> pending{0};
    std::unordered_set<int32_t> seen;
    while (!pending.empty()) {
        int32_t offset = pending.back();
        pending.pop_back();
        // Two links may lead to the same record; it is checked once.
        if (!seen.insert(offset).second)
            continue;
        Record record;
        if (!ReadRecord(offset, record))
            return false;
        int64_t texts = int64_t(record.commentLength) + record.namesLength;
        if (record.commentLength < 0 || record.commentLength > kMaxText || record.namesLength < 0 ||
            record.namesLength > kMaxText || offset + kRecordSize + texts > fileSize_)
            return false;
        for (int32_t link : {record.child, record.sibling}) {
            if (link == -1)
                continue;
            // Refuses a link to the record itself, to an earlier one or to the root, and negative
            // values other than -1.
            if (link <= offset || link + int64_t(kRecordSize) > fileSize_)
                return false;
            pending.push_back(link);
        }
    }
    return true;
}

// Makes the record at an offset the current one and decodes it, texts included, into the node. An
// offset of -1 means no link and returns 0, so callers can pass a child link untested. The node is
// overwritten by the next read, which also changes what a reference returned by FollowLine or
// PickReply shows.
int OpeningBookClass::ReadNodeAt(int32_t offset)
{
    Invalidate();
    if (offset == -1 || !file_)
        return 0;
    Record record;
    bool ok = ReadRecord(offset, record) && record.commentLength >= 0 && record.commentLength <= kMaxText &&
              record.namesLength >= 0 && record.namesLength <= kMaxText;
    if (!ok) {
        record_ = Record{};
        return 0;
    }
    record_ = record;
    offset_ = offset;
    // Characters become board columns and rows, row 0 being rank 8: "e2" gives column 4, row 6.
    node_.fromCol = record.move[0] - 'a';
    node_.fromRow = '8' - record.move[1];
    node_.toCol = record.move[2] - 'a';
    node_.toRow = '8' - record.move[3];
    node_.promotion = record.promotion;
    std::memcpy(node_.code, record.code, 3);
    node_.code[3] = 0;
    node_.weight = record.weight;
    auto readText = [&](int32_t length, std::string &out) {
        out.clear();
        if (length <= 0)
            return true;
        std::vector<char> text(length);
        if (std::fread(text.data(), 1, length, file_) != static_cast<size_t>(length))
            return false;
        // Ends the text even if the file holds no terminator there; a stored length includes that
        // final byte.
        text[length - 1] = 0;
        out = text.data();
        return true;
    };
    // The reading position is just after the record: names, then comment.
    if (!readText(record.namesLength, node_.names) || !readText(record.commentLength, node_.comment))
        return 0;
    node_.valid = 1;
    return 1;
}

bool OpeningBookClass::RecordMatches(Record const &record, HistoryMoveClass const &move) const
{
    char squares[4] = {static_cast<char>('a' + move.GetSourceCol()), static_cast<char>('8' - move.GetSourceRow()),
                       static_cast<char>('a' + move.GetDestCol()), static_cast<char>('8' - move.GetDestRow())};
    char promotion = PromotionLetter(move.GetPiecePromotedTo());
    // A promotion byte of 0 counts the same as the space written for a move without promotion.
    char stored = record.promotion == 0 ? ' ' : record.promotion;
    return std::memcmp(record.move, squares, 4) == 0 && stored == promotion;
}

// Expects the current node to be the first record of a sibling chain and returns how many moves
// were matched from there. If the game goes e4 e5 Nf3 and the book ends after e5, the result is 2.
// When all match, the current node is the last move played.
int OpeningBookClass::MatchLine(CChessModel &model, int moves)
{
    for (int i = 0; i < moves; ++i) {
        HistoryMoveClass move;
        if (!model.GetMove(move, i + 1))
            return i;
        // Links point forward, so the walk along a chain ends.
        int32_t at = offset_;
        // Tries the current record first, then its siblings, until one holds the played move.
        while (at != -1 && !(node_.valid && RecordMatches(record_, move))) {
            at = record_.sibling;
            if (at == -1 || !ReadNodeAt(at))
                return i;
        }
        if (!node_.valid)
            return i;
        // Stops before descending, so the node stays on the last move and its child link leads to
        // the replies.
        if (i == moves - 1)
            return moves;
        parentOffset_ = offset_;
        if (record_.child == -1 || !ReadNodeAt(record_.child))
            return i + 1;
    }
    return moves;
}

// Gives a usable node only when the whole line is in the book; a partial match is invalidated so
// that its last node is not taken for the position reached.
BookNode const &OpeningBookClass::FollowLine(CChessModel &model, int moves)
{
    Invalidate();
    if (moves <= 0 || !ReadNodeAt(0))
        return node_;
    parentOffset_ = 0;
    // The root holds no move, so matching begins with its child.
    if (!ReadNodeAt(record_.child))
        return node_;
    if (MatchLine(model, moves) != moves)
        Invalidate();
    return node_;
}

int OpeningBookClass::CountSiblings(int32_t offset)
{
    int count = 0;
    Record record;
    while (offset != -1 && ReadRecord(offset, record)) {
        ++count;
        // A link that does not point forward ends the count; otherwise a loop in the file would
        // keep it running.
        if (record.sibling != -1 && record.sibling <= offset)
            break;
        offset = record.sibling;
    }
    return count;
}

// Chooses among the book moves that follow the line, or among the first moves when no move has
// been played. Modes other than heaviest, lightest and random keep the first reply. The comparison
// loops use local records, and the chosen one is loaded into the current node only at the end.
BookNode const &OpeningBookClass::PickReply(CChessModel &model, int moves, int mode)
{
    if (moves <= 0) {
        Invalidate();
        if (!ReadNodeAt(0))
            return node_;
    } else if (!FollowLine(model, moves).valid) {
        return node_;
    }
    int32_t first = record_.child;
    parentOffset_ = offset_;
    if (!ReadNodeAt(first))
        return node_;
    int32_t chosen = first;
    if (mode == PickHeaviest || mode == PickLightest) {
        int32_t best = record_.weight;
        for (int32_t at = record_.sibling; at != -1;) {
            Record record;
            if (!ReadRecord(at, record))
                break;
            // The comparison is strict, so the earliest of equal weights wins: 1, 5, 5 picks the
            // second for the heaviest.
            if (mode == PickHeaviest ? record.weight > best : record.weight < best) {
                best = record.weight;
                chosen = at;
            }
            at = record.sibling;
        }
    } else if (mode == PickRandom) {
        int steps = BookRandom().Random(CountSiblings(first));
        // The number drawn is how many sibling links to follow: 0 keeps the first reply, 2 takes
        // the third. A number beyond the chain stops at its last record.
        for (int32_t at = first; steps-- > 0 && at != -1;) {
            Record record;
            if (!ReadRecord(at, record) || record.sibling == -1)
                break;
            at = chosen = record.sibling;
        }
    }
    ReadNodeAt(chosen);
    return node_;
}

int OpeningBookClass::PatchLinks(int32_t offset, int32_t child, int32_t sibling)
{
    Record record;
    if (!ReadRecord(offset, record))
        return 0;
    // Reading the record first keeps its move, weight and text lengths; only the links change, and
    // the texts behind it are not touched.
    record.child = child;
    record.sibling = sibling;
    return WriteRecord(offset, record) ? 1 : 0;
}

// Appends one move at the end of the file and returns its offset, or -1 on failure. The move's
// annotation is split into the record's fields and texts. Over-long texts are cut to leave room
// for the terminator.
int32_t OpeningBookClass::WriteNode(HistoryMoveClass const &move, int32_t child, int32_t sibling)
{
    int32_t offset = EndOffset();
    if (offset < 0)
        return -1;
    std::string comment, code, names, weight;
    SplitAnnotation(move.GetAnnotation(), comment, code, names, weight);
    if (comment.size() >= kMaxText)
        comment.resize(kMaxText - 1);
    if (names.size() >= kMaxText)
        names.resize(kMaxText - 1);
    Record record;
    record.move[0] = static_cast<char>('a' + move.GetSourceCol());
    record.move[1] = static_cast<char>('8' - move.GetSourceRow());
    record.move[2] = static_cast<char>('a' + move.GetDestCol());
    record.move[3] = static_cast<char>('8' - move.GetDestRow());
    record.promotion = PromotionLetter(move.GetPiecePromotedTo());
    // Only the first three characters of the code fit the record; a shorter code leaves the rest
    // as they were.
    for (int i = 0; i < 3 && i < static_cast<int>(code.size()); ++i)
        record.code[i] = code[i];
    // An absent, zero or non-numeric weight is stored as 1.
    record.weight = std::atoi(weight.c_str());
    if (record.weight == 0)
        record.weight = 1;
    record.sibling = sibling;
    record.child = child;
    record.commentLength = comment.empty() ? 0 : static_cast<int32_t>(comment.size() + 1);
    record.namesLength = names.empty() ? 0 : static_cast<int32_t>(names.size() + 1);
    if (!WriteRecord(offset, record))
        return -1;
    // Names go before the comment, the order in which ReadNodeAt reads them back.
    if (record.namesLength && std::fwrite(names.c_str(), 1, record.namesLength, file_) != size_t(record.namesLength))
        return -1;
    if (record.commentLength &&
        std::fwrite(comment.c_str(), 1, record.commentLength, file_) != size_t(record.commentLength))
        return -1;
    std::fflush(file_);
    // Counts the texts just written into the file size, so later bounds checks include them.
    EndOffset();
    return offset;
}

// With null, writes the whole move tree and makes it the root's child. With a node, writes the
// tree from there without linking it to anything, so the returned offset is the way to reach it.
int32_t OpeningBookClass::WriteTree(void *node)
{
    if (!file_)
        return -1;
    if (!node) {
        node = GetMoveHandle(0, 0);
        if (!node)
            return -1;
        // The first node will be appended at the current end, and patching the root adds no bytes,
        // so the link can be set before the node exists.
        int32_t offset = EndOffset();
        if (offset < 0 || !PatchLinks(0, offset, -1))
            return -1;
    }
    return WriteTreeAt(node, 0);
}

// Writes a move, then its continuation, then its alternatives, each with links of -1 that are
// patched once the targets have offsets. For e4 answered by e5, with d4 as alternative, the order
// is e4, e5, d4, and e4 then gets e5 as child and d4 as sibling. Links written this way point
// forward, as Validate demands.
int32_t OpeningBookClass::WriteTreeAt(void *node, int depth)
{
    HistoryMoveClass *move = GetExistingMove(node);
    if (!move || depth > kMaxDepth)
        return -1;
    int32_t offset = WriteNode(*move, -1, -1);
    if (offset < 0)
        return -1;
    void *next = GetNextMove(node);
    int32_t child = next ? WriteTreeAt(next, depth + 1) : -1;
    // Alternatives are written in a loop; only continuations recurse.
    int32_t previous = offset;
    int32_t previousChild = child;
    for (void *alternative = GetAlternateMove(node); alternative; alternative = GetAlternateMove(alternative)) {
        HistoryMoveClass *other = GetExistingMove(alternative);
        if (!other)
            break;
        int32_t at = WriteNode(*other, -1, -1);
        if (at < 0)
            return -1;
        // An alternative's offset completes the record before it, whose own child is known by now.
        PatchLinks(previous, previousChild, at);
        void *otherNext = GetNextMove(alternative);
        previousChild = otherNext ? WriteTreeAt(otherNext, depth + 1) : -1;
        previous = at;
    }
    // The last record of the chain has no sibling to trigger its patch, so its child is linked
    // here.
    if (previousChild != -1)
        PatchLinks(previous, previousChild, -1);
    return offset;
}

// Adds the main line of each readable game to the moves in memory; the file changes only when
// WriteTree is called. A book has to be open. The count covers games with at least one move, and
// the result is true even if no game could be read.
bool OpeningBookClass::BuildFromPGNText(char const *text, int *games)
{
    if (games)
        *games = 0;
    if (!file_ || !text)
        return false;
    ResetPGNReader();
    CChessModel model;
    PGNHeaderClass header;
    for (int index = 0;; ++index) {
        header.site.clear(); // the reader keeps a site the game does not name
        char const *error = ReadPGNGame(text, model, header, index, 1);
        // The reader returns null for a good game, a message for a broken one and an empty string
        // at the end of the text.
        if (error && !*error)
            break; // nothing left
        if (error)
            continue; // a broken game is left out
        if (games && model.GetMoveCount() > 0)
            ++*games;
        char line[200];
        std::snprintf(line, sizeof line, "Processing %s, %s at %s\n", header.white.name.c_str(),
                      header.black.name.c_str(), header.site.c_str());
        ChessDebugOutput(line);
        std::string gameNames = header.white.name;
        if (!gameNames.empty() && !header.black.name.empty())
            gameNames += ", ";
        gameNames += header.black.name;

        int plies = model.GetMoveCount();
        for (int ply = 0; ply < plies; ++ply) {
            HistoryMoveClass move;
            if (!model.GetMove(move, ply + 1))
                break;
            // Asked before adding, because afterwards the move would be found in either case.
            bool existed = FindMove(move, ply) >= 0;
            // Copies the move without its texts; the merged annotation is set on the stored move
            // below.
            HistoryMoveClass bare(static_cast<ChessMoveClass const &>(move));
            if (!AddMove(bare, ply, 0))
                break;
            HistoryMoveClass *stored = GetMovePointer(ply);
            if (!stored)
                break;
            std::string comment, code, names, weight;
            if (existed)
                SplitAnnotation(stored->GetAnnotation(), comment, code, names, weight);
            bool last = ply == plies - 1;
            // The first comment found for a move stays; later games only fill an empty one.
            if (comment.empty() && move.GetAnnotation())
                comment = move.GetAnnotation();
            comment = OneLine(comment);
            // The site text serves as the code. The first game to bring a move labels it; a later
            // game relabels only the move it ends on, so shared early moves keep their first
            // labels.
            if (!existed || (last && !header.site.empty()))
                code = header.site;
            if (!existed || (last && !gameNames.empty()))
                names = gameNames;
            stored->SetAnnotation(JoinAnnotation(comment, code, names, weight).c_str());
        }
    }
    ResetPGNReader();
    return true;
}

void OpeningBookClass::DumpTree(int32_t offset) { DumpTreeAt(offset, 0); }

void OpeningBookClass::DumpTreeAt(int32_t offset, int depth)
{
    if (depth > kMaxDepth || !ReadNodeAt(offset))
        return;
    // The recursion below loads other nodes into the members, so the links are kept in a local
    // copy.
    Record record = record_;
    if (offset == 0)
        ChessDebugOutput("-----------------------------------------\n");
    DumpLine("%d (%x): %s - %s\n", offset, offset, node_.code, node_.comment.c_str());
    DumpLine("Child: %d (%x), Sibling: %d (%x)\n\n", record.child, record.child, record.sibling, record.sibling);
    // Following only forward links makes each step move on through the file, so the dump ends even
    // on a looping chain.
    if (record.child != -1 && record.child > offset) {
        DumpLine("%d: Child of %d\n", record.child, offset);
        DumpTreeAt(record.child, depth + 1);
    }
    if (record.sibling != -1 && record.sibling > offset) {
        DumpLine("%d: Sibling of %d\n", record.sibling, offset);
        DumpTreeAt(record.sibling, depth + 1);
    }
}

/*
 * Serves drill positions from an INI cache and refills that cache from a generator. GetDrill takes
 * a stored entry or, when none is usable, runs the generator at once; FillCache runs it a few
 * steps per call and stores what it finds. Both share one generator and the m_current record, so
 * generating for another combination ends the run in progress. Changes set m_dirty and reach the
 * file through Save. SetFile or SetCache must come first for anything to be kept.
 */
#include "coaching/DrillStore.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "app/StdioStream.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillFactory.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr char kCount[] = "count";
constexpr char kDate[] = "Date";
constexpr char kTime[] = "Time";

std::string Key(int n) { return std::to_string(n); }

bool IsServedColour(int colour) { return colour == 1 || colour == 2; }
// The pieces the views ask for: the generator's choice, queen to knight.
bool IsServedPiece(int piece) { return piece == 0 || (piece >= 2 && piece <= 5); }

} // namespace

DrillPosition::DrillPosition()
{
    board.SetupInitialPosition();
    answer.ZeroMoveData();
}

DrillStore::DrillStore() : DrillStore(CreateDrillGenerator) {}

DrillStore::DrillStore(GeneratorFactory factory) : m_factory(std::move(factory)) {}

DrillStore::~DrillStore()
{
    m_generator.reset();
    if (m_dirty && m_saveOnExit)
        Save();
}

void DrillStore::SetFile(CFileSet *files, char const *path, int maxInventory)
{
    m_generator.reset();
    m_maxInventory = maxInventory;
    if (path)
        m_fileName = path;
    // Changes that Save has not written go with the old cache. The last request and the fill
    // cursor are kept.
    m_cache.reset();
    m_dirty = 0;
    m_saveBlocked = 0;
    m_saveOnExit = 1;
    if (m_fileName.empty())
        return;
    m_cache = std::make_unique<CIniFile>();
    CFileSet looseOnly;
    CFileSet *from = files ? files : &looseOnly;
    std::error_code error;
    // Needed beside Load's result to tell the cases apart: loaded but not loose means the archives
    // supplied the cache and a copy is due; loose but not loaded means an unreadable file that
    // must be left alone. With an error_code, exists gives false on failure instead of throwing.
    bool loose = std::filesystem::exists(from->LoosePath(platform::TrimBackslashes(m_fileName)), error);
    if (!m_cache->Load(from, m_fileName.c_str(), "", 1)) {
        // Nothing there yet leaves an empty cache under that name (the
        // failed load has named it), written when first saved. A file that
        // is there but cannot be read is never written over.
        if (loose) {
            VC_LOG_ERROR("DrillStore: the drill cache cannot be read; drills are made as they are asked for and "
                         "nothing is written to it",
                         {"FileName", m_fileName});
            m_saveBlocked = 1;
        }
        return;
    }
    if (!loose)
        CopyShippedCache(from);
}

void DrillStore::CopyShippedCache(CFileSet *files)
{
    // Byte for byte, so the copy reads as the shipped file does.
    size_t size = 0;
    FileBuffer text = files->LoadFile(platform::TrimBackslashes(m_fileName), &size);
    const std::string target = files->LoosePath(platform::TrimBackslashes(m_fileName));
    CStdioStream out;
    if (text && out.Open(target.c_str(), "wb") && out.Write(text.get(), 1, size) == size && out.Close() == 0)
        return;
    VC_LOG_ERROR("DrillStore: the shipped drill cache could not be copied; it is written anew", {"FileName", target});
    // Save returns early on a clean cache, so the flag is set to make it write the entries already
    // loaded.
    m_dirty = 1;
    Save();
}

void DrillStore::SetCache(std::unique_ptr<CIniFile> cache, int maxInventory)
{
    m_generator.reset();
    m_maxInventory = maxInventory;
    m_cache = std::move(cache);
    m_fileName = m_cache ? m_cache->FullPath() : std::string();
    m_dirty = 0;
    m_saveBlocked = 0;
    m_saveOnExit = 0;
}

int DrillStore::Save()
{
    if (!m_cache || !m_dirty)
        return 1;
    if (m_saveBlocked)
        return 0;
    if (!m_cache->Save()) {
        VC_LOG_ERROR("DrillStore: the drill cache could not be written", {"FileName", m_cache->FullPath()});
        return 0;
    }
    m_dirty = 0;
    return 1;
}

int DrillStore::GetMaxAttempts(int kind)
{
    // Indexed by kind - 1: kind 1 gets 4000 steps, kind 5 gets 300000 and kind 15 gets 600. Any
    // other kind gets 10, so a new kind needs an entry here and a wider range test below.
    static int const steps[] = {4000, 100000, 5000, 1800,  300000, 30000,  60000, 1000,
                                4000, 2500,   2000, 25000, 50000,  270000, 600};
    return kind >= 1 && kind <= 15 ? steps[kind - 1] : 10;
}

// The generator and its run outlive the call. With the background budget of 10 steps a rare
// position is found over many calls, each going on where the last one stopped, as long as no other
// combination is generated in between.
int DrillStore::Generate(int kind, int colour, int piece, int useAttemptTable)
{
    if (kind == 0 || !IsServedColour(colour) || !IsServedPiece(piece))
        return 0;
    unsigned char c = static_cast<unsigned char>(colour), p = static_cast<unsigned char>(piece);
    if (!m_generator || m_generator->GetType() != kind) {
        m_generator.reset();
        // An empty factory is tested for because calling an empty std::function throws.
        m_generator = m_factory ? m_factory(kind) : nullptr;
        if (!m_generator)
            return 0;
    } else if (m_runColour != c || m_runPiece != p) {
        // A run for another colour or piece would make a position of the
        // wrong combination: start a run for this one.
        m_generator->Reset(c, p);
    }
    m_runColour = c;
    m_runPiece = p;
    int budget = useAttemptTable ? GetMaxAttempts(kind) : kBackgroundSteps;
    for (int step = 0; step < budget; ++step) {
        m_generator->Step(c, p);
        if (!m_generator->IsDone())
            continue;
        m_current.board = m_generator->GetBoard();
        m_current.answer.SetFromSquare(m_generator->GetSolutionFrom());
        m_current.answer.SetToSquare(m_generator->GetSolutionTo());
        m_current.answer.SetPiecePromotedTo(m_generator->GetSolutionPromotion());
        m_current.kind = m_generator->GetType();
        m_current.colour = c;
        m_current.piece = p;
        return 1;
    }
    return 0;
}

int DrillStore::StorePosition(DrillPosition const *position)
{
    if (!position || !m_cache)
        return -1;
    std::string line = FormatDrillEntry(position->kind, position->colour, position->piece, position->board,
                                        position->answer.GetFromSquare(), position->answer.GetToSquare(),
                                        position->answer.GetPiecePromotedTo());
    std::string section = DrillSectionName(position->kind, position->colour, position->piece);
    // A negative count is taken as 0, so numbering starts at 1. With a count of 4 the new entry
    // gets key 5 and the count becomes 5; TakePosition reads from the top and so meets this entry
    // first.
    int n = std::max(0, m_cache->GetInt(section.c_str(), kCount, 0)) + 1;
    m_cache->SetValue(section.c_str(), kCount, Key(n).c_str());
    m_cache->SetValue(section.c_str(), Key(n).c_str(), line.c_str());
    m_dirty = 1;
    char trace[400];
    std::snprintf(trace, sizeof trace, "StoreDrill: [%s] %d=%s\n", section.c_str(), n, line.c_str());
    DebugTrace(trace);
    return n;
}

// `out` is written only after the last check has passed, so a rejected entry leaves it as it was.
// Its colour and piece are left for TakePosition to fill in from the request.
std::string DrillStore::ReadEntry(char const *line, int kind, DrillPosition &out) const
{
    DrillEntry entry;
    if (!line || !*line)
        return "the entry is missing";
    if (!ParseDrillEntry(line, entry))
        return "the entry does not read";
    if (entry.kind != kind)
        return "the entry is of another kind";
    ChessBoardClass board;
    int error = 0;
    char const *where = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(entry.fen.c_str(), board, error, where);
    if (error != 0)
        return "the position does not read";
    // The answer must be a legal move of the side to move there.
    MoveListClass legal;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), legal, 1, 0, 0, -1, 0);
    bool found = false;
    for (int i = 0; i < legal.GetNumMoves() && !found; ++i) {
        ChessMoveClass const *move = legal.GetExistingMove(i);
        // A promotion of 0 in the entry accepts any legal move between the two squares; another
        // value must match the promotion of the move.
        found = move->GetFromSquare() == entry.from && move->GetToSquare() == entry.to &&
                (entry.promotion == 0 || move->GetPiecePromotedTo() == entry.promotion);
    }
    if (!found)
        return "the answer is not a legal move there";
    out.board = board;
    out.kind = entry.kind;
    out.answer.SetFromSquare(static_cast<unsigned char>(entry.from));
    out.answer.SetToSquare(static_cast<unsigned char>(entry.to));
    out.answer.SetPiecePromotedTo(static_cast<unsigned char>(entry.promotion));
    return {};
}

int DrillStore::TakePosition(int kind, int colour, int piece, DrillPosition *out)
{
    if (!m_cache || !out)
        return -1;
    std::string section = DrillSectionName(kind, colour, piece);
    // Keys 1..count cannot outnumber the section's keys: a count beyond
    // them is walked no further than there are keys.
    int n = std::min(m_cache->GetInt(section.c_str(), kCount, 0), m_cache->CountKeys(section.c_str()));
    // Usable or not, an entry is deleted and the count lowered, so a broken one is met once. With
    // a count of 3 and entry 3 broken, 3 is deleted and logged, 2 is taken, the count ends at 1
    // and 1 is returned.
    while (n > 0) {
        std::string key = Key(n);
        char const *value = m_cache->GetValue(section.c_str(), key.c_str());
        std::string line = value ? value : "";
        DrillPosition read = *out;
        std::string problem = ReadEntry(line.c_str(), kind, read);
        m_cache->DeleteKey(section.c_str(), key.c_str());
        --n;
        m_cache->SetValue(section.c_str(), kCount, Key(n).c_str());
        m_dirty = 1;
        if (problem.empty()) {
            *out = read;
            out->colour = static_cast<unsigned char>(colour);
            out->piece = static_cast<unsigned char>(piece);
            // The result is 0 when the last entry was taken, which is still a success; callers
            // must test for >= 0.
            return n;
        }
        VC_LOG_ERROR("DrillStore: a stored drill cannot be used and was deleted", {"Reason", problem},
                     {"Section", section}, {"Key", key}, {"Entry", line}, {"FileName", m_fileName});
    }
    return -1;
}

int DrillStore::CountPositions(int kind, int colour, int piece)
{
    if (!m_cache)
        return -1;
    return std::max(0, m_cache->GetInt(DrillSectionName(kind, colour, piece).c_str(), kCount, 0));
}

int DrillStore::GetDrill(int kind, int colour, int piece, DrillPosition *out)
{
    if (!out)
        return 0;
    // Noted before anything can fail, because FillCache works from these fields. After a failure
    // m_requestServed stays 0, which makes FillCache retry this combination before any other work.
    m_requestKind = kind;
    m_requestColour = static_cast<unsigned char>(colour);
    m_requestPiece = static_cast<unsigned char>(piece);
    m_requestServed = 0;
    if (TakePosition(kind, colour, piece, out) >= 0) {
        m_requestServed = 1;
        return 1;
    }
    if (!Generate(kind, colour, piece, 1))
        return 0;
    *out = m_current;
    m_requestServed = 1;
    return 1;
}

int DrillStore::FillCache()
{
    // A successful retry stores the position but leaves m_requestServed at 0; the flag changes
    // when GetDrill is called again and is served. Until then further calls go on making positions
    // for the same request.
    if (!m_requestServed) {
        if (!Generate(m_requestKind, m_requestColour, m_requestPiece, 0))
            return 0;
        StorePosition(&m_current);
        return 1;
    }
    // Gives 1 even when the steps found nothing, since 0 is reserved for a failed retry.
    auto topUp = [this](int kind, int colour, int piece) {
        if (Generate(kind, colour, piece, 0))
            StorePosition(&m_current);
        return 1;
    };
    if (CountPositions(m_requestKind, m_requestColour, m_requestPiece) < m_maxInventory)
        return topUp(m_requestKind, m_requestColour, m_requestPiece);
    if (CountPositions(m_fillKind, m_fillColour, m_fillPiece) < m_maxInventory)
        return topUp(m_fillKind, m_fillColour, m_fillPiece);
    // The cursor moves once per call, and the colour flips only when the kinds have wrapped. If
    // the new section is full too, the next call moves on from there, so a full cache is never
    // scanned in one go.
    if (!NextFillKind())
        NextFillColour();
    if (CountPositions(m_fillKind, m_fillColour, m_fillPiece) >= m_maxInventory)
        return 1;
    return topUp(m_fillKind, m_fillColour, m_fillPiece);
}

// Goes through 0, 2, 3, 4, 5 and back to 0. Piece 1 is left out because Generate refuses it.
int DrillStore::NextFillPiece()
{
    if (m_fillPiece == 0) {
        m_fillPiece = 2;
        return 1;
    }
    if (m_fillPiece >= 2 && m_fillPiece < 5) {
        ++m_fillPiece;
        return 1;
    }
    m_fillPiece = 0;
    return 0;
}

// Runs through the pieces first, then on to the next kind in `order`. The seven kinds in byPiece
// take five pieces each and the other eight only piece 0, so one colour has 7 * 5 + 8 = 43
// combinations. From kind 2, piece 5 the cursor goes to kind 5, piece 0.
int DrillStore::NextFillKind()
{
    static int const order[] = {1, 2, 5, 6, 3, 9, 7, 4, 8, 10, 11, 12, 13, 14, 15};
    constexpr int kinds = sizeof order / sizeof order[0];
    int const *at = std::find(order, order + kinds, m_fillKind);
    if (at == order + kinds) {
        m_fillKind = 1;
        m_fillPiece = 0;
        return 1;
    }
    static int const byPiece[] = {1, 2, 3, 5, 6, 7, 9};
    if (std::find(std::begin(byPiece), std::end(byPiece), m_fillKind) != std::end(byPiece) && NextFillPiece())
        return 1;
    m_fillPiece = 0;
    if (at + 1 == order + kinds) {
        m_fillKind = 1;
        return 0;
    }
    m_fillKind = at[1];
    return 1;
}

void DrillStore::NextFillColour() { m_fillColour = m_fillColour == 1 ? 2 : 1; }

// Replaces the record without comparing times; whether the new one is better is the caller's
// decision. Save writes the whole cache, so positions taken or added since the last save reach the
// disk as well.
int DrillStore::StoreHighscore(int kind, int colour, int piece, int seconds, char const *dateText)
{
    if (!m_cache) {
        DebugTrace("DrillStore: Stroing highscore failed. Ini file not found.\n");
        return 0;
    }
    std::string section = DrillSectionName(kind, colour, piece);
    char const *oldTime = m_cache->GetValue(section.c_str(), kTime);
    char const *oldDate = m_cache->GetValue(section.c_str(), kDate);
    // Copied before SetValue replaces the values. The two flags tell a missing key from an empty
    // one, so that restoring deletes a key that was not there.
    std::string keptTime = oldTime ? oldTime : "", keptDate = oldDate ? oldDate : "";
    bool hadTime = oldTime != nullptr, hadDate = oldDate != nullptr;
    m_cache->SetValue(section.c_str(), kDate, dateText ? dateText : "");
    m_cache->SetValue(section.c_str(), kTime, Key(seconds).c_str());
    m_dirty = 1;
    if (Save())
        return 1;
    // Not kept on disk: nor in memory, so nothing shows a score that is not there.
    auto restore = [&](char const *key, bool had, std::string const &value) {
        if (had)
            m_cache->SetValue(section.c_str(), key, value.c_str());
        else
            m_cache->DeleteKey(section.c_str(), key);
    };
    restore(kDate, hadDate, keptDate);
    restore(kTime, hadTime, keptTime);
    return 0;
}

int DrillStore::GetHighscore(int kind, int colour, int piece, int *seconds, char *dateBuffer, int bufferLength)
{
    if (!m_cache) {
        DebugTrace("DrillStore: Getting highscore failed. Ini file not found.\n");
        return 0;
    }
    std::string section = DrillSectionName(kind, colour, piece);
    if (seconds)
        *seconds = m_cache->GetInt(section.c_str(), kTime, 0);
    char const *date = m_cache->GetString(section.c_str(), kDate, "");
    size_t length = date ? std::strlen(date) : 0;
    // The test for > 0 comes before the cast, which would turn a negative length into a huge one.
    // A 50-byte buffer takes a date of up to 49 characters; a longer date leaves the buffer
    // untouched and the call still returns 1.
    if (dateBuffer && bufferLength > 0 && length + 1 <= static_cast<size_t>(bufferLength))
        std::memcpy(dateBuffer, date ? date : "", length + 1);
    return 1;
}

#pragma once

// DrillStore: ready drill positions for the drill views, and the drill
// high scores.
//
// Making a drill can take hundreds of thousands of generator steps, so the
// store keeps a cache of ready positions in an INI file (the drill cache),
// one section per combination of kind, colour to solve for and piece asked
// for (DrillCacheFormat.h), and tops it up a few steps at a time from the
// view's frame tick (FillCache). A request takes the newest stored position
// of its combination; only when the section holds none does it run the
// generator synchronously, within the kind's step budget.
//
// The game ships a full cache. On first use the store copies it beside
// User.ini (SetFile), and play changes only that copy: positions taken and
// made reach it when the store is destroyed, high scores at once.
//
// The high score of a kind (best time in seconds and its date) lives in the
// section of (kind, white, bishop), the combination the views ask with.

#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "coaching/Drill.h"

#include <functional>
#include <memory>
#include <string>

class CFileSet;
class CIniFile;

// One drill: the position with the colour to solve for to move, and the
// answer (its from and to squares and promotion kind are what count).
struct DrillPosition {
    DrillPosition();

    int kind = 0;            // DrillKind, 0 in an empty record
    unsigned char piece = 0; // the piece asked for (0: the generator chose)
    unsigned char colour = 1;
    ChessBoardClass board; // the standard start in an empty record
    ChessMoveClass answer; // zeroed in an empty record
};

class DrillStore {
public:
    using GeneratorFactory = std::function<std::unique_ptr<DrillClass>(int kind)>;

    static constexpr int kDefaultMaxInventory = 10;
    // Generator steps of one background call: a frame tick stays short.
    static constexpr int kBackgroundSteps = 10;
    // The caller's date buffer the views pass.
    static constexpr int kDateBufferSize = 50;

    // A store with the game's generators (CreateDrillGenerator).
    DrillStore();
    // A store with other generators (tests).
    explicit DrillStore(GeneratorFactory factory);
    // Saves a cache loaded by SetFile when it changed (a failure is logged).
    ~DrillStore();
    DrillStore(DrillStore const &) = delete;
    DrillStore &operator=(DrillStore const &) = delete;

    // Drops the generator and loads the cache named by `path` through
    // `files` (the loose copy first, then the archives; null: loose files
    // only). A cache found only in the archives is saved at once as the
    // loose copy, which is the one play changes. A path that exists nowhere
    // gives an empty cache, written on the first save; an empty path gives
    // no cache at all (requests are then generated, nothing is kept).
    void SetFile(CFileSet *files, char const *path, int maxInventory);
    // The store on a cache already in memory (tests, tools): saved by Save
    // and with a high score, not when the store goes.
    void SetCache(std::unique_ptr<CIniFile> cache, int maxInventory);

    // A drill of the combination into `out`: the newest stored one that
    // reads and whose answer is legal (a broken entry is logged and deleted
    // on the way), else a synchronous generation within the kind's budget.
    // 1 served, 0 not (the store then keeps trying at every FillCache).
    int GetDrill(int kind, int colour, int piece, DrillPosition *out);
    // One background step of at most kBackgroundSteps generator steps:
    // retry a failed request, else top up the last request's section, else
    // the fill cursor's. 0 only when a failed request's retry found nothing.
    int FillCache();

    // Writes the best time and its date and saves the cache. 1 when kept;
    // 0 without a cache or when the file could not be written (logged; the
    // old high score then stays in memory as on disk).
    int StoreHighscore(int kind, int colour, int piece, int seconds, char const *dateText);
    // Reads the best time (0: none) and, when it fits in `bufferLength`
    // bytes with its terminating zero, the date. 0 without a cache
    // (seconds then unwritten).
    int GetHighscore(int kind, int colour, int piece, int *seconds, char *dateBuffer, int bufferLength);

    // Writes the cache to its file; 1 when written (or nothing to write).
    int Save();

    // ---- the parts (tests and the benchmark use them)
    static int GetMaxAttempts(int kind);
    // Runs the generator up to the kind's budget (or kBackgroundSteps); the
    // generator starts a new run whenever kind, colour or piece differ from
    // its run's. 1 and `Current()` set when a position was found.
    int Generate(int kind, int colour, int piece, int useAttemptTable);
    // Appends a position to its combination's section: the new count, or -1
    // without a record or a cache. The file is not saved here.
    int StorePosition(DrillPosition const *position);
    // Takes the newest usable entry: the count left, or -1 when none.
    int TakePosition(int kind, int colour, int piece, DrillPosition *out);
    // The section's count (0 when missing), -1 without a cache.
    int CountPositions(int kind, int colour, int piece);
    // The fill cursor: 0 from NextFillKind when it wrapped after kind 15,
    // 0 from NextFillPiece when it wrapped after the knight.
    int NextFillKind();
    int NextFillPiece();
    void NextFillColour();

    int RequestServed() const { return m_requestServed; }
    int FillKind() const { return m_fillKind; }
    int FillColour() const { return m_fillColour; }
    int FillPiece() const { return m_fillPiece; }
    int MaxInventory() const { return m_maxInventory; }
    DrillPosition const &Current() const { return m_current; }
    CIniFile *Cache() const { return m_cache.get(); }
    std::string const &FileName() const { return m_fileName; }

private:
    // The player's own copy of a cache found only in the archives.
    void CopyShippedCache(CFileSet *files);
    // Why an entry cannot be served; empty when it can (then `out` is set).
    std::string ReadEntry(char const *line, int kind, DrillPosition &out) const;

    GeneratorFactory m_factory;
    int m_requestServed = 1;
    int m_requestKind = 1;
    unsigned char m_requestColour = 1;
    unsigned char m_requestPiece = 0;
    int m_fillKind = 1;
    unsigned char m_fillColour = 1;
    unsigned char m_fillPiece = 0;
    std::unique_ptr<DrillClass> m_generator;
    // The colour and piece of the generator's run.
    unsigned char m_runColour = 0;
    unsigned char m_runPiece = 0;
    DrillPosition m_current;
    int m_maxInventory = kDefaultMaxInventory;
    std::string m_fileName;
    std::unique_ptr<CIniFile> m_cache;
    int m_dirty = 0;
    int m_saveBlocked = 0; // the file is there but could not be read
    int m_saveOnExit = 0;
};

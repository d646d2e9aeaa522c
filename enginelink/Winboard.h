#pragma once

// The game's side of the engine protocol.
//
// CWinboard starts the engine through a CChildProcess and writes every
// request of a game view as one line of the WinBoard command set (or of the
// private QUORLIX extension); the command builders below are the only place
// that writes such text. The engine's output arrives on the reading thread
// (OnRead), is cut into lines in a CLineQueue, and each chunk wakes the
// window thread with message 1135 (UM_ENGINE_DATA), whose parameters are
// the pane that owns the engine control and the control's id. The window
// thread then takes the lines with GetLine until none is left; several
// wake-ups may arrive for lines already taken, so an empty queue is normal.
//
// Shutting down writes "quit" and an empty line, then stops the process
// (bounded; see CChildProcess). Each line written ends in one line feed.

#include "enginelink/ChildProcess.h"
#include "enginelink/LineQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDisplay;
class CPane;
class CPersonality;
class ChessBoardClass;
class ChessMoveClass;
class PlayerSetup;

namespace platform {
class Window;
}

class CWinboard : public CEngineReadObserver {
public:
    // Where message 1135 goes: (message, first parameter, second parameter).
    // Called on the reading thread; must be safe there.
    using Notify = std::function<void(std::uint32_t message, std::uintptr_t first, std::intptr_t second)>;

    CWinboard();
    // Writes "quit" and an empty line when an engine runs, then stops it.
    ~CWinboard();
    CWinboard(const CWinboard &) = delete;
    CWinboard &operator=(const CWinboard &) = delete;

    // ---- Link management (window thread) ----

    // Starts the engine program (replacing, without "quit", one that runs).
    // Message 1135 will carry `parent` and `paneId` to the display's main
    // window (or to the Notify installed with SetNotify). 1 when the engine
    // runs.
    int Start(CDisplay *display, CPane *parent, int paneId, const char *programPath);
    // Writes the text as it stands; the number of bytes written, 0 without
    // an engine, once it is gone, or when the write fails.
    int Send(const char *text);
    // 1 and the next complete line, or 0 (and null) when none waits or
    // `line` is null. The text stays valid until the next call.
    int GetLine(const char **line);
    // Replaces where message 1135 goes (tools and tests without a window);
    // set before Start.
    void SetNotify(Notify notify) { notify_ = std::move(notify); }
    // An argument text for the engine's command line (tools and tests; the
    // game starts its engine without one); set before Start.
    void SetArguments(std::string arguments) { arguments_ = std::move(arguments); }
    // The running process (null when none), for owners that tune it.
    CChildProcess *Process() const { return process_.get(); }
    // 1 once the engine's output has ended.
    int EngineGone() const { return engineGone_.load() ? 1 : 0; }
    // The lines written to this engine so far.
    int LinesSent() const { return linesSent_; }

    // ---- Command builders (window thread); each returns Send's result ----

    int ProtocolVersion();         // "protover 2"
    int NewGame();                 // "new"
    int SendRaw(const char *text); // the text unchanged (tests and tools)
    int SetTimeDelay();            // "tdelay=1"
    int SetPersonality(const CPersonality *personality, std::uint32_t challenge);
    int SetLevel(const PlayerSetup &setup);        // "level ..."
    int SetPonder(int on);                         // "allpvs","hard" / "easy"
    int SetLearning(int on);                       // "learnon" / "learnoff"
    int SetPost(int on);                           // "post" / "nopost"
    int SetBoard(const ChessBoardClass *position); // "setboard <FEN>"
    int Force();                                   // "force"
    int Go();                                      // "go"
    int PlayOther();                               // "playother"
    int SendMove(const ChessMoveClass &move);      // "e2e4", "a7a8n"
    int SetTime(int opponent, int centiseconds);   // "time"/"otim": the clock as it shows
    int MoveNow();                                 // "?"
    int OfferDraw();                               // "draw"
    int Undo();                                    // "undo"
    int Analyze();                                 // "analyze"
    int AnalyzeUpdate();                           // "."
    int ExitAnalyze();                             // "exit"
    int StartDefault();                            // "force", "QUORLIX DE", "level 1 0:01 0", "go"
    // "QUORLIX <serial>": a settings line that changes nothing, which the
    // engine answers in turn ("QUORLIX VE=... <serial>"): whatever it wrote
    // before reading it comes before the answer.
    int Fence(int serial);
    // The line is the engine's answer to Fence(serial).
    static bool IsFenceAnswer(const char *line, int serial);

    // The "level" line for a player's time control, without line feed.
    static std::string LevelLine(const PlayerSetup &setup);
    // The coordinate text of a move ("e2e4", "a7a8n").
    static std::string MoveText(const ChessMoveClass &move);
    // Reads the challenge from the engine's QUORLIX report ("... SK=<n>
    // ..."): true and the number when the field holds a challenge the
    // engine can have drawn (1 .. 2^31-1). Anything else is logged, so a
    // personality that the engine will refuse never goes unnoticed.
    static bool ReadChallenge(const char *line, std::uint32_t *challenge);

    // What a line of the engine says to a game view.
    enum ReplyKind {
        kReplyOther,          // thinking, draw answers, anything else
        kReplyMove,           // "<n>. ... <move>" or "move <move>": the engine's move
        kReplyUnreadableMove, // a move line whose move cannot be read
        kReplyHint,           // "Hint: <move>"
        kReplyUnreadableHint,
        kReplyProtocol,  // "feature ...", or a QUORLIX line without a challenge
        kReplyHandshake, // the QUORLIX report; `challenge` is 0 when unreadable
    };
    // Reads the line in the order the views want it taken; `move` is set
    // for a move or a hint, `challenge` for the handshake.
    static ReplyKind ReadReply(const char *line, ChessMoveClass *move, std::uint32_t *challenge);

    // ---- What the commands sent so far left the engine in ----
    // "force" was sent and no "go", "playother" or "new" since.
    bool IsForceMode() const { return forceMode_; }
    // "analyze" was sent and no "exit" since.
    bool IsAnalyzing() const { return analyzing_; }
    // "draw" was sent and the engine has not answered, nor has the game
    // gone back or begun anew ("new", "undo", "protover").
    bool IsDrawOffered() const { return drawOffered_; }
    // The engine answered the offer.
    void ClearDrawOffer() { drawOffered_ = false; }

    // ---- Observer operations (reading thread) ----
    void OnRead(const char *text, int length) override;
    void HandleError(int code) override;

private:
    void StopProcess();

    CDisplay *display_ = nullptr;
    CPane *parentPane_ = nullptr;
    int paneId_ = 0;
    platform::Window *window_ = nullptr;
    Notify notify_;
    std::string arguments_;
    std::unique_ptr<CChildProcess> process_;
    CLineQueue lines_;
    std::atomic<bool> engineGone_{false};
    bool drawOffered_ = false;
    bool analyzing_ = false;
    bool forceMode_ = false;
    int linesSent_ = 0;
};

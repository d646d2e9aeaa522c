#pragma once

// One engine game: the engine a game view (or a tool) plays with.
//
// CEngineGame owns the engine control (the hidden pane that holds the
// CWinboard link) and everything that lives as long as one engine does: its
// set-up, the hint or advice run it was started for, the engine's latest
// hint, and the watch that replaces an engine that died or never introduced
// itself, with the count of engines that failed in a row. The game it plays
// belongs to its host (IEngineGameHost): the session asks the host for the
// game, the players, the opponent and the policy, and tells it what the
// engine said.
//
//   CEngineGame engine(&host);
//   engine.Configure(display, view, 8000, "engine/Ostrel", layer);
//   engine.Restart();                  // a running engine, "protover 2"
//   ... on message 1135:        engine.PumpLines();
//   ... every frame:            engine.Watch(now);
//   ... after every change of the game: engine.Follow(line, task);
//
// The session keeps what it told the engine (the moves of its game, force
// mode, the side it plays, whether it searches): the game views give it
// the line it is to follow and what to do with it (Follow), and the
// session sends only the difference; a tool that plays no game of its
// own may speak in game verbs (Halt, Think, MoveNow, ThinkAbout). Either way
// the session decides the protocol lines, and no caller holds the link,
// which a restart replaces. The session knows whether the engine owes the
// game a move (IsThinking): from the line that sets it thinking ("go", or
// the person's move it answers) until its move or a "force". A move the
// engine was not asked for (it crossed a "force" on the way) is taken back
// from its game at once; so that nothing else reaches its game before that,
// an engine halted in its search is told nothing more until it has answered
// a fence (CWinboard::Fence), which comes after any move it had sent
// already. A move of ours it refuses ("Illegal move") means
// its game is no longer ours: a new engine takes over, and one that keeps
// refusing is given up after kMaxRestarts. An engine is never repaired: whatever it can no
// longer follow (a new game, the end of a hint or advice run, an illegal
// move) starts a new one (Restart), which is set up from the game as it
// stands when it introduces itself. Every line goes through
// CWinboard::ReadReply, and every line written through CWinboard's command
// builders.

#include "chess/HistoryMove.h"
#include "chess/PlayerSetup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChessBoardClass;
class CChessModel;
class CDisplay;
class CEngineControl;
class CPane;
class CPersonality;
class CWinboard;

// What a host decides about the engine's game.
struct EngineGamePolicy {
    // "learnon" when the Grandmaster plays a game with an engine in it.
    bool learning = false;
    // Thinking lines wanted ("post").
    bool post = false;
    // Two people at the board: the engine analyses the game.
    bool analyseWithoutEngine = false;
    // A "time" line with the engine's clock before each move it answers.
    bool timeWithMove = false;
    // "easy" for every opponent (else as the opponent wants).
    bool neverPonder = false;
};

class IEngineGameHost {
public:
    virtual ~IEngineGameHost() = default;

    // ---- what the session asks
    // The game the engine plays (its start, its moves up to the current one,
    // its clocks).
    virtual CChessModel &EngineModel() = 0;
    // Who plays: a player with isComputer set is the engine.
    virtual void EnginePlayers(PlayerSetup *white, PlayerSetup *black) = 0;
    // The opponent a player's name stands for; null for the first of the list.
    virtual const CPersonality *EnginePersonality(const std::string &name) = 0;
    virtual EngineGamePolicy EnginePolicy() = 0;
    // The engine's side is to move in a game that goes on (a move the engine
    // cannot make clear then costs the engine).
    virtual bool EngineMoveAwaited() = 0;
    // The engine may start thinking at its set-up when its side is to move
    // (the game goes on, is not paused, is at its last move).
    virtual bool EngineMayStart() = 0;
    // What the engine is set up for beyond its moves (the players, the
    // game's start): the session keeps the key of its set-up, and a host
    // whose key changed wants a new engine.
    virtual std::string EngineGameKey() { return {}; }

    // ---- what the engine said
    virtual void OnEngineMove(const ChessMoveClass &move) = 0;
    // The move of a hint run.
    virtual void OnEngineHint(const ChessMoveClass &move) { (void)move; }
    // The move of an advice run, with the last thinking line before it.
    virtual void OnEngineAdvice(const ChessMoveClass &move, const std::string &lastLine) { (void)move, (void)lastLine; }
    // A thinking line of a playing engine, with its latest hint (or null).
    virtual void OnEngineThinking(const char *line, const HistoryMoveClass *hint) { (void)line, (void)hint; }
    // The engine's answer to the player's draw offer.
    virtual void OnEngineDrawAnswer(bool accepted) { (void)accepted; }
    // The engine was set up.
    virtual void OnEngineSetUp() {}
    // The engine is about to be ended and replaced, having failed the game
    // (it stopped answering, never introduced itself, refused a move,
    // played an illegal or unreadable one): the old one's end and the new
    // one's start are nobody's time, so the game's clocks stand from here
    // until the host decides them again.
    virtual void OnEngineReplacing() {}
    // The engine halted in its search has answered its fence: the game may
    // tell it the rest (Follow).
    virtual void OnEngineSettled() {}
    // What the player is to be told of a lost engine: the engine the game
    // started did not start (kNotStarted; the first failure of a run of
    // them and the kMaxRestarts-th only), an engine that stopped or never
    // introduced itself was replaced (kReplaced), or no replacement could
    // be had within kMaxRestarts tries in a row, failed starts counted, and
    // the game goes on without an engine (kGivenUp). `inARow` counts the
    // failures (for kGivenUp, the replacements tried). What the engine did
    // this time is CEngineGame::LastFailure.
    enum class EngineLoss { kNotStarted, kReplaced, kGivenUp };
    virtual void OnEngineLost(EngineLoss loss, int inARow) { (void)loss, (void)inARow; }
};

class CEngineGame {
public:
    static constexpr std::uint32_t kHandshakeMs = 15000;
    static constexpr int kMaxRestarts = 3;
    // How long a hint run thinks: the engine at full strength, whoever the
    // opponent is, at this many seconds for the move.
    static constexpr int kHintSeconds = 2;
    // What an engine was started for.
    enum class Run { kPlay, kHint, kAdvice };
    // What the last engine that failed the game did.
    enum class Failure {
        kNone,        // none failed since an engine last played a move
        kNotStarted,  // its program did not start (the last one tried)
        kStopped,     // it stopped: its process ended
        kSilent,      // it never introduced itself
        kRefused,     // it refused a move of the game ("Illegal move")
        kIllegalMove, // it played a move that is not legal here
        kUnreadable,  // it sent a move that cannot be read
    };
    // The failure as the log says it ("stopped", "refused a move", ...).
    static const char *FailureText(Failure failure);

    explicit CEngineGame(IEngineGameHost *host = nullptr);
    ~CEngineGame();
    CEngineGame(const CEngineGame &) = delete;
    CEngineGame &operator=(const CEngineGame &) = delete;

    void SetHost(IEngineGameHost *host) { m_host = host; }
    // Where engines start: the program, and the pane and id message 1135
    // carries (the engine control is a top-level pane, on `layer` unless 0).
    void Configure(CDisplay *display, CPane *parent, int paneId, const std::string &programPath, int layer);
    // A new engine in place of any that runs, for a run; its first line is
    // "protover 2". 1 when it runs; else the engine is given up (GaveUp)
    // and the host told (kNotStarted) on the first failure of a run of
    // them and at the kMaxRestarts-th.
    int Restart(Run run = Run::kPlay, int adviceSeconds = 0);
    // Ends the engine (it is told "quit"; bounded).
    void Stop();

    // The engine's lines, each through CWinboard::ReadReply, until none is
    // left or the engine is gone (a callback may restart or stop it).
    void PumpLines();
    // One line of the engine, as PumpLines takes it (nothing without an engine).
    void HandleLine(const char *line);
    // Replaces an engine that stopped, did not introduce itself in time, or
    // left a fence unanswered that long.
    void Watch(std::uint32_t now);
    // The set-up sequence, once per engine, from the host's game.
    void SetUp(std::uint32_t challenge);

    // ---- a game followed: the one way the game views tell their engine
    // anything once it is set up
    // What the engine does with the game it follows.
    enum class Task {
        kHalt,    // force mode: it follows the moves and searches nothing
        kWait,    // no search (the person is to move); force mode only when
                  // a move must be given without being answered
        kThink,   // it searches for the side to move
        kAnalyse, // it analyses the position (never halted, never told "go")
    };
    // The engine's game becomes `line` (the moves from the game's start to
    // the position it is to follow) and it does `task`: only the difference
    // from what it was told is sent ("force" when a move must be taken back
    // or given without an answer, "undo", the moves, its time and "go"). The
    // person's move that the engine is to answer goes as its time and the
    // move, which it answers by itself. Nothing before the set-up, nor in a
    // hint or advice run. An engine halted in its search gets a fence and
    // nothing more until it answers it (Settling): its move may be on its
    // way, and is taken back first; the next Follow sends the rest.
    void Follow(const std::vector<ChessMoveClass> &line, Task task);
    // The engine was halted in its search and has not answered the fence
    // since: what its game holds is not known yet.
    bool Settling() const { return m_control && m_fence != 0; }
    // The host's key when this engine was set up (empty before).
    const std::string &SetUpKey() const { return m_setUpKey; }
    // An engine runs for `run`, and a playing one that was set up was set
    // up for the host's game as it stands (the host's key): it serves.
    bool Serves(Run run) const;
    // The engine was told to post its thinking lines and not told to stop.
    bool IsPosting() const { return m_control && m_posting; }
    // The engine was given up (GaveUp): the game may start one again, and
    // a new run of failures is counted.
    void TryAgain()
    {
        if (m_gaveUp)
            m_gaveUp = false, m_restartsInARow = 0, m_failure = Failure::kNone;
    }
    // The engine no longer plays our game (what it did, and its line for
    // the log): a new one takes over, counted as a failure in a row; after
    // kMaxRestarts of them the engine is given up (kGivenUp).
    void Replace(Failure failure, const char *line);

    // ---- verbs, each sending only what the engine's state needs (nothing
    // without an engine); Follow is made of them, and a tool that plays no
    // game of its own speaks them
    // The engine stops thinking and only follows the moves it is given
    // ("force"); an analysis follows the game as it is and is not halted.
    void Halt();
    // The engine thinks for the side to move in its game: that side's
    // clock ("time") when the policy wants it and it has one, then "go";
    // one engine playing both sides first becomes that side (its opponent
    // and level). Not while analysing.
    void Think();
    // The engine moves at once: "?" while it thinks, else Think.
    void MoveNow();
    // The engine thinks from this position alone ("setboard"), as a
    // helper that plays for a person (tools and tests).
    void ThinkAbout(const ChessBoardClass &position);
    // The thinking lines stop ("nopost").
    void StopPosting();
    // The player's draw offer belongs to the game, not to one engine: while
    // it stands, the playing engine is offered it ("draw") unless it holds
    // it already (a new engine, or one whose "undo" dropped it, is offered
    // it again).
    void KeepDrawOffer(bool standing);
    int RequestHint() { return Restart(Run::kHint); }
    int RequestAdvice(int seconds) { return Restart(Run::kAdvice, seconds); }

    // ---- reading the session
    // The engine's pane (its window, its process); null without an engine.
    CEngineControl *Control() const { return m_control.get(); }
    bool IsSetUp() const;
    Run CurrentRun() const { return m_run; }
    // When the engine of the current run was started (the parent's clock).
    std::uint32_t RunStarted() const { return m_started; }
    bool IsHintRun() const { return m_control && m_run == Run::kHint; }
    bool IsAdviceRun() const { return m_control && m_run == Run::kAdvice; }
    // Halted ("force" sent and no "go" since).
    bool IsForceMode() const;
    bool IsAnalyzing() const;
    // The engine owes the game a move: it was set thinking for the side to
    // move and has neither moved nor been halted since.
    bool IsThinking() const { return m_control && m_thinking; }
    // The engine's latest hint (kept until a move of the other side; a new
    // engine has none).
    const HistoryMoveClass *Hint() const { return m_hasHint ? &m_hint : nullptr; }
    void ClearHint() { m_hasHint = false; }
    int RestartsInARow() const { return m_restartsInARow; }
    // What the last engine that failed in this run of failures did (kNone
    // once an engine plays a move, or the game tries again after a give-up).
    Failure LastFailure() const { return m_failure; }
    // The session gave the engine up (kGivenUp) and has started none since.
    bool GaveUp() const { return m_gaveUp; }
    // The thinking lines a playing engine posted for its last move (the
    // thinking page says when an engine posts none).
    int LinesPostedForLastMove() const { return m_linesForLastMove; }
    // A line the engine posts while it thinks: the marks ".", "~", ">",
    // "<" or "stat", or the form "depth[+] score ...".
    static bool IsThinkingLine(const char *line);

private:
    struct ControlDeleter {
        void operator()(CEngineControl *control) const;
    };
    int StartControl();
    // A new engine for the run, the run's fields set; 1 when it runs.
    int Launch(Run run, int adviceSeconds);
    void OnOtherLine(const char *line);
    // The engine's move of a playing run.
    void OnPlayMove(const ChessMoveClass &move);
    CWinboard *Link() const;
    // A move given to the engine, or taken back from its game ("undo").
    void Tell(const ChessMoveClass &move);
    void Untell();
    // The engine gives up after a failed start or too many replacements.
    void GiveUp(IEngineGameHost::EngineLoss loss);
    // The clock of a side ("time") when an engine plays it and it has a
    // clock.
    int SendTime(int white);
    // The side to move in the engine's game once it holds `plies` moves.
    int WhiteToMoveAfter(std::size_t plies) const { return m_startWhite ^ int(plies % 2); }

    IEngineGameHost *m_host;
    std::unique_ptr<CEngineControl, ControlDeleter> m_control;
    CDisplay *m_display = nullptr;
    CPane *m_parent = nullptr;
    int m_paneId = 0;
    int m_layer = 0;
    std::string m_programPath;
    Run m_run = Run::kPlay;
    int m_adviceSeconds = 0;
    bool m_setUp = false;
    bool m_thinking = false;
    HistoryMoveClass m_hint;
    bool m_hasHint = false;
    std::string m_lastAdviceLine;
    std::uint32_t m_started = 0;
    int m_restartsInARow = 0;
    bool m_gaveUp = false;
    Failure m_failure = Failure::kNone;
    int m_thinkingLines = 0;
    int m_linesForLastMove = 0;
    // What the engine was told: the moves of its game since its start
    // position (and whether white moves first there), the side it plays
    // out of force mode (chess::kWhite, chess::kBlack, or -1), the
    // opponent and level it plays with, and the host's key at its set-up.
    std::vector<ChessMoveClass> m_known;
    int m_startWhite = 1;
    int m_plays = -1;
    std::string m_persona;
    std::string m_level;
    std::string m_setUpKey;
    bool m_posting = false;
    // The fence awaited after a halted search (0: none), when it was sent,
    // and the last one's number.
    int m_fence = 0;
    std::uint32_t m_fenceSent = 0;
    int m_fences = 0;
};

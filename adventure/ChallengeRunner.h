#pragma once

// One adventure challenge played on its own, without the map: the
// developer's and the tests' way into a challenge view.
//
//   VornalChess --adventure-challenge SCRIPT NICKNAME
//               [--adventure-retinue QRRBBNNPPPPPPPP] [--adventure-artifacts Hammer,Lantern:2]
//               [--adventure-moves e2e4,g1f3,...] [--adventure-autoplay]
//               [--adventure-player NAME] [--adventure-player-strength EL] [--adventure-hold MS]
//               [--adventure-use Lantern,Hammer@c6,...]
//
// The script (a name under res\, as the game reads files) is parsed; the
// player stands at the challenge's location with the script's inventory,
// plus the pieces and artifacts given; the challenge is accepted and its
// view opened (game, drill, tutorial, problem or puzzle) over the main
// screen, whose menus are hidden so that every click reaches the challenge
// (without a list or an engine the player plays it with the mouse). The
// player's moves can come from a list (coordinate moves, played in turn when the player is
// to move; for a puzzle the squares to set pieces on, "a8" with the
// palette's tool or "Qa8" with that piece, then the board is handed in) or,
// with --adventure-autoplay, from a second engine ([App] Engine) at full
// strength, or playing as the factory opponent --adventure-player names
// (a weak one stands in for a beginner when a road's first games are
// measured); --adventure-player-strength sets that opponent's EL (0-100),
// so a node budget (docs/OPPONENTS.md) and not the clock ends each of its
// moves: the games are quick and the same on a busy machine. In a game, --adventure-use picks the artifacts named in
// the artifact control in turn, on the player's turns before his moves,
// and clicks the square after "@" when the artifact wants a target; the
// log says whether each was used. The result dialog stays up for --adventure-hold
// milliseconds (1500) and is then closed as the player would; the runner
// settles the
// challenge, writes a game's moves ("adventure challenge NICKNAME: the
// moves: e4 e5 ...") and one line to the log
//   "adventure challenge NICKNAME: passed (verdict 10: ...)"
// and ends the program with exit code 0 (passed), 1 (failed) or 2 (the
// challenge could not be played).

#include "adventure/ChallengeOptions.h"
#include "chess/ChessModel.h"
#include "chess/ChessMove.h"
#include "enginelink/EngineGame.h"
#include "enginelink/PersonalityList.h"
#include "ui/Pane.h"
#include "ui/PanePtr.h"

#include <memory>
#include <string>
#include <vector>

class CChessGameView;
class CIniFile;
class CPuzzleView;
class CTacticalView;
class ChallengeClass;
class ScenarioClass;

class CChallengeRunner : public CPane, private IEngineGameHost {
public:
    static constexpr int kId = 5099;

    using Options = ChallengeOptions;
    enum ExitCode : int { kPassed = 0, kFailed = 1, kNotPlayed = 2 };
    static constexpr int kPlayerEngineId = 8001;

    explicit CChallengeRunner(CDisplay *display);
    ~CChallengeRunner() override;

    // Made, added to the display and started; when the challenge cannot be
    // played the program is asked to end (exit code 2).
    static std::unique_ptr<CChallengeRunner> Start(CDisplay *display, const Options &options);

    // Parses, places the player and opens the view; 0 when it cannot.
    int Begin(const Options &options);
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    int ExitCode() const { return m_exitCode; }
    int IsFinished() const { return m_finished; }
    CTacticalView *View() const { return m_view.get(); }
    ScenarioClass *Scenario() const { return m_scenario.get(); }
    const std::string &Outcome() const { return m_outcome; }

private:
    // Ends the run as not played, the reason a printf format and its values.
    int Fail(const char *format, ...) __attribute__((format(printf, 2, 3)));
    int OpenView(ChallengeClass *challenge);
    void Finish(int passed);
    void Quit();
    void OnTick();
    // The player's next move when it is the player's turn in a game.
    void PlayForPlayer();
    void FeedMove(const ChessMoveClass &move);
    // The next artifact of --adventure-use in a game; 1 while the player's
    // turn is taken by it (an artifact chosen, or one still at work).
    int UseArtifacts(CChessGameView *game);
    // The list's next square of a puzzle ("a8" with the palette's tool,
    // "Qa8" or "pb7" with that piece), and at its end the board handed in.
    void SetUpForPlayer(CPuzzleView *puzzle);
    void AskPlayerEngine();
    // ---- the host of the engine that plays for the player
    CChessModel &EngineModel() override;
    void EnginePlayers(PlayerSetup *white, PlayerSetup *black) override;
    const CPersonality *EnginePersonality(const std::string &name) override;
    EngineGamePolicy EnginePolicy() override;
    bool EngineMoveAwaited() override { return false; }
    bool EngineMayStart() override { return false; }
    void OnEngineSetUp() override;
    void OnEngineMove(const ChessMoveClass &move) override;
    int GiveArtifacts(const std::vector<std::string> &names);

    std::unique_ptr<ScenarioClass> m_scenario;
    CIniFile *m_mapIni = nullptr;  // the display's cache owns it
    PanePtr<CTacticalView> m_view; // on the display
    ChallengeClass *m_challenge = nullptr;
    Options m_options;
    size_t m_nextMove = 0;
    size_t m_nextUse = 0;
    int m_usingIndex = -1; // the artifact of the last use, until it is settled
    int m_heldBefore = 0;
    int m_exitCode = kNotPlayed;
    int m_finished = 0;
    uint32_t m_resultShown = 0;
    std::string m_outcome;
    // The second engine that plays for the player.
    std::unique_ptr<CEngineGame> m_playerEngine;
    CPersonalityList m_personalities;
    CPersonality m_playerPersonality; // the one that plays for the player, its strength as asked
    CChessModel m_noGame;             // what it plays when the challenge is no game
    int m_playerEngineAsked = 0;
    int m_playerEnginePly = -1;
};

#pragma once

// What a game against the computer needs of its engine, its clocks and its
// status line at this moment, decided from the game alone.
//
// The single-player view reads the game into a GameStepInput after every
// command, move, engine event and frame, and DecideGameStep says which
// engine run it wants (none, the playing one, a hint or an advice run),
// what that engine is to do (think, wait for the person, stay halted in
// force mode, or analyse), which side's clock runs and what the status
// line says beside the side to move. The view then tells its engine only
// the difference from what the engine was last told (CEngineGame::Follow),
// so the words on the screen and the clock come from the same decision as
// the engine's lines and cannot disagree with them.
//
// The game goes on only when nothing holds it (the pause command, a dialog,
// the players' edit, the set-up palette, the program out of sight), it is
// not decided and the position shown is the end of its main line: while
// the player goes through the moves behind the end, the engine follows them
// in force mode and both clocks stand. A hint or advice asked for the
// position shown is the player's: it searches on under the pause, a dialog
// or a question (the game's engine is not thinking then, its clocks stand),
// and is asked again after a hold that lets every engine go (the players'
// edit, the set-up palette, the program out of sight).
//
// An engine that runs and is not the one the game wants (another run, or a
// playing one set up for other players, another game or without the
// thinking lines now wanted) is replaced, and no clock runs while that is
// done: the old engine's end and the new one's start and set-up hold the
// program up (a hint asked or answered, the program back in sight), and an
// engine's side waits for its new engine's "go" on a clock that stands.

class GameStep {
public:
    // The engine run the game wants.
    enum class Run { kNone, kPlay, kHint, kAdvice };
    // What that engine does with the game it follows.
    enum class Mode {
        kHalt,    // force mode: it follows the moves it is given and nothing more
        kWait,    // the person is to move in a game that goes on: no search
        kThink,   // it searches for its own side's move (never while a move slides)
        kAnalyse, // two people at the board: it analyses the position shown
    };
    // Which clock runs.
    enum class Clock { kNone, kWhite, kBlack };

    Run run = Run::kNone;
    Mode mode = Mode::kHalt;
    Clock clock = Clock::kNone;
    // The string-table entry the status line shows beside the side to move
    // (0: nothing).
    int words = 0;
    // The game goes on: not held, not decided, at the end of its line.
    bool goesOn = false;
    // The engine that runs is not the run wanted, or does not fit the game:
    // it is ended (and the run wanted started in its place).
    bool replacesEngine = false;
};

class GameStepInput {
public:
    // What holds the game still.
    bool paused = false;    // the pause command
    bool dialog = false;    // a dialog the game waits for
    bool editing = false;   // the players' edit (without an engine)
    bool settingUp = false; // the set-up palette (without an engine)
    bool away = false;      // the program out of the player's sight (without an engine)
    // The position shown is behind the end of the main line, and play was
    // not taken up from it (a move made there, Force Move).
    bool behind = false;
    // The other side's move still slides across the board (the side to
    // move is the one after it): nobody searches until it has landed.
    bool sliding = false;
    bool decided = false;
    bool whiteToMove = true;
    bool whiteIsEngine = false;
    bool blackIsEngine = false;
    // The thinking page is shown: two people at the board get an analysis.
    bool thinkingPage = false;
    // A hint or advice asked for the position shown, and not answered yet.
    enum class Ask { kNone, kHint, kAdvice };
    Ask ask = Ask::kNone;
    // The hint run has searched for more than a moment (a hint that comes
    // at once is not announced).
    bool hintTakesTime = false;
    // The engine: none yet, started and not yet set up, set up, or gone
    // for good (it never started, or every replacement failed).
    enum class Engine { kNone, kStarting, kReady, kGone };
    Engine engine = Engine::kNone;
    // The run the engine (starting or set up) was started for, and whether
    // a playing one fits the game as it stands: set up for its players and
    // its start, with the thinking lines now wanted (one not set up yet is
    // set up from the game as it stands, and fits).
    GameStep::Run engineRun = GameStep::Run::kNone;
    bool engineFits = true;
    bool anyMove = false; // a move was made: the clocks have started
    bool check = false;
    bool drawOffered = false;

    bool Held() const { return paused || dialog || editing || settingUp || away; }
    bool EngineToMove() const { return whiteToMove ? whiteIsEngine : blackIsEngine; }
};

GameStep DecideGameStep(const GameStepInput &in);

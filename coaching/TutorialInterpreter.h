#pragma once

// Runs a tutorial script (TutorialScript.h) against a host (TutorialHost.h).
//
// The script runs in steps. A step executes lines one after another until
// one makes it stop: a PAUSE, a MOVEPIECE slide, a WAIT for declared input,
// an error, or the end of the script. The view's frame tick (OnTimer) ends
// pauses and slides; the player's answers (OnButton, OnUserMove,
// OnSquareClick) set the label to continue at and run the next step.
//
// Control flow goes by labels: JUMP, GT and EQ name one, an answer button
// continues at the label that is its value's decimal text, an expected move
// or board click at the label declared with it. A label that does not exist
// ends the script. Between a declaration of input (INPUT, BOARDCLICK) and
// its WAIT only INPUT, BOARDCLICK and WAIT may stand; anything else is an
// error that shows as "EXIT".
//
// A failing line is shown in the panel as "Error at line number : n" and
// the line; the host tells the view's parent. A step that runs more than
// kMaxLinesPerStep lines (a loop without WAIT, PAUSE or MOVEPIECE) stops
// with the same error, so a broken script never freezes the window.
//
// Variables are signed 32-bit integers; a number that does not fit fails
// its command, and so does an ADD that would overflow. "score" is what the
// adventure judges a tutorial challenge by.
//
// The interpreter is copyable (with its host pointer), so tools can branch
// a run: copy it and point the copy at a copy of the host.

#include "coaching/TutorialHost.h"
#include "coaching/TutorialScript.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Watches a run (tools): the lines executed and the labels reached.
class ITutorialTrace {
public:
    virtual ~ITutorialTrace() = default;
    // Before the line (index into TutorialScript::Lines()) executes.
    virtual void OnLine(int /*index*/) {}
    // A jump found the LABEL line at that index.
    virtual void OnLabelReached(int /*index*/) {}
};

class TutorialInterpreter {
public:
    static constexpr int kMaxLinesPerStep = 10000;
    static constexpr int kMaxAnswerButtons = 10;
    static constexpr int kMaxFenLength = 99;
    static constexpr int kArrowMarginOnPiece = 42;

    struct ExpectedMove {
        int from = 0, to = 0;
        std::string label;
    };
    struct BoardClick {
        int square = 0;
        std::string label;
    };
    enum class ErrorKind { kNone, kCommandFailed, kUnknownKeyword, kNotInput, kTooManyLines };
    struct Error {
        ErrorKind kind = ErrorKind::kNone;
        int lineNumber = 0;  // as shown: the logical line number
        std::string line;    // the line as read ("EXIT" for a misplaced line)
        std::string keyword; // the failing keyword
        int fileLine = 0;    // where the line starts in the file (0: none)
    };

    // Everything a run changes; StartScript resets it.
    struct State {
        std::string startSection;
        std::string currentLine;
        std::map<std::string, int32_t> variables;
        int position = 1;     // logical number of the next line
        int sectionStart = 0; // lines below it are never executed or searched
        int32_t pauseLength = 0;
        uint32_t pauseStart = 0;
        std::vector<ExpectedMove> expectedMoves;
        bool moveInputPending = false;
        std::string anyMoveLabel;
        std::string jumpLabel;
        bool questionTextNext = false;
        bool buttonsPending = false;
        bool buttonsAllowed = false;
        int moveFrom = 0, moveTo = 0;
        bool moveAnimating = false;
        std::vector<BoardClick> boardClicks;
        bool clickPending = false;
        std::string anyClickLabel;
        bool ended = false;
        int currentIndex = -1; // the current line's index in the script
    };

    explicit TutorialInterpreter(ITutorialHost *host = nullptr) : host_(host) {}

    void SetHost(ITutorialHost *host) { host_ = host; }
    ITutorialHost *Host() const { return host_; }
    void SetTrace(ITutorialTrace *trace) { trace_ = trace; }
    ITutorialTrace *GetTrace() const { return trace_; }
    // Null: no script (starting runs nothing).
    void SetScript(std::shared_ptr<const TutorialScript> script) { script_ = std::move(script); }
    const std::shared_ptr<const TutorialScript> &Script() const { return script_; }

    // Resets the state, clears the position and the overlay, and runs the
    // first step (nothing at all without a script). A start section makes
    // the run begin after the SECTION line of that name.
    void StartScript(const std::string &section = {});
    // One step.
    void RunScript();

    // ---- input from the view
    void OnTimer();
    void OnButton(int value);
    // A move the script does not name is refused as the game board refuses
    // it when the piece moved is not of the player's side (PlayerSide) or
    // could not make it by the rules (for its own colour): the piece goes
    // back with the refusal sound, nothing is answered and the wait goes
    // on; only a possible move of the player's side reaches the any-move
    // label.
    void OnUserMove(int from, int to);
    // The player's side in the wait: the colour (1 white, 2 black) of the
    // pieces the expected moves move when they are all of one colour; 0 when
    // they move pieces of both colours or stand on no piece, and then a
    // piece of either colour may answer. A lesson's position is a placement
    // whose side to move tells nothing of whose lesson it is.
    int PlayerSide() const;
    void OnSquareClick(int square);
    // The piece on `from` can move to `to` by the rules of chess for its own
    // colour, whichever side the position has to move (lessons set up
    // positions for either side).
    static bool IsPossibleMove(const ChessBoardClass &board, int from, int to);
    // Moves the piece on `from` to `to` (any piece on `to` is taken), with
    // no other rule of chess; a mark travels with the piece.
    void PlayUserMove(int from, int to);

    // ---- reading the state
    const State &GetState() const { return state_; }
    bool ClickPending() const { return state_.clickPending; }
    bool ExpectsMoves() const { return !state_.expectedMoves.empty(); }
    bool HasEnded() const { return state_.ended; }
    bool IsPaused() const { return state_.pauseLength > 0; }
    bool IsAnimating() const { return state_.moveAnimating; }
    // The variable's value, or `fallback` when the script has none.
    int32_t Variable(const std::string &name, int32_t fallback = 0) const;
    // The adventure's verdict reads the variable "score" (0 when unset).
    int32_t Score() const { return Variable("score", 0); }
    // The label of the last expected move with these squares; empty when none.
    std::string MatchExpectedMove(int from, int to) const;
    // The last error of this run (kind kNone when there was none).
    const Error &LastError() const { return lastError_; }

private:
    enum class Read { kExecute, kStop };
    Read NextCommand();
    // Executes the current line; false when it failed.
    bool Execute(const TutorialFields &fields, TutorialOpcode op, bool *stepEnds);
    void ReportError(ErrorKind kind, const std::string &keyword);
    // The colour of the piece on the square (1 or 2); 0 for no piece.
    static int ColourOn(const ChessBoardClass &position, int square);
    // Whether the piece on the square is of the player's side (any piece
    // while the wait names no one side).
    bool IsPlayersPiece(int square) const;
    void EndOfScript();

    // Flow and variables.
    bool DoJump(const std::string &label);
    bool DoCompare(TutorialOpcode op, const std::string &a, const std::string &b, const std::string &label);
    bool DoAdd(const std::string &name, const std::string &value);
    bool DoRand(const std::string &name, const std::string &value);
    bool DoPause(const std::string &ms);
    bool DoInput(const TutorialFields &fields);
    bool DoBoardClick(const std::string &square, const std::string &label);
    bool Operand(const std::string &text, int32_t *out) const;

    // Board and panel commands.
    bool DoText(const std::string &text);
    bool DoSetupBoard(const std::string &text);
    bool DoSetPiece(const std::string &piece, const std::string &colour, const std::string &square);
    bool DoRemovePiece(const std::string &square);
    bool DoClearBoard(const std::string &marks, const std::string &pieces);
    bool DoMovePiece(const std::string &from, const std::string &to);
    bool DoHighlight(bool on, const std::string &square, const std::string &red, const std::string &green,
                     const std::string &blue);
    bool DoGhost(bool on, const std::string &square);
    bool DoArrow(bool on, const std::string &from, const std::string &to);
    void PositionChanged();

    ITutorialHost *host_ = nullptr;
    ITutorialTrace *trace_ = nullptr;
    std::shared_ptr<const TutorialScript> script_;
    State state_;
    Error lastError_;
};

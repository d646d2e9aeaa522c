#pragma once

// What the tutorial interpreter drives: the lesson's position and the board
// that shows it, the board's overlay, the tutorial panel, the clock, and the
// view's parent. The two tutorial views implement it over their board
// control and CTutorialControl; HeadlessTutorialHost implements it without
// a window for tests and tools/tutorial.
//
// Squares are 0-63 (row * 8 + column, row 0 = rank 8). The overlay refuses
// squares outside 0-63, a second colour on a coloured square and a
// duplicate arrow; the interpreter ignores those refusals.

#include <cstdint>
#include <string>

class ChessBoardClass;

class ITutorialHost {
public:
    virtual ~ITutorialHost() = default;

    // ---- the position
    // The position the script edits.
    virtual ChessBoardClass &Position() = 0;
    // The game model starts again from the position (after every change).
    virtual void ResetModel() = 0;
    // The board shows the position and the overlay again.
    virtual void RefreshBoard() = 0;
    // The game board's sound for a move it refuses.
    virtual void PlayRefusal() {}
    // Slides the piece on `from` to `to`; the position is not changed.
    virtual void AnimateMove(int from, int to) = 0;
    virtual bool IsAnimating() = 0;
    // Whether a finished slide may be completed now (the single-player view
    // completes it only while its panel exists).
    virtual bool CanFinishAnimation() { return true; }

    // ---- the overlay
    virtual void ResetOverlay() = 0;
    // Covers the square with a colour (0x00BBGGRR); a coloured square keeps
    // its first colour.
    virtual void ColourSquare(int square, int colour) = 0;
    virtual void UncolourSquare(int square) = 0;
    // A marked square's piece is drawn half transparent.
    virtual void SetMark(int square, bool on) = 0;
    virtual bool IsMarked(int square) = 0;
    // `margin` pulls the arrow's head back (pixels) so it leaves the target
    // piece visible.
    virtual void AddArrow(int from, int to, int margin) = 0;
    virtual void RemoveArrow(int from, int to) = 0;

    // ---- the panel
    virtual void SetText(const std::string &text) = 0;
    // Stores an answer button to be shown by ShowAnswerButtons; the number
    // stored after the call (at most 10).
    virtual int QueueAnswerButton(const std::string &caption, int value) = 0;
    virtual int QueuedAnswerCount() = 0;
    virtual void ShowAnswerButtons() = 0;
    // Shows a question line (a button with an answer text beside it) at once.
    virtual void AddQuestion(const std::string &answer, int value) = 0;
    // Removes every answer button and question line and forgets the stored
    // buttons.
    virtual void ClearAnswers() = 0;

    // ---- clock, chance and the parent
    // Milliseconds; wraps around after 2^32.
    virtual uint32_t Ticks() = 0;
    // A number from 0 to n - 1 (0 when n < 1).
    virtual int Random(int n) = 0;
    // A script error was shown in the panel; the view tells its parent.
    virtual void OnScriptError() = 0;
    // The script ran past its last line (or jumped to a label that does not
    // exist). The host may tear the panel and board down: the interpreter
    // touches nothing after this call.
    virtual void OnScriptEnd() = 0;
};

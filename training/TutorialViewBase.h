#pragma once

// What both tutorial views share: a game view whose position a tutorial
// script edits, with the tutorial panel beside the board, hosting the one
// interpreter (coaching/TutorialInterpreter.h).
//
// The view is the interpreter's host: the script's position is the view's,
// the model the board shows starts again from it after every change, the
// overlay is the board's, the texts and answers go to the panel. The view
// hands the interpreter the player's input:
//   - a press of a panel button (UM_COMMAND 2001, value)   -> OnButton
//   - a square released while clicks are expected          -> OnSquareClick
//   - a piece dropped on its own square while clicks are expected -> OnSquareClick
//   - a piece dropped elsewhere while moves are expected   -> OnUserMove
//   - any other drop puts the piece back
// and the frame tick, which ends pauses and slides.
//
// The panel is the view's own: not registered with the display, drawn by
// the view and given the mouse before the board and the side panel.
//
// CSinglePlayerTutorialView (the tutorial screen with its list of lessons)
// and CTutorialView (the adventure's tutorial challenge) derive from it and
// decide what the end of a script means.

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "coaching/TutorialHost.h"
#include "coaching/TutorialInterpreter.h"
#include "views/TacticalView.h"

#include <string>

class CTutorialControl;

class CTutorialViewBase : public CTacticalView, public ITutorialHost {
public:
    // Where the board stands beside the panel.
    static constexpr int kBoardX = 330, kBoardY = 75;
    static constexpr const char *kPanelLayout = "TutorialDlg";

    explicit CTutorialViewBase(CDisplay *display);
    ~CTutorialViewBase() override;

    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    int OnTimer(const PaneEvent &event) override;
    int OnBoardInput(intptr_t boardEvent) override;

    // Reads the script at the path (through the file set; a file that cannot
    // be read is logged and leaves no script, so starting runs nothing).
    int LoadScript(const std::string &path);
    // Clears the position and the overlay and runs the script's first step.
    void StartScript();

    // ---- ITutorialHost
    ChessBoardClass &Position() override { return m_position; }
    void ResetModel() override;
    void RefreshBoard() override;
    void PlayRefusal() override { PlayViewSound("EMove"); }
    void AnimateMove(int from, int to) override;
    bool IsAnimating() override;
    void ResetOverlay() override;
    void ColourSquare(int square, int colour) override;
    void UncolourSquare(int square) override;
    void SetMark(int square, bool on) override;
    bool IsMarked(int square) override;
    void AddArrow(int from, int to, int margin) override;
    void RemoveArrow(int from, int to) override;
    void SetText(const std::string &text) override;
    int QueueAnswerButton(const std::string &caption, int value) override;
    int QueuedAnswerCount() override;
    void ShowAnswerButtons() override;
    void AddQuestion(const std::string &answer, int value) override;
    void ClearAnswers() override;
    uint32_t Ticks() override;
    int Random(int n) override;
    // Tells the parent (own id, 0, 0).
    void OnScriptError() override;

    // ---- reading the view
    CTutorialControl *Panel() const { return m_panel; }
    TutorialInterpreter &Interpreter() { return m_tutor; }
    CChessModel &Model() { return m_model; }
    const std::string &ScriptPath() const { return m_scriptPath; }

protected:
    // The full path of a lesson's script: [App] Tutorial (a folder) and the
    // file name.
    std::string ScriptPathOf(const std::string &file);
    // The tutorial chess set of [ChessSets].
    void ReadTutorialSet(std::string *board, std::string *pieces);
    // The board beside the panel, without the marks of selection and last move.
    void PlaceBoard();
    // A new panel of the layout with this id; null (logged) when it cannot
    // be made.
    CTutorialControl *MakePanel(int id);
    void DeletePanel();

    ChessBoardClass m_position;
    CChessModel m_model;
    CTutorialControl *m_panel = nullptr; // owned; not registered with the display
    TutorialInterpreter m_tutor{this};
    std::string m_scriptPath;
};

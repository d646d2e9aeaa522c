#pragma once

// The board test screen: a game in progress on the flat, the perspective
// or the 3D board of the installed chess sets, for looking at the boards
// and trying them by hand.
//
//   VornalChess --board-test [2d|pers|3d]
//
// It shows the first backdrop ([Tactical_backs]), board and piece set of
// the application INI's
// [ChessSet] catalogue for the mode (dir_2d, board_2d, pieces_2d; dir_pers,
// board_pers, pieces_pers; dir_3d, board_3d, pieces_3d), the last move
// marked, an arrow, a covered square and (flat boards) a faint piece.
// Pieces dropped on a legal square are played; Space slides a reply for
// the side to move, F turns the board, S goes on to the next kind of board.

#include "chess/ChessModel.h"
#include "ui/Pane.h"

#include <memory>
#include <string>

class CBoardControl;
class CTextDX8;

class CBoardTestScreen : public CPane {
public:
    enum Mode { kFlat = 0, kPerspective = 1, kThreeD = 2 };

    explicit CBoardTestScreen(CDisplay *display);
    ~CBoardTestScreen() override;

    // Builds the screen in a mode; 0 (with an error block in the log) when
    // the set is not in the catalogue or the board cannot be made.
    int Create(int mode);
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;

    CBoardControl *Board() const { return m_board; }
    CChessModel &Model() { return m_model; }
    int GetMode() const { return m_mode; }

    // Made, shown in place of the main screen (hidden) and given the
    // keyboard; null when it could not be built.
    static std::unique_ptr<CBoardTestScreen> Start(CDisplay *display, int mode);

private:
    int BuildBoard();
    // The mode's first backdrop (Tactical\Backgrounds); behind the 3D
    // scene it is the display's backdrop.
    void LoadBackdrop();
    void ShowMarks();
    void UpdateCaption();
    void OnBoardEvent(intptr_t value);
    bool PlayMove(int fromRow, int fromCol, int toRow, int toCol);
    void SlideReply();

    CChessModel m_model;
    CBoardControl *m_board = nullptr;      // a child
    CTextDX8 *m_caption = nullptr;         // in the element list
    CDisplayElement *m_panel = nullptr;    // the plain background, in the element list
    CDisplayElement *m_backdrop = nullptr; // the mode's backdrop picture, in the element list
    int m_mode = kFlat;
    int m_whiteOnTop = 0;
    int m_pendingFrom = -1, m_pendingTo = -1; // the reply sliding now
    std::string m_setName;
};

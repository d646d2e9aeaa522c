#pragma once

// The board set-up palette: the player composes a position on the board.
//
// The palette holds a tool: a white or black piece to place, the hand that
// drags pieces about, or the eraser. While it is open it owns the position
// being edited and a game model reset from it after every edit, and the
// game's board shows that model (CBoardControl::SetModel). The view passes
// every board event to OnBoardEvent:
//   - a click on a square with a piece tool puts that piece there (a pawn
//     is never put on the first or last rank); with the eraser it empties
//     the square;
//   - a drag moves a piece with any tool but the eraser; a drag onto an
//     occupied square swaps the two pieces (a pawn that would land on the
//     first or last rank is taken off instead).
// The palette does not judge the position: its owner reads Position() when
// the player accepts (button 2000) and checks it with CheckPosition, and
// throws it away on cancel (2001, or the frame's close button 2). Every
// button 2000-2017 is told to the owner as UM_COMMAND (own id, button)
// after its effect here.
//
//   auto *setup = new CSetupControl(display, view, "SetupDlg", 5501, board, &start);
//   setup->ShowCancelButton(1);
//   ...   OnBoardEvent (value) for every board event; on 2000:
//   ChessBoardClass position = setup->Position();
//   int refusal = 0;
//   if (CSetupControl::CheckPosition(&position, 1, &refusal)) model.Reset(position);
//   else show CDisplay::GetString(refusal);
//
// Layout "SetupDlg" (res/Interface/Setup.ini); the caption is string 222.

#include "chess/ChessBoard.h"
#include "chess/ChessModel.h"
#include "display/StringIds.h"
#include "ui/dialogs/Dialog.h"

#include <cstdint>

class CBoardControl;

class CSetupControl : public CDialog {
public:
    enum ButtonId : int {
        kAccept = 2000,
        kCancel = 2001,
        kClear = 2002,
        kStartPosition = 2003,
        kFirstWhitePiece = 2004, // king, queen, rook, bishop, knight, pawn
        kFirstBlackPiece = 2010,
        kHand = 2016,
        kEraser = 2017,
        kSideToMove = 2018, // down while white is to move
        kSideLabel = 2019,
    };
    enum ToolMode : int { kMove = 0, kErase = 1, kPlace = 2, kNoTool = 3 };
    static constexpr int kPaneId = 5501;
    static constexpr int kCaptionEntry = IDS_SETUP_CAPTION;
    // Why CheckPosition refuses a position.
    static constexpr int kUnplayableEntry = IDS_VIEW_UNPLAYABLE;
    static constexpr int kNoMatingMaterialEntry = IDS_SETUP_NOMATINGMATERIAL;

    // Builds the palette from the layout, shows `start` (null: an empty
    // board) on `board`, and takes the hand. Not modal; the start-position,
    // cancel and side-to-move buttons start hidden.
    CSetupControl(CDisplay *display, CPane *parent, const char *section, int id, CBoardControl *board,
                  const ChessBoardClass *start);
    ~CSetupControl() override;

    void Show(int flag) override;
    int ReceiveEvent(const PaneEvent &event) override;

    void ShowStartPositionButton(int flag);
    void ShowCancelButton(int flag);
    void ShowSideToMove(int flag);
    // One board event (BoardEvent packed); 1 when the event was not an edit.
    int OnBoardEvent(intptr_t value);
    // The palette button of a piece (kinds 1-6, colours 1 white, 2 black).
    static int GetPieceButtonId(int kind, int colour);
    // Up when the flag is set, disabled otherwise; quietly. A missing
    // button is ignored.
    void EnableButton(int id, int flag);
    // Presses and releases the button as the mouse would, without its
    // sound; 0 when there is no such button.
    int ClickButton(int id);
    // The board the edits show on (the owner made a new one).
    void SetBoardControl(CBoardControl *board);

    // The position as edited, and the model the board shows.
    const ChessBoardClass &Position() const { return m_board; }
    ChessBoardClass &Position() { return m_board; }
    CChessModel &Model() { return m_model; }
    CBoardControl *BoardControl() const { return m_boardControl; }
    int ToolKind() const { return m_toolKind; }
    int ToolColour() const { return m_toolColour; }
    int Mode() const { return m_toolMode; }

    // Whether a composed position can be played: one king of each colour,
    // the side not to move not in check, no pawn on the first or last
    // rank, every piece fits the normal piece tables, the side to move
    // has a move (neither mated nor stalemated), and a side has the
    // material to mate. With `setCastling` the castling rights are given
    // wherever king and rook stand at home; else the position keeps its
    // own. On success the position becomes the playable one (normal
    // tables), the result is 1 and `refusal` 0; else `refusal` is the
    // string-table entry that tells the player why (kNoMatingMaterialEntry
    // for a legal position drawn before a move, kUnplayableEntry for the rest).
    static int CheckPosition(ChessBoardClass *position, int setCastling, int *refusal = nullptr);

private:
    void OnButton(int id);
    int OnSquare(int row, int col);
    int OnDrag(int fromRow, int fromCol, int toRow, int toCol);
    // The model shows the position again, and so does the board.
    void Changed();
    void RefreshBoard();
    void ApplyShowFlags();
    void ShowControl(int id, int flag);
    void PressSideToMove();

    int m_showStartButton = 0;
    int m_showCancelButton = 0;
    int m_showSideToMove = 0;
    CBoardControl *m_boardControl = nullptr; // not owned
    ChessBoardClass m_board;
    CChessModel m_model;
    unsigned char m_toolKind = 0;
    unsigned char m_toolColour = 3;
    int m_toolMode = kNoTool;
};

#pragma once

// The board control: the pane that shows one game's position and turns
// the player's mouse input on the board into board events for its parent.
//
// CBoardControl is the common base of the two forms the game creates:
// CBoardControl2d (flat and perspective sets, board/BoardControl2d.h) and
// CBoardControl3d (the lit 3D board). A board never changes the game: it
// reports presses, picks and drops (BoardEvent.h) to its parent, which
// decides what they mean, changes the model, and then tells the board to
// show it again (Refresh) or to slide a piece (AnimateMove, answered by a
// kBoardMoveAnimated event when the piece arrives).
//
// Typical use by a game view:
//
//   auto *board = new CBoardControl2d(display);
//   board->SetId(kBoardPaneId);            // 5500
//   board->SetLayer(2);
//   AddChild(board);                       // events go to the parent
//   board->Create("res\\ChessSets\\2d\\Wood\\board.ini",
//                 "res\\ChessSets\\2d\\Classic\\pieces.ini", &m_model, 0);
//   ...
//   m_model.AddMove(move);
//   board->Refresh();                      // or AnimateMove, then Refresh on kind 6
//   board->GetOverlay()->AddArrow(52, 36, 0);
//   board->Refresh();
//
// The chess set's two INI files ("board.ini" and "pieces.ini") come from
// the display's INI cache and are shared by every board that opens them.
// Squares are numbered in the model's orientation (row 0 = rank 8, column 0
// = file a) whatever side the board is seen from.

#include "board/BoardEvent.h"
#include "chess/ChessModel.h"
#include "ui/Pane.h"

#include <vector>

class CBoardOverlay;
class CIniFile;

class CBoardControl : public CPane {
public:
    explicit CBoardControl(CDisplay *display);
    ~CBoardControl() override;

    // ---- pane operations: the base board is a pane that does nothing
    // A board stays where its layout puts it: the base refuses to move (0).
    int MoveTo(int x, int y) override;
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    void SaveSettings(const char *section, const char *key, CIniFile *ini) override;
    int LoadSettings(const char *section, const char *key, CIniFile *ini) override;

    // ---- the board operations every form provides
    // Builds the board: orientation, model (null: the board's own model at
    // the start position), the two INI files of the chess set (paths with
    // backslashes), LoadBoard, LoadPieces, Refresh. 1, or 0 at the first
    // step that fails (what was loaded stays).
    virtual int Create(const char *boardIniPath, const char *piecesIniPath, CChessModel *model, int whiteOnTop);
    // Shows the model's current position again: pieces, last move, selection.
    virtual void Refresh() {}
    // Ends a drag without any event and shows the model's position: the
    // piece stands where the game has it. Every form also ends a drag by
    // itself, by the next frame, when the mouse is taken from it (a box or
    // dialog opens), since the release will not reach it.
    virtual void CancelDrag() {}
    // Removes every piece the form made (running slides end first).
    virtual void ClearPieces() {}
    virtual CBoardOverlay *GetOverlay() { return nullptr; }
    // Slides the piece on the from square to the to square; a
    // kBoardMoveAnimated event follows when it arrives.
    virtual void AnimateMove(int fromRow, int fromCol, int toRow, int toCol);
    virtual int IsAnimating() { return 0; }
    virtual int LoadBoard() { return 0; }
    virtual int LoadPieces() { return 0; }
    virtual void SetWhiteOnTop(int flag);
    virtual int IsWhiteOnTop() { return m_whiteOnTop; }
    // Keeps the board's footprint above design row `bottom`, where a window
    // docks below the board: the flat and perspective forms move up, the 3D form
    // draws its scene smaller. 0 gives the board its own place back.
    virtual void SetRoomBottom(int bottom) { m_roomBottom = bottom; }
    int RoomBottom() const { return m_roomBottom; }
    // How many pixels above its own place the board stands now.
    virtual int RoomShift() const { return 0; }
    // The screen corners of a square: on its edge toward rank 8 the corner
    // toward file a, then toward file h; on its edge toward rank 1 toward
    // file h, then toward file a. 0 when the board has no squares yet.
    virtual int SquareCorners(int /*row*/, int /*col*/, DisplayPoint /*corners*/[4]) { return 0; }
    // The smallest screen rectangle holding every square (empty when the
    // board has no squares yet).
    DisplayRect SquaresBounds();
    // Screen rectangles that together hold what the player reads of the
    // board where it stands now: its squares, its frame with the file
    // letters and rank numbers, the back row's pieces. The squares'
    // rectangle when the set tells no more.
    virtual std::vector<DisplayRect> Footprint() { return {SquaresBounds()}; }
    // The smallest rectangle holding the footprint (empty without squares).
    DisplayRect FootprintBounds();

    // ---- shared operations
    // Open the chess set's INI files through the display's cache. 1, or 0
    // (and a trace line) when the file cannot be read.
    int SetBoardIni(const char *path);
    int SetPiecesIni(const char *path);
    // Shows another model (null: the board's own) and refreshes.
    void SetModel(CChessModel *model);

    CChessModel *ShownModel() const { return m_shownModel; }
    CChessModel &OwnModel() { return m_ownModel; }
    CIniFile *BoardIni() const { return m_boardIni; }
    CIniFile *PiecesIni() const { return m_piecesIni; }
    int ShowSelection() const { return m_showSelection; }
    void SetShowSelection(int flag) { m_showSelection = flag; }
    int ShowLastMove() const { return m_showLastMove; }
    void SetShowLastMove(int flag) { m_showLastMove = flag; }
    // The value (colour reference 0x00BBGGRR) of every highlight the board
    // sets itself; 255, pure red, by default.
    unsigned HighlightValue() const { return m_highlightValue; }
    void SetHighlightValue(unsigned value) { m_highlightValue = value; }

    // The piece kind (0 empty, 1-6) and colour (1 white, 2 black) the shown
    // model has on a square.
    int PieceKindAt(int row, int col) const;
    int PieceColourAt(int row, int col) const;

    // The pane id game views give their board.
    static constexpr int kPaneId = 5500;

protected:
    // Posts UM_COMMAND (board id, packed event) to the parent; nothing
    // without a parent.
    void PostBoardEvent(const BoardEvent &event) const;
    // The from and to squares of the move that led to the shown position;
    // false at the start of the game.
    bool LastMove(int *fromSquare, int *toSquare) const;

    CChessModel *m_shownModel;
    CChessModel m_ownModel;
    int m_showSelection = 1;
    int m_showLastMove = 1;
    int m_whiteOnTop = 0;
    unsigned m_highlightValue = 255;
    int m_roomBottom = 0;
    CIniFile *m_boardIni = nullptr;  // the display's INI cache owns it
    CIniFile *m_piecesIni = nullptr; // the display's INI cache owns it

private:
    // The set INI at `path` ("folder\\name" or a bare name); null, traced
    // as the `kind` ("board", "pieces") that failed, when it cannot be read.
    CIniFile *OpenSetIni(const char *path, const char *kind);
};

#pragma once

// The captured-pieces window: the pieces each side has lost, as rows of
// small piece pictures beside the board.
//
// It does not follow the moves: after every change of the game the view
// calls UpdateCaptured with its model, and the window works out which
// pieces are missing from the position the game began with (the start
// position, or the one the player set up: pieces a set-up left out were
// never captured). A promoted pawn counts as lost only when no extra piece
// stands for it (white with two queens and seven pawns has lost nothing).
//
// CCapturedView lays the pieces out; CCapturedView2D makes them from the
// captured-piece sheets of the flat chess sets:
//   <[ChessSet] dir_2d>\captured_pieces\Pieces.ini
//     [Description] wFilename, bFilename   (sheets beside it, images
//                                           "2dWhtqueen", "2dBlkpawn", ...)
// Layout keys besides the dialog's: TopPiecePos, BottomPiecePos (x, y of
// each group's first piece inside the window), PieceWidth, PieceHeight.
// Controls 14000 and 14001 label the upper and lower group.

#include "ui/dialogs/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class CChessModel;
class CChessPiece;
class CIniFile;

class CCapturedView : public CDialog {
public:
    static constexpr int kPaneId = 7236;
    static constexpr int kUpperLabelId = 14000;
    static constexpr int kLowerLabelId = 14001;
    static constexpr int kDecorationId = 14002;

    CCapturedView(CDisplay *display, CPane *parent);
    ~CCapturedView() override;

    void Show(int flag) override;
    int MoveTo(int x, int y) override;
    int MoveBy(int dx, int dy) override;
    void SetAlpha(int alpha) override;
    void Draw(const DisplayRect &area) override;

    // Builds the window from the layout and restores its place under the
    // settings section, key "Captured". 0 when the layout does not load or
    // its PieceWidth is 0 (logged).
    virtual int Create(const char *section, int id, CIniFile *ini);
    // Adds one lost piece (nothing in the base).
    virtual void Create(int kind, int colour);
    virtual void PlacePieces();

    // The sprites again from the model's current position.
    void UpdateCaptured(CChessModel *model);
    // The same from the position the game began with and the one it has now.
    void UpdateCaptured(const class ChessBoardClass &start, const class ChessBoardClass &now);
    void ClearPieces();
    // Removes the first shown piece of that kind and colour.
    void RemovePiece(int kind, int colour);
    // White's losses form the upper group (the default) or the lower one.
    void SetWhiteAtTop(int flag);

    // The section of User.ini the window keeps its place under (the view's
    // own; "SinglePlayerGameView" unless set before Create).
    void SetSettingsSection(const char *section) { m_settingsSection = section ? section : ""; }
    const std::string &SettingsSection() const { return m_settingsSection; }

    int PiecesPerRow() const { return m_perRow; }
    int WhiteAtTop() const { return m_whiteAtTop; }
    const std::vector<std::unique_ptr<CChessPiece>> &Sprites() const { return m_sprites; }

    // How many pieces of each kind (queen .. pawn, index kind - 2) a colour
    // has lost between the position a game began with and a later one;
    // kings never count.
    static void CountLost(const class ChessBoardClass &start, const class ChessBoardClass &board, int colour,
                          int lost[5]);

protected:
    void AddSprite(std::unique_ptr<CChessPiece> sprite);

    PanePoint m_topPos;
    PanePoint m_bottomPos;
    int m_pieceHeight = 0;
    int m_pieceWidth = 0;
    int m_perRow = 1;
    int m_whiteAtTop = 1;
    std::vector<std::unique_ptr<CChessPiece>> m_sprites;
    std::string m_settingsSection = "SinglePlayerGameView";
};

class CCapturedView2D : public CCapturedView {
public:
    CCapturedView2D(CDisplay *display, CPane *parent);

    // The base, then the two sheets: 0 when there is no INI, no folder, no
    // "Pieces.ini", an empty sheet name or a sheet that does not load.
    int Create(const char *section, int id, CIniFile *ini) override;
    void Create(int kind, int colour) override;

    CIniFile *WhiteSheet() const { return m_whiteSheet; }
    CIniFile *BlackSheet() const { return m_blackSheet; }

private:
    CIniFile *m_whiteSheet = nullptr; // the display's INI cache owns them
    CIniFile *m_blackSheet = nullptr;
};

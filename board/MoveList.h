#pragma once

// The move list: the moves of a game in two columns with move numbers.
//
// CMoveListControl lists a game model's main line, the move that led to
// the shown position in its own colour and the moves after it in grey;
// with variations enabled a move that has alternatives carries " (+n)".
// It changes nothing itself: the navigation buttons and a click on a move
// or a move number are reported to the parent as a MoveListEvent, and the
// parent moves its model and calls UpdateMoves.
//
// Layout (the section given to Create) with the controls:
//   30300 the list (Type List)          30301, 30302 its down and up buttons
//   30303 its slider                    30304 start  30305 back
//   30306 forward  30307 end            30308 switch variation
// and the section "MoveListList" of the same INI: ColumnWidth (number,
// white, black), ColumnHeight (row height), Font (ButtonFont),
// LastMoveColor (red, green, blue).
//
// Rows have the keys 11000, 11001, ...; cell 0 is the number, cell 1
// white's move and cell 2 black's. A game that began with black to move
// shows "1." with an empty white cell.

#include "ui/dialogs/Dialog.h"

#include <cstdint>
#include <string>

class CChessModel;
class CListControl;

enum MoveListEventKind : int {
    kMoveListBack = 1,
    kMoveListForward = 2,
    kMoveListEnd = 3,
    kMoveListStart = 4,
    kMoveListGoToPly = 5,
    kMoveListVariation = 6,
};

// What the move list posts to its parent: UM_COMMAND (list id, value) with
// the kind in bits 0-15 and, for kMoveListGoToPly, the ply from bit 16 on.
// The ply is carried whole (a pointer-sized parameter has room), so a
// click beyond ply 255 goes to that ply; plies below 256 read the same in
// bits 16-23 as they always have.
struct MoveListEvent {
    int kind = 0;
    int ply = 0;

    intptr_t Pack() const { return intptr_t(uint32_t(kind) & 0xFFFF) | intptr_t(int64_t(uint32_t(ply)) << 16); }
    static MoveListEvent Unpack(intptr_t value)
    {
        const uint64_t v = uint64_t(value);
        return {int(v & 0xFFFF), int(uint32_t(v >> 16))};
    }
};

class CMoveListControl : public CDialog {
public:
    static constexpr int kPaneId = 5502;
    static constexpr int kListId = 30300;
    static constexpr int kDownButtonId = 30301;
    static constexpr int kUpButtonId = 30302;
    static constexpr int kSliderId = 30303;
    static constexpr int kStartButtonId = 30304;
    static constexpr int kBackButtonId = 30305;
    static constexpr int kForwardButtonId = 30306;
    static constexpr int kEndButtonId = 30307;
    static constexpr int kVariationButtonId = 30308;
    static constexpr int kFirstRowKey = 11000;
    static constexpr uint32_t kFutureColour = 0x808080;

    CMoveListControl(CDisplay *display, CPane *parent);
    ~CMoveListControl() override;

    int ReceiveEvent(const PaneEvent &event) override;
    void Show(int flag) override;

    // Builds the dialog from the layout; 0 when the layout or its list is
    // missing.
    virtual int Create(const char *section, CIniFile *ini, int id, CChessModel *model, int showNavigation);
    // Rebuilds the rows from the model and scrolls them so that the current
    // move stands in the last visible row (or the list starts at its top).
    // Always 0.
    virtual int UpdateMoves();
    // Variations off: no counts of alternatives, no variation button.
    virtual void EnableVariations(int flag);

    void SetNotation(int notation) { m_notation = notation; }
    int Notation() const { return m_notation; }
    int VariationsEnabled() const { return m_variationsEnabled; }
    CListControl *List() const { return m_list; }
    CChessModel *Model() const { return m_model; }
    // The colour of the current move (a text colour, 0x00RRGGBB).
    uint32_t LastMoveTextColour() const;
    // The ply a click on a list cell asks for.
    int PlyOfCell(int rowKey, int cell) const;

private:
    void GoToPly(intptr_t listValue);
    void PostEvent(int kind, int ply);
    void AddCell(int row, int cell, const std::string &text, uint32_t colour);

    uint32_t m_lastMoveColour = 0xffffff; // a colour reference, 0x00BBGGRR
    int m_showNavigation = 0;
    std::string m_fontName;
    int m_topRow = 0; // the first row shown
    int m_variationsEnabled = 1;
    CListControl *m_list = nullptr; // a control of the dialog
    CChessModel *m_model = nullptr; // not owned
    int m_notation = 2;
    CIniFile *m_ini = nullptr;
};

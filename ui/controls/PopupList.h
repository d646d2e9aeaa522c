#pragma once

// The context popup menu: a list that the root pane opens on a right-button
// release over a pane that names a popup section (CPane::SetPopupMenu).
//
//   [BoardPopup]
//   Frame=SkinFramePopup      ; the frame section
//   W=160                     ; width (the height fits the rows)
//   Width0=150                ; column widths
//   Item0=1,"Flip the board"  ; key, then the cells: "literal" or @IDS_NAME
//   Item1=2,@IDS_HINT
//   HLColor, SelectedHLColor  ; hover and selection boxes (with an alpha)
//
// Choosing a row posts UM_COMMAND (64000, ListCommand) to the root pane,
// which passes it to every top-level pane, and closes the popup (it is
// deleted when the event that chose it is done). Escape, a click outside
// it or another popup close it too.

#include "ui/controls/ListControl.h"

class CPopupList : public CListControl {
public:
    CPopupList(CDisplay *display, const char *frameSection, CIniFile *ini = nullptr);

    // Never a window.
    void Activate() override {}
    void SelectRow(int index, int column, int click) override { ChooseItem(index, column, click); }
    void ChooseItem(int row, int column, int click);
};

#pragma once

// Two pages of the move-information window of the game views.
//
// CAnnotationDlg shows the annotation of the current move (edit 5201, read
// only until its edit button 4 is pressed; 1 saves, 3 cancels) and tells
// the view UM_COMMAND (page id, button id) on a click of one of them.
//
// CNLTDisplayDlg shows the move advice (text 5903 with its scroll controls
// 5901, 5902, 5904) and asks for it with button 5905, giving the seconds
// typed in entry 5906: UM_COMMAND (page id, 0) to the view, which reads
// GetNumber.
//
// The other two pages are the opening book (a plain dialog, text 5201) and
// the thinking table (CThinkingDlg).

#include "ui/dialogs/Dialog.h"

class CDlgTextPane;

class CAnnotationDlg : public CDialog {
public:
    static constexpr int kPageId = 7235;
    static constexpr int kTextId = 5201;
    static constexpr int kSaveId = 1;
    static constexpr int kCancelId = 3;
    static constexpr int kEditId = 4;

    CAnnotationDlg(CDisplay *display, CPane *parent, const char *section, int id);

    int ReceiveEvent(const PaneEvent &event) override;
    // Editable: the text can be changed, save and cancel work, edit does not.
    void SetEditable(int flag);
    int IsEditable() const { return m_editable; }

private:
    int m_editable = 0;
};

class CNLTDisplayDlg : public CDialog {
public:
    static constexpr int kPageId = 7223;
    static constexpr int kTextId = 5903;
    static constexpr int kUpId = 5901;
    static constexpr int kDownId = 5902;
    static constexpr int kSliderId = 5904;
    static constexpr int kGoId = 5905;
    static constexpr int kNumberId = 5906;

    CNLTDisplayDlg(CDisplay *display, CPane *parent, const char *section, int id, CIniFile *ini);

    int ReceiveEvent(const PaneEvent &event) override;
    void SetText(const char *text);
    void AppendText(const char *text);
    // The seconds typed in the entry; 0 when it is empty or missing.
    int GetNumber();
    CDlgTextPane *Text() const { return m_text; }

private:
    CDlgTextPane *m_text = nullptr; // a control of the page
};

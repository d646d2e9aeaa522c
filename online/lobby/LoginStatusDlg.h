#pragma once

// The progress of connecting and logging in (layout "LoginStatusDlg", pane
// id 9013): a list of text lines, one of which can be the status line that
// changes in place, and the buttons Retry (shown only after a failed
// login), Guest and Cancel. It reports to its parent as UM_COMMAND (own
// id, value): 28003 Retry, 28004 Guest (the button hides first, so it
// cannot be pressed twice), 2 Cancel.
//
// Controls: 28001 the list (required; row height [LoginStatusList]
// LineHeight), 28003 Retry, 28004 Guest, 2 Cancel.

#include "ui/dialogs/Dialog.h"

#include <string>

class CListControl;

class CLoginStatusDlg : public CDialog {
public:
    enum Control : int { kList = 28001, kRetry = 28003, kGuest = 28004 };
    static constexpr int kPaneId = 9013;
    static constexpr int kFirstRowId = 28010;
    // The server's message of the day is shown here too; its lines are kept
    // to a bound.
    static constexpr int kMaxLines = 200;

    CLoginStatusDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing or has no list.
    bool Create(const char *section = "LoginStatusDlg", int id = kPaneId, CIniFile *ini = nullptr);
    void AddLine(const std::string &text);
    // The first call adds the status line; later ones change its text.
    void SetStatusLine(const std::string &text);
    void ShowRetry(bool show);
    void ShowGuest(bool show);
    // Retry shown, and the failure line (entry 183) added.
    void OnLoginFailed();

    int ReceiveEvent(const PaneEvent &event) override;

    CListControl *List() const { return m_list; }
    int StatusRowId() const { return m_statusRow; }
    // The text of the list's row n ("" when there is none).
    std::string LineText(int n) const;

private:
    CListControl *m_list = nullptr; // a control
    int m_statusRow = 0;
};

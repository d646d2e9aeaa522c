#pragma once

// The login form (layout "LoginDlg", pane id 9005): a name and a password,
// both limited to the allowed-name alphabet (letters, digits, '_' and
// '-'; anything else is refused with a beep), the password drawn as stars.
// It only reports to its parent, as UM_COMMAND (own id, value):
//   5005  Login pressed, with a name and a password typed (else nothing)
//   5009  New account pressed
//   2     Cancel pressed
// The parent reads Name() and Password() after 5005.
//
// Controls: 5002 name, 5004 password, 5005 Login (the default), 5009 New
// account, 2 Cancel; 5001 and 5003 are their labels.

#include "ui/dialogs/Dialog.h"

#include <string>

class CLoginDlg : public CDialog {
public:
    enum Control : int { kNameLabel = 5001, kName = 5002, kPasswordLabel = 5003, kPassword = 5004 };
    enum Command : int { kLogin = 5005, kNewAccount = 5009 };
    static constexpr int kPaneId = 9005;
    static constexpr const char *kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    static constexpr int kMaxLength = 20;

    CLoginDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing.
    bool Create(const char *section = "LoginDlg", int id = kPaneId, CIniFile *ini = nullptr);
    // Fills the name in; with a name, the password field takes the focus.
    void SetName(const std::string &name);

    int ReceiveEvent(const PaneEvent &event) override;

    // What the fields held when Login was pressed (or now, before that).
    const std::string &Name() const { return m_name; }
    const std::string &Password() const { return m_password; }

private:
    void ReadFields();

    std::string m_name;
    std::string m_password;
};

#pragma once

// A new account (layout "NewOnlineUserDlg", pane id 9018, modal): nickname,
// password twice, first and last name (the allowed-name alphabet only),
// e-mail address and a free description. Create checks the form (one
// message box with the first problem) and asks the parent to make the
// account with UM_COMMAND (own id, 5020); Cancel reports (own id, 2). The
// parent reads the fields after 5020. While the account is being made the
// dialog says so and Create is disabled (SetWaiting), so one form goes out
// at a time.
//
// Controls: labels 5001, 5003, ... 5013; 5002 nickname, 5004 password, 5006
// confirmation, 5008 first name, 5010 last name, 5012 e-mail, 5014
// description; 5016 the waiting line; 5020 Create (the default), 2 Cancel.

#include "ui/dialogs/Dialog.h"

#include <string>

class CNewOnlineUserDlg : public CDialog {
public:
    enum Control : int {
        kFirstLabel = 5001, // the labels: 5001, 5003, ... 5013, each before its field
        kNickname = 5002,
        kPassword = 5004,
        kConfirmation = 5006,
        kFirstName = 5008,
        kLastName = 5010,
        kEmail = 5012,
        kDescription = 5014,
        kStatus = 5016,
    };
    static constexpr int kCreate = 5020;
    static constexpr int kPaneId = 9018;
    static constexpr int kMaxName = 20;
    static constexpr int kMaxText = 60;
    static constexpr int kMaxDescription = 240;

    CNewOnlineUserDlg(CDisplay *display, CPane *parent);

    bool Create(const char *section = "NewOnlineUserDlg", int id = kPaneId, CIniFile *ini = nullptr);
    // Copies the seven fields (the typed passwords, not their stars).
    void ReadFields();
    // The local checks; false after showing the first problem in a box.
    bool Validate();
    // The entry of the first problem, 0 when the form passes.
    int FirstProblem() const;
    // Shows that the account is being made and disables Create; false
    // shows the form ready again.
    void SetWaiting(bool waiting);
    bool IsWaiting() const { return m_waiting; }

    int ReceiveEvent(const PaneEvent &event) override;

    std::string nickname, password, confirmation, firstName, lastName, email, description;

private:
    bool m_waiting = false;
};

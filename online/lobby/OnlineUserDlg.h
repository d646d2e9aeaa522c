#pragma once

// The players online (layout "OnlineUserDlg", pane id 9011): one row per
// player, the user's own in bold green, buddies in green, the rest in
// white; registered players sorted by name, guests after them as they
// came. The view feeds it from its user searches (ClearMarks before a
// search, AddPlayer per reply, SweepUnmarked after the last one) and asks
// it who is selected.
//
// It reports to its parent as UM_COMMAND (own id, value):
//   22001   after every click on a row and after SelectById
//   22005   Challenge pressed, or the menu's challenge (8882) chosen
//   22006   Find opponent pressed
//   8880, 8881, 8883, 8884   the player menu's other choices
// A right click on another player opens "OnlinePlyrsPopUpMenuGuest" for a
// guest, else "OnlinePlyrsPopUpMenu". Clicking the selected row again
// clears the selection. Challenge is enabled while another player is
// selected; Find opponent while the view says the user plays.
//
// Controls: 22001 the list (required; row height [PlayerList]
// LineHeight), 22003 / 22002 scroll up / down, 22004 the slider, 22005
// Challenge, 22006 Find opponent.

#include "online/lobby/OnlinePlayerTable.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CListControl;

class COnlineUserDlg : public CDialog {
public:
    enum Control : int {
        kList = 22001,
        kScrollDown = 22002,
        kScrollUp = 22003,
        kSlider = 22004,
        kChallenge = 22005,
        kFindOpponent = 22006,
    };
    enum MenuCommand : int {
        kAddBuddy = 8880,
        kPrivateChat = 8881,
        kMenuChallenge = 8882,
        kIgnore = 8883,
        kProfile = 8884
    };
    static constexpr int kPaneId = 9011;

    COnlineUserDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing or has no list.
    bool Create(const char *section = "OnlineUserDlg", CIniFile *ini = nullptr, int id = kPaneId);
    // Adds a player seen by a search, or marks and updates it.
    void AddPlayer(const std::string &name, int key, int flags);
    void ClearMarks();
    // Removes the players no reply marked since ClearMarks.
    void SweepUnmarked();
    // Selects the player with the user id (-1: nobody) and tells the parent;
    // an id not in the table does nothing.
    void SelectById(int key);
    void SelectByName(const std::string &name);
    // Clears the selection without telling the parent (the view clears it
    // when a channel is chosen, and must not hear that as a choice of its own).
    void ClearSelection();
    int SelectedRowId() const;
    int SelectedKey() const;
    // The name shown in the player's row; false when not listed.
    bool NameOfKey(int key, std::string *name) const;
    void EnableFindOpponent(bool enable);
    // The user's own id (from the search's own entry).
    void SetOwnKey(int key);
    int OwnKey() const { return m_ownKey; }
    void SetGuest(bool guest) { m_guest = guest; }

    OnlinePlayerRecord *FindByKey(int key) { return m_table.FindByKey(key); }
    int KeyByName(const std::string &name) const { return m_table.KeyByName(name); }

    int ReceiveEvent(const PaneEvent &event) override;

    COnlinePlayerTable &Table() { return m_table; }
    CListControl *List() const { return m_list; }
    int LastClickedRow() const { return m_lastClicked; }

private:
    void WriteRow(const OnlinePlayerRecord &record, bool white = false);
    void OnListCommand(intptr_t value);
    void UpdateChallengeButton();

    COnlinePlayerTable m_table;
    CListControl *m_list = nullptr; // a control
    int m_ownKey = -1;
    int m_lastClicked = -1;
    bool m_guest = false;
};

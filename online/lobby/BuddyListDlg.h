#pragma once

// Buddies and squelched players (layout "BuddyListDlg", pane id 9004), a
// page of the player-information tab set. Two tables: buddies, green while
// online and white otherwise, and squelched players in grey. The view
// empties a list before each buddy or squelch search and feeds it the
// replies; a buddy whose online state changes moves to the end.
//
// Selecting a row in one table clears the other's selection, so Remove
// acts on the table clicked last. A right click opens
// "BuddyOnlinePopUpMenu" or "BuddyOfflinePopUpMenu" on a buddy and
// "SquelchPopUpMenu" on a squelched player. It reports to its parent as
// UM_COMMAND (own id, value): 8888 remove the picked buddy, 8891 remove
// the picked squelched player, 8892 challenge the picked buddy, 28010
// close the tab set.
//
// Controls: 28001 buddies and 28002 squelched players (tables, required),
// 28003 / 28004 move the buddy table down / up and 28005 its slider, 28006
// / 28007 / 28008 the same for the squelch table, 28009 Remove, 28010
// Close.

#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class CTableControl;

class CBuddyListDlg : public CDialog {
public:
    enum Control : int {
        kBuddies = 28001,
        kSquelches = 28002,
        kBuddyDown = 28003,
        kBuddyUp = 28004,
        kBuddySlider = 28005,
        kSquelchDown = 28006,
        kSquelchUp = 28007,
        kSquelchSlider = 28008,
        kRemove = 28009,
        kClose = 28010,
    };
    enum Command : int { kRemoveBuddy = 8888, kRemoveSquelch = 8891, kChallengeBuddy = 8892 };
    static constexpr int kPaneId = 9004;
    static constexpr int kBuddyRowBase = 29000;
    static constexpr int kSquelchRowBase = 29500;
    static constexpr int kMaxEntries = 200;

    CBuddyListDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing or lacks a table.
    bool Create(const char *section = "BuddyListDlg", int id = kPaneId, CIniFile *ini = nullptr);
    // False when nothing changed.
    bool AddBuddy(const UserData &record);
    bool AddSquelch(const UserData &record);
    void ClearBuddies();
    void ClearSquelches();
    std::string SelectedBuddyName() const;
    std::string SelectedSquelchName() const;
    int PickedBuddy() const { return m_pickedBuddy; }
    int PickedSquelch() const { return m_pickedSquelch; }
    bool PopFirstSquelched(std::string *name, bool *guest);

    int ReceiveEvent(const PaneEvent &event) override;
    int OnSetPosition(int id, int position) override;

    const std::vector<UserData> &Buddies() const { return m_buddies; }
    const std::vector<UserData> &Squelches() const { return m_squelches; }

private:
    struct Side {
        std::vector<UserData> *records;
        CTableControl *table;
        int rowBase;
        int slider;
    };
    Side BuddySide() { return {&m_buddies, m_buddyTable, kBuddyRowBase, kBuddySlider}; }
    Side SquelchSide() { return {&m_squelches, m_squelchTable, kSquelchRowBase, kSquelchSlider}; }
    bool Add(Side side, const UserData &record);
    void Redraw(Side side);
    void Clear(Side side);
    void Scroll(Side side, int by);
    void UpdateSlider(Side side);
    // The user id of the record in the table's selected row, or -1.
    int SelectedUid(Side side) const;
    void OnTableClick(bool buddies, intptr_t value);

    std::vector<UserData> m_buddies, m_squelches;
    CTableControl *m_buddyTable = nullptr;   // a control
    CTableControl *m_squelchTable = nullptr; // a control
    int m_pickedBuddy = -1;
    int m_pickedSquelch = -1;
};

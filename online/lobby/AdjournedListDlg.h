#pragma once

// The user's adjourned games (layout "AdjournedListDlg", pane id 9020), a
// page of the player-information tab set: one row per game, the opponent's
// name and whether the opponent is online now. Selecting a row enables
// Challenge, which asks the parent to challenge that opponent so the game
// can go on. The view refills it from each adjourned-game search and
// refreshes the online marks when a user search ends (UpdateOnline).
//
// It reports to its parent as UM_COMMAND (own id, value): 31002 challenge
// OpponentId(), 31006 close the tab set.
//
// Controls: 31001 the table (required), 31002 Challenge (required), 31003
// / 31004 scroll up / down, 31005 the slider, 31006 Close.

#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class COnlinePlayerTable;
class CTableControl;

class CAdjournedListDlg : public CDialog {
public:
    enum Control : int { kTable = 31001, kChallenge = 31002, kScrollUp = 31003, kScrollDown = 31004, kSlider = 31005 };
    static constexpr int kClose = 31006;
    static constexpr int kPaneId = 9020;
    static constexpr int kRowBase = 31020;
    static constexpr int kMaxGames = 100;

    CAdjournedListDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing or lacks 31001 or 31002.
    bool Create(const char *section, int id, CIniFile *ini, const std::string &ownName);
    void Clear(bool deleteRecords);
    // The number of games stored.
    int AddGame(const GameData &record);
    // Cell 1 of each row from the player list: online or not.
    void UpdateOnline(const COnlinePlayerTable &players);

    // The opponent of a game: White unless the user plays White.
    int OpponentOf(const GameData &game, std::string *name) const;
    int OpponentId() const { return m_opponent; }

    int ReceiveEvent(const PaneEvent &event) override;

    const std::vector<GameData> &Games() const { return m_games; }
    CTableControl *Table() const { return m_table; }
    // The online text shown for the row (entry 328 or 329).
    std::string OnlineText(int row) const;

private:
    std::string m_ownName;
    std::vector<GameData> m_games;
    std::vector<int> m_rowUids; // the opponent of each row
    int m_rows = 0;
    int m_opponent = -1;
    CTableControl *m_table = nullptr; // a control
};

#pragma once

// The games being played (layout "OnlineGameListDlg", pane id 9007): one
// row per game of a game search in a seven-column table sortable by any
// column: the players' names and ratings, minutes, seconds added per move,
// whether others may watch. The view refreshes it (ClearListedMarks before
// a search, AddGame per record, RemoveUnlisted at the end). Selecting a
// game that may be watched enables Observe, and a right click on it also
// opens "GameListPopUpMenu".
//
// It reports to its parent as UM_COMMAND (own id, value): 31002 refresh
// (buttons 31002 and 31003), 31010 observe SelectedGame() (the button or
// the menu). The place is kept as [OnlineGameView] OnlineGameListDlg.
//
// Controls: 31001 the table, 31002 and 31003 refresh, 31007 observe, 31005
// / 31004 scroll up / down, 31006 the slider.

#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class CTableControl;

struct GameItem {
    bool listed = true;
    GameData game;
    int rowKey = -1;
};

class COnlineGameListDlg : public CDialog {
public:
    enum Control : int {
        kTable = 31001,
        kRefresh = 31002,
        kRefresh2 = 31003,
        kScrollDown = 31004,
        kScrollUp = 31005,
        kSlider = 31006,
        kObserveButton = 31007,
    };
    static constexpr int kObserve = 31010;
    static constexpr int kPaneId = 9007;
    static constexpr int kColumns = 7;
    static constexpr int kRowKeyBase = 31100;
    static constexpr int kMaxGames = 500;

    COnlineGameListDlg(CDisplay *display, CPane *parent);
    ~COnlineGameListDlg() override;

    // False when the layout is missing.
    bool Create(const char *section = "OnlineGameListDlg", int id = kPaneId, CIniFile *ini = nullptr);
    void AddGame(const GameData &record);
    void ClearListedMarks();
    void RemoveUnlisted();
    // Columns 0-6; others are ignored.
    void SortByColumn(int column);
    void RebuildRows();
    void ClearRows();
    void SetObservingAllowed(bool allowed) { m_observingAllowed = allowed; }
    bool ObservingAllowed() const { return m_observingAllowed; }
    int SelectedGame() const { return m_selectedGame; }
    void SetSelectedGame(int gid) { m_selectedGame = gid; }

    // "Name(1500)" gives the name and 1500; a label without "(" after its
    // first character is all name, with 0. Reads nothing past the label.
    static void SplitPlayerLabel(const std::string &label, std::string *name, int *number);
    static int Compare(int column, const GameItem &a, const GameItem &b);

    int ReceiveEvent(const PaneEvent &event) override;

    const std::vector<GameItem> &Items() const { return m_items; }
    int SortColumn() const { return m_sortColumn; }
    CTableControl *Table() const { return m_table; }

private:
    void AddRow(GameItem &item, int beforeKey);
    void OnRowCommand(intptr_t value);
    const GameItem *ItemOfRow(int rowKey) const;
    void EnableObserve(bool enable);

    CTableControl *m_table = nullptr; // a control
    std::vector<GameItem> m_items;
    int m_lastRowKey = kRowKeyBase;
    int m_sortColumn = 0;
    bool m_ascending[kColumns] = {true, true, true, true, true, true, true};
    bool m_observingAllowed = true;
    int m_selectedGame = -1;
    bool m_created = false;
};

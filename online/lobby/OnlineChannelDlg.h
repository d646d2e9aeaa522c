#pragma once

// The list of chat channels (layout "OnlineChannelDlg", pane id 9012):
// "common" first, then every channel a line arrived on, each row keyed by
// the channel's id, which is also the id of its chat window in the chat
// dialog. A click on a row tells the parent UM_COMMAND (own id, 21001);
// the parent reads the selected row itself.
//
// Controls: 21001 the list (required; row height [ChannelList]
// LineHeight), 21003 and 21002 scroll it up and down, 21004 its slider.

#include "online/lobby/ChannelTable.h"
#include "ui/dialogs/Dialog.h"

#include <string>

class CListControl;

class COnlineChannelDlg : public CDialog {
public:
    enum Control : int { kList = 21001, kDown = 21002, kUp = 21003, kSlider = 21004 };
    static constexpr int kPaneId = 9012;

    COnlineChannelDlg(CDisplay *display, CPane *parent);
    ~COnlineChannelDlg() override;

    // False when the layout is missing or has no list.
    bool Create(const char *section, CIniFile *ini, int id);
    // Registers a channel and shows it; false (and *id untouched) when the
    // name is known (in any letter case) or the table is full.
    bool AddChannel(const std::string &name, int *id);
    // Selects the channel's row (-1: none).
    void SelectChannel(int id);
    // The selected row's channel id, -1 for none.
    int SelectedChannel() const;
    // The name shown in the channel's row; false when no row has the id.
    bool GetChannelName(int id, std::string *name) const;

    int ReceiveEvent(const PaneEvent &event) override;

    const CChannelTable &Table() const { return m_table; }
    CListControl *List() const { return m_list; }

private:
    void RebuildRows();

    CChannelTable m_table;
    CListControl *m_list = nullptr; // a control
};

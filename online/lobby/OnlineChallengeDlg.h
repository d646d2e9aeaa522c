#pragma once

// Other players' seeks (layout "OnlineChallengeDlg", pane id 9003): one row
// per advertisement in a nine-column table sortable by any column (a click
// on a title sorts by it; a second click turns the order round). The view
// keeps the rows in step with the server: ClearListedMarks before a
// search, AddAdvertisement per record, RemoveUnlisted at the end; rows
// still listed keep their place, new ones go where the order puts them.
//
// A right click on a row checks the user's rating against the range the
// advertiser accepts (entries 343 / 344 when it is outside; an unset bound
// accepts anything) and then, while the user may accept, opens
// "OAdvertListPopUpMenu" (a guest gets entry 397 for a rated seek instead).
// It reports to its parent as UM_COMMAND (own id, value): 27102 refresh
// (the button, or the dialog being shown), 27020 accept the advertisement
// right-clicked last (SelectedAdvertisement).
//
// Controls: 27101 the table (required), 27102 refresh, 27104 / 27103
// scroll up / down, 27105 the slider.

#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class CTableControl;

struct AdvertItem {
    bool listed = true;
    int aid = -1;
    std::string advertiser;
    int rowKey = -1;
    int minutes = 0;
    int increment = 0;
    int rating = 0;
    bool rated = false;
    int lowest = -1;
    int highest = -1;
    bool viewable = false;
    int colour = 2; // the advertiser's: 0 white, 1 black, 2 either

    static AdvertItem From(const Advertisement &record);
};

class COnlineChallengeDlg : public CDialog {
public:
    enum Control : int { kTable = 27101, kRefresh = 27102, kScrollDown = 27103, kScrollUp = 27104, kSlider = 27105 };
    static constexpr int kAccept = 27020;
    static constexpr int kPaneId = 9003;
    static constexpr int kColumns = 9;
    static constexpr int kRowKeyBase = 27600;
    static constexpr int kMaxItems = 300;

    COnlineChallengeDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing or has no table.
    bool Create(const char *section, int id, CIniFile *ini, const std::string &ownNick, bool guest);
    void AddAdvertisement(const Advertisement &record);
    void ClearListedMarks();
    void RemoveUnlisted();
    // Columns 0-8; others are ignored.
    void SortByColumn(int column);
    void RebuildRows();
    void SetRatings(const int ratings[5]);
    // The rating the range check uses: the user's current rating.
    int GetRating(int minutes, int increment, bool rated) const;
    void SetAcceptingAllowed(bool allowed) { m_acceptingAllowed = allowed; }
    bool AcceptingAllowed() const { return m_acceptingAllowed; }
    int SelectedAid() const { return m_selectedAid; }
    const std::string &SelectedAdvertiser() const { return m_selectedName; }

    void Show(int flag) override;
    int ReceiveEvent(const PaneEvent &event) override;

    const std::vector<AdvertItem> &Items() const { return m_items; }
    int SortColumn() const { return m_sortColumn; }
    bool Ascending(int column) const { return column >= 0 && column < kColumns && m_ascending[column]; }
    CTableControl *Table() const { return m_table; }

    static int Compare(int column, const AdvertItem &a, const AdvertItem &b);

private:
    void AddRow(const AdvertItem &item, int beforeKey, int *key);
    void OnRightClick();

    CTableControl *m_table = nullptr; // a control
    std::vector<AdvertItem> m_items;
    int m_lastRowKey = kRowKeyBase;
    int m_sortColumn = 0;
    bool m_ascending[kColumns] = {true, true, true, true, true, true, true, true, true};
    int m_selectedAid = -1;
    std::string m_selectedName;
    std::string m_ownNick;
    bool m_guest = false;
    bool m_acceptingAllowed = true;
    int m_ratings[5] = {0, 0, 0, 0, 0};
};

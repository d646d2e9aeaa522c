#pragma once

// The user's own seeks (layout "OnlineSeekChallengeDlg", pane id 9021): a
// one-row form whose fields stand over the columns of the list below it
// (time control, rated, the accepted rating range, colour, viewable), a
// post and a remove button. Post checks the form (a message box with the
// error otherwise) and asks the parent with UM_COMMAND (own id, 27009);
// Remove, or the list's menu, asks with (own id, 27021) to withdraw the
// seek in the list's first row. A guest's seek is always unrated.
//
// Controls: 27001 the column titles (a table), 27002 the own nick, 27005
// the rating, 27003 minutes, 27004 seconds, 27016 rated combo (2364 yes,
// 2365 no; 27017 shows "unrated" to a guest instead), 27007 / 27008 the
// lowest and highest rating, 27006 colour combo (2344 white, 2345 black,
// 2346 either), 27019 viewable combo (2384, 2385), 27009 post, 27012
// remove, 27010 the list, 27014 / 27013 scroll up / down, 27015 slider.

#include "online/protocol/ProtocolRecords.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class CListControl;

struct SeekItem {
    std::string name;
    int aid = -1;
    int itemKey = 0;
    int minutes = 0;
    int increment = 0;
    int rating = 0;
    bool rated = false;
    int lowest = 0;
    int highest = 0;
    bool viewable = false;
    int colour = 2;
};

struct SeekFormCheck {
    bool valid = false;
    std::string error;
    int minutes = 0, increment = 0, lowest = -1, highest = -1;
};

class COnlineSeekChallengeDlg : public CDialog {
public:
    enum Control : int {
        kTitles = 27001,
        kNick = 27002,
        kMinutes = 27003,
        kIncrement = 27004,
        kRating = 27005,
        kColour = 27006,
        kLowest = 27007,
        kHighest = 27008,
        kPost = 27009,
        kList = 27010,
        kRemove = 27012,
        kScrollDown = 27013,
        kScrollUp = 27014,
        kSlider = 27015,
        kRated = 27016,
        kUnratedText = 27017,
        kViewable = 27019,
    };
    enum ComboKey : int {
        kWhite = 2344,
        kBlack = 2345,
        kEither = 2346,
        kRatedYes = 2364,
        kRatedNo = 2365,
        kViewYes = 2384,
        kViewNo = 2385,
    };
    static constexpr int kWithdraw = 27021;
    static constexpr int kPaneId = 9021;
    static constexpr int kColumns = 9;
    static constexpr int kMaxSeeks = 20;

    COnlineSeekChallengeDlg(CDisplay *display, CPane *parent);

    // False when the layout is missing or lacks one of 27001, 27002, 27005,
    // 27006, 27010 and 27016.
    bool Create(const char *section, int id, CIniFile *ini, const std::string &ownNick, bool guest);
    // Writes the form into the record; false when the form does not pass
    // the check (nothing must be posted then).
    bool FillAdvertisement(Advertisement *record);
    // The number of seeks listed.
    int AddSeek(const Advertisement &record);
    void RemoveSeek(int aid);
    // The first seek's id (-1 when none; the row counter then starts over);
    // its row stays until RebuildRows.
    int PopFirstSeek();
    void RebuildRows();
    // The id of the seek in the list's first row, whichever row is
    // selected; -1 when there is none.
    int GetSelectedSeekId() const;
    void SetRatings(const int ratings[5]);
    int GetRating(int minutes, int increment, bool rated) const;
    SeekFormCheck ValidateSeek();

    int ReceiveEvent(const PaneEvent &event) override;

    const std::vector<SeekItem> &Seeks() const { return m_seeks; }
    CListControl *List() const { return m_list; }

private:
    void AddRow(const SeekItem &item);
    void UpdateRatingPane();

    std::vector<SeekItem> m_seeks;
    std::vector<int> m_rowItems; // the item key of each row, in row order
    int m_rowCount = 0;
    int m_lastItemKey = 0;
    std::string m_ownNick;
    bool m_guest = false;
    int m_ratings[5] = {0, 0, 0, 0, 0};
    CListControl *m_list = nullptr; // a control
};

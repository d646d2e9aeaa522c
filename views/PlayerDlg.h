#pragma once

// The player panel: one side of a game in a small framed window.
//
// It shows the player's name, avatar, colour, time control and running
// clock, whether a person or the computer plays the side and, for an
// engine, its rating. In edit mode it turns into a form: name, time
// control (its list in the clock's row, the clock hidden meanwhile) and
// values can be changed, a person can become a computer
// opponent chosen by category and name, and every change is reported to
// the parent view as UM_COMMAND (panel id, code); the panel never changes
// the game itself:
//   7231 colour button        7232 time-control kind chosen
//   7233 start editing        7234 finish editing (edits taken in first)
//   7235 make a person        7236 make the computer
//   7237 next avatar/opponent 7238 opponent picked from the list
//   7239 previous avatar/opponent
// Outside edit mode characters typed while the panel has the focus go to
// the view, so the game's keys keep working.
//
// Controls of the layout (ids fixed, places and pictures from the layout):
//   2 close   20000 avatar   20001 time-control name   20002, 20003 time values
//   20004 clock   20005 colour   20006 name   20007 number (with 20027)
//   20009 second text   20010 edit   20011/20012 computer/person button
//   20021 time-control kinds   20022, 20023 value labels
//   20026 opponents   20029 opponent categories   20030, 20031 previous/next
// Pictures: sections "Avatar" (by avatar name), "PDColor", "PDEdit",
// "PDHuman"; frames "PlayerDlg", "PlayerDlgFrameHi" (side to move),
// "PlayerDlgFrameEdit".

#include "chess/PlayerSetup.h"
#include "ui/dialogs/Dialog.h"

#include <string>
#include <utility>
#include <vector>

class CChessModel;
class CPersonality;

class CPlayerDlg : public CDialog {
public:
    enum Code : int {
        kColourButton = 7231,
        kKindChosen = 7232,
        kStartEdit = 7233,
        kEndEdit = 7234,
        kMakeHuman = 7235,
        kMakeComputer = 7236,
        kNextButton = 7237,
        kPersonalityPicked = 7238,
        kPreviousButton = 7239,
    };
    enum Control : int {
        kAvatarId = 20000,
        kKindNameId = 20001,
        kFirstValueId = 20002,
        kSecondValueId = 20003,
        kClockId = 20004,
        kColourId = 20005,
        kNameId = 20006,
        kNumberId = 20007,
        kSecondTextId = 20009,
        kEditId = 20010,
        kComputerButtonId = 20011,
        kHumanButtonId = 20012,
        kKindListId = 20021,
        kFirstLabelId = 20022,
        kSecondLabelId = 20023,
        kPersonalityListId = 20026,
        kNumberFrameId = 20027,
        kTypeListId = 20029,
        kPreviousId = 20030,
        kNextId = 20031,
    };
    enum UpdateFlags : int { kUpdateClock = 1, kUpdateFrame = 2, kUpdateTexts = 4, kUpdateAll = 7 };
    static constexpr int kFirstKindRow = 20100;
    static constexpr int kFirstPersonalityRow = 20200;
    static constexpr int kFirstTypeRow = 20300;
    static constexpr int kAdventureType = 4;
    static constexpr int kMaxNameLength = 17;

    // Built from the layout section of the application INI; not modal.
    CPlayerDlg(CDisplay *display, CPane *parent, const char *section, int id, CChessModel *model,
               const PlayerSetup *player, int isWhite);

    void Show(int flag) override;
    int ReceiveEvent(const PaneEvent &event) override;
    // Sets the controls up (the view calls it once after construction).
    void OnControlsLoaded() override;
    void OnBackgroundClick() override;

    // Shows another player (null: 0).
    int SetPlayer(const PlayerSetup *player);
    int UpdatePlayer(int flags);
    // Takes the edits into the player: second text, name (cut before its
    // first "(" unless it begins with one), both time values. A name the
    // field shows as the panel put it there was not changed and stays
    // whole, also one longer than a name typed may be.
    void ApplyEdits();
    void EnableKindButton(int flag);
    void EnableEditButton(int flag);
    void ShowNumberField(int flag);
    // The clock is shown (when not in edit mode) or hidden.
    void ShowClock(int flag);
    int SetEditMode(int flag);
    int GetTimeValue(int first);
    std::string GetNameText();
    std::string GetSecondText();

    const PlayerSetup &Player() const { return m_player; }
    PlayerSetup &Player() { return m_player; }
    int IsEditing() const { return m_editing; }
    int IsWhite() const { return m_isWhite; }
    void SetWhite(int flag) { m_isWhite = flag ? 1 : 0; }
    int PersonalityType() const { return m_personalityType; }
    int PersonalityIndex() const { return m_personalityIndex; }
    int NumberShown() const { return m_numberShown; }
    int ClockShown() const { return m_clockShown; }
    CChessModel *Model() const { return m_model; }
    // The frame section in use now.
    const std::string &FrameSection() const { return m_frameSection; }

    // True when the player may meet adventure opponents of land `key`.
    static bool IsUnlockedAdventurePersonality(CDisplay *display, const char *key);
    // The string-table entry of the unit of a clock kind's first or second
    // value ("min", "sec", "moves", "sec inc"); -1 for a value the kind has not.
    static int ClockUnitEntry(int kind, int second);
    // Whether the opponent lists offer it: every factory opponent, the
    // adventure's own only once unlocked.
    static bool IsOffered(CDisplay *display, const CPersonality &personality);

private:
    void ShowControl(int id, bool shown);
    void SetStaticText(int id, const char *text);
    // The clock's text, whole on one line: in the first of the clock's
    // styles in which it fits the field.
    void ShowClockText(const char *text);
    // The width and height of a text in a style's font (0, 0 when unknown).
    std::pair<int, int> MeasureInStyle(const std::string &style, const char *text);
    void SetEditText(int id, const char *text);
    void SetFrame(const char *section);
    void RefreshTimeControl();
    void RefreshNameAndTexts();
    void RefreshColourButton();
    void RefreshAvatar();
    void RefreshHumanButton();
    void RefreshEditButton();
    void FillTypeList();
    void FillPersonalityList();
    void ApplyEditStates();
    void CloseLists();
    class CComboBox *Combo(int id);
    class CButton *Button(int id);
    int HumanButtonId() const { return m_player.isComputer ? kComputerButtonId : kHumanButtonId; }
    bool NumberVisible() const { return m_numberShown && m_player.number > 0; }
    // The clock's row holds the time-control kinds while the panel is
    // edited (the game's clock stands still then).
    bool ClockVisible() const { return m_clockShown && !m_editing; }
    bool EditingComputer() const { return m_editing && m_player.isComputer; }

    int m_editing = 0;
    int m_isWhite;
    int m_personalityCount = 0;
    int m_numberShown = 0;
    int m_clockShown = 1;
    int m_editAllowed = 1;
    int m_personalityType = 1;
    int m_rowHeight = 22; // of the drop-down lists' rows
    int m_personalityIndex = 0;
    PlayerSetup m_player;
    // The name field's text as it last agreed with the player's name (shown
    // from it, or taken into it); the field cuts a name to kMaxNameLength.
    std::string m_nameShown;
    CChessModel *m_model;
    std::string m_frameSection;
    // The clock's styles, largest type first ([PlayerDlgClock] Styles; the
    // first is the clock's own), and the one it shows its text in.
    std::vector<std::string> m_clockStyles;
    size_t m_clockStyle = 0;
    std::string m_clockText; // the text it shows
};

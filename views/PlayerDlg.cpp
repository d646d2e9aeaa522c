/*
 * Shows one side's player panel and turns what is done on it into commands for the parent pane.
 * The panel works on its own copy of the player's setup: SetPlayer replaces the copy, UpdatePlayer
 * carries the parts named by its flags to the controls, and ApplyEdits gathers the fields back
 * into it before the end of editing is announced. Edit mode swaps the plain texts for lists and
 * fields, and most refresh steps read that state, so SetEditMode sets it before anything else. The
 * two opponent lists depend on each other: the chosen type decides which personalities are listed.
 */
#include "views/PlayerDlg.h"

#include "app/IniFile.h"
#include "chess/ChessModel.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "enginelink/PersonalityList.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Names are found as this entry plus the kind, so the six strings must stay consecutive and in the
// order of the kinds.
constexpr int kKindNameEntry = IDS_PLAYER_CLOCKKINDFIRST; // 256-261: kinds 0-5
constexpr int kMinutesLabel = IDS_PLAYER_MINUTESUNIT;     // first value of kinds 1, 2, 3
constexpr int kSecondsLabel = IDS_PLAYER_SECONDSUNIT;     // first value of kinds 4, 5
constexpr int kMovesLabel = IDS_PLAYER_MOVESUNIT;         // second value of kind 1
constexpr int kIncrementLabel = IDS_PLAYER_INCREMENTUNIT; // second value of kind 3
constexpr int kKindCount = 6;
// The rows of the drop-down lists: the button font with its descenders
// needs more than the closed box's 18 pixels ([PlayerDlgList] LineHeight).
constexpr int kListRowHeight = 22;
constexpr const char *kDigits = "0123456789";
constexpr const char *kFrameNormal = "PlayerDlg";
constexpr const char *kFrameToMove = "PlayerDlgFrameHi";
constexpr const char *kFrameEdit = "PlayerDlgFrameEdit";

// The box colours of the lists and fields (colour references 0x00BBGGRR).
constexpr uint32_t kFieldColour = 40 | 79 << 8 | 84 << 16;
constexpr uint32_t kBorderColour = 0x808080;

int FirstLabel(int kind) { return CPlayerDlg::ClockUnitEntry(kind, 0); }

int SecondLabel(int kind) { return CPlayerDlg::ClockUnitEntry(kind, 1); }

// Accepts the -1 that ClockUnitEntry gives for a value the kind does not have, so callers can pass
// its result straight on and get an empty label.
const char *Text(int entry)
{
    const char *text = entry >= 0 ? CDisplay::GetString(entry) : nullptr;
    return text ? text : "";
}

} // namespace

// Gives the unit label of a time control's first or second value, or -1 when the kind has no such
// value. TimeFischer has minutes and an increment; TimeHourglass has seconds and no second value.
// The test for minutes is a range, so the kinds from TimeMovesInMinutes to TimeFischer must stay
// next to each other.
int CPlayerDlg::ClockUnitEntry(int kind, int second)
{
    if (second)
        return kind == TimeMovesInMinutes ? kMovesLabel : kind == TimeFischer ? kIncrementLabel : -1;
    if (kind >= TimeMovesInMinutes && kind <= TimeFischer)
        return kMinutesLabel;
    if (kind == TimeHourglass || kind == TimeSecondsPerMove)
        return kSecondsLabel;
    return -1;
}

// A null player leaves the setup at its defaults. The colour is stored as exactly 1 or 0 because
// UpdatePlayer compares it with the side to move, and the section is remembered so that SetFrame
// can tell whether a frame is loaded already.
CPlayerDlg::CPlayerDlg(CDisplay *display, CPane *parent, const char *section, int id, CChessModel *model,
                       const PlayerSetup *player, int isWhite)
    : CDialog(display, parent, section, id, nullptr, nullptr), m_isWhite(isWhite ? 1 : 0), m_model(model)
{
    if (player)
        m_player = *player;
    m_frameSection = section ? section : "";
    SetModal(0);
}

CComboBox *CPlayerDlg::Combo(int id) { return GetControlAs<CComboBox>(id); }

CButton *CPlayerDlg::Button(int id) { return GetControlAs<CButton>(id); }

// While the panel is hidden, a request to show a control hides it instead. Show therefore decides
// about the controls again once the panel is visible, and setters such as ShowClock store their
// flag for it.
void CPlayerDlg::ShowControl(int id, bool shown)
{
    if (CPane *control = GetControl(id))
        control->Show(shown && IsVisible() ? 1 : 0);
}

void CPlayerDlg::SetStaticText(int id, const char *text)
{
    if (auto *pane = GetControlAs<CDlgTextPane>(id))
        pane->SetText(text ? text : "");
}

// Returns width and height of the text in the font that the style section names, or zeros when it
// cannot be measured. ShowClockText takes a zero width as one that fits.
std::pair<int, int> CPlayerDlg::MeasureInStyle(const std::string &style, const char *text)
{
    CIniFile *ini = Display() ? Display()->AppIni() : nullptr;
    const std::string font = ini ? ini->GetString(style.c_str(), "Font", "") : "";
    DisplayRect r{0, 0, 4000, 400};
    // The empty font must be tested first: without a display there is no INI file and so no font,
    // and the call through Display() is then not reached.
    if (font.empty() || !Display()->MeasureText(text, DT_SINGLELINE | DT_NOCLIP, ini, font.c_str(), &r))
        return {0, 0};
    return {r.right - r.left, r.bottom - r.top};
}

void CPlayerDlg::ShowClockText(const char *text)
{
    auto *clock = GetControlAs<CDlgTextPane>(kClockId);
    // The panels are refreshed several times a second; the text changes
    // once a second at most.
    if (!clock || m_clockText == text)
        return;
    m_clockText = text;
    // A clock of an hour or more, or with a sign, may be too wide for the
    // field in the clock's own type: a smaller one shows it whole rather
    // than a line cut short.
    size_t fits = 0;
    // The search starts at the first style for each new text, so the clock returns to its larger
    // type when the text gets shorter. In a field 100 wide, widths of 120 and 90 in the first two
    // of three styles give index 1. The last style is taken without measuring. Writing fits + 1
    // keeps the test right for an empty list, where size() - 1 would wrap around.
    while (fits + 1 < m_clockStyles.size() && MeasureInStyle(m_clockStyles[fits], text).first > clock->Width())
        ++fits;
    if (fits < m_clockStyles.size() && fits != m_clockStyle) {
        CIniFile *ini = Display()->AppIni();
        if (clock->LoadFromIniAndWrap(text, ini, m_clockStyles[fits].c_str(), clock->ShadowElement() ? 1 : 0)) {
            // The smaller type stands in the middle of the clock's row.
            const int rowHeight = MeasureInStyle(m_clockStyles[0], "0").second;
            // With a row 30 high and a smaller type 20 high the offset is 5. Back in the first
            // style it comes to 0, which undoes an earlier shift.
            clock->SetTextOffset(0, (rowHeight - MeasureInStyle(m_clockStyles[fits], "0").second) / 2);
            // Recorded only after a successful load, so a style that failed to load is tried again
            // at the next change of text.
            m_clockStyle = fits;
        }
    }
    clock->SetText(text);
}

void CPlayerDlg::SetEditText(int id, const char *text)
{
    if (auto *edit = GetControlAs<CEditPane>(id))
        edit->SetText(text ? text : "");
}

// Prepares the controls once they exist. The clock styles and the row height are read before
// UpdatePlayer and SetEditMode, because showing the clock and filling the lists use them.
void CPlayerDlg::OnControlsLoaded()
{
    if (auto *name = GetControlAs<CEditPane>(kNameId))
        name->SetMaxLength(kMaxNameLength);
    CIniFile *layout = Display() ? Display()->AppIni() : nullptr;
    m_rowHeight = layout ? layout->GetInt("PlayerDlgList", "LineHeight", kListRowHeight) : kListRowHeight;
    m_clockStyles.clear();
    m_clockStyle = 0;
    // Forgetting the last text makes ShowClockText write to the newly loaded control even when the
    // time is the same as before.
    m_clockText.clear();
    const int styles = layout ? layout->CountValues("PlayerDlgClock", "Styles") : 0;
    for (int i = 0; i < styles; ++i)
        if (const char *style = layout->GetStringN("PlayerDlgClock", "Styles", i, nullptr); style && *style)
            m_clockStyles.push_back(style);
    for (int id : {kKindListId, kPersonalityListId, kTypeListId})
        if (CComboBox *list = Combo(id)) {
            list->SetLineHeight(m_rowHeight);
            list->SetBgColor(kFieldColour, 255);
            list->SetBorderColor(kBorderColour);
            list->SetHighlightColor(0x808080, 200);
            list->SetSelectedColor(0x000000, 200);
        }
    if (CComboBox *kinds = Combo(kKindListId)) {
        kinds->Clear();
        for (int i = 0; i < kKindCount; ++i) {
            CListRow *row = kinds->GetRow(i, 1);
            // The key carries the kind as an offset from kFirstKindRow, and ReceiveEvent subtracts
            // it again: the row for kind 3 has the key kFirstKindRow + 3.
            row->SetKey(kFirstKindRow + i);
            CTextDX8 *text = nullptr;
            if (Display() &&
                Display()->CreateButtonText(&text, Text(kKindNameEntry + i), {kinds->Width(), m_rowHeight}))
                row->SetCellText(0, text);
        }
        kinds->SetSelectedKey(kFirstKindRow + m_player.timeControlKind);
    }
    UpdatePlayer(kUpdateAll);
    SetEditMode(0);
}

void CPlayerDlg::OnBackgroundClick() { CloseLists(); }

void CPlayerDlg::CloseLists()
{
    for (int id : {kKindListId, kPersonalityListId, kTypeListId})
        if (CComboBox *list = Combo(id); list && list->IsOpen())
            list->Open(0);
}

// ---- what is shown ---------------------------------------------------------------------------------------

int CPlayerDlg::SetPlayer(const PlayerSetup *player)
{
    if (!player)
        return 0;
    m_player = *player;
    // The lists are filled after the copy and before the refresh: the fill finds the opponent by
    // the new name, and RefreshHumanButton then selects rows by the type and index it found.
    if (m_player.isComputer)
        FillTypeList();
    Show(1);
    return UpdatePlayer(kUpdateAll);
}

int CPlayerDlg::UpdatePlayer(int flags)
{
    int result = 1;
    // A game that has ended shows its clocks as they stand (a game read
    // back finished has shown none yet); one still counting after the end
    // keeps the time it showed then.
    const CGameTimer *timer = m_model ? m_model->GetGameTimer() : nullptr;
    const bool standing = timer && (!timer->Timing() || timer->Paused());
    if ((flags & kUpdateClock) && m_model && (m_model->GetGameStatus() == GameStatusInPlay || standing)) {
        // The division drops the fraction towards zero: 59999 ms shows as 59 seconds, and -500 ms
        // as 0.
        int seconds = timer->GetDisplayTime(m_isWhite, m_model->GetMoveCount(m_isWhite)) / 1000;
        // A computer's clock stops at zero on the panel, while a person's may go on below it and
        // show a sign.
        if (m_player.isComputer && seconds < 0)
            seconds = 0;
        ShowClockText(CGameTimer::GetTimeString(seconds));
    }
    if (flags & kUpdateFrame) {
        // The turn is brought to 1 or 0 before the comparison, as m_isWhite is, since any other
        // nonzero value would not compare equal.
        const bool toMove = m_model && (m_model->GetBoard().IsWhiteTurn() ? 1 : 0) == m_isWhite;
        // Editing goes before the turn, so the edit frame stays while moves are played.
        SetFrame(m_editing ? kFrameEdit : toMove ? kFrameToMove : kFrameNormal);
    }
    if (flags & kUpdateTexts) {
        RefreshTimeControl();
        RefreshNameAndTexts();
        RefreshColourButton();
        RefreshAvatar();
        RefreshHumanButton();
    }
    return result;
}

void CPlayerDlg::SetFrame(const char *section)
{
    // The frame is asked for with each clock refresh, so an unchanged section must return here
    // before anything is loaded again.
    if (m_frameSection == section)
        return;
    m_frameSection = section;
    // A frame may be taller than the others (the edit form shows more): the
    // panel takes its height first, and the frame is built around it.
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    // A section without H gives 0, and the panel then keeps the height it has.
    const int height = app ? app->GetInt(section, "H", 0) : 0;
    if (height > 0)
        SetPaneSize(Width(), height);
    LoadFrame(section, nullptr);
    SetAlpha(GetAlpha());
}

void CPlayerDlg::RefreshTimeControl()
{
    const int kind = m_player.timeControlKind;
    // A kind outside 0 to 5 shows no name; without the check the sum would reach a string that
    // belongs to something else.
    SetStaticText(kKindNameId, kind >= 0 && kind < kKindCount ? Text(kKindNameEntry + kind) : "");
    if (CComboBox *kinds = Combo(kKindListId))
        kinds->SetSelectedKey(kFirstKindRow + kind);
    char value[16];
    std::snprintf(value, sizeof value, "%d", m_player.timeValue1);
    // A value the kind does not use is shown as an empty field, which GetTimeValue reads back as
    // 0. The label entry, not the number, decides this, so a used value of 0 still shows "0".
    SetEditText(kFirstValueId, FirstLabel(kind) >= 0 ? value : "");
    SetStaticText(kFirstLabelId, Text(FirstLabel(kind)));
    std::snprintf(value, sizeof value, "%d", m_player.timeValue2);
    SetEditText(kSecondValueId, SecondLabel(kind) >= 0 ? value : "");
    SetStaticText(kSecondLabelId, Text(SecondLabel(kind)));
    if (IsVisible()) {
        ShowControl(kFirstValueId, kind != 0);
        ShowControl(kFirstLabelId, kind != 0);
        ShowControl(kSecondValueId, kind == TimeMovesInMinutes || kind == TimeFischer);
        ShowControl(kSecondLabelId, kind == TimeMovesInMinutes || kind == TimeFischer);
    }
}

void CPlayerDlg::RefreshNameAndTexts()
{
    SetEditText(kNameId, m_player.name.c_str());
    // Read back from the field, not taken from the setup, because the field has a maximum length
    // and may hold less than the full name. ApplyEdits compares with this text to see whether the
    // player changed anything.
    m_nameShown = GetNameText();
    SetEditText(kSecondTextId, m_player.secondText.c_str());
    char number[16];
    std::snprintf(number, sizeof number, "%d", m_player.number);
    SetStaticText(kNumberId, number);
    if (IsVisible()) {
        ShowControl(kNumberId, NumberVisible());
        ShowControl(kNumberFrameId, NumberVisible());
    }
}

void CPlayerDlg::RefreshColourButton()
{
    CButton *button = Button(kColourId);
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    if (!button || !app)
        return;
    // The colour's letter completes the picture keys, so White's panel loads "ImgUpW" and Black's
    // "ImgUpB".
    const char *suffix = m_isWhite ? "W" : "B";
    const PanePoint at{button->X(), button->Y()};
    const char *keys[4] = {"ImgUp", "ImgDn", "ImgHover", "ImgDis"};
    for (int state = 0; state < 4; ++state)
        button->LoadStatePicture(state, app, "PDColor", (std::string(keys[state]) + suffix).c_str(), at);
    button->SetState(m_editing ? CButton::kUp : CButton::kDisabled, 1);
}

void CPlayerDlg::RefreshAvatar()
{
    CButton *button = Button(kAvatarId);
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    if (!button || !app)
        return;
    const PanePoint at{button->X(), button->Y()};
    // The up and disabled states share one picture, so the avatar looks the same whether or not it
    // can be clicked.
    button->LoadStatePicture(CButton::kUp, app, "Avatar", m_player.avatar.c_str(), at);
    button->LoadStatePicture(CButton::kDisabled, app, "Avatar", m_player.avatar.c_str(), at);
    button->SetState(m_editing ? CButton::kUp : CButton::kDisabled, 1);
}

void CPlayerDlg::RefreshHumanButton()
{
    // One button that changes its id with the side's kind of player.
    ControlNode *node = FindControlNode(kComputerButtonId);
    // The button may still carry the id of the former kind of player, so both are tried.
    if (!node)
        node = FindControlNode(kHumanButtonId);
    auto *button = node ? dynamic_cast<CButton *>(node->control) : nullptr;
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    if (!button || !app)
        return;
    // Show and EnableKindButton look the button up by HumanButtonId(), so its id has to follow the
    // setup here.
    button->SetId(HumanButtonId());
    // A computer's pictures end in C, as in "ImgUpC"; a person's use the plain key.
    const char *suffix = m_player.isComputer ? "C" : "";
    const PanePoint at{button->X(), button->Y()};
    const char *keys[4] = {"ImgUp", "ImgDn", "ImgHover", "ImgDis"};
    for (int state = 0; state < 4; ++state)
        button->LoadStatePicture(state, app, "PDHuman", (std::string(keys[state]) + suffix).c_str(), at);
    button->SetState(m_editing ? CButton::kUp : CButton::kDisabled, 1);
    if (m_player.isComputer) {
        if (CComboBox *types = Combo(kTypeListId))
            types->SetSelectedKey(kFirstTypeRow + m_personalityType);
        if (CComboBox *list = Combo(kPersonalityListId))
            list->SetSelectedKey(kFirstPersonalityRow + m_personalityIndex);
    }
}

// Loads the pictures for starting an edit, or those ending in E for finishing one. The disabled
// state gets none because this button is set to up in both modes.
void CPlayerDlg::RefreshEditButton()
{
    CButton *button = Button(kEditId);
    CIniFile *app = Display() ? Display()->AppIni() : nullptr;
    if (!button || !app)
        return;
    const char *suffix = m_editing ? "E" : "";
    const PanePoint at{button->X(), button->Y()};
    const char *keys[3] = {"ImgUp", "ImgDn", "ImgHover"};
    for (int state = 0; state < 3; ++state)
        button->LoadStatePicture(state, app, "PDEdit", (std::string(keys[state]) + suffix).c_str(), at);
    button->SetState(CButton::kUp, 1);
}

void CPlayerDlg::Show(int flag)
{
    if (!flag) {
        // The drop-down lists are closed while the panel is still visible, so none is left open
        // when it appears again.
        CloseLists();
        CDialog::Show(0);
        return;
    }
    // The panel has to be visible before the controls are sorted out below, since ShowControl
    // would hide each of them otherwise.
    CDialog::Show(1);
    if (!IsVisible())
        return;
    const int kind = m_player.timeControlKind;
    ShowControl(kClockId, ClockVisible());
    ShowControl(kKindNameId, !m_editing);
    ShowControl(kKindListId, m_editing);
    for (int id : {int(IDCANCEL), int(kAvatarId), int(kColourId), int(HumanButtonId())})
        ShowControl(id, true);
    ShowControl(kEditId, m_editAllowed);
    // Kind 0 has no values, and only two kinds have a second one. RefreshTimeControl applies the
    // same rule, so the two must change together.
    ShowControl(kFirstValueId, kind != 0);
    ShowControl(kFirstLabelId, kind != 0);
    ShowControl(kSecondValueId, kind == TimeMovesInMinutes || kind == TimeFischer);
    ShowControl(kSecondLabelId, kind == TimeMovesInMinutes || kind == TimeFischer);
    // With digits alone allowed, no sign or decimal point can be typed, and GetTimeValue gets a
    // whole number that is not negative.
    for (int id : {kFirstValueId, kSecondValueId})
        if (auto *edit = GetControlAs<CEditPane>(id))
            edit->SetAllowedChars(kDigits);
    ShowControl(kNumberId, NumberVisible());
    ShowControl(kNumberFrameId, NumberVisible());
    // The name field and the two opponent lists take turns: a computer opponent is picked while
    // editing, a person's name is typed.
    ShowControl(kNameId, !EditingComputer());
    ShowControl(kTypeListId, EditingComputer());
    ShowControl(kPersonalityListId, EditingComputer());
    for (int id : {kSecondTextId, kPreviousId, kNextId})
        ShowControl(id, m_editing);
}

// ---- settings of the panel -------------------------------------------------------------------------------

void CPlayerDlg::ApplyEdits()
{
    m_player.secondText = GetSecondText();
    std::string name = GetNameText();
    // An untouched field leaves the stored name alone, so a name that the field had shortened is
    // not lost by merely opening and closing the edit form.
    if (name != m_nameShown) {
        m_nameShown = name;
        // Anything from the first bracket on is dropped, so "Guest(2)" becomes "Guest". A name
        // that begins with a bracket is kept whole, as cutting it would leave nothing.
        size_t paren = name.find('(');
        if (paren != std::string::npos && paren > 0)
            name.erase(paren);
        m_player.name = name;
    }
    // The argument is a flag for the first value, not an index: 1 reads the first field and 0 the
    // second.
    m_player.timeValue1 = GetTimeValue(1);
    m_player.timeValue2 = GetTimeValue(0);
}

void CPlayerDlg::EnableKindButton(int flag)
{
    ControlNode *node = FindControlNode(HumanButtonId());
    // LockHidden takes the opposite sense, so enabling the button passes 0.
    if (node)
        node->control->LockHidden(flag ? 0 : 1);
}

void CPlayerDlg::EnableEditButton(int flag)
{
    m_editAllowed = flag ? 1 : 0;
    // Forbidding the edit locks this field at once. Allowing it again does not unlock it here;
    // ApplyEditStates does so when edit mode is next set.
    if (!flag)
        if (auto *edit = GetControlAs<CEditPane>(kFirstValueId))
            edit->SetReadOnly(1);
    if (IsVisible())
        ShowControl(kEditId, m_editAllowed);
}

void CPlayerDlg::ShowNumberField(int flag)
{
    m_numberShown = flag ? 1 : 0;
    ShowControl(kNumberId, NumberVisible());
    ShowControl(kNumberFrameId, NumberVisible());
}

void CPlayerDlg::ShowClock(int flag)
{
    m_clockShown = flag ? 1 : 0;
    ShowControl(kClockId, ClockVisible());
}

void CPlayerDlg::ApplyEditStates()
{
    for (int id : {kFirstValueId, kSecondValueId, kNameId})
        if (auto *edit = GetControlAs<CEditPane>(id)) {
            edit->SetReadOnly(m_editing ? 0 : 1);
            if (m_editing)
                edit->SetBackground(kFieldColour, kBorderColour);
        }
    if (auto *name = GetControlAs<CEditPane>(kNameId))
        name->SetForbiddenChars("\"");
    // The second text stays read-only and out of the focus order even while editing, so ApplyEdits
    // reads back what RefreshNameAndTexts put there.
    if (auto *second = GetControlAs<CEditPane>(kSecondTextId)) {
        second->SetReadOnly(1);
        second->SetCanFocus(0);
    }
    // This must follow the loop above, which unlocks the first value field whenever edit mode is
    // on.
    if (!m_editAllowed)
        if (auto *edit = GetControlAs<CEditPane>(kFirstValueId))
            edit->SetReadOnly(1);
}

// Returns 0 when editing starts and 1 when it ends. The flag is set first because the frame, the
// field states, Show and the button pictures are all chosen from it.
int CPlayerDlg::SetEditMode(int flag)
{
    m_editing = flag ? 1 : 0;
    // Leaving edit mode gives the normal frame even to the side to move; the next UpdatePlayer
    // with kUpdateFrame marks the turn again.
    SetFrame(m_editing ? kFrameEdit : kFrameNormal);
    for (int id : {kAvatarId, kColourId})
        if (CButton *button = Button(id))
            button->SetState(m_editing ? CButton::kUp : CButton::kDisabled, 1);
    ApplyEditStates();
    if (IsVisible()) {
        CDialog::Show(0);
        Show(1);
    }
    RefreshHumanButton();
    RefreshEditButton();
    if (m_editing) {
        // Filled last, so the selections come from the current name and replace the older ones
        // that RefreshHumanButton has just made.
        FillTypeList();
        return 0;
    }
    CloseLists();
    return 1;
}

int CPlayerDlg::GetTimeValue(int first)
{
    auto *edit = GetControlAs<CEditPane>(first ? kFirstValueId : kSecondValueId);
    // atoi gives 0 for an empty field, the same answer as for a missing one.
    return edit ? std::atoi(edit->GetText().c_str()) : 0;
}

std::string CPlayerDlg::GetNameText()
{
    auto *edit = GetControlAs<CEditPane>(kNameId);
    return edit ? edit->GetText() : std::string();
}

std::string CPlayerDlg::GetSecondText()
{
    auto *edit = GetControlAs<CEditPane>(kSecondTextId);
    return edit ? edit->GetText() : std::string();
}

// ---- the opponent lists ----------------------------------------------------------------------------------

bool CPlayerDlg::IsUnlockedAdventurePersonality(CDisplay *display, const char *key)
{
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    CIniFile *app = display ? display->AppIni() : nullptr;
    if (!user || !app || !key)
        return false;
    for (int land = 1; land <= 8; ++land) {
        const std::string name = std::to_string(land);
        const char *unlocked = app->GetString("AdvPersonalities", name.c_str(), "");
        // A land counts when the user's file marks it completed and the program's file names this
        // key for it. The test for an empty entry keeps a land without an opponent from matching
        // an empty key.
        if (user->GetInt("LandCompleted", name.c_str(), 0) && unlocked && *unlocked && std::string(unlocked) == key)
            return true;
    }
    return false;
}

// Opponents of the other types are offered without a condition; one of the adventure type needs
// its land completed.
bool CPlayerDlg::IsOffered(CDisplay *display, const CPersonality &personality)
{
    return personality.type != kAdventureType || IsUnlockedAdventurePersonality(display, personality.GetKey().c_str());
}

// Rebuilds the list of opponent types, selects the type of the present computer opponent and then
// fills the personality list for it. A person, or a name not among the personalities, leaves type
// 0 selected.
void CPlayerDlg::FillTypeList()
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    if (!app)
        return;
    bool adventureOpen = false;
    // Without a user file the loop does not run, and the adventure type stays off the list.
    for (int land = 1; land <= 7 && user; ++land)
        adventureOpen = adventureOpen || user->GetInt("LandCompleted", std::to_string(land).c_str(), 0) != 0;

    CPersonalityList personalities;
    personalities.Reload(app, user);
    const CPersonality *mine = personalities.FindByName(m_player.name.c_str());

    CComboBox *types = Combo(kTypeListId);
    if (types)
        types->Clear();
    m_personalityType = 0;
    const int count = app->CountValues("Personalities", "Type");
    int row = 0;
    for (int t = 0; t < count; ++t) {
        if (t == kAdventureType && !adventureOpen)
            continue;
        // A kind is listed only with an opponent to offer: the adventure's
        // own opponents only once unlocked.
        bool offered = false;
        for (int i = 0; i < personalities.GetCount() && !offered; ++i) {
            const CPersonality *p = personalities.GetAt(i);
            offered = p && p->type == t && IsOffered(display, *p);
        }
        if (!offered)
            continue;
        const char *value = app->GetStringN("Personalities", "Type", t, "");
        const char *text = CDisplay::ResolveText(value);
        if (types) {
            // Rows are numbered without gaps, but the key holds the type itself. If types 0, 1 and
            // 3 are offered and 2 is skipped, rows 0, 1, 2 get the offsets 0, 1, 3, so
            // ReceiveEvent can still get the type from the key.
            CListRow *r = types->GetRow(row++, 1);
            r->SetKey(kFirstTypeRow + t);
            CTextDX8 *cell = nullptr;
            if (display->CreateButtonText(&cell, text ? text : "", {types->Width(), m_rowHeight}))
                r->SetCellText(0, cell);
        }
        if (m_player.isComputer && mine && mine->type == t)
            m_personalityType = t;
    }
    if (types)
        types->SetSelectedKey(kFirstTypeRow + m_personalityType);
    // The personalities are chosen by m_personalityType, so this waits until the loop has settled
    // it.
    FillPersonalityList();
}

// Lists the offered personalities of the selected type and selects the one that bears the player's
// name. With no match, index 0 stands and the first row is selected.
void CPlayerDlg::FillPersonalityList()
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    CPersonalityList personalities;
    personalities.Reload(app, user);
    m_personalityIndex = 0;
    m_personalityCount = personalities.GetCount();
    CComboBox *list = Combo(kPersonalityListId);
    if (list)
        list->Clear();
    int n = 0;
    for (int i = 0; i < personalities.GetCount(); ++i) {
        const CPersonality *p = personalities.GetAt(i);
        if (!p || p->type != m_personalityType)
            continue;
        if (!IsOffered(display, *p))
            continue;
        if (list) {
            CListRow *r = list->GetRow(n, 1);
            // Here the key holds the position among the listed personalities, not the index in the
            // full list: if entries 2 and 5 are the ones that match, they get the offsets 0 and 1.
            r->SetKey(kFirstPersonalityRow + n);
            CTextDX8 *cell = nullptr;
            if (display->CreateButtonText(&cell, p->GetName().c_str(), {list->Width(), m_rowHeight}))
                r->SetCellText(0, cell);
        }
        if (m_player.isComputer && p->GetName() == m_player.name)
            m_personalityIndex = n;
        ++n;
    }
    if (list)
        list->SetSelectedKey(kFirstPersonalityRow + m_personalityIndex);
}

// ---- commands --------------------------------------------------------------------------------------------

int CPlayerDlg::ReceiveEvent(const PaneEvent &event)
{
    // Outside edit mode the panel has no use for typed characters, so they go to the parent and
    // CDialog does not see them.
    if (event.message == WM_CHAR && !m_editing) {
        PostToParent(WM_CHAR, event.wParam, event.lParam);
        return 1;
    }
    if (event.message == UM_COMMAND) {
        const int id = int(event.wParam);
        // Buttons and lists share one message, and lParam is read both ways: as a click notice for
        // the button cases, as a row key for the list cases.
        const bool click = event.lParam == CButton::kClickedNotice;
        const int rowKey = ListCommandKey(event.lParam);
        switch (id) {
        case kAvatarId:
        case kNextId:
            // A click on the avatar counts as a click on Next.
            if (click && m_editing)
                PostToParent(UM_COMMAND, Id(), kNextButton);
            break;
        case kPreviousId:
            if (click && m_editing)
                PostToParent(UM_COMMAND, Id(), kPreviousButton);
            break;
        case kColourId:
            if (click && m_editing)
                PostToParent(UM_COMMAND, Id(), kColourButton);
            break;
        case kEditId:
            if (click) {
                // The fields are read before the message is posted, so the setup is up to date
                // when the parent handles the end of the edit. The mode itself is not changed
                // here; SetEditMode does that.
                if (m_editing)
                    ApplyEdits();
                PostToParent(UM_COMMAND, Id(), m_editing ? kEndEdit : kStartEdit);
            }
            break;
        case kComputerButtonId:
            // The id and the setup must agree, so a click that arrives after the side has changed
            // its kind of player is dropped.
            if (click && m_editing && m_player.isComputer)
                PostToParent(UM_COMMAND, Id(), kMakeHuman);
            break;
        case kHumanButtonId:
            if (click && m_editing && !m_player.isComputer)
                PostToParent(UM_COMMAND, Id(), kMakeComputer);
            break;
        case kKindListId:
            if (m_editing && rowKey >= kFirstKindRow && rowKey < kFirstKindRow + kKindCount) {
                // The kind changes in the panel's own copy first, so the parent finds it there
                // when the message arrives.
                m_player.timeControlKind = rowKey - kFirstKindRow;
                PostToParent(UM_COMMAND, Id(), kKindChosen);
            }
            break;
        case kPersonalityListId: {
            const int n = rowKey - kFirstPersonalityRow;
            CComboBox *list = Combo(kPersonalityListId);
            auto *name = GetControlAs<CEditPane>(kNameId);
            CListRow *row = list ? list->FindRow(rowKey) : nullptr;
            if (n >= 0 && n <= m_personalityCount && row && name) {
                m_personalityIndex = n;
                list->SetSelectedKey(rowKey);
                // The picked name goes into the name field, which is hidden while a computer is
                // edited. ApplyEdits later finds it changed there and takes it into the setup,
                // whose name stays as it was until then.
                CListCell *cell = row->GetCell(0, 0);
                if (cell && cell->Text())
                    name->SetText(cell->Text()->Text().c_str());
                PostToParent(UM_COMMAND, Id(), kPersonalityPicked);
            }
            break;
        }
        case kTypeListId:
            if (rowKey >= kFirstTypeRow) {
                m_personalityType = rowKey - kFirstTypeRow;
                FillPersonalityList();
                // A new type needs a new opponent, so a click on the first personality row is
                // posted to the panel itself and takes the same path as a real one. If the list
                // came out empty there is no such row, and the name stays.
                Post(this, UM_COMMAND, kPersonalityListId, MakeListCommand(kFirstPersonalityRow, 0, kListClick));
            }
            break;
        default: break;
        }
    }
    // The cases above break instead of returning, so CDialog also gets the commands that were
    // handled here.
    return CDialog::ReceiveEvent(event);
}

/*
 * Lets the player set up a game on a PGN header: who plays White and Black, the computer
 * opponents, the clocks and the kind of game. The constructor fills the lists and fields from the
 * header; from then on the choices live in the controls alone, until OK makes Apply read them back
 * into the header and post a command to the parent. A row's key is its list's first key plus an
 * index, and Apply subtracts that first key again. ReceiveEvent keeps dependent controls in step:
 * the opponent controls follow the type lists, the clock units follow the clock kinds.
 */
#include "views/dialogs/GameDlg.h"

#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "views/GameSetup.h"
#include "views/PlayerDlg.h"
#include "views/screens/ChooseScreen.h"

#include "app/IniFile.h"
#include "chess/PGNHeader.h"
#include "display/Display.h"
#include "display/TextDX8.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/EditPane.h"
#include "views/PlayerDlg.h"

#include <cstdlib>
#include <string>

namespace {

// The strings of the kinds must follow one another from this id, since the k-th row takes the
// entry this far plus k. The same holds for the game kinds.
constexpr int kFirstKindEntry = IDS_CLOCK_KINDFIRST;
constexpr int kFirstGameKindEntry = IDS_GAME_KINDFIRST;
constexpr int kKinds = 6;
constexpr int kGameKinds = 4;
constexpr int kRowHeight = 22;
// The lists that get the common row height and that ToggleCombo closes; a list missing here would
// stay open beside another.
constexpr int kLists[7] = {CGameDlg::kWhiteTypeList,     CGameDlg::kBlackTypeList, CGameDlg::kWhiteOpponentList,
                           CGameDlg::kBlackOpponentList, CGameDlg::kWhiteKindList, CGameDlg::kBlackKindList,
                           CGameDlg::kGameKindList};

int ListOfButton(int button)
{
    switch (button) {
    case CGameDlg::kWhiteOpponentButton: return CGameDlg::kWhiteOpponentList;
    case CGameDlg::kBlackOpponentButton: return CGameDlg::kBlackOpponentList;
    case CGameDlg::kWhiteTypeButton: return CGameDlg::kWhiteTypeList;
    case CGameDlg::kBlackTypeButton: return CGameDlg::kBlackTypeList;
    case CGameDlg::kWhiteKindButton: return CGameDlg::kWhiteKindList;
    case CGameDlg::kBlackKindButton: return CGameDlg::kBlackKindList;
    case CGameDlg::kGameKindButton: return CGameDlg::kGameKindList;
    // 0 means the sender is no drop-down button, and ReceiveEvent then toggles nothing.
    default: return 0;
    }
}

// A decimal number, or 0 for a text that is none.
int Number(const std::string &text)
{
    // strtol leaves `end` at the start of the text when it finds no digits. Digits followed by
    // something else count up to there, so "15 min" gives 15 and "min" gives 0.
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end && end != text.c_str() ? int(value) : 0;
}

} // namespace

CGameDlg::CGameDlg(PGNHeaderClass *header, CDisplay *display, CPane *parent, const char *section, int id, CIniFile *ini)
    : CDialog(display, parent, section, id, nullptr, ini), m_header(header)
{
    // Copies of both sides as they were on opening. Apply overwrites the header's sides before
    // GivePerson has to know who played where, so it cannot read that from the header.
    if (header)
        m_whiteWas = header->white, m_blackWas = header->black;
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    if (display)
        m_personalities.Reload(display->AppIni(), display->GetUserIni());
    // Combo boxes come from the layout with short rows; the button font's
    // descenders need more.
    CIniFile *layout = ini ? ini : (display ? display->AppIni() : nullptr);
    const int rowHeight = layout ? layout->GetInt("GameDlgList", "LineHeight", kRowHeight) : kRowHeight;
    // This `id` is a list's and hides the dialog's own. The heights are set before the rows are
    // filled, because AddRow sizes its texts by RowHeight.
    for (int id : kLists)
        if (CComboBox *combo = Combo(id))
            combo->SetLineHeight(rowHeight);
    FillPlayerTypes();
    FillPersonalities();
    FillTimeControls();
    FillGameKinds();
    FillValues();
}

CGameDlg::~CGameDlg() = default;

CComboBox *CGameDlg::Combo(int id) { return GetControlAs<CComboBox>(id); }

void CGameDlg::AddRow(int listId, int index, int key, const char *text)
{
    // `index` is the place in the list, `key` what Selection later returns for the row; the two
    // differ in the opponent lists. Without the list, the row or a display nothing is added.
    CComboBox *combo = Combo(listId);
    CListRow *row = combo ? combo->GetRow(index, 1) : nullptr;
    if (!row || !m_display)
        return;
    row->SetKey(key);
    CTextDX8 *element = nullptr;
    if (m_display->CreateButtonText(&element, text ? text : "", {combo->Width(), combo->RowHeight()}))
        row->SetCellText(0, element);
}

int CGameDlg::Selection(int listId)
{
    CComboBox *combo = Combo(listId);
    // The -1 for a missing list lies outside the key ranges Apply checks, so the header keeps its
    // value for that setting.
    return combo ? combo->SelectedKey() : -1;
}

void CGameDlg::FillPlayerTypes()
{
    const struct {
        int list, first, flag;
    } sides[2] = {{kWhiteTypeList, kWhiteHuman, m_header ? m_header->white.isComputer : 0},
                  {kBlackTypeList, kBlackHuman, m_header ? m_header->black.isComputer : 0}};
    for (const auto &side : sides) {
        if (CComboBox *combo = Combo(side.list))
            combo->SetParent(this);
        AddRow(side.list, 0, side.first, "HUMAN");
        AddRow(side.list, 1, side.first + 1, "COMPUTER");
        if (CComboBox *combo = Combo(side.list)) {
            // The type keys come in pairs, the person's first and the computer's right after it;
            // any flag other than 0 selects the second. Without a header both sides show a person.
            combo->SetSelectedKey(side.first + (side.flag ? 1 : 0));
            combo->Open(0);
        }
    }
}

void CGameDlg::FillPersonalities()
{
    // `n` counts the personalities, `row` only those offered. If the second of three is not
    // offered, the third stands in row 1 but has the key kWhiteOpponentRow + 2, so that Apply
    // finds it again with GetAt(2).
    int row = 0, first = -1;
    for (int n = 0; n < m_personalities.GetCount(); ++n) {
        // Listed by the name as the player typed it ("Tester Tom"); the
        // rows stand for the keys ("TesterTom") the header keeps. The
        // adventure's own opponents only once a completed land unlocks them.
        const std::string key = m_personalities.GetAt(n)->GetKey();
        const std::string name = m_personalities.GetAt(n)->GetName();
        if (!CPlayerDlg::IsOffered(m_display, *m_personalities.GetAt(n)))
            continue;
        AddRow(kWhiteOpponentList, row, kWhiteOpponentRow + n, name.c_str());
        AddRow(kBlackOpponentList, row, kBlackOpponentRow + n, name.c_str());
        ++row;
        if (first < 0)
            first = n;
        if (m_header && m_header->white.isComputer && m_header->white.name == key)
            if (CComboBox *combo = Combo(kWhiteOpponentList))
                combo->SetSelectedKey(kWhiteOpponentRow + n);
        if (m_header && m_header->black.isComputer && m_header->black.name == key)
            if (CComboBox *combo = Combo(kBlackOpponentList))
                combo->SetSelectedKey(kBlackOpponentRow + n);
    }
    // A person's side has no opponent of its own: its list shows the first
    // one offered, and that is the one a switch to COMPUTER plays.
    if (first >= 0) {
        if (!(m_header && m_header->white.isComputer))
            if (CComboBox *combo = Combo(kWhiteOpponentList))
                combo->SetSelectedKey(kWhiteOpponentRow + first);
        if (!(m_header && m_header->black.isComputer))
            if (CComboBox *combo = Combo(kBlackOpponentList))
                combo->SetSelectedKey(kBlackOpponentRow + first);
    }
    // Only a person's side needs the call, which hides its opponent controls; a computer's side
    // keeps them as they are.
    if (m_header && !m_header->white.isComputer)
        ShowPersonalityControls(kWhiteHuman);
    if (m_header && !m_header->black.isComputer)
        ShowPersonalityControls(kBlackHuman);
    for (int list : {kWhiteOpponentList, kBlackOpponentList})
        if (CComboBox *combo = Combo(list))
            combo->Open(0);
}

void CGameDlg::FillTimeControls()
{
    for (int k = 0; k < kKinds; ++k) {
        const char *text = CDisplay::GetString(kFirstKindEntry + k);
        AddRow(kWhiteKindList, k, kWhiteKindRow + k, text);
        AddRow(kBlackKindList, k, kBlackKindRow + k, text);
    }
    if (CComboBox *combo = Combo(kWhiteKindList)) {
        combo->SetSelectedKey(kWhiteKindRow + (m_header ? m_header->white.timeControlKind : 0));
        combo->Open(0);
    }
    if (CComboBox *combo = Combo(kBlackKindList)) {
        combo->SetSelectedKey(kBlackKindRow + (m_header ? m_header->black.timeControlKind : 0));
        combo->Open(0);
    }
    // Must come last, as the units are worked out from the kinds just selected.
    ShowClockUnits();
}

void CGameDlg::ShowClockUnits()
{
    struct Side {
        int list, firstRow, units[2];
    } const sides[] = {{kWhiteKindList, kWhiteKindRow, {kWhiteUnit1, kWhiteUnit2}},
                       {kBlackKindList, kBlackKindRow, {kBlackUnit1, kBlackUnit2}}};
    for (const Side &side : sides) {
        // Read from the list, not from the header, which does not know a new kind before Apply.
        // With nothing selected the kind falls out of range and both unit texts are emptied.
        const int kind = Selection(side.list) - side.firstRow;
        for (int second = 0; second < 2; ++second)
            if (auto *unit = GetControlAs<CDlgTextPane>(side.units[second])) {
                const int entry = kind >= 0 && kind < kKinds ? CPlayerDlg::ClockUnitEntry(kind, second) : -1;
                const char *text = entry >= 0 ? CDisplay::GetString(entry) : nullptr;
                unit->SetText(text ? text : "");
            }
    }
}

void CGameDlg::FillGameKinds()
{
    for (int t = 0; t < kGameKinds; ++t)
        AddRow(kGameKindList, t, kGameKindRow + t, CDisplay::GetString(kFirstGameKindEntry + t));
    if (CComboBox *combo = Combo(kGameKindList)) {
        combo->SetSelectedKey(kGameKindRow + (m_header ? m_header->gameType : 0));
        combo->Open(0);
    }
}

void CGameDlg::FillValues()
{
    if (!m_header)
        return;
    const std::pair<int, int> values[4] = {{kWhiteValue1, m_header->white.timeValue1},
                                           {kWhiteValue2, m_header->white.timeValue2},
                                           {kBlackValue1, m_header->black.timeValue1},
                                           {kBlackValue2, m_header->black.timeValue2}};
    for (auto [id, value] : values)
        if (auto *edit = GetControlAs<CEditPane>(id))
            edit->SetText(std::to_string(value).c_str());
}

void CGameDlg::ShowPersonalityControls(int rowKey)
{
    int ids[3] = {0, 0, 0};
    int show = 0;
    // The key alone tells the side, so this relies on the order kWhiteHuman, kBlackHuman,
    // kWhiteOpponentRow. The first key of a range is the person's and hides the three controls, a
    // higher one shows them; a key outside both ranges changes nothing.
    if (rowKey >= kWhiteHuman && rowKey < kBlackHuman) {
        ids[0] = kWhiteOpponentList, ids[1] = kWhiteOpponentLabel, ids[2] = kWhiteOpponentButton;
        show = rowKey != kWhiteHuman;
    } else if (rowKey >= kBlackHuman && rowKey < kWhiteOpponentRow) {
        ids[0] = kBlackOpponentList, ids[1] = kBlackOpponentLabel, ids[2] = kBlackOpponentButton;
        show = rowKey != kBlackHuman;
    } else {
        return;
    }
    for (int id : ids)
        if (CPane *control = GetControl(id))
            control->LockHidden(show ? 0 : 1);
}

void CGameDlg::ToggleCombo(int listId)
{
    for (int id : kLists)
        if (CComboBox *combo = Combo(id)) {
            // The list asked for changes state and the others close, so no two are open at once.
            // An id that matches no list, such as the -1 of a background click, closes them all.
            if (id == listId)
                combo->Open(combo->IsOpen() ? 0 : 1);
            else if (combo->IsOpen())
                combo->Open(0);
        }
}

void CGameDlg::OnBackgroundClick() { ToggleCombo(-1); }

void CGameDlg::Apply()
{
    if (m_header) {
        const int whiteKind = Selection(kWhiteKindList), blackKind = Selection(kBlackKindList);
        // A key outside the list's own range, which includes the -1 of no list, leaves the
        // header's kind alone.
        if (whiteKind >= kWhiteKindRow && whiteKind < kWhiteKindRow + kKinds)
            m_header->white.timeControlKind = whiteKind - kWhiteKindRow;
        if (blackKind >= kBlackKindRow && blackKind < kBlackKindRow + kKinds)
            m_header->black.timeControlKind = blackKind - kBlackKindRow;
        const std::pair<int, int *> values[4] = {{kWhiteValue1, &m_header->white.timeValue1},
                                                 {kWhiteValue2, &m_header->white.timeValue2},
                                                 {kBlackValue1, &m_header->black.timeValue1},
                                                 {kBlackValue2, &m_header->black.timeValue2}};
        for (auto [id, field] : values)
            if (auto *edit = GetControlAs<CEditPane>(id))
                *field = Number(edit->GetText());
        // The types go in before the names: the opponent is taken only for a side that is now a
        // computer, and GivePerson too goes by the new type.
        const int whiteType = Selection(kWhiteTypeList), blackType = Selection(kBlackTypeList);
        if (whiteType == kWhiteHuman || whiteType == kWhiteHuman + 1)
            m_header->white.isComputer = whiteType - kWhiteHuman;
        if (blackType == kBlackHuman || blackType == kBlackHuman + 1)
            m_header->black.isComputer = blackType - kBlackHuman;
        const int white = Selection(kWhiteOpponentList), black = Selection(kBlackOpponentList);
        // The key less the list's first key is the index in m_personalities, not the row. The
        // header gets the personality's key, by which FillPersonalities finds it again.
        if (m_header->white.isComputer && white >= kWhiteOpponentRow)
            if (CPersonality *p = m_personalities.GetAt(white - kWhiteOpponentRow))
                m_header->white.name = p->GetKey(), m_header->white.avatar = p->GetAvatar();
        if (m_header->black.isComputer && black >= kBlackOpponentRow)
            if (CPersonality *p = m_personalities.GetAt(black - kBlackOpponentRow))
                m_header->black.name = p->GetKey(), m_header->black.avatar = p->GetAvatar();
        // Both calls get the sides as they were on opening. If White was the person and the types
        // are swapped, the header's White already bears the engine's name here, and Black can take
        // the person only from m_whiteWas.
        GivePerson(&m_header->white, m_whiteWas, m_blackWas);
        GivePerson(&m_header->black, m_blackWas, m_whiteWas);
        const int game = Selection(kGameKindList);
        if (game >= kGameKindRow && game < kGameKindRow + kGameKinds)
            m_header->gameType = game - kGameKindRow;
    }
    // Posted after the header is complete, and also when there is no header.
    PostToParent(UM_COMMAND, m_id, 1);
}

void CGameDlg::GivePerson(PlayerSetup *side, const PlayerSetup &sideWas, const PlayerSetup &otherWas)
{
    // Only a side that turned from computer to person needs a new identity; one that was a person
    // already keeps its own. The clock settings are not touched here, so they stay with the side.
    if (side->isComputer || !sideWas.isComputer)
        return;
    if (!otherWas.isComputer) {
        // The person moves to this side, as he was.
        side->name = otherWas.name;
        side->avatar = otherWas.avatar;
        side->secondText = otherWas.secondText;
        side->number = otherWas.number;
        return;
    }
    // Two engines played: the player himself takes this side.
    const CGameSetup fresh;
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    // Without a user INI the name is that of a fresh setup. Black, too, gets the fresh setup's
    // white name and avatar, as these stand for the player.
    side->name = user ? CChooseScreen::ReadPlayerName(user) : fresh.whiteName;
    side->avatar = fresh.whiteAvatar;
    // What is left here belonged to the engine that played this side.
    side->secondText.clear();
    side->number = 0;
}

int CGameDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND) {
        const int sender = int(event.wParam);
        if ((sender == kWhiteTypeList || sender == kBlackTypeList) && event.lParam != 0) {
            // The opponent controls follow the type at once; the header's isComputer changes only
            // in Apply.
            ShowPersonalityControls(ListCommandKey(event.lParam));
            return 0;
        }
        if ((sender == kWhiteKindList || sender == kBlackKindList) && event.lParam != 0) {
            // The base class handles the command first, and the units are then written from the
            // list's selection.
            const int result = CDialog::ReceiveEvent(event);
            ShowClockUnits();
            return result;
        }
        if (sender == IDOK && event.lParam != 0) {
            // OK reports once, through Apply.
            Apply();
            return 0;
        }
        // A drop-down button toggles its list, and the command still goes on to the base class,
        // unlike those of OK and the type lists.
        if (event.lParam != 0)
            if (int list = ListOfButton(sender))
                ToggleCombo(list);
    }
    return CDialog::ReceiveEvent(event);
}

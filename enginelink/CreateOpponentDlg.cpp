/*
 * Lets the player create, edit, step through and delete his own opponents. Create loads the user's
 * list and copies one entry into m_edited, a working record apart from the list; ShowPersonality
 * moves it into the controls and ReadControls moves it back. Save validates the controls before
 * reading them, then adds the record to the list and writes the user's ini file. Deleting and
 * replacing take two steps: a message box asks, and its answer arrives later in ReceiveEvent,
 * which acts on m_edited as it then stands. The avatar is kept apart in m_avatarName until
 * ReadControls stores it.
 */
#include "enginelink/CreateOpponentDlg.h"

#include "display/Display.h"
#include "display/StringIds.h"
#include "enginelink/Personality.h"
#include "enginelink/PersonalityList.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/Spin.h"
#include "ui/dialogs/MessageBox.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCaptionEntry = IDS_OPPONENT_CREATECAPTION;
constexpr int kRangeEntry = IDS_OPPONENT_RANGE;
constexpr const char *kEnterName = "Enter name";
// Lands are numbered from 1 to this value under "LandCompleted"; land n owns entry n - 1 of the
// "AdvAvatars" list.
constexpr int kLands = 8;

// One row ties a spin control to its limits, its record field and its label. Create,
// ShowPersonality, ReadControls, Validate and FieldNameEntry all loop over the table, so a new row
// is picked up by each of them.
struct IntegerSpin {
    int id;
    int low, high;
    int CPersonality::*field;
    int nameEntry; // the field's name in the range message
};
// In the order they are checked.
constexpr IntegerSpin kIntegerSpins[6] = {
    {CCreateOpponentDlg::kStrengthId, 0, 100, &CPersonality::strength, IDS_OPPONENT_STRENGTH},
    {CCreateOpponentDlg::kKingSafetyId, 0, 100, &CPersonality::kingSafety, IDS_OPPONENT_KINGSAFETY},
    {CCreateOpponentDlg::kPawnStructureId, 0, 100, &CPersonality::pawnStructure, IDS_OPPONENT_PAWNSTRUCTURE},
    {CCreateOpponentDlg::kFixedDepthId, 0, 100, &CPersonality::fixedDepth, IDS_OPPONENT_FIXEDDEPTH},
    {CCreateOpponentDlg::kPieceSquareId, -100, 100, &CPersonality::pieceSquareWeight, IDS_OPPONENT_PIECEPLACEMENT},
    {CCreateOpponentDlg::kContemptId, -100, 100, &CPersonality::contempt, IDS_OPPONENT_CONTEMPT},
};
// The limits Validate applies to piece values; the spin controls get their own range in Create
// from CPersonality.
constexpr int kPieceValueLow = 0, kPieceValueHigh = 999;
// The pieces' names, in CPersonality::Piece order.
constexpr int kPieceNameEntries[CPersonality::kPieceCount] = {IDS_PIECE_QUEEN, IDS_PIECE_ROOK, IDS_PIECE_BISHOP,
                                                              IDS_PIECE_KNIGHT, IDS_PIECE_PAWN};

std::string StringEntry(int entry)
{
    // Entry 0 stands for no text. Null becomes an empty string here because a std::string must not
    // be built from a null pointer.
    const char *text = entry ? CDisplay::GetString(entry) : nullptr;
    return text ? text : "";
}

// A field holds a number when it is empty (read as -1) or its text is one.
bool HoldsNumber(const CSpin &spin)
{
    if (spin.IsEmpty())
        return true;
    // The characters are judged, not their order: "-12.5" passes, "12a" fails on the letter and a
    // lone "-" fails for want of a digit.
    const std::string &text = spin.Field()->GetText();
    return text.find_first_not_of("-.0123456789") == std::string::npos &&
           text.find_first_of("0123456789") != std::string::npos;
}

// Keeps the order of the ini file, on which the stepping in CycleAvatar relies. Without an ini
// file the list is empty.
std::vector<std::string> Values(CIniFile *ini, const char *section, const char *key)
{
    std::vector<std::string> out;
    const int n = ini ? ini->CountValues(section, key) : 0;
    for (int i = 0; i < n; ++i)
        out.push_back(ini->GetStringN(section, key, i, ""));
    return out;
}

int IndexOf(const std::vector<std::string> &list, const std::string &name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return int(i);
    return -1;
}

// Makes an opponent's key from its name: "Old Tom" becomes "OldTom". Names that differ only in
// spaces or tabs therefore share one key.
std::string WithoutBlanks(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

} // namespace

CCreateOpponentDlg::CCreateOpponentDlg(CDisplay *display, CPane *parent) : CDialog(display, parent) {}

CCreateOpponentDlg::~CCreateOpponentDlg() = default;

CIniFile *CCreateOpponentDlg::UserIni() const { return m_display ? m_display->GetUserIni() : nullptr; }

// Stricter than HoldsNumber: digits and minus signs pass, so "-12" is accepted but "1.5" is not,
// and neither is a null or empty text.
int CCreateOpponentDlg::IsNumberText(const char *text)
{
    if (!text || !*text)
        return 0;
    for (const char *p = text; *p; ++p)
        if (!(*p >= '0' && *p <= '9') && *p != '-')
            return 0;
    return 1;
}

int CCreateOpponentDlg::Create(const char *section, int id, CIniFile *ini)
{
    if (!LoadControls(section, id, nullptr, ini) || GetControlCount() == 0)
        return 0;
    m_userList = std::make_unique<CPersonalityList>();
    m_userList->Reload(nullptr, UserIni());
    m_edited = std::make_unique<CPersonality>();
    m_edited->SetDefaults();
    m_edited->type = CPersonality::kUserType;
    // The entry is copied, so edits leave the list alone until they are saved. An empty list gives
    // null here, and the defaults set above stay.
    if (CPersonality *first = m_userList->GetAt(0)) {
        *m_edited = *first;
        m_isNew = 0;
    }
    if (const char *caption = CDisplay::GetString(kCaptionEntry))
        SetCaption(caption);
    // The ranges and formats first, so the numbers show in their form. A
    // number the player types is judged on Save, which names its field.
    for (const IntegerSpin &s : kIntegerSpins)
        if (auto *spin = GetControlAs<CSpin>(s.id)) {
            spin->SetIntegerMode(1);
            spin->SetRange(float(s.low), float(s.high));
            spin->SetOwnerChecks(1);
        }
    for (const int *ids : {kComputerValueIds, kOpponentValueIds})
        for (int i = 0; i < CPersonality::kPieceCount; ++i)
            if (auto *spin = GetControlAs<CSpin>(ids[i])) {
                spin->SetOwnerChecks(1);
                spin->SetIntegerMode(0);
                spin->SetStep(0.1f);
                spin->SetFormat("%.1f");
                spin->SetRange(CPersonality::kMinPieceValue, CPersonality::kMaxPieceValue);
            }
    ShowPersonality();
    if (auto *name = GetControlAs<CEditPane>(kNameId)) {
        if (m_isNew)
            name->SetPrompt(kEnterName); // not a name: the first key replaces it
        name->SetForbiddenChars(kForbiddenChars);
        if (Root())
            Root()->SetFocus(name);
    }
    if (auto *text = GetControlAs<CEditPane>(kSecondTextId))
        text->SetForbiddenChars(kForbiddenChars);
    EnableDelete(!m_isNew);
    // Set after ShowPersonality, which would otherwise put the default record's avatar, if it has
    // one, in its place.
    if (m_isNew)
        m_avatarName = kNewAvatar;
    UpdateAvatarButton();
    return 1;
}

// ---- the controls and the record ------------------------------------------------------------------------

void CCreateOpponentDlg::ShowPersonality()
{
    if (!m_edited)
        return;
    if (auto *name = GetControlAs<CEditPane>(kNameId))
        name->SetText(m_edited->GetName().c_str());
    if (auto *text = GetControlAs<CEditPane>(kSecondTextId))
        text->SetText(m_edited->GetSecondText().c_str());
    for (const IntegerSpin &s : kIntegerSpins)
        if (auto *spin = GetControlAs<CSpin>(s.id))
            spin->SetValue(float((*m_edited).*s.field));
    for (int i = 0; i < CPersonality::kPieceCount; ++i) {
        if (auto *spin = GetControlAs<CSpin>(kComputerValueIds[i]))
            spin->SetValue(m_edited->computerValues[i]);
        if (auto *spin = GetControlAs<CSpin>(kOpponentValueIds[i]))
            spin->SetValue(m_edited->opponentValues[i]);
    }
    // A record without an avatar leaves m_avatarName and the picture as they were.
    if (!m_edited->GetAvatar().empty()) {
        m_avatarName = m_edited->GetAvatar();
        UpdateAvatarButton();
    }
}

// Copies without checking, so Save calls it after Validate has passed. A control the layout lacks
// leaves its field unchanged.
void CCreateOpponentDlg::ReadControls()
{
    if (!m_edited)
        return;
    if (auto *name = GetControlAs<CEditPane>(kNameId))
        m_edited->player.name = name->GetText();
    if (auto *text = GetControlAs<CEditPane>(kSecondTextId))
        m_edited->player.secondText = text->GetText();
    m_edited->player.avatar = m_avatarName;
    for (const IntegerSpin &s : kIntegerSpins)
        if (auto *spin = GetControlAs<CSpin>(s.id))
            (*m_edited).*s.field = int(spin->GetValue());
    for (int i = 0; i < CPersonality::kPieceCount; ++i) {
        if (auto *spin = GetControlAs<CSpin>(kComputerValueIds[i]))
            m_edited->computerValues[i] = spin->GetValue();
        if (auto *spin = GetControlAs<CSpin>(kOpponentValueIds[i]))
            m_edited->opponentValues[i] = spin->GetValue();
    }
}

// Stops at the first bad field and reports its limits and control id; null outputs are skipped.
// The order is the integer spins, the opponent's piece values, the computer's, and the name last,
// so a number out of range is reported before a missing name.
int CCreateOpponentDlg::Validate(double *low, double *high, int *field)
{
    auto fail = [&](double l, double h, int id) {
        if (low)
            *low = l;
        if (high)
            *high = h;
        if (field)
            *field = id;
        return 0;
    };
    for (const IntegerSpin &s : kIntegerSpins) {
        auto *spin = GetControlAs<CSpin>(s.id);
        // The fraction is cut off just as the int conversion in ReadControls does it, so the value
        // checked is the value stored: 100.7 counts as 100 and passes. A missing control fails in
        // any case.
        const double value = spin ? std::trunc(spin->GetValue()) : s.low - 1.0;
        // An empty field reads as -1, so it is refused where the range starts at 0 but accepted as
        // -1 where it starts at -100.
        if (!spin || !HoldsNumber(*spin) || value < s.low || value > s.high)
            return fail(s.low, s.high, s.id);
    }
    for (const int *ids : {kOpponentValueIds, kComputerValueIds})
        for (int i = 0; i < CPersonality::kPieceCount; ++i) {
            auto *spin = GetControlAs<CSpin>(ids[i]);
            const double value = spin ? std::trunc(spin->GetValue()) : kPieceValueLow - 1.0;
            if (!spin || !HoldsNumber(*spin) || value < kPieceValueLow || value > kPieceValueHigh)
                return fail(kPieceValueLow, kPieceValueHigh, ids[i]);
        }
    auto *name = GetControlAs<CEditPane>(kNameId);
    // The name has no range; Save recognises this failure by the id and ignores the two zeros.
    if (!name || name->GetText().empty())
        return fail(0, 0, kNameId);
    return 1;
}

int CCreateOpponentDlg::FieldNameEntry(int id)
{
    for (const IntegerSpin &s : kIntegerSpins)
        if (s.id == id)
            return s.nameEntry;
    for (int i = 0; i < CPersonality::kPieceCount; ++i) {
        if (id == kComputerValueIds[i])
            return IDS_OPPONENT_COMPUTERWORTH;
        if (id == kOpponentValueIds[i])
            return IDS_OPPONENT_OPPONENTWORTH;
    }
    return 0;
}

std::string CCreateOpponentDlg::FieldName(int id)
{
    std::string name = StringEntry(FieldNameEntry(id));
    // The labels of piece values hold a "%s" for the piece: the id at index 1 of either array gets
    // the rook's name. Other ids match nothing here and keep their label as it is.
    for (int i = 0; i < CPersonality::kPieceCount; ++i)
        if (id == kComputerValueIds[i] || id == kOpponentValueIds[i])
            if (size_t at = name.find("%s"); at != std::string::npos)
                name.replace(at, 2, StringEntry(kPieceNameEntries[i]));
    return name;
}

// ---- saving, deleting, stepping --------------------------------------------------------------------------

void CCreateOpponentDlg::Tell(const char *text)
{
    if (Root())
        Root()->ShowMessageBox(this, text ? text : "", "", CMessageBox::kOk, CMessageBox::kNoNotify);
}

void CCreateOpponentDlg::EnableDelete(int flag)
{
    if (auto *button = GetControlAs<CButton>(kDeleteId))
        button->SetState(flag ? CButton::kUp : CButton::kDisabled, 1);
}

// Returns 1 when the opponent was stored at once. A 0 means either a refusal or that the question
// about replacing is still open, in which case the ReceiveEvent branch for kReplaceAnswer finishes
// the work.
int CCreateOpponentDlg::Save()
{
    double low = 0, high = 0;
    int field = 0;
    if (!Validate(&low, &high, &field)) {
        if (field == kNameId) {
            Tell(CDisplay::GetString(IDS_OPPONENT_NONAME));
        } else {
            // The field is named, and keeps what the player typed.
            std::string pattern = StringEntry(kRangeEntry);
            // The field's name goes in first, since FormatRange is given nothing but the two
            // numbers to fill in.
            if (size_t at = pattern.find("%s"); at != std::string::npos)
                pattern.replace(at, 2, FieldName(field));
            Tell(CSpin::FormatRange(pattern.c_str(), low, high).c_str());
        }
        return 0;
    }
    ReadControls();
    // The key follows the name, so a renamed opponent is saved under a new key and the entry under
    // the old one stays in the list.
    m_edited->key = WithoutBlanks(m_edited->GetName());
    m_edited->type = CPersonality::kUserType;
    // Loaded from the application's ini file alone, so the name is compared with the factory
    // opponents and not with the user's own.
    CPersonalityList factory;
    factory.Reload(m_display ? m_display->AppIni() : nullptr, nullptr);
    if (factory.HasName(m_edited->GetName().c_str())) {
        Tell(CDisplay::GetString(IDS_OPPONENT_FACTORYNAME));
        return 0;
    }
    if (m_userList->Add(*m_edited)) {
        SaveList();
        return 1;
    }
    if (Root())
        Root()->ShowMessageBox(this, CDisplay::GetString(IDS_OPPONENT_REPLACE), "", CMessageBox::kYesNo,
                               kReplaceAnswer);
    return 0;
}

void CCreateOpponentDlg::SaveList()
{
    m_userList->SaveUserPersonalities(UserIni());
    Tell(CDisplay::GetString(IDS_OPPONENT_SAVED));
    // The index is looked up again by key, because adding or replacing may have changed the
    // entry's place; stepping continues from there.
    for (int i = 0; i < m_userList->GetCount(); ++i)
        if (m_userList->GetAt(i)->GetKey() == m_edited->GetKey())
            m_listIndex = i;
    m_isNew = 0;
    EnableDelete(1);
}

void CCreateOpponentDlg::Delete()
{
    // Goes by the key in the record, not by what is typed in the name field, which has not been
    // read.
    m_userList->Remove(m_edited->GetKey().c_str());
    m_userList->SaveUserPersonalities(UserIni());
    EnableDelete(0);
    // With three opponents, deleting index 1 leaves the index on the former third one; deleting
    // index 2 leaves two, so the index is past the end and goes back to 0.
    const int count = m_userList->GetCount();
    if (count == 0) {
        NewOpponent();
        return;
    }
    EnableDelete(1);
    // The opponent after the deleted one now stands where it stood.
    m_listIndex = m_listIndex >= count ? 0 : m_listIndex;
    *m_edited = *m_userList->GetAt(m_listIndex);
    ShowPersonality();
    m_isNew = 0;
}

void CCreateOpponentDlg::ShowNeighbour(int backwards)
{
    const int count = m_userList ? m_userList->GetCount() : 0;
    if (count == 0)
        return;
    // Wraps at both ends: with three opponents, forwards leads from 2 to 0 and backwards from 0 to
    // 2. What was typed but not saved is lost, as the record and the controls are overwritten.
    m_listIndex = backwards ? (m_listIndex <= 0 ? count - 1 : m_listIndex - 1) : (m_listIndex + 1) % count;
    if (m_listIndex >= count)
        m_listIndex = 0;
    *m_edited = *m_userList->GetAt(m_listIndex);
    ShowPersonality();
    m_isNew = 0;
    EnableDelete(1);
}

void CCreateOpponentDlg::NewOpponent()
{
    // A fresh record replaces the old one, but m_listIndex stays, so stepping resumes from the
    // opponent shown before.
    m_edited = std::make_unique<CPersonality>();
    m_edited->SetDefaults();
    m_edited->type = CPersonality::kUserType;
    m_edited->player.name = "Player";
    if (auto *name = GetControlAs<CEditPane>(kNameId); name && Root())
        Root()->SetFocus(name);
    ShowPersonality();
    m_avatarName = kNewAvatar;
    UpdateAvatarButton();
    EnableDelete(0);
    m_isNew = 1;
}

// ---- the avatar -------------------------------------------------------------------------------------------

void CCreateOpponentDlg::CycleAvatar(int backwards)
{
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    const std::vector<std::string> names = Values(app, "Avatar", "Name");
    const std::vector<std::string> lands = Values(app, "AdvAvatars", "avatars");
    const int n = int(names.size());
    const int i = IndexOf(names, m_avatarName);
    // An avatar that is not in the list gives no place to step from, so it is kept.
    if (i < 0 || n == 0)
        return;
    const int candidate = backwards ? (i == 0 ? n - 1 : i - 1) : (i + 1) % n;
    m_avatarName = names[size_t(candidate)];
    // The arithmetic below needs the lands' avatars to stand in `names` as one unbroken run of
    // kLands, in the order of `lands`; candidate - j is then where the run starts. Take 20 names
    // with the run at 5 to 12. Forwards from 4 gives candidate 5 and j = 0; if land 3 is the first
    // completed one, lands[2] is chosen, and if none is, (5 - 0 + 8) % 20 = 13. Backwards from 13
    // with none completed gives 12 - 7 - 1 = 4.
    const int j = IndexOf(lands, m_avatarName);
    if (j >= 0) {
        CIniFile *user = UserIni();
        auto completed = [&](int land) {
            return user && user->GetInt("LandCompleted", std::to_string(land).c_str(), 0) != 0;
        };
        // 0 can mean "none found" because lands count from 1. The search starts at the candidate's
        // own land, so a completed one is taken at once.
        int chosen = 0;
        if (backwards) {
            for (int land = j + 1; land >= 1 && !chosen; --land)
                chosen = completed(land) ? land : 0;
        } else {
            for (int land = j + 1; land <= kLands && !chosen; ++land)
                chosen = completed(land) ? land : 0;
        }
        if (chosen && chosen - 1 < int(lands.size())) {
            m_avatarName = lands[size_t(chosen - 1)];
        } else if (backwards) {
            // Before the block of the lands' avatars.
            const int before = candidate - j - 1;
            // A run that starts at index 0 has nothing before it, so the step wraps to the last
            // name.
            m_avatarName = names[size_t(candidate - j == 0 ? n - 1 : before)];
        } else {
            m_avatarName = names[size_t((candidate - j + kLands) % n)];
        }
    }
    UpdateAvatarButton();
}

void CCreateOpponentDlg::UpdateAvatarButton()
{
    auto *button = GetControlAs<CButton>(kAvatarId);
    if (!button || m_avatarName.empty() || !m_display)
        return;
    // The picture is loaded at the button's present position, so it stays put, and for both
    // states, so a disabled button shows the same avatar.
    const PanePoint at{button->X(), button->Y()};
    button->LoadStatePicture(CButton::kUp, m_display->AppIni(), "Avatar", m_avatarName.c_str(), at);
    button->LoadStatePicture(CButton::kDisabled, m_display->AppIni(), "Avatar", m_avatarName.c_str(), at);
}

// ---- events -----------------------------------------------------------------------------------------------

int CCreateOpponentDlg::ReceiveEvent(const PaneEvent &event)
{
    if (event.message == UM_COMMAND && event.lParam != 0) {
        switch (int(event.wParam)) {
        // The stepping commands end here with 1, while Save, Delete and New break out and still
        // reach CDialog::ReceiveEvent.
        case kPreviousAvatarId: CycleAvatar(1); return 1;
        case kNextAvatarId: CycleAvatar(0); return 1;
        case kPreviousId: ShowNeighbour(1); return 1;
        case kNextId: ShowNeighbour(0); return 1;
        case kSaveId: Save(); break;
        case kDeleteId:
            if (Root())
                Root()->ShowMessageBox(this, CDisplay::GetString(IDS_OPPONENT_DELETE), "", CMessageBox::kYesNo,
                                       kDeleteAnswer);
            break;
        case kNewId: NewOpponent(); break;
        default: break;
        }
    } else if (event.message == kDeleteAnswer) {
        if (event.lParam == IDYES)
            Delete();
        return 1;
    } else if (event.message == kReplaceAnswer) {
        if (event.lParam == IDYES) {
            // Save has already had this record refused by Add, so the old entry under its key must
            // go before the second Add.
            m_userList->Remove(m_edited->GetKey().c_str());
            m_userList->Add(*m_edited);
            SaveList();
        }
        return 0;
    }
    return CDialog::ReceiveEvent(event);
}

// The players of a game against the computer: the set-up record and the
// player panels' edits.

#include "views/PlayerSetupEditor.h"

#include "chess/ChessModel.h"
#include "chess/PGNHeader.h"
#include "display/Display.h"
#include "enginelink/Personality.h"
#include "enginelink/PersonalityList.h"
#include "views/PlayerDlg.h"

// Fills the two players of a header from the stored set-up, writes them back, and changes the
// player a panel shows. PlayersInto loads m_setup and Save fills it from a header; the panel
// commands read clocks, names and avatars from it without changing it, so it has to be filled
// before they run. Engine data is looked up by name in the opponent list, except when stepping
// through opponents, which reads a list of its own. The display may be null. The section text is
// kept as a pointer and the list as a reference, so both must outlive this object.
CPlayerSetupEditor::CPlayerSetupEditor(CDisplay *display, CPersonalityList &personalities, const char *section)
    : m_display(display), m_personalities(personalities), m_section(section)
{}

// ---- the record ---------------------------------------------------------------------------------------------

void CPlayerSetupEditor::PlayersInto(PGNHeaderClass *header)
{
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    m_setup.LoadSetup(user, m_section);
    header->gameType = m_setup.gameType;
    // isComputer refers into m_setup, so when an engine is not found the record changes along with
    // the player, and the SaveSetup below already writes the changed flag.
    auto setUp = [&](PlayerSetup &player, int &isComputer, const std::string &computerName, const std::string &name,
                     const std::string &avatar, const CGameSetup::TimeControl *table) {
        player = PlayerSetup();
        player.isComputer = isComputer;
        if (isComputer) {
            if (CPersonality *p = m_personalities.FindByName(computerName.c_str())) {
                // Takes over the personality's whole player, so the name and the computer flag
                // have to be set after it, and the clock further down replaces the one it brought.
                player = p->player;
                player.name = p->GetName();
                player.isComputer = 1;
            } else {
                // The opponent is gone from the list: a person plays instead.
                player.isComputer = isComputer = 0;
                m_setup.SaveSetup(user, m_section);
                if (user)
                    user->Save();
            }
        }
        // A second test instead of an else: the branch above may just have turned the side into a
        // person, who needs the recorded name and avatar.
        if (!player.isComputer) {
            player.name = name;
            player.avatar = avatar;
        }
        // A kind outside 0 to kKinds - 1 would index outside the table, so kind 0 is used;
        // m_setup.timeControlType itself stays as it was read.
        const int kind =
            m_setup.timeControlType >= 0 && m_setup.timeControlType < CGameSetup::kKinds ? m_setup.timeControlType : 0;
        player.timeControlKind = kind;
        player.timeValue1 = table[kind].value1;
        player.timeValue2 = table[kind].value2;
    };
    setUp(header->white, m_setup.whiteIsComputer, m_setup.whiteComputerName, m_setup.whiteName, m_setup.whiteAvatar,
          m_setup.whiteTimeControls);
    setUp(header->black, m_setup.blackIsComputer, m_setup.blackComputerName, m_setup.blackName, m_setup.blackAvatar,
          m_setup.blackTimeControls);
}

int CPlayerSetupEditor::Save(const PGNHeaderClass &header)
{
    // White's kind stands for both sides, as the record has a single timeControlType; Black's own
    // kind is not looked at.
    const int kind = header.white.timeControlKind;
    m_setup.gameType = header.gameType;
    m_setup.timeControlType = kind;
    m_setup.whiteIsComputer = header.white.isComputer;
    m_setup.blackIsComputer = header.black.isComputer;
    // Only the slot of this kind is overwritten. The values of the other kinds stay, and
    // ChooseTimeControlKind can bring them back.
    if (kind >= 0 && kind < CGameSetup::kKinds) {
        m_setup.whiteTimeControls[kind] = {kind, header.white.timeValue1, header.white.timeValue2};
        m_setup.blackTimeControls[kind] = {kind, header.black.timeValue1, header.black.timeValue2};
    }
    // An engine's name goes into a field of its own, so the person's name and avatar survive a
    // game in which an engine has this side, and MakeHuman can restore them.
    if (header.white.isComputer) {
        m_setup.whiteComputerName = header.white.name;
    } else {
        m_setup.whiteName = header.white.name;
        m_setup.whiteAvatar = header.white.avatar;
    }
    if (header.black.isComputer) {
        m_setup.blackComputerName = header.black.name;
    } else {
        m_setup.blackName = header.black.name;
        m_setup.blackAvatar = header.black.avatar;
    }
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    const int saved = m_setup.SaveSetup(user, m_section);
    if (user)
        user->Save();
    return saved;
}

void CPlayerSetupEditor::WriteRecord() { m_setup.SaveSetup(m_display ? m_display->GetUserIni() : nullptr, m_section); }

void CPlayerSetupEditor::ClocksOnto(const PGNHeaderClass &header, CChessModel *model)
{
    // The players may have changed: the new one on the move starts his own
    // time on it.
    model->ChargeTimeOnTheMove();
    TimeControlsOnto(header, model);
}

void CPlayerSetupEditor::TimeControlsOnto(const PGNHeaderClass &header, CChessModel *model)
{
    // Loops over pointers, not copies, because the address comparison below is what tells White
    // from Black.
    for (const PlayerSetup *player : {&header.white, &header.black})
        model->SetTimeControl(player == &header.white,
                              {ETimeType(player->timeControlKind), player->timeValue1, player->timeValue2});
}

// The look-up uses the name passed in, not player->name, and on success the player's name and
// clock stay as they are.
int CPlayerSetupEditor::RefreshComputerPlayer(const char *name, PlayerSetup *player)
{
    if (!player || !player->isComputer)
        return 0;
    CPersonality *p = m_personalities.FindByName(name);
    if (!p) {
        player->isComputer = 0;
        return 0;
    }
    player->avatar = p->GetAvatar();
    player->secondText = p->GetSecondText();
    player->number = p->player.number;
    return 1;
}

void CPlayerSetupEditor::NamesToKeys(PGNHeaderClass *header)
{
    // A name that matches no opponent is left unchanged, and so is a person's name.
    for (PlayerSetup *player : {&header->white, &header->black})
        if (player->isComputer)
            if (CPersonality *p = m_personalities.FindByName(player->name.c_str()))
                player->name = p->GetKey();
}

void CPlayerSetupEditor::KeysToNames(PGNHeaderClass *header)
{
    for (PlayerSetup *player : {&header->white, &header->black})
        if (player->isComputer)
            if (CPersonality *p = m_personalities.FindByKey(player->name.c_str()))
                player->name = p->GetName();
}

// ---- the player panels' commands -----------------------------------------------------------------------------

void CPlayerSetupEditor::ChooseTimeControlKind(CPlayerDlg *panel, CPlayerDlg *other)
{
    // Read once, before ApplyEdits runs on either panel, so both sides end up with the same kind.
    const int kind = panel->Player().timeControlKind;
    for (CPlayerDlg *p : {panel, other}) {
        p->ApplyEdits();
        const CGameSetup::TimeControl &entry =
            (p->IsWhite() ? m_setup.whiteTimeControls : m_setup.blackTimeControls)[kind];
        PlayerSetup copy = p->Player();
        copy.timeControlKind = kind;
        copy.timeValue1 = entry.value1;
        copy.timeValue2 = entry.value2;
        p->SetPlayer(&copy);
    }
}

void CPlayerSetupEditor::MakeHuman(CPlayerDlg *panel)
{
    panel->ApplyEdits();
    // Copied after ApplyEdits so that edits it applies are kept; the clock in the copy is not
    // touched here.
    PlayerSetup copy = panel->Player();
    const bool white = panel->IsWhite();
    copy.name = white ? m_setup.whiteName : m_setup.blackName;
    copy.avatar = white ? m_setup.whiteAvatar : m_setup.blackAvatar;
    copy.secondText.clear();
    copy.isComputer = 0;
    panel->ShowNumberField(0);
    panel->SetPlayer(&copy);
}

void CPlayerSetupEditor::MakeComputer(CPlayerDlg *panel, bool fromRecord)
{
    panel->ApplyEdits();
    PlayerSetup copy = panel->Player();
    const std::string wanted =
        fromRecord ? (panel->IsWhite() ? m_setup.whiteComputerName : m_setup.blackComputerName) : copy.name;
    // A name no longer in the list falls back to the first opponent. With an empty list there is
    // none, and the copy keeps the name and avatar it had.
    CPersonality *p = m_personalities.FindByName(wanted.c_str());
    if (!p)
        p = m_personalities.GetAt(0);
    if (p) {
        copy.name = p->GetName();
        copy.avatar = p->GetAvatar();
        copy.number = p->player.number;
        copy.secondText = p->GetSecondText();
    }
    copy.isComputer = 1;
    if (fromRecord)
        panel->ShowNumberField(1);
    panel->SetPlayer(&copy);
}

int CPlayerSetupEditor::CycleOpponent(CPlayerDlg *panel, int backwards)
{
    if (!panel)
        return 0;
    panel->ApplyEdits();
    PlayerSetup p = panel->Player();
    CDisplay *display = m_display;
    CIniFile *app = display ? display->AppIni() : nullptr;
    if (!app)
        return 0;
    if (!p.isComputer) {
        const int n = app->CountValues("Avatar", "Name");
        int i = -1;
        for (int k = 0; k < n; ++k)
            if (p.avatar == app->GetStringN("Avatar", "Name", k, ""))
                i = k;
        // An avatar that is not in the list gives no place to step from, so the panel stays as it
        // is.
        if (n == 0 || i < 0)
            return 0;
        // Steps with wrap-around: with n = 20, backwards from 0 gives 19 and forwards from 19
        // gives 0.
        int next = backwards ? (i == 0 ? n - 1 : i - 1) : (i + 1) % n;
        std::string avatar = app->GetStringN("Avatar", "Name", next, "");
        int position = 0;
        // On 0, next - position is where the adventure's block starts, which needs its 8 avatars
        // to stand together and in the same order in both lists. With n = 20 and the block at 6 to
        // 13, going backwards onto 13 gives position 7, start 6 and so 5; going forwards onto 6
        // gives 6 + 8 = 14.
        if (!StepToUnlockedAvatar(&avatar, &position, backwards)) {
            // Past the block of the adventure's avatars.
            if (backwards)
                next = next - position <= 0 ? n - 1 : next - position - 1;
            else
                next = (next - position + 8) % n;
            avatar = app->GetStringN("Avatar", "Name", next, "");
        }
        p.avatar = avatar;
        panel->SetPlayer(&p);
        return 1;
    }
    // A list read afresh, separate from m_personalities. The pointers chosen below point into it,
    // so they must not be used after this function returns.
    CPersonalityList list;
    list.Reload(app, display->GetUserIni());
    const int count = list.GetCount();
    CPersonality *fallback = nullptr, *chosen = nullptr;
    bool takeNext = false;
    // Finds the current name among the offered opponents and takes the one after it; going
    // backwards, the list is walked from its end. Entries of another type or not offered are
    // skipped before they can count as a neighbour.
    for (int k = 0; k < count && !chosen; ++k) {
        CPersonality *candidate = list.GetAt(backwards ? count - 1 - k : k);
        if (!candidate || candidate->type != panel->PersonalityType())
            continue;
        if (!CPlayerDlg::IsOffered(display, *candidate))
            continue;
        if (!fallback)
            fallback = candidate;
        if (takeNext)
            chosen = candidate;
        else if (candidate->GetName() == p.name)
            takeNext = true;
    }
    // Wraps around: with A, B, C offered and C shown, nothing follows C, so the first one met, A,
    // is taken. The same happens when the current name is not among them.
    if (!chosen)
        chosen = fallback;
    if (!chosen)
        return 0;
    p.name = chosen->GetName();
    p.avatar = chosen->GetAvatar();
    p.number = chosen->player.number;
    p.secondText = chosen->GetSecondText();
    panel->SetPlayer(&p);
    return 1;
}

int CPlayerSetupEditor::StepToUnlockedAvatar(std::string *avatar, int *position, int backwards)
{
    CDisplay *display = m_display;
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    if (!app || !avatar)
        return 1;
    const int n = app->CountValues("AdvAvatars", "avatars");
    int j = -1;
    for (int k = 0; k < n; ++k)
        if (*avatar == app->GetStringN("AdvAvatars", "avatars", k, ""))
            j = k;
    // An avatar outside the adventure's block needs no land; it stays unchanged and *position is
    // not written.
    if (j < 0)
        return 1;
    // Set before the search, as CycleOpponent needs it precisely when no completed land is found.
    if (position)
        *position = j;
    // Lands count from 1 and avatars from 0, so the avatar at index j belongs to land j + 1.
    // Without a user ini no land counts as completed.
    auto completed = [&](int land) { return user && user->GetInt("LandCompleted", std::to_string(land).c_str(), 0); };
    if (backwards) {
        // Starts with the avatar's own land, so one already completed keeps its avatar. For index
        // 2 the lands tried are 3, 2 and 1.
        for (int land = j + 1; land >= 1; --land)
            if (completed(land)) {
                *avatar = app->GetStringN("AdvAvatars", "avatars", land - 1, "");
                return 1;
            }
    } else {
        // The bound of 8 lands has to agree with the 8 places CycleOpponent skips. For index 2 the
        // lands tried are 3 to 8, without wrapping back to 1.
        for (int land = j + 1; land <= 8; ++land)
            if (completed(land)) {
                *avatar = app->GetStringN("AdvAvatars", "avatars", land - 1, "");
                return 1;
            }
    }
    return 0;
}

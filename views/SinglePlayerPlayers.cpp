// The single-player view's players and information pages: editing the two
// players in their panels, keeping the game set-up record in step, the
// opponent and avatar cycling, the annotation and opening-book pages, and
// the music theme.

#include "display/StringIds.h"
#include "views/SinglePlayerGameView.h"

#include "chess/ChessNotate.h"
#include "chess/OpeningBook.h"
#include "display/Display.h"
#include "display/MusicTrack.h"
#include "enginelink/EngineControl.h"
#include "platform/Paths.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/EditPane.h"
#include "ui/dialogs/TabbedDialog.h"
#include "views/MoveInfoPages.h"
#include "views/PlayerDlg.h"
#include "views/ThinkingDlg.h"

#include <cstdio>

namespace {

constexpr int kOutOfBookEntry = IDS_VIEW_OUTOFBOOK;
constexpr int kBookMoveEntry = IDS_VIEW_BOOKMOVE;
constexpr int kNoBookMoveEntry = IDS_VIEW_NOBOOKMOVE;

const char *Entry(int n)
{
    const char *text = CDisplay::GetString(n);
    return text ? text : "";
}

} // namespace

// ---- the player panels ------------------------------------------------------------------------------------

int CSinglePlayerGameView::OnPlayerPanelCommand(CPlayerDlg *panel, int command)
{
    CPlayerDlg *first = PlayerPanel1(), *second = PlayerPanel2();
    if (!panel || !first || !second)
        return 1;
    CPlayerDlg *other = panel == first ? second : first;
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    switch (command) {
    case CPlayerDlg::kColourButton:
        for (CPlayerDlg *p : {first, second}) {
            p->SetWhite(!p->IsWhite());
            p->UpdatePlayer(CPlayerDlg::kUpdateAll);
        }
        SetWhiteOnTop(!Settings().GetWhiteOnTop());
        break;
    case CPlayerDlg::kKindChosen: {
        const int kind = panel->Player().timeControlKind;
        for (CPlayerDlg *p : {panel, other}) {
            p->ApplyEdits();
            const CGameSetup::TimeControl &entry =
                (p->IsWhite() ? m_gameSetup.whiteTimeControls : m_gameSetup.blackTimeControls)[kind];
            PlayerSetup copy = p->Player();
            copy.timeControlKind = kind;
            copy.timeValue1 = entry.value1;
            copy.timeValue2 = entry.value2;
            p->SetPlayer(&copy);
        }
        break;
    }
    case CPlayerDlg::kStartEdit:
        for (CPlayerDlg *p : {first, second}) {
            p->SetEditMode(1);
            // The taller form comes in front of the windows below it.
            if (Root())
                Root()->Activate(p);
        }
        if (!m_model.IsPaused())
            m_model.Pause(1);
        DeleteEngineControl();
        break;
    case CPlayerDlg::kEndEdit: {
        if (!first->IsEditing())
            break;
        CPlayerDlg *white = first->IsWhite() ? first : second;
        CPlayerDlg *black = white == first ? second : first;
        white->ApplyEdits();
        black->ApplyEdits();
        m_header.white = white->Player();
        m_header.black = black->Player();
        if (!m_gameIsLoaded)
            SaveGameSetup(m_header);
        if (user)
            user->SetValueAndSave(kSection, "whiteFirst", first->IsWhite() ? "1" : "0");
        for (CPlayerDlg *p : {first, second}) {
            p->SetEditMode(0);
            p->ShowClock(1);
            p->ShowNumberField(p->Player().isComputer);
        }
        m_model.SetTimeControl(
            1, {ETimeType(m_header.white.timeControlKind), m_header.white.timeValue1, m_header.white.timeValue2});
        m_model.SetTimeControl(
            0, {ETimeType(m_header.black.timeControlKind), m_header.black.timeValue1, m_header.black.timeValue2});
        m_model.Pause(0);
        m_userPaused = 0;
        RestartOrDropEngine();
        UpdateStatusLine();
        break;
    }
    case CPlayerDlg::kMakeHuman: {
        panel->ApplyEdits();
        PlayerSetup copy = panel->Player();
        const bool white = panel->IsWhite();
        copy.name = white ? m_gameSetup.whiteName : m_gameSetup.blackName;
        copy.avatar = white ? m_gameSetup.whiteAvatar : m_gameSetup.blackAvatar;
        copy.secondText.clear();
        copy.isComputer = 0;
        panel->ShowNumberField(0);
        panel->SetPlayer(&copy);
        break;
    }
    case CPlayerDlg::kMakeComputer:
    case CPlayerDlg::kPersonalityPicked: {
        panel->ApplyEdits();
        PlayerSetup copy = panel->Player();
        const std::string wanted =
            command == CPlayerDlg::kMakeComputer
                ? (panel->IsWhite() ? m_gameSetup.whiteComputerName : m_gameSetup.blackComputerName)
                : copy.name;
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
        if (command == CPlayerDlg::kMakeComputer)
            panel->ShowNumberField(1);
        panel->SetPlayer(&copy);
        break;
    }
    case CPlayerDlg::kNextButton: CycleOpponent(panel, 0); break;
    case CPlayerDlg::kPreviousButton: CycleOpponent(panel, 1); break;
    default: break;
    }
    return 1;
}

int CSinglePlayerGameView::CycleOpponent(CPlayerDlg *panel, int backwards)
{
    if (!panel)
        return 0;
    panel->ApplyEdits();
    PlayerSetup p = panel->Player();
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    if (!app)
        return 0;
    if (!p.isComputer) {
        const int n = app->CountValues("Avatar", "Name");
        int i = -1;
        for (int k = 0; k < n; ++k)
            if (p.avatar == app->GetStringN("Avatar", "Name", k, ""))
                i = k;
        if (n == 0 || i < 0)
            return 0;
        int next = backwards ? (i == 0 ? n - 1 : i - 1) : (i + 1) % n;
        std::string avatar = app->GetStringN("Avatar", "Name", next, "");
        int position = 0;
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
    CPersonalityList list;
    list.Reload(app, display->GetUserIni());
    const int count = list.GetCount();
    CPersonality *fallback = nullptr, *chosen = nullptr;
    bool takeNext = false;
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

int CSinglePlayerGameView::StepToUnlockedAvatar(std::string *avatar, int *position, int backwards)
{
    CDisplay *display = Display();
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    if (!app || !avatar)
        return 1;
    const int n = app->CountValues("AdvAvatars", "avatars");
    int j = -1;
    for (int k = 0; k < n; ++k)
        if (*avatar == app->GetStringN("AdvAvatars", "avatars", k, ""))
            j = k;
    if (j < 0)
        return 1;
    if (position)
        *position = j;
    auto completed = [&](int land) { return user && user->GetInt("LandCompleted", std::to_string(land).c_str(), 0); };
    if (backwards) {
        for (int land = j + 1; land >= 1; --land)
            if (completed(land)) {
                *avatar = app->GetStringN("AdvAvatars", "avatars", land - 1, "");
                return 1;
            }
    } else {
        for (int land = j + 1; land <= 8; ++land)
            if (completed(land)) {
                *avatar = app->GetStringN("AdvAvatars", "avatars", land - 1, "");
                return 1;
            }
    }
    return 0;
}

int CSinglePlayerGameView::RefreshComputerPlayer(const char *name, PlayerSetup *player)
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

int CSinglePlayerGameView::SaveGameSetup(const PGNHeaderClass &header)
{
    const int kind = header.white.timeControlKind;
    m_gameSetup.gameType = header.gameType;
    m_gameSetup.timeControlType = kind;
    m_gameSetup.whiteIsComputer = header.white.isComputer;
    m_gameSetup.blackIsComputer = header.black.isComputer;
    if (kind >= 0 && kind < CGameSetup::kKinds) {
        m_gameSetup.whiteTimeControls[kind] = {kind, header.white.timeValue1, header.white.timeValue2};
        m_gameSetup.blackTimeControls[kind] = {kind, header.black.timeValue1, header.black.timeValue2};
    }
    if (header.white.isComputer) {
        m_gameSetup.whiteComputerName = header.white.name;
    } else {
        m_gameSetup.whiteName = header.white.name;
        m_gameSetup.whiteAvatar = header.white.avatar;
    }
    if (header.black.isComputer) {
        m_gameSetup.blackComputerName = header.black.name;
    } else {
        m_gameSetup.blackName = header.black.name;
        m_gameSetup.blackAvatar = header.black.avatar;
    }
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    const int saved = m_gameSetup.SaveSetup(user, kSection);
    if (user)
        user->Save();
    return saved;
}

// ---- the information pages --------------------------------------------------------------------------------

int CSinglePlayerGameView::OnAnnotationCommand(int command)
{
    switch (command) {
    case CAnnotationDlg::kSaveId: CommitAnnotation(); return 1;
    case CAnnotationDlg::kCancelId:
        if (AnnotationPage())
            AnnotationPage()->SetEditable(0);
        UpdateInfoPane();
        return 1;
    case CAnnotationDlg::kEditId:
        if (AnnotationPage())
            AnnotationPage()->SetEditable(1);
        return 1;
    default: return 0;
    }
}

void CSinglePlayerGameView::CommitAnnotation()
{
    CAnnotationDlg *page = AnnotationPage();
    if (!page || !page->IsEditable())
        return;
    auto *edit = page->GetControlAs<CEditPane>(CAnnotationDlg::kTextId);
    const int ply = m_model.GetMoveCurrent();
    if (edit && ply > 0)
        m_model.SetMoveAnnotation(edit->GetText().c_str(), ply);
    page->SetEditable(0);
}

void CSinglePlayerGameView::UpdateInfoPane()
{
    const int ply = m_model.GetMoveCurrent();
    std::string bookText;
    if (!m_model.NonDefaultStartingPosition() && ply > 0) {
        std::string name, comment, move;
        LookupOpeningBook(m_model, ply, &name, &comment, &move);
        bookText = !name.empty() ? name : move.empty() ? std::string(Entry(kOutOfBookEntry)) : std::string();
        bookText += "\n\n" + comment + "\n\n" + (!move.empty() ? move : std::string(Entry(kNoBookMoveEntry))) + "\n";
    }
    SetOpeningBookText(bookText.c_str());
    if (ply == 0) {
        SetAnnotationText(m_header.comment.c_str());
        if (!m_header.comment.empty() && MoveInfo())
            MoveInfo()->SelectTab(0);
    } else {
        HistoryMoveClass move;
        const char *annotation = m_model.GetMove(move, ply) ? move.GetAnnotation() : nullptr;
        SetAnnotationText(annotation ? annotation : "");
    }
    if (NltPage())
        NltPage()->SetText("");
    if (ThinkingPage())
        ThinkingPage()->Clear();
}

void CSinglePlayerGameView::LookupOpeningBook(CChessModel &line, int ply, std::string *name, std::string *comment,
                                              std::string *bookMove)
{
    for (std::string *out : {name, comment, bookMove})
        if (out)
            out->clear();
    CDisplay *display = Display();
    if (!display || ply <= 0)
        return;
    const std::string path = platform::ResolvePath(display->AppBaseDirectory() + "\\book.bin");
    OpeningBookClass book;
    if (!book.Open(path.c_str(), 1))
        return;
    const BookNode &node = book.FollowLine(line, ply);
    if (node.valid) {
        if (name)
            *name = node.names;
        if (comment)
            *comment = node.comment;
    }
    const BookNode &reply = book.PickReply(line, ply, OpeningBookClass::PickHeaviest);
    if (reply.valid && bookMove) {
        char text[8];
        std::snprintf(text, sizeof text, "%c%c%c%c", 'a' + reply.fromCol, '8' - reply.fromRow, 'a' + reply.toCol,
                      '8' - reply.toRow);
        std::string coordinate = text;
        if (reply.promotion != ' ' && reply.promotion != 0)
            coordinate += reply.promotion;
        ChessMoveClass move;
        ChessNotateClass::ConvSimpleStringToMove(coordinate.c_str(), move);
        ChessBoardClass position = line.GetBoard();
        ChessNotateClass::Notate(ShortAlgebraicNotation, move, position);
        char notation[33] = "";
        move.GetMoveString(notation, sizeof notation, ShortAlgebraicNotation, 0);
        char out[256];
        if (!reply.names.empty())
            std::snprintf(out, sizeof out, "%s: %s\n(%s)\n", Entry(kBookMoveEntry), notation, reply.names.c_str());
        else
            std::snprintf(out, sizeof out, "%s: %s\n", Entry(kBookMoveEntry), notation);
        *bookMove = out;
    }
    book.Close();
}

int CSinglePlayerGameView::SelectMusicTheme(MusicTrack *track)
{
    return ReadThemeMusic(Display() ? Display()->AppIni() : nullptr, m_themeIndex, track) ? 1 : 0;
}

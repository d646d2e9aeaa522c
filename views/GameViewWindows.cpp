/*
 * Builds the movable windows around a game's board, remembers their places and brings hidden ones
 * back. A Create call replaces the earlier window, restores its place from the user INI under the
 * view's section and adds it to the display; a window restored as hidden gets a button on the bar
 * instead. Bring reverses that: it finds the window by its id, shows it and takes the button away.
 * Places are written partly by SavePlaces and partly by DeleteAll, so SavePlaces has to run first,
 * while the player panels and the move list still exist.
 */
#include "views/GameViewWindows.h"

#include "app/AppLog.h"
#include "board/CapturedPieces.h"
#include "board/MoveList.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/dialogs/Dialog.h"
#include "views/ArtifactControl.h"
#include "views/GameViewBar.h"
#include "views/PlayerDlg.h"
#include "views/TacticalViewSettings.h"

namespace {

constexpr int kScreenMargin = 12;

// Turns a missing string into an empty one, so captions can be passed on without a null check.
const char *Entry(int n)
{
    const char *text = CDisplay::GetString(n);
    return text ? text : "";
}

} // namespace

CDisplay *CGameViewWindows::Display() const { return m_owner->Display(); }

const char *CGameViewWindows::Section() const { return m_settings.GetSection(); }

void CGameViewWindows::SaveWindow(CDisplay *display, const char *section, CPane *window, const char *key)
{
    if (window && display)
        window->SaveSettings(section, key, display->GetUserIni());
}

// The bar is used by reference and must outlive this object, as must the owner, which the
// destructor still asks for its display.
CGameViewWindows::CGameViewWindows(CPane *owner, CGameViewBar &bar, const CTacticalViewSettings &settings)
    : m_owner(owner), m_bar(bar), m_settings(settings)
{}

CGameViewWindows::~CGameViewWindows() { DeleteAll(); }

// Runs after the window is in its slot, because Caption reads a player's name from the slot, and
// before the window joins the display. Without a panel a hidden window gets no button.
void CGameViewWindows::Restore(CFramePane *window, const char *key, int id)
{
    if (!window || !Display())
        return;
    window->RestorePosition(Section(), key, Display()->GetUserIni(), 1, 1);
    if (!window->IsVisible() && m_bar.Panel())
        m_bar.Offer(window, id, Caption(id));
}

int CGameViewWindows::CreateMoveList(CChessModel *model, const char *section)
{
    if (!model)
        return 0;
    if (m_moveList) {
        // Saved before it is deleted, so that the new list comes up where the old one stood.
        // Section() is where places are kept; the `section` argument is the list's layout.
        SaveWindow(Display(), Section(), m_moveList.get(), "movelist");
        m_moveList.reset();
    }
    auto list = MakePane<CMoveListControl>(Display(), m_owner);
    // On failure the old list is already gone and the slot stays empty.
    if (!list->Create(section, nullptr, kMoveListId, model, 1)) {
        DebugTrace("CTacticalView::Create failed to create move list control\n");
        return 0;
    }
    list->SetModal(0);
    list->SetLayer(kLayer);
    CIniFile *user = Display() ? Display()->GetUserIni() : nullptr;
    // Variations stay enabled only with a user INI whose entry is at least 1; a missing file or
    // entry turns them off.
    if (!user || user->GetInt("App", "Bipto", 0) < 1)
        list->EnableVariations(0);
    m_moveList = std::move(list);
    Restore(m_moveList.get(), "movelist", kMoveListId);
    m_moveList->UpdateMoves();
    if (Display())
        Display()->AddPane(m_moveList.get());
    return 1;
}

int CGameViewWindows::CreateCapturedView(CChessModel *model)
{
    if (m_capturedView) {
        // No SaveWindow here: this view is given the section itself, before it is deleted and
        // again before the new one is created.
        m_capturedView->SetSettingsSection(Section());
        m_capturedView.reset();
    }
    auto captured = MakePane<CCapturedView2D>(Display(), m_owner);
    captured->SetSettingsSection(Section());
    if (!captured->Create("CapturedDialog", kCapturedId, Display() ? Display()->AppIni() : nullptr))
        return 0;
    captured->SetModal(0);
    captured->SetLayer(kLayer);
    m_capturedView = std::move(captured);
    Restore(m_capturedView.get(), "Captured", kCapturedId);
    if (model)
        m_capturedView->UpdateCaptured(model);
    if (Display())
        Display()->AddPane(m_capturedView.get());
    return 1;
}

int CGameViewWindows::CreateArtifactControl(ScenarioClass *scenario, const CPane *keepClear)
{
    // Emptied first so that the old control is gone before one with the same id is built; the
    // assignment alone would build the new one first.
    m_artifactControl.reset();
    m_artifactControl = MakePane<CArtifactControl>(Display(), m_owner, "ArtifactControl", kArtifactControlId);
    CArtifactControl *control = m_artifactControl.get();
    control->ShowArtifact(scenario);
    int x = 0, y = 0, visible = 1;
    // Asked just to learn whether a place was ever saved; the values read are not used, as Restore
    // applies them.
    const bool saved =
        Display() && control->ReadPosition(Section(), "ArtifactControl", &x, &y, &visible, Display()->GetUserIni());
    Restore(control, "ArtifactControl", kArtifactControlId);
    // With no saved place, a control covering `keepClear` goes to the right edge at its own
    // height: 200 wide on a 1024 screen gives x = 1024 - 200 - 12 = 812.
    if (!saved && keepClear && Display() && control->Overlaps(*keepClear))
        control->MoveTo(Display()->Width() - control->Width() - kScreenMargin, control->Y());
    // The first time, the control starts hidden behind its button.
    if (!saved)
        m_bar.Offer(control, kArtifactControlId, Caption(kArtifactControlId));
    if (Display())
        Display()->AddPane(control);
    return 1;
}

void CGameViewWindows::SetArtifactIndex(int index)
{
    if (!m_artifactControl)
        return;
    m_artifactControl->SetSelectedIndex(index);
    // Shows the same scenario again so that the new index takes effect.
    m_artifactControl->ShowArtifact(m_artifactControl->Scenario());
}

int CGameViewWindows::CreateChallengeBox(const char *description)
{
    m_challengeBox.reset();
    m_challengeBox = MakePane<CDialog>(Display(), m_owner, "ChallengeBox", kChallengeBoxId, nullptr, nullptr);
    CDialog *box = m_challengeBox.get();
    box->SetModal(0);
    // A null description leaves the layout's own text.
    if (description)
        if (auto *pane = box->GetControlAs<CDlgTextPane>(kTextId))
            pane->SetText(description);
    box->SetCaption(Entry(IDS_CHALLENGE_CAPTION));
    box->LinkScrollControls(kTextId, kScrollUpId, kScrollDownId, kScrollSliderId, 1);
    Restore(box, "ChallengeBox", kChallengeBoxId);
    if (Display())
        Display()->AddPane(box);
    return 1;
}

int CGameViewWindows::CreatePlayerPanels(CChessModel *model, const PlayerSetup players[2], int panel1IsWhite)
{
    // Both buttons go first, since they may carry the names of the previous players. Restore
    // offers new ones for panels that come back hidden.
    m_bar.Take(kPlayer1Id);
    m_bar.Take(kPlayer2Id);
    PanePtr<CPlayerDlg> *panels[2] = {&m_playerPanel1, &m_playerPanel2};
    const char *saveKeys[2] = {"player1", "player2"};
    const char *restoreKeys[2] = {"Player1", "Player2"};
    const int ids[2] = {kPlayer1Id, kPlayer2Id};
    const int screenWidth = Display() ? Display()->Width() : 1024;
    for (int i = 0; i < 2; ++i) {
        PanePtr<CPlayerDlg> &panel = *panels[i];
        if (panel) {
            SaveWindow(Display(), Section(), panel.get(), saveKeys[i]);
            panel.reset();
        }
        // Panel 1 shows white when the flag is set; panel 2 the other side.
        const int isWhite = i == 0 ? (panel1IsWhite ? 1 : 0) : (panel1IsWhite ? 0 : 1);
        // The first record is white's, the second black's. With panel1IsWhite 0, panel 1 gets
        // players[1] and panel 2 gets players[0].
        const PlayerSetup &record = players[isWhite ? 0 : 1];
        panel = MakePane<CPlayerDlg>(Display(), m_owner, "PlayerDlg", ids[i], model, &record, isWhite);
        CPlayerDlg *made = panel.get();
        made->OnControlsLoaded();
        // Starting places, panel 1 at the top right and panel 2 at the top left. This comes before
        // Restore so that a saved place wins.
        made->MoveTo(i == 0 ? screenWidth - made->Width() : 0, 0);
        made->SetLayer(kLayer);
        Restore(made, restoreKeys[i], ids[i]);
        if (!made->IsVisible())
            made->ApplyEdits();
        if (Display())
            Display()->AddPane(made);
    }
    return 1;
}

void CGameViewWindows::UpdatePlayers()
{
    for (CPlayerDlg *panel : {m_playerPanel1.get(), m_playerPanel2.get()})
        if (panel)
            panel->UpdatePlayer(CPlayerDlg::kUpdateClock | CPlayerDlg::kUpdateFrame);
}

// Null both for an unknown id and for a window not created, so Bring treats the two alike.
CPane *CGameViewWindows::WindowOfId(int id) const
{
    switch (id) {
    case kArtifactControlId: return m_artifactControl.get();
    case kMoveListId: return m_moveList.get();
    case kChallengeBoxId: return m_challengeBox.get();
    case kPlayer1Id: return m_playerPanel1.get();
    case kPlayer2Id: return m_playerPanel2.get();
    case kCapturedId: return m_capturedView.get();
    default: return nullptr;
    }
}

const char *CGameViewWindows::Caption(int id) const
{
    switch (id) {
    case kArtifactControlId: return Entry(IDS_ARTIFACT_CAPTION);
    case kMoveListId: return Entry(IDS_MOVES_CAPTION);
    case kChallengeBoxId: return Entry(IDS_CHALLENGEBOX_CAPTION);
    case kCapturedId: return Entry(IDS_CAPTURED_CAPTION);
    // The name comes from the panel, so it is empty until the panel is in its slot.
    case kPlayer1Id: return m_playerPanel1 ? m_playerPanel1->Player().name.c_str() : "";
    case kPlayer2Id: return m_playerPanel2 ? m_playerPanel2->Player().name.c_str() : "";
    default: return "";
    }
}

bool CGameViewWindows::Bring(int id)
{
    CPane *window = WindowOfId(id);
    if (!window)
        return false;
    if (m_owner->Root())
        m_owner->Root()->Activate(window);
    else
        window->Show(1);
    // Taken away only once a window was found; otherwise the button stays.
    m_bar.Take(id);
    return true;
}

// Covers the windows that DeleteAll removes without a SaveWindow call; the artifact control and
// the challenge box are saved there.
void CGameViewWindows::SavePlaces()
{
    SaveWindow(Display(), Section(), m_playerPanel1.get(), "player1");
    SaveWindow(Display(), Section(), m_playerPanel2.get(), "player2");
    SaveWindow(Display(), Section(), m_moveList.get(), "movelist");
}

void CGameViewWindows::DeleteAll()
{
    m_playerPanel1.reset();
    m_playerPanel2.reset();
    // Given the current section one last time, as in CreateCapturedView.
    if (m_capturedView)
        m_capturedView->SetSettingsSection(Section());
    m_capturedView.reset();
    m_moveList.reset();
    // Each of these two is saved just before its reset, while its place can still be read.
    SaveWindow(Display(), Section(), m_artifactControl.get(), "ArtifactControl");
    m_artifactControl.reset();
    SaveWindow(Display(), Section(), m_challengeBox.get(), "ChallengeBox");
    m_challengeBox.reset();
}

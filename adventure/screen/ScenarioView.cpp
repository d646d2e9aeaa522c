// The adventure screen (ScenarioView.h): building a chapter's screen, its
// teardown, restoring a saved adventure in its place, drawing, the routing
// of events, the options menu, the music and the developer keys.

#include "adventure/screen/ScenarioView.h"

#include "adventure/map/FrameControl.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/StoreDialog.h"
#include "adventure/screen/CutsceneDlg.h"
#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Messages.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/ScenarioParser.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/TacticalView.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char *kCursorFile = "Interface\\Cursors\\Tactical_DefaultCursor.txt";
constexpr const char *kCursorSection = "DefaultCursor_1";
constexpr int kWindowActivation = 6; // the window message of a window's activation

const char *Entry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

} // namespace

CScenarioView::CScenarioView(CDisplay *display)
    : CPane(display), m_frame(nullptr, FrameDeleter{display}), m_questLog(display, this, kQuestLogId, kQuestLogLayer),
      m_music(display), m_challengeViews(display, this),
      m_saves(display, this, kSaveDialogId, kLoadDialogId, kDialogLayer),
      m_offer(display, this, kAcceptId, kNoticeId, kDialogLayer), m_options(display, this, kCreditsId),
      m_developer(display)
{
    // The screen takes the focus and watches the captured mouse (a place
    // that holds it lets go over the frame) for as long as it stands.
    SetType(kPaneScenarioView);
    SetCanFocus(1);
    // As observer the screen also hears mouse moves while another pane holds the capture; OnMouse
    // depends on this.
    if (Root())
        Root()->SetCaptureObserver(this);
    // Gives the plain members their starting values, so it must run before anything is loaded.
    Reset(0);
}

CScenarioView::~CScenarioView()
{
    // Done while the members are still whole, since the teardown goes through the quest log, the
    // dialogs and the developer tools.
    CloseScenario(0);
    // Only this screen's own registration is taken back; an observer set by someone else since
    // then stays.
    if (Root() && Root()->CaptureObserver() == this)
        Root()->SetCaptureObserver(nullptr);
}

// Returns null only when the view cannot be allocated. A chapter that fails to load still yields a
// view: its failure box, once closed, sends the parent UM_MSGBOX_CLOSED with 0. Parent and id are
// therefore set before loading starts.
CPane *CScenarioView::Make(CDisplay *display, CPane *parent, const char *scriptPath, int chapter, const char *savedName)
{
    auto *view = new (std::nothrow) CScenarioView(display);
    if (!view)
        return nullptr;
    view->MoveTo(0, 0);
    if (display)
        view->SetPaneSize(display->Width(), display->Height());
    view->SetParent(parent);
    view->SetId(kScreenId);
    view->SetLayer(1);
    if (display)
        display->AddPane(view);
    // A saved name takes precedence; script path and chapter are then ignored.
    if (savedName && *savedName)
        view->LoadGame(savedName);
    else
        view->NewScenario(scriptPath, chapter);
    return view;
}

// ---- starting and building ----------------------------------------------------------------------

void CScenarioView::Reset(int keepMap)
{
    // What is still up goes before the scenario it points into.
    DeleteWindow(m_cutsceneDlg);
    DeleteWindow(m_storeDlg);
    m_frame.reset();
    // A kept map outlives the scenario it was made for until LoadScenario hands it the new one
    // through Adopt. Nothing may use the map in between.
    if (!keepMap) {
        m_map.reset();
        m_mapIni = nullptr;
    }
    m_scenario.reset();
    m_offerMode = kNothingOffered;
    // -1 stands for no place; the closing of the cut-scene tests for it before it opens the first
    // place's story.
    m_currentLocation = -1;
    m_walkTarget = -1;
    m_journey = 0;
    m_chapter = 0;
    m_runningView = nullptr;
    m_entryPending = m_landCheckPending = 0;
    m_resultText.clear();
    m_resultCaption.clear();
    if (Root())
        Root()->SetFocus(this);
}

void CScenarioView::NewScenario(const char *scriptPath, int chapter)
{
    // Whole, however long: a path cut short would name another file.
    m_scriptPath = scriptPath ? scriptPath : "";
    // CloseScenario comes first because it writes the statistics of the old scenario, which Reset
    // would otherwise have dropped.
    CloseScenario(0);
    Reset(0);
    m_scenario.reset(new (std::nothrow) ScenarioClass());
    if (!m_scenario) {
        VC_LOG_ERROR("failed to instantiate ScenarioClass");
        return;
    }
    LoadScenario(m_scriptPath.c_str(), chapter);
}

// Common end of every failed build: it returns 0 so that callers can return its result directly.
// What was built so far stays until the screen closes; the box's answer, kFailureClosed, sends the
// parent the closing message.
int CScenarioView::FailBuild(const char *what)
{
    // The missing part is named only in the log; the player gets one general text for all cases.
    VC_LOG_ERROR("CScenarioView::LoadScenario, the chapter cannot be shown", {"Missing", what},
                 {"Map", m_scenario && m_scenario->GetMapFile() ? m_scenario->GetMapFile() : ""});
    DeleteWindow(m_cutsceneDlg);
    ShowBox(Entry(IDS_ADVENTURE_CHAPTERDAMAGED), "", CMessageBox::kOk, kFailureClosed);
    if (Root())
        Root()->LoadCursor(kCursorSection, kCursorFile);
    return 0;
}

// Builds the screen in order: scenario, map INI, map, frame, quest log, music. With a script path
// the scenario is parsed here; with a null path, as LoadGame passes, m_scenario must already be
// filled. Returns 1, or 0 once FailBuild has put up its box.
int CScenarioView::LoadScenario(const char *scriptPath, int chapter)
{
    CDisplay *display = m_display;
    m_chapter = chapter;
    if (!display || !m_scenario)
        return FailBuild("the scenario");
    const bool parsed = scriptPath && *scriptPath;
    // Only a freshly parsed chapter opens its first place's story; a restored one already has its
    // place.
    m_offerStart = parsed ? 1 : 0;
    if (parsed) {
        CMemTextFile stream(display->FileSet());
        ScenarioParserClass parser;
        // Any code other than 0 is a failure.
        if (const int code = parser.Parse(m_scenario.get(), &stream, scriptPath)) {
            LogPrintf(kLogError, "Failed to Create Scenario From Script\r\n%s, code %d\r\n", scriptPath, code);
            LogPrintf(kLogError, "Parser error = %s\r\n\r\n", parser.GetErrorText());
            return FailBuild("a script that reads");
        }
    }
    const char *mapFile = m_scenario->GetMapFile();
    // An empty map name is not handed to LoadIni; it ends in the same failure as an INI that
    // cannot be read.
    m_mapIni = mapFile && *mapFile ? display->LoadIni(mapFile, display->AppBaseDirectory().c_str(), 0) : nullptr;
    if (!m_mapIni)
        return FailBuild("the map INI");
    // The map is still there only when LoadGame asked for it to be kept. A new chapter has dropped
    // it in CloseScenario and builds one here.
    if (m_map && !parsed)
        m_map->Adopt(m_scenario.get()); // a restore within the chapter shown
    else if (!BuildMap(!parsed))
        return FailBuild("the map");

    CIniFile *app = display->AppIni();
    // Only logged; whether the frame can do without the entry is decided by BuildFrame.
    if (std::string(app->GetString("frame", "filename", "")).empty())
        VC_LOG_ERROR("CScenarioView::LoadScenario frame file name not found");
    if (!BuildFrame())
        return FailBuild("the adventure frame");
    // Needs the finished frame: with its top at y 600, for example, the map's view ends at 600.
    if (m_map)
        m_map->SetViewBottom(m_frame->Y()); // what the map brings into view stays above the frame

    // A chapter starts with the quest log as the frame's button.
    ShowQuestLog(0);
    // Which chapter the player is in, for a report read later.
    LogPrintf(kLogError, "adventure: chapter %d, \"%s\" on %s\n", chapter,
              m_scenario->GetName() ? m_scenario->GetName() : "", mapFile);

    m_music.Start(m_mapIni);

    // A kept map brings no cut-scene, so the screen itself takes the focus then.
    if (Root())
        Root()->SetFocus(m_cutsceneDlg ? static_cast<CPane *>(m_cutsceneDlg.get()) : this);
    return 1;
}

// Returns 0 only when the map itself fails. A cut-scene that cannot be built is logged and left
// out, and the chapter goes on without it.
int CScenarioView::BuildMap(int restoring)
{
    CDisplay *display = m_display;
    m_map.reset(new (std::nothrow) CMapControl(display));
    if (!m_map)
        return 0;
    m_map->SetParent(this);
    m_map->SetId(kMapId);
    m_map->SetLayer(2);
    if (!m_map->Create(m_scenario.get())) {
        m_map.reset();
        return 0;
    }
    m_map->MoveTo(0, 0);
    DeleteWindow(m_cutsceneDlg);
    auto made = MakePane<CCutsceneDlg>(display, this, "CutsceneDlg", kCutsceneId);
    // No controls means the layout gave nothing to show; the pane is dropped when `made` goes out
    // of scope.
    if (made->GetControlCount() == 0) {
        VC_LOG_ERROR("CScenarioView: the cut-scene cannot be built", {"Layout", "CutsceneDlg"});
        return 1;
    }
    m_cutsceneDlg = std::move(made);
    CCutsceneDlg *cutscene = m_cutsceneDlg.get();
    CIniFile *app = display->AppIni();
    const std::string text = app->GetString("CutsceneDlg", restoring ? "Restoring" : "Loading", "");
    // m_chapter was set at the start of LoadScenario, so chapter 4 asks for "image4".
    const std::string picture = "image" + std::to_string(m_chapter);
    cutscene->Fill(text.c_str(), m_scenario->GetDescription(), picture.c_str());
    return 1;
}

int CScenarioView::BuildFrame()
{
    m_frame.reset(new (std::nothrow) CFrameControl(m_display, m_scenario.get()));
    if (!m_frame)
        return 0;
    m_frame->SetParent(this);
    m_frame->SetLayer(kFrameLayer);
    if (!m_frame->Create(nullptr, "AdventureFrame")) {
        m_frame.reset();
        return 0;
    }
    // Registered only after Create succeeded; FrameDeleter takes the entry back when the frame
    // goes.
    CFrameControl::Register(m_display, m_frame.get());
    m_frame->Refresh();
    return 1;
}

// ---- teardown -----------------------------------------------------------------------------------

void CScenarioView::FrameDeleter::operator()(CFrameControl *frame) const
{
    // The display's entry is cleared only if it names this very frame. One that failed in Create
    // was never registered and must not remove another's entry.
    if (display && frame && CFrameControl::Of(display) == frame)
        CFrameControl::Register(display, nullptr);
    delete frame;
}

void CScenarioView::ShowQuestLog(int shown)
{
    // Both are needed: LeaveAfterCompletion drops the map but keeps the scenario, and no log may
    // come back after that.
    if (m_scenario && m_map) // a chapter shown and not left
        m_questLog.Rebuild(m_scenario.get(), m_frame.get(), shown);
}

// Takes everything down in the order of dependence, users of the scenario before the scenario. It
// also runs with nothing open, as from the destructor, so each step must cope with an absent part.
void CScenarioView::CloseScenario(int keepMap)
{
    m_music.Stop();
    // The scenario must still exist here; on a second call it is gone and nothing is written
    // twice.
    if (m_scenario)
        m_developer.WriteStatistics(*m_scenario);
    m_offer.Close();
    m_options.CloseCredits();
    DeleteWindow(m_cutsceneDlg);
    m_questLog.Delete();
    m_saves.CloseDialog();
    DeleteWindow(m_storeDlg);
    // A plain pointer to the store or a challenge view, which it does not own; cleared so that no
    // event follows it to a deleted pane.
    m_runningView = nullptr;
    m_challengeViews.DeleteAll();
    m_frame.reset();
    if (!keepMap)
        m_map.reset();
    // The views, dialogs, frame and map above all point into the scenario.
    m_scenario.reset();
}

// Frame and map are dropped at once but the scenario stays until the screen is torn down.
// EndChildView recognises a chapter that was left by these two being empty. The 1 tells the parent
// that it was completed.
void CScenarioView::LeaveAfterCompletion()
{
    Show(0);
    m_frame.reset();
    m_map.reset();
    PostToParent(UM_MSGBOX_CLOSED, Id(), 1);
}

// ---- saved adventures -------------------------------------------------------------------------

void CScenarioView::AskToLeave()
{
    // What was done since the adventure was last saved or loaded would be
    // lost; one that stands as saved loses nothing.
    const bool saved = m_scenario && m_saves.Saved(*m_scenario);
    // Only the question differs; a yes comes back as kQuitAnswer and leaves in either case.
    ShowBox(Entry(saved ? IDS_ADVENTURE_LEAVESAVEDQUESTION : IDS_ADVENTURE_LEAVEQUESTION), "", CMessageBox::kYesNo,
            kQuitAnswer);
}

// Without a scenario the answer is 0, the same as a failed write, so the save dialog stays open.
int CScenarioView::SaveGame(const char *name) { return m_scenario ? m_saves.Save(*m_scenario, name) : 0; }

int CScenarioView::LoadGame(const char *name)
{
    // Failing here keeps the adventure that runs; with none running the
    // box's closing takes the player back to the chooser.
    int chapter = 0;
    // Read fills in the chapter and returns null on failure; the running adventure has not been
    // touched by then.
    std::unique_ptr<ScenarioClass> loaded = m_saves.Read(name, m_scenario ? -1 : kFailureClosed, &chapter);
    if (!loaded)
        return 0;

    // The map of the chapter already shown stays, loaded: no cut-scene,
    // no second loading.
    const int sameChapter = chapter == m_chapter && m_map && m_map->IsLoaded() ? 1 : 0;
    // The flag is taken beforehand because Reset clears m_chapter. Loading a chapter 3 save while
    // chapter 3 is shown gives 1 and keeps the map; from chapter 2 it gives 0 and the map is built
    // anew.
    CloseScenario(sameChapter);
    Reset(sameChapter);
    // Both calls above empty m_scenario, so the loaded one may move in only now.
    m_scenario = std::move(loaded);
    if (!LoadScenario(nullptr, chapter))
        return 0;
    if (m_frame)
        m_frame->Refresh();
    LocationClass *here = m_scenario->GetCurrentLocation();
    // LoadScenario leaves the place at -1; it is set here from the save, and the walk target with
    // it, so that no walk is pending.
    m_currentLocation = here ? here->GetIndex() : -1;
    m_walkTarget = m_currentLocation;
    if (m_map) {
        m_map->Refresh(0);
        // The events the save lists as played are put back on the map one by one.
        // NextPlayedGraphicEvent takes no position, so it depends on the First call before it.
        for (const char *event = m_scenario->FirstPlayedGraphicEvent(); event;
             event = m_scenario->NextPlayedGraphicEvent())
            m_map->PlayGraphicEvent(event, 0);
    }
    // Leaving it now loses nothing: its file holds it.
    m_saves.MarkSaved(*m_scenario);
    return 1;
}

int CScenarioView::OnFileDialog(int id, int value)
{
    // Fetched before CloseDialog, since the load below still needs the path once the dialog is
    // gone.
    const std::string chosen = m_saves.Chosen(value);
    if (id == kLoadDialogId) {
        if (value == IDOK || value == IDCANCEL)
            m_saves.CloseDialog();
        if (value == IDOK)
            LoadGame(chosen.c_str());
        return 1;
    }
    // A save keeps its dialog until the file is written, while a load closes it first.
    if (value == IDOK && !SaveGame(chosen.c_str()))
        return 1; // the dialog stays for another name
    if (value == IDOK || value == IDCANCEL)
        m_saves.CloseDialog();
    return 1;
}

// ---- drawing ------------------------------------------------------------------------------------

void CScenarioView::Draw(const DisplayRect &area)
{
    if (!IsVisible())
        return;
    if (m_cutsceneDlg) {
        m_cutsceneDlg->Draw(area);
        // Behind the cut-scene the map gets its Draw call only while it is still loading; the
        // frame is not drawn at all.
        if (m_map && !m_map->IsLoaded())
            m_map->Draw(area);
        return;
    }
    // A challenge view covers the screen and draws itself; the store is a
    // window over the map.
    if (m_runningView && m_runningView != m_storeDlg.get())
        return;
    // The map goes first because the frame lies over its lower part.
    if (m_map)
        m_map->Draw(area);
    if (m_frame && m_frame->IsVisible())
        m_frame->Draw(area);
}

// ---- music --------------------------------------------------------------------------------------

// ---- message boxes ------------------------------------------------------------------------------

void CScenarioView::ShowBox(const char *text, const char *caption, int buttons, int notifyEvent)
{
    if (Root())
        Root()->ShowMessageBox(this, text, caption, buttons, notifyEvent);
}

// ---- the options menu and the keys --------------------------------------------------------------

int CScenarioView::OnMenuCommand(int item)
{
    if (!m_display)
        return 0;
    switch (item) {
    case kMenuSave: m_saves.OpenDialog(true, m_chapter); return 1;
    case kMenuLoad: m_saves.OpenDialog(false, m_chapter); return 1;
    case kMenuMusic:
        m_music.Toggle(m_mapIni);
        // Follows the toggle, so that the row shows the new state.
        m_options.UpdateMusicRow();
        return 1;
    default: return m_options.OnCommand(item);
    }
}

int CScenarioView::OnChar(int character)
{
    // M works without the developer keys, in either case, so it stands before their test.
    if (character == 'M' || character == 'm') {
        m_music.Toggle(m_mapIni);
        return 1;
    }
    // Escape is used up here and does nothing; leaving goes through the frame's panel and its
    // question.
    if (character == platform::VK_ESCAPE)
        return 1;
    if (!m_developer.KeysOn() || !m_scenario)
        return 0;
    // Only the capital letter counts. The key is used up even when a view is already running, but
    // no second one is started then.
    if (character == 'T') {
        if (CPane *view = m_runningView ? nullptr : m_challengeViews.StartTestView())
            StartChildView(view, 0);
        return 1;
    }
    return m_developer.OnKey(character, *m_scenario, m_map.get(), m_frame.get(), m_currentLocation);
}

// ---- child views --------------------------------------------------------------------------------

void CScenarioView::StartChildView(CPane *view, int passArtifact)
{
    // Remembered before Hide changes it; EndChildView passes it to ShowQuestLog.
    m_questLogWasShown = IsQuestLogShown();
    m_questLog.Hide();
    // The frame stays under the store, so the player sees his purse there.
    if (m_frame && view != m_storeDlg.get())
        m_frame->Show(0);
    // Only a tactical view takes over the artifact chosen in the frame; for other panes the flag
    // has no effect.
    if (passArtifact && m_frame)
        if (auto *tactical = dynamic_cast<CTacticalView *>(view))
            tactical->Windows().SetArtifactIndex(m_frame->GetArtifactIndex());
    // Counts from before the view, against which EndChildView finds what was gained in it.
    if (m_scenario)
        for (int i = 0; i < kArtifacts; ++i)
            m_artifactSnapshot[i] = m_scenario->GetPlayerInventory().artifacts[i];
    m_runningView = view;
    if (Root() && view)
        Root()->SetFocus(view);
}

void CScenarioView::EndChildView()
{
    m_runningView = nullptr;
    if (Root())
        Root()->SetFocus(this);
    if (!m_frame || !m_map)
        return; // the chapter was completed and left
    m_frame->Show(1);
    ShowQuestLog(m_questLogWasShown);
    if (m_scenario && m_frame) {
        const InventoryClass &inventory = m_scenario->GetPlayerInventory();
        // Bounded twice: by the snapshot's size and by the number of artifacts the scenario has.
        for (int i = 0; i < kArtifacts && i < m_scenario->GetArtifactCount(); ++i) {
            ArtifactClass *artifact = m_scenario->GetArtifact(i);
            // A count that rose from 0 to 1, say, puts that artifact in the frame. Only the first
            // gain is shown, and hidden artifacts are passed over.
            if (inventory.artifacts[i] > m_artifactSnapshot[i] && artifact && !artifact->IsHidden()) {
                m_frame->SetArtifactIndex(i);
                m_frame->ShowArtifact();
                break;
            }
        }
        m_frame->Refresh();
    }
}

// Returns 0 for an id without a view, so nothing is counted for it. Otherwise the order matters:
// the view is deleted, its result is counted, and only then does EndChildView restore the screen,
// if the chapter still stands.
int CScenarioView::OnChildViewEnded(int id, int passed)
{
    CPane *view = ChildView(id);
    if (!view)
        return 0;
    // Cleared before the view is deleted, so that ChallengeFinished does not find a dangling
    // pointer.
    if (m_runningView == view)
        m_runningView = nullptr;
    m_challengeViews.Delete(id);
    // A test view's result does not count for the adventure.
    if (id != kTestViewId)
        ChallengeFinished(passed ? kChallengeWon : kChallengeLost);
    EndChildView();
    return 1;
}

// ---- events -------------------------------------------------------------------------------------

int CScenarioView::OnMouse(const PaneEvent &event)
{
    const int x = EventX(event), y = EventY(event);
    if (CPane *capture = Root() ? Root()->GetCapturePane() : nullptr) {
        // Told as the observer of the capture: a place that holds the mouse
        // lets it go once the pointer is over the frame.
        if (!m_runningView && event.message == platform::WM_MOUSEMOVE && event.wParam == 0 && m_frame &&
            m_frame->HitTest(x, y) && capture->GetType() == kPaneLocation)
            capture->ReleaseCapture();
        return 0;
    }
    // The order decides who gets the mouse: a running view gets everything, a cut-scene keeps it
    // from the rest, and the frame is asked before the map it overlaps.
    if (m_runningView)
        return m_runningView->ReceiveEvent(event);
    if (m_cutsceneDlg)
        return 0;
    if (m_frame && m_frame->HitTest(x, y))
        return m_frame->ReceiveEvent(event);
    if (m_map && m_map->HitTest(x, y))
        return m_map->ReceiveEvent(event);
    return 0;
}

void CScenarioView::OnTick(const PaneEvent &event)
{
    // The frame goes on ticking under a running view; everything after the next test pauses.
    if (m_frame)
        m_frame->ReceiveEvent(event);
    if (!m_map || m_runningView)
        return;
    // Happens once, when the map has finished loading: after that the cut-scene holds the capture
    // and the test fails.
    if (m_map->IsLoaded() && m_cutsceneDlg && Root() && Root()->GetCapturePane() != m_cutsceneDlg.get()) {
        Root()->SetCapturePane(m_cutsceneDlg.get());
        Root()->LoadCursor(kCursorSection, kCursorFile);
        m_cutsceneDlg->SetReady(Entry(IDS_INTRO_TITLE));
    }
    m_map->ReceiveEvent(event);
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    // Windowed defaults to 1, so the scroll cursor is used only when the INI says 0, and not
    // before the cut-scene is gone.
    if (app && app->GetInt("App", "Windowed", 1) == 0 && m_map->IsLoaded() && !m_cutsceneDlg)
        m_map->UpdateScrollCursor();
}

// Returns 1 for what was used up here. Messages that no case returns for go to the running view,
// or to the map when none runs.
int CScenarioView::ReceiveEvent(const PaneEvent &event)
{
    const int message = event.message;
    const int sender = int(event.wParam);
    const int value = int(event.lParam);
    // Taken before a running view is offered the key, so the music can be switched during a
    // challenge too.
    if (message == platform::WM_CHAR && (event.wParam == 'M' || event.wParam == 'm'))
        return OnChar(int(event.wParam));
    if (IsMouseMessage(message) || message == UM_MOUSE_LIKE_1 || message == UM_MOUSE_LIKE_2)
        return OnMouse(event);
    switch (message) {
    case platform::WM_TIMER: OnTick(event); return 0;
    case platform::WM_KEYDOWN:
    case platform::WM_KEYUP:
    case kWindowActivation: return 0;
    case platform::WM_CHAR:
        // The view gets the key from here only while the focus is on the screen itself; what it
        // does not use falls to OnChar.
        if (m_runningView && Root() && Root()->FocusPane() == this && m_runningView->ReceiveEvent(event))
            return 1;
        return OnChar(int(event.wParam));
    case UM_MSGBOX_CLOSED:
        // Covers both kinds of offer; m_offerMode tells which was open, and any value but 1 counts
        // as a refusal.
        if (sender == kAcceptId) {
            m_offer.Close();
            ChallengeClass *challenge = m_scenario ? m_scenario->GetLocationChallenge() : nullptr;
            if (m_offerMode == kChallengeOffered)
                AnswerChallengeOffer(value == 1, challenge);
            else if (m_offerMode == kStoreOffered)
                AnswerStoreOffer(value == 1, challenge);
            if (m_map)
                m_map->Refresh(0);
            return 1;
        }
        if (sender == kCutsceneId) {
            // Closing counts only once the map is loaded. Before that, Escape gives up the chapter
            // and any other closing is ignored.
            if (m_map && m_map->IsLoaded()) {
                DeleteWindow(m_cutsceneDlg);
                if (Root()) {
                    Root()->ShowMessageBox(nullptr, nullptr, nullptr, CMessageBox::kOk, CMessageBox::kNoNotify);
                    Root()->SetFocus(this);
                }
                // A new chapter opens where it starts: its first place's
                // story (the farewell at home) is told without a click.
                if (m_offerStart) {
                    // Cleared before the place is entered, so the opening story is started once
                    // per chapter.
                    m_offerStart = 0;
                    LocationClass *start = m_scenario ? m_scenario->GetCurrentLocation() : nullptr;
                    if (start && m_currentLocation < 0) {
                        m_currentLocation = start->GetIndex();
                        EnterLocationChallenge(m_currentLocation);
                    }
                }
            } else if (value == platform::VK_ESCAPE) {
                PostToParent(UM_MSGBOX_CLOSED, Id(), 0);
            }
            return 1;
        }
        if (sender == kNoticeId) {
            // Read before ChallengeFinished; the log is then rebuilt, since the story may have
            // changed the quests, and shown as it was.
            const int shown = IsQuestLogShown();
            m_offer.Close();
            ChallengeFinished(kStoryRead);
            ShowQuestLog(shown);
            return 1;
        }
        return 0;
    case UM_CHANGED:
        // The store traded: what was bought or sold shows in the frame at once.
        if (sender == kStoreId && m_frame) {
            m_frame->Refresh();
            return 1;
        }
        return 0;
    case UM_DIALOG_CLOSED:
        if (sender == kQuestLogId) {
            // Closing the log's window only turns it back into the frame's button; the panel's
            // kQuestLogId command reopens it.
            m_questLog.SetShown(m_frame.get(), 0);
            return 1;
        }
        return 0;
    case UM_COMMAND:
        switch (sender) {
        case kStoreId:
            DeleteWindow(m_storeDlg);
            if (m_frame)
                m_frame->Refresh();
            // The visit is settled first; EndChildView then brings back the quest log with the
            // quests as they now stand.
            StoreFinished();
            EndChildView();
            return 1;
        case kCreditsId:
            if (value == IDCANCEL)
                m_options.CloseCredits();
            return 1;
        case kLoadDialogId:
        case kSaveDialogId: return OnFileDialog(sender, value);
        case kMapId: OnMapCommand(value); return 1;
        case kFramePanelId:
            if (value == kQuestLogId)
                m_questLog.SetShown(m_frame.get(), 1);
            else if (value == kLeaveCommand)
                AskToLeave();
            else if (value == kOptionsCommand)
                OnMenuCommand(kMenuOpen);
            return 1;
        case kPopupMenuId:
            if (m_runningView)
                return 0;
            // The item is the low 16 bits: an lParam of 0x00010005 gives item 5.
            OnMenuCommand(int(event.lParam & 0xFFFF));
            return 1;
        default: break;
        }
        break;
    case UM_APP_ACTIVATE: return 0;
    case kPlaceholderAnswer: ChallengeFinished(value == IDYES ? kChallengeWon : kChallengeLost); return 1;
    case kFailureClosed: PostToParent(UM_MSGBOX_CLOSED, Id(), 0); return 1;
    case kAfterResult: {
        ChallengeClass *challenge = m_scenario ? m_scenario->GetLocationChallenge() : nullptr;
        // A challenge marked to be entered by itself is answered as accepted, without an offer,
        // unless a view is already running.
        if (challenge && challenge->IsAutoEnter() && !m_runningView)
            AnswerChallengeOffer(true, challenge);
        return 1;
    }
    case kFinaleClosed: LeaveAfterCompletion(); return 1;
    case kQuitAnswer:
        if (value == IDYES)
            PostToParent(UM_MSGBOX_CLOSED, Id(), 0);
        return 1;
    default:
        // A child view reports its end with its own id as the message and the result in wParam, so
        // the ids must not collide with the messages handled above.
        if (message == kTestViewId || ChildView(message))
            return OnChildViewEnded(message, int(event.wParam));
        break;
    }
    if (m_runningView)
        return m_runningView->ReceiveEvent(event);
    if (m_map)
        return m_map->ReceiveEvent(event);
    return 0;
}

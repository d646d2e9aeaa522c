#pragma once

// The adventure screen: one chapter in play.
//
// The main screen makes it (id 9000) and starts it on a chapter's script
// (NewScenario) or on a saved adventure (LoadGame). It owns the scenario and
// builds around it the map with the walking king (id 6001), the frame with
// the player's goods along the bottom, the quest log, the cut-scene shown
// while the map loads, and, while the player is busy, the accept dialog,
// the store or one challenge view. It routes the input between them, runs
// the options menu, the music key and the developer keys, saves and loads
// adventures, and ends with UM_MSGBOX_CLOSED (its id, 0) back to the
// chooser, or (its id, 1) when the chapter was completed.
//
// The challenge flow (a click on a place, the king's walk, the offer, the
// view for the challenge's kind, its result and the chapter's completion)
// lives in ChallengeFlow.cpp. The screen owns its quest log window
// (CQuestLogWindow), its music (CAdventureMusic), the views that play
// challenges, made by challenge kind (CChallengeViews), its saved
// adventures with their file dialogs (CAdventureSaves), the accept dialog
// of its offers and stories (COfferDialog), its options menu with the
// credits (COptionsMenu) and its developer keys and report
// (CDeveloperTools).
//
// Files: the user INI keeps [ScenarioView] Music and QuestLog,
// [LandCompleted] and [LandEnabled]; [TestFeatures] DevKeys = 1 turns on the
// developer keys and ScenarioStats = 1 appends a statistics report to
// "ScenarioStats.TXT" whenever an adventure is torn down; a completed
// chapter adds a line to "ChapterScores.ini".

#include "adventure/map/FrameControl.h"
#include "adventure/screen/AdventureMusic.h"
#include "adventure/screen/AdventureSaves.h"
#include "adventure/screen/ChallengeViews.h"
#include "adventure/screen/DeveloperTools.h"
#include "adventure/screen/OfferDialog.h"
#include "adventure/screen/OptionsMenu.h"
#include "adventure/screen/QuestLogWindow.h"
#include "scenario/Inventory.h"
#include "scenario/Scenario.h"
#include "ui/Pane.h"
#include "ui/PanePtr.h"

#include <memory>
#include <string>

class CAcceptDlg;
class CCutsceneDlg;
class CDialog;
class CIniFile;
class CMapControl;
class CStoreDialog;
class ChallengeClass;

class CScenarioView : public CPane {
public:
    enum PaneIds : int {
        kScreenId = 9000,
        kAcceptId = 5000,
        kCutsceneId = 5002,
        kStoreId = 5003,
        kNoticeId = 5004,
        kCreditsId = 5005,
        kLoadDialogId = 5006,
        kSaveDialogId = 5007,
        kTutorialViewId = CChallengeViews::kTutorialViewId,
        kGameViewId = CChallengeViews::kGameViewId,
        kDrillViewId = CChallengeViews::kDrillViewId,
        kPuzzleViewId = CChallengeViews::kPuzzleViewId,
        kTestViewId = CChallengeViews::kTestViewId,
        kProblemViewId = CChallengeViews::kProblemViewId,
        kQuestLogId = 5070,
        kMapId = 6001,
        kFramePanelId = 8801,
        kPopupMenuId = 64000,
    };
    // Notify events of the message boxes, and the one posted to itself.
    enum Events : int {
        kPlaceholderAnswer = 5205,
        kRouteValue = 5206,
        kFailureClosed = 5207,
        kAfterResult = 5208,
        kQuitAnswer = 5209,
        kFinaleClosed = 5210,
    };
    enum OfferMode : int { kNothingOffered = 0, kChallengeOffered = 2, kStoreOffered = 3, kChallengeAccepted = 4 };
    enum FrameCommand : int {
        kLeaveCommand = CFrameControl::kLeaveCommand,
        kOptionsCommand = CFrameControl::kOptionsCommand
    };
    enum MenuItem : int {
        kMenuOpen = COptionsMenu::kOpen,
        kMenuAbout = COptionsMenu::kAbout,
        kMenuCredits = COptionsMenu::kCredits,
        kMenuPlayChess = COptionsMenu::kPlayChess,
        kMenuSave = COptionsMenu::kSave,
        kMenuLoad = COptionsMenu::kLoad,
        kMenuMusic = COptionsMenu::kMusic,
    };
    static constexpr int kArtifacts = InventoryClass::kArtifacts;
    static constexpr int kMaxRoute = 100;
    static constexpr int kFrameLayer = CFrameControl::kScreenLayer;
    static constexpr int kQuestLogLayer = 9980;
    static constexpr int kDialogLayer = 9990;
    static constexpr const char *kStatsFile = CDeveloperTools::kStatsFile;

    explicit CScenarioView(CDisplay *display);
    ~CScenarioView() override;

    // ---- starting, saving and leaving
    void NewScenario(const char *scriptPath, int chapter);
    // 1 when the saved adventure was restored.
    int LoadGame(const char *name);
    // 1 when the adventure was saved.
    int SaveGame(const char *name);
    // The Leave button's question: "Leave the adventure?", saying that
    // what was done since it was last saved or loaded is lost, unless it
    // stands as it was then.
    void AskToLeave();
    // Parses the script when a path is given, else builds the screen for
    // the scenario held; 1 when the screen was built. On failure the
    // failure box is up and closing it closes the screen.
    int LoadScenario(const char *scriptPath, int chapter);
    void CloseScenario(int keepMap);
    void Reset(int keepMap);
    void LeaveAfterCompletion();

    // ---- the pane
    int ReceiveEvent(const PaneEvent &event) override;
    void Draw(const DisplayRect &area) override;
    int OnMenuCommand(int item);
    int OnChar(int character);

    // ---- child views
    void StartChildView(CPane *view, int passArtifact);
    void EndChildView();

    // ---- the challenge flow (ChallengeFlow.cpp)
    void OnMapCommand(int value);
    void OnLocationClicked(int index);
    void OnLocationReached(int index);
    void EnterLocationChallenge(int index);
    int EnterChallengeMode(int index, ChallengeClass *challenge);
    // The player's answer to an offer: an accepted challenge starts (its
    // view, story or placeholder), an accepted store opens; declined, the
    // place's pending events play.
    int AnswerChallengeOffer(bool accepted, ChallengeClass *challenge);
    int AnswerStoreOffer(bool accepted, ChallengeClass *challenge);
    void EnterStoryChallengeMode(ChallengeClass *challenge);
    void ShowPlaceholderChallenge(ChallengeClass *challenge);
    // The view for the challenge's kind; 0 when it runs.
    int StartView(ChallengeClass *challenge);
    // A challenge's end: lost, won, or a story read (no result box).
    enum ChallengeOutcome : int { kChallengeLost = 0, kChallengeWon = 1, kStoryRead = 2 };
    int ChallengeFinished(int result);
    void StoreFinished();
    void CheckLandCompleted();

    // ---- the quest log: built anew, shown or as the frame's button
    void ShowQuestLog(int shown);
    int IsQuestLogShown() const { return m_questLog.IsShown(); }

    // The main screen's maker: a screen on the chapter's script, or on the
    // saved adventure when `savedName` is not empty, added to the display.
    // Never null but for lack of memory: a failure shows its box on the
    // screen, whose closing takes the player back.
    static CPane *Make(CDisplay *display, CPane *parent, const char *scriptPath, int chapter, const char *savedName);

    // ---- state, for the program's tests and hooks
    int Chapter() const { return m_chapter; }
    ScenarioClass *Scenario() const { return m_scenario.get(); }
    CMapControl *Map() const { return m_map.get(); }
    CFrameControl *Frame() const { return m_frame.get(); }
    CIniFile *MapIni() const { return m_mapIni; }
    CAcceptDlg *AcceptDialog() const { return m_offer.Dialog(); }
    CCutsceneDlg *CutsceneDialog() const { return m_cutsceneDlg.get(); }
    CStoreDialog *StoreDialog() const { return m_storeDlg.get(); }
    CDialog *QuestLog() const { return m_questLog.Window(); }
    CDialog *FileDialog() const { return m_saves.Dialog(); }
    CDialog *CreditsDialog() const { return m_options.Credits(); }
    CPane *RunningView() const { return m_runningView; }
    CPane *ChildView(int id) const { return m_challengeViews.View(id); }
    int OfferMode() const { return m_offerMode; }
    int WalkTarget() const { return m_walkTarget; }
    int CurrentLocation() const { return m_currentLocation; }
    const std::string &ResultText() const { return m_resultText; }
    int IsLandCheckPending() const { return m_landCheckPending; }
    int IsEntryPending() const { return m_entryPending; }
    int IsChallengeMusic() const { return m_music.IsChallengeMusic() ? 1 : 0; }
    int JourneyLength() const { return m_journey; }
    const MusicTrack &MapMusic() const { return m_music.MapTrack(); }

private:
    int FailBuild(const char *what);
    int BuildMap(int restoring);
    int BuildFrame();
    // Takes a window off the screen; it runs no longer.
    template <class Pane> void DeleteWindow(PanePtr<Pane> &slot)
    {
        if (slot && m_runningView == slot.get())
            m_runningView = nullptr;
        slot.reset();
    }
    // The frame is the display's frame while it stands.
    struct FrameDeleter {
        CDisplay *display = nullptr;
        void operator()(CFrameControl *frame) const;
    };
    int OnFileDialog(int id, int value);
    int OnMouse(const PaneEvent &event);
    void OnTick(const PaneEvent &event);
    int OnChildViewEnded(int id, int passed);
    void PlayPendingGraphicEvents();
    void ShowBox(const char *text, const char *caption, int buttons, int notifyEvent);
    // The sound a place plays when it is clicked; empty without one.
    std::string SoundPath(const char *nickname) const;

    int m_chapter = 0;
    std::unique_ptr<ScenarioClass> m_scenario;
    std::unique_ptr<CMapControl> m_map;
    std::unique_ptr<CFrameControl, FrameDeleter> m_frame;
    CIniFile *m_mapIni = nullptr; // the hub's cache owns it
    CPane *m_runningView = nullptr;
    int m_artifactSnapshot[kArtifacts] = {};
    PanePtr<CStoreDialog> m_storeDlg;    // on the display
    PanePtr<CCutsceneDlg> m_cutsceneDlg; // drawn by the screen
    CQuestLogWindow m_questLog;
    CAdventureMusic m_music;
    CChallengeViews m_challengeViews;
    CAdventureSaves m_saves;
    COfferDialog m_offer;
    COptionsMenu m_options;
    CDeveloperTools m_developer;
    int m_offerMode = kNothingOffered;
    int m_walkTarget = -1;
    int m_currentLocation = -1;
    std::string m_resultText;
    std::string m_resultCaption;
    int m_landCheckPending = 0;
    int m_entryPending = 0;
    // The length of the journey under way, measured from where the king
    // stood when each place was clicked; counted on arrival.
    int m_journey = 0;
    // What accepting a challenge took, given back when its view cannot be made.
    PlayerStateClass m_beforeAccept;
    std::string m_scriptPath;
    int m_questLogWasShown = 0; // when the running view started
    int m_offerStart = 0;       // a new chapter: its start place's challenge follows the cut-scene
};

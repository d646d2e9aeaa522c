// The adventure screen on a small chapter: building it and its failures,
// the map's notifications, offers, the view for each kind of challenge,
// results, completion, the quest log, saving and loading, and the
// distance walked.

#include "adventure/screen/ScenarioView.h"
#include "adventure/map/FrameControl.h"
#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/StoreDialog.h"
#include "adventure/map/tests/MapFixture.h"
#include "adventure/screen/AcceptDlg.h"
#include "adventure/screen/ChapterScores.h"
#include "adventure/screen/CutsceneDlg.h"
#include "adventure/screen/tests/ScreenFixture.h"
#include "app/IniFile.h"
#include "app/StdioStream.h"
#include "display/Display.h"
#include "display/RectDX8.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "platform/Messages.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/ButtonPanel.h"
#include "ui/controls/ListControl.h"
#include "ui/dialogs/MessageBox.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A challenge view that only records that it was made; the test ends it.
class FakeView : public CPane {
public:
    explicit FakeView(CDisplay *display) : CPane(display) { SetCanFocus(1); }
};

// The ids of the views made, in order of making. It sits outside the fixture because MakeFake is a
// free function that gets no pointer to the test. The fixture's constructor empties it, and tests
// that start several chapters in a loop and count views empty it again for each row.
std::vector<int> g_made;
bool g_refuse = false;

// Takes the place of the real maker for each of the eight kinds. The id it stores in the pane and
// in g_made is the one the screen passed in, so a test sees which view was asked for without a
// game, drill or puzzle running.
CPane *MakeFake(CDisplay *display, CPane *parent, int id, ScenarioClass *, ChallengeClass *, CIniFile *)
{
    if (g_refuse)
        return nullptr;
    auto *view = new FakeView(display);
    view->SetParent(parent);
    view->SetId(id);
    g_made.push_back(id);
    return view;
}

// Keep - Bridge - Mill - Tower, with a challenge at each but the Keep.
const std::string kHead = R"([Scenario]
Name=Test
Map=Maps\Test.ini
Description="A small land for tests."
BaseScore=100
Start=Keep
[Location]
Nickname=Keep
Link=Bridge, 100
[Location]
Nickname=Bridge
Link=Keep, 100
Link=Mill, 100
DefaultChallenge=Toll
[Location]
Nickname=Mill
Link=Bridge, 100
Link=Tower, 100
DefaultChallenge=Grind
[Location]
Nickname=Tower
Link=Mill, 100
DefaultChallenge=Boss
[Quest]
Nickname=Q1
Description=Cross the bridge
[Quest]
Nickname=Q2
Description=Beat the tower
)";

// Numbers the tests lean on: the signpost pays 5 gold and its success trigger completes Q1 and
// reveals both quests, so the quest log then has two rows. The miller's game costs 3 gold to
// enter, and the warden's is the final one. Neither quest is visible before the signpost is
// settled.
const std::string kChallenges = R"([SignpostChallenge]
Nickname=Toll
Location=Bridge
Description=The bridge keeper waves.
Text=Pass, friend.
Reward=Gold=5
SuccessTrigger=QuestVisible=Q1, QuestComplete=Q1, QuestVisible=Q2
[GameChallenge]
Nickname=Grind
Location=Mill
Description=The miller plays chess.
FlavorText=He is good.
RewardText=You won the sacks of flour.
FailureText=The miller laughs.
EntryCost=Gold=3
[GameChallenge]
Nickname=Boss
Location=Tower
Description=The warden waits.
FinalBoss=Yes
)";

// Drives a whole adventure screen with fake challenge views. The usual path is Script to write the
// chapter, Start to open it and get past the cut-scene, Walk to reach a place, Answer for its
// offer, EndView to report the outcome and CloseBox for the result. Places are numbered in script
// order: Keep 0, Bridge 1, Mill 2, Tower 3. The screen is deleted before its parent and the
// harness.
class ScenarioViewTest : public ::testing::Test {
protected:
    ScenarioViewTest()
        : h_(maptest::MapOptions(
              screentest::Options("[Chapters]\n1=Chapter.txt\nMap1=Maps\\Test.ini\n3=Chapter.txt\n"
                                  "Map3=Maps\\Test3.ini\n8=Chapter.txt\nMap8=Maps\\Test8.ini\n"
                                  "[HorizProgressSparkle]\nW=200\nH=16\n"
                                  "[StrategicPanel]\nleftPanel=Art\\Frame.txt,L\nrightPanel=Art\\Frame.txt,R\n"
                                  "stretchPanel=Art\\Frame.txt,M\nButton0=7000,Leave\nButton1=7003,Opt\n"
                                  "[Leave]\nW=40\nH=20\n[Opt]\nW=40\nH=20\n[MapQuests]\nImgUp=Art\\Frame.txt,M\n["
                                  "FrameArtifact]\nW=20\nH=20\n"
                                  "[AdventureFrame]\nLeftFrame=Art\\Frame.txt,Left\nRightFrame=Art\\Frame.txt,Right\n")
                  .appIni))
    {
        // The table of makers is shared by the whole program, so the previous ones are kept here
        // and put back by the destructor; without that, later tests in the same run would get the
        // fakes. Kinds run from 1 to 8 and index saved_ directly, which is why it has nine slots
        // and slot 0 stays empty.
        for (int kind = 1; kind <= 8; ++kind) {
            saved_[kind] = CChallengeViews::GetMaker(kind);
            CChallengeViews::SetMaker(kind, MakeFake);
        }
        g_made.clear();
        g_refuse = false;
        maptest::WriteChapterMap(h_);
        h_.WriteSheet("Art\\Frame.txt", "Frame.png",
                      {{"L", 40, 46, 0xFF204040},
                       {"M", 8, 46, 0xFF204040},
                       {"R", 20, 46, 0xFF204040},
                       {"Left", 300, 100, 0xFF806020},
                       {"Right", 200, 100, 0xFF806020}});
        screentest::LoadStrings(h_);
        Script(kChallenges);
    }
    ~ScenarioViewTest() override
    {
        // A test that deletes the screen itself must set view_ to null or make a new one, as
        // deleting null here does nothing while deleting an old pointer would free the screen
        // twice.
        delete view_;
        delete parent_;
        for (int kind = 1; kind <= 8; ++kind)
            CChallengeViews::SetMaker(kind, saved_[kind]);
    }
    // The chapter with these challenges; places whose challenge is not
    // among them get a plain signpost.
    void Script(const std::string &challenges, const std::string &file = "Chapter.txt")
    {
        std::string text = kHead + challenges;
        // kHead names Toll, Grind and Boss as default challenges, so each gets a definition even
        // when the test's own text leaves it out. An entry packs name and place: from
        // "Toll,Bridge" the part before the comma is the nickname, and skipping its 4 letters and
        // the comma leaves Bridge.
        for (const char *place : {"Toll,Bridge", "Grind,Mill", "Boss,Tower"}) {
            const std::string name = std::string(place).substr(0, std::string(place).find(','));
            // The newline in the searched text makes the match run to the end of the nickname, so
            // a challenge called Tollgate would not count as Toll.
            if (challenges.find("Nickname=" + name + "\n") == std::string::npos)
                text += "[SignpostChallenge]\nNickname=" + name +
                        "\nLocation=" + std::string(place).substr(name.size() + 1) + "\n";
        }
        h_.WriteFile(file, text);
    }
    std::string ScriptPath() { return h_.Display()->AppBaseDirectory() + "\\Chapter.txt"; }
    CScenarioView *Make()
    {
        view_ = new CScenarioView(h_.Display());
        view_->SetParent(parent_);
        view_->SetId(CScenarioView::kScreenId);
        view_->SetPaneSize(1024, 768);
        h_.Display()->AddPane(view_);
        return view_;
    }
    // A chapter started, its map loaded and the cut-scene closed.
    CScenarioView *Start(int chapter = 1)
    {
        Make();
        view_->NewScenario(ScriptPath().c_str(), chapter);
        EXPECT_NE(view_->Map(), nullptr);
        LoadMap();
        return view_;
    }
    void LoadMap()
    {
        // Loading advances with ticks, so the clock is moved by hand. The limit of 1000 rounds
        // ends the loop if the map does not get ready, and the map is asked for anew each round
        // because it may be null.
        for (int i = 0; i < 1000 && view_->Map() && !view_->Map()->IsLoaded(); ++i) {
            h_.Advance(100);
            h_.Tick();
        }
        h_.Tick();
        h_.Pump();
        if (view_->CutsceneDialog()) {
            h_.Char(' ');
            h_.Pump();
        }
        EXPECT_EQ(view_->CutsceneDialog(), nullptr);
    }
    // The map's report, as the map sends it.
    void MapSays(int kind, int index)
    {
        // The report is one number, with the kind in the low 16 bits and the place index above
        // them. Kind 2 for place 1 is (1 << 16) | 2, or 65538. ReceiveEvent is called directly, so
        // the screen has handled the report by the time this returns.
        view_->ReceiveEvent({UM_COMMAND, CScenarioView::kMapId, intptr_t((index << 16) | kind)});
    }
    // Clicks a place and lets the king walk there.
    void Walk(int index)
    {
        MapSays(CMapControl::kReportClicked, index);
        // The walk takes ticks of the clock, up to 2000 rounds of 50. If the king already stands
        // there, the loop does not run.
        for (int i = 0; i < 2000 && view_->CurrentLocation() != index; ++i) {
            h_.Advance(50);
            h_.Tick();
            h_.Pump();
        }
        h_.Pump();
        // A fatal assertion in a helper ends the helper, not the test that called it. A caller
        // that cannot go on after a failed walk has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(view_->CurrentLocation(), index);
    }
    // Answers the open accept dialog.
    void Answer(int button)
    {
        ASSERT_NE(view_->AcceptDialog(), nullptr);
        // Button 1 accepts or acknowledges, button 2 declines. The dialog's report goes through
        // the queue, so the screen acts on the answer during the Pump.
        view_->AcceptDialog()->ReceiveEvent({UM_COMMAND, button, 1});
        h_.Pump();
    }
    // Closes the open message box with its first button.
    void CloseBox(int button = 1)
    {
        CPane *box = h_.Root()->MessageBoxPane();
        ASSERT_NE(box, nullptr);
        box->ReceiveEvent({UM_COMMAND, button, 1});
        h_.Pump();
    }
    void EndView(int id, int passed)
    {
        // A challenge view reports its end with a message whose number is the view's own id and
        // whose first value says whether it was passed. Posting that message from here plays the
        // ending without the fake doing anything.
        h_.Display()->Queue().Post(view_, id, passed, 0);
        h_.Pump();
    }
    std::string BoxText()
    {
        CPane *box = h_.Root()->MessageBoxPane();
        auto *dialog = dynamic_cast<CDialog *>(box);
        auto *text = dialog ? dialog->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        return text ? text->FullText() : "<no box>";
    }
    InventoryClass &Inventory() { return view_->Scenario()->GetPlayerInventory(); }
    CIniFile *User() { return h_.Display()->GetUserIni(); }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CScenarioView *view_ = nullptr;
    CChallengeViews::Maker saved_[9] = {};
};

// ---- building -----------------------------------------------------------------------------------

TEST_F(ScenarioViewTest, ANewChapterShowsTheCutsceneUntilTheMapIsReadyThenTheMapAndFrame)
{
    Make();
    view_->NewScenario(ScriptPath().c_str(), 1);
    ASSERT_NE(view_->Scenario(), nullptr);
    ASSERT_NE(view_->CutsceneDialog(), nullptr);
    ASSERT_NE(view_->Frame(), nullptr);
    EXPECT_EQ(CFrameControl::Of(h_.Display()), view_->Frame());
    EXPECT_EQ(view_->GetType(), kPaneScenarioView);
    // A key before the map is ready leaves the cut-scene up; Esc would leave.
    h_.Char('x');
    h_.Pump();
    EXPECT_NE(view_->CutsceneDialog(), nullptr);
    // The screen must swallow the cut-scene's ending here: going on would show a map that is not
    // loaded, and passing the close up would end the adventure.
    EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
    auto *text = view_->CutsceneDialog()->GetControlAs<CDlgTextPane>(CCutsceneDlg::kTextId);
    EXPECT_EQ(text->FullText(), h_.Display()->AppIni()->GetString("CutsceneDlg", "Loading", "?"));
    LoadMap();
    EXPECT_EQ(view_->QuestLog() != nullptr, true);
    EXPECT_EQ(view_->IsQuestLogShown(), 0);
    EXPECT_NE(view_->Frame()->StrategicPanel()->Button(CScenarioView::kQuestLogId), nullptr);
}

TEST_F(ScenarioViewTest, ANewChapterTellsItsStartPlacesStoryOnceTheCutsceneCloses)
{
    std::string head = kHead;
    // The searched text is 17 characters with its newline, and find stops at its first occurrence,
    // which is the Keep's link; the Mill has the same line further on. The Keep thus gains a
    // default challenge of its own.
    head.replace(head.find("Link=Bridge, 100\n"), 17, "Link=Bridge, 100\nDefaultChallenge=Hello\n");
    h_.WriteFile("Chapter.txt", head + kChallenges +
                                    "[SignpostChallenge]\nNickname=Hello\nLocation=Keep\n"
                                    "Text=Set out!\nReward=Gold=60\n");
    Make();
    view_->NewScenario(ScriptPath().c_str(), 1);
    // LoadMap would close the cut-scene along with the wait, so the loop is written out here to
    // look at the moment in between, with the map ready and the cut-scene still up.
    for (int i = 0; i < 1000 && !view_->Map()->IsLoaded(); ++i) {
        h_.Advance(100);
        h_.Tick();
    }
    h_.Tick();
    EXPECT_EQ(view_->AcceptDialog(), nullptr); // not under the cut-scene
    h_.Char(' ');
    h_.Pump();
    ASSERT_NE(view_->AcceptDialog(), nullptr);
    EXPECT_EQ(view_->AcceptDialog()->Id(), CScenarioView::kNoticeId);
    Answer(1);
    EXPECT_EQ(Inventory().gold, 60);
    // A restored adventure tells nothing by itself.
    ASSERT_EQ(view_->SaveGame((h_.ResFolder() + "/Start").c_str()), 1);
    ASSERT_EQ(view_->LoadGame((h_.ResFolder() + "/Start").c_str()), 1);
    LoadMap();
    EXPECT_EQ(view_->AcceptDialog(), nullptr);
}

TEST_F(ScenarioViewTest, EscOnTheCutsceneBeforeTheMapIsReadyEndsTheAdventure)
{
    Make();
    view_->NewScenario(ScriptPath().c_str(), 1);
    // No tick has run since the start, so the map is not ready. The cut-scene passes Escape on as
    // 27, and the screen takes that as leaving, where an ordinary key, passed on as 0, is ignored
    // at this stage.
    h_.Char(27);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
}

TEST_F(ScenarioViewTest, EachStepOfBuildingThatFailsShowsTheBoxWhoseClosingGoesBack)
{
    // One row per stage: a challenge at a place the script does not define, a map INI that is not
    // on disk, and a frame whose panel section is gone from the app INI. An empty appIni leaves
    // that INI alone.
    struct Case {
        const char *name;
        std::string script;
        std::string appIni;
    } const cases[] = {
        {"script", kHead + "[GameChallenge]\nNickname=X\nLocation=Nowhere\n", ""},
        {"map INI", "[Scenario]\nMap=Maps\\Missing.ini\nStart=A\n[Location]\nNickname=A\n", ""},
        {"frame", kHead + kChallenges, "StrategicPanel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h_.WriteFile("Chapter.txt", c.script);
        // The section is gone for the rest of the test, because the rows share one harness. That
        // is why this row comes last: before the others it could make them fail for the frame's
        // reason instead of their own.
        if (!c.appIni.empty())
            h_.Display()->AppIni()->DeleteSection(c.appIni.c_str());
        Make();
        view_->NewScenario(ScriptPath().c_str(), 1);
        EXPECT_EQ(view_->Frame(), nullptr);
        EXPECT_EQ(view_->CutsceneDialog(), nullptr);
        ASSERT_NE(h_.Root()->MessageBoxPane(), nullptr);
        EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_ADVENTURE_CHAPTERDAMAGED));
        CloseBox();
        EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
        // Got searches what has been received so far, so an old closing message would let the next
        // row pass without sending one.
        parent_->events.clear();
        delete view_;
        view_ = nullptr;
    }
}

TEST_F(ScenarioViewTest, AScriptInADeepFolderIsReadUnderItsWholePath)
{
    // Well past the 243 characters a script path was once cut to (the cut
    // named a file that is not there).
    std::string folder;
    // Six folders of 40 letters and a backslash give 246 characters, and Chapter.txt adds 11, so
    // the 257 are past the limit whatever the base directory's length.
    for (char c = 'a'; c < 'g'; ++c)
        folder += std::string(40, c) + "\\";
    Script(kChallenges, folder + "Chapter.txt");
    const std::string path = h_.Display()->AppBaseDirectory() + "\\" + folder + "Chapter.txt";
    ASSERT_GT(path.size(), 243u);
    Make();
    view_->NewScenario(path.c_str(), 1);
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr) << BoxText();
    ASSERT_NE(view_->Frame(), nullptr);
    LoadMap();
    ASSERT_NE(view_->Map(), nullptr);
    EXPECT_TRUE(view_->Map()->IsLoaded());
}

// ---- the map's notifications --------------------------------------------------------------------

TEST_F(ScenarioViewTest, MapNotificationsWaitForTheKingAndTheGraphicEvents)
{
    Start();
    CKing *king = view_->Map()->King();
    // Kind 2 on a place: the king sets out for it.
    MapSays(CMapControl::kReportClicked, 1);
    EXPECT_EQ(view_->WalkTarget(), 1);
    // Fails just when the queue is empty and the king is not walking: either a waiting step or the
    // walking state counts as having set out.
    EXPECT_FALSE(king->Queue().empty() && king->GetState() != CKing::kWalking);
    // Kind 1 and kind 0 while he walks change nothing.
    MapSays(CMapControl::kReportEventsDone, 1);
    MapSays(0, 0);
    EXPECT_EQ(view_->AcceptDialog(), nullptr);
    EXPECT_EQ(view_->CurrentLocation(), 0); // the start, entered once the cut-scene closed
    // Kind 2 on the walk target while he walks puts him there at once.
    MapSays(CMapControl::kReportClicked, 1);
    h_.Pump();
    EXPECT_EQ(view_->CurrentLocation(), 1);
    // The signpost is offered on arrival, then its story is told.
    ASSERT_NE(view_->AcceptDialog(), nullptr);
    EXPECT_EQ(view_->AcceptDialog()->Id(), CScenarioView::kAcceptId);
    Answer(1);
    ASSERT_NE(view_->AcceptDialog(), nullptr);
    EXPECT_EQ(view_->AcceptDialog()->Id(), CScenarioView::kNoticeId);
    Answer(1);
    // Kind 3 without a route value is no arrival.
    MapSays(CMapControl::kReportArrived, 0);
    EXPECT_EQ(view_->CurrentLocation(), 1);
    EXPECT_EQ(view_->AcceptDialog(), nullptr);
}

TEST_F(ScenarioViewTest, GraphicEventsHoldTheOfferAndTheResultUntilTheyHavePlayed)
{
    maptest::WriteAnim(h_, "Maps\\Boom.txt", 4, 10, 10, false);
    maptest::WriteChapterMap(h_, "[Boom]\nfilename=Boom.txt\nx=50\ny=60\n");
    // Arriving at the Mill plays an event; beating its game plays it again.
    Script("[GameChallenge]\nNickname=Grind\nLocation=Mill\nDescription=The mill.\n"
           "LocationTrigger=GraphicEvent=Boom\nSuccessTrigger=GraphicEvent=Boom\nRewardText=Well done.\n");
    Start();
    MapSays(CMapControl::kReportClicked, 2);
    for (int i = 0; i < 2000 && view_->CurrentLocation() != 2; ++i) {
        h_.Advance(50);
        h_.Tick();
        h_.Pump();
    }
    ASSERT_EQ(view_->CurrentLocation(), 2);
    // The offer waits for the event (kind 1 and kind 0 while it plays change nothing).
    EXPECT_TRUE(view_->IsEntryPending());
    EXPECT_EQ(view_->AcceptDialog(), nullptr);
    MapSays(CMapControl::kReportEventsDone, 2);
    EXPECT_EQ(view_->AcceptDialog(), nullptr);
    // Ticks play the animation to its end, and 40 rounds of 100 bound the wait. The screen learns
    // of the end from the map's own message, so the Pump after the loop is what releases the
    // offer.
    for (int i = 0; i < 40 && view_->Map()->IsGraphicEventPending(); ++i) {
        h_.Advance(100);
        h_.Tick();
    }
    h_.Pump(); // the map's kind 0
    EXPECT_FALSE(view_->IsEntryPending());
    ASSERT_NE(view_->AcceptDialog(), nullptr);
    Answer(1);
    ASSERT_EQ(g_made, std::vector<int>{CScenarioView::kGameViewId});
    EndView(CScenarioView::kGameViewId, 1); // won: the event plays again
    // Winning fired the success trigger, so Boom is playing once more. The result is held back as
    // the offer was: the check is pending and no box is up until the second loop has run the event
    // out.
    EXPECT_TRUE(view_->IsLandCheckPending());
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr);
    for (int i = 0; i < 40 && view_->Map()->IsGraphicEventPending(); ++i) {
        h_.Advance(100);
        h_.Tick();
    }
    h_.Pump();
    EXPECT_FALSE(view_->IsLandCheckPending());
    EXPECT_EQ(BoxText(), "Well done.");
}

TEST_F(ScenarioViewTest, AClickOnAnUnreachablePlaceSaysSoAndTheKingStays)
{
    Start();
    // Reachability is read from the stored distance, with -1 for no road, although the script does
    // link the Mill. It is set after Start so that nothing computed on loading overwrites it.
    view_->Scenario()->GetLocation(2)->distance = -1;
    MapSays(CMapControl::kReportClicked, 2);
    EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_ADVENTURE_NOROAD));
    EXPECT_EQ(view_->WalkTarget(), -1);
    EXPECT_TRUE(view_->Map()->King()->Queue().empty());
}

// ---- offers and answers -------------------------------------------------------------------------

TEST_F(ScenarioViewTest, OffersFollowTheChallengesTextsAndTheEntryTest)
{
    // Gold is 10 in each row. EntryRestrictMin=Gold=50 therefore refuses, and whether anything is
    // then shown depends on there being a NoEntryDescription. When entry is allowed, the texts
    // bring up an offer unless AutoEnter is set; without texts the view starts at once.
    struct Case {
        const char *name;
        std::string challenge;
        int gold;
        int dialogId; // 0: none
        int started;  // the view started at once
    } const cases[] = {
        {"texts", "Description=D\nFlavorText=F\n", 10, CScenarioView::kAcceptId, 0},
        {"AutoEnter", "Description=D\nAutoEnter=Yes\n", 10, 0, 1},
        {"no texts", "", 10, 0, 1},
        {"refused with texts", "NoEntryDescription=Too poor\nEntryRestrictMin=Gold=50\n", 10, CScenarioView::kNoticeId,
         0},
        {"refused without texts", "EntryRestrictMin=Gold=50\n", 10, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Script("[GameChallenge]\nNickname=Toll\nLocation=Bridge\n" + c.challenge);
        g_made.clear();
        Start();
        // The entry test looks at the purse on arrival, so the gold has to be set between Start
        // and Walk.
        Inventory().gold = c.gold;
        Walk(1);
        EXPECT_EQ(view_->AcceptDialog() ? view_->AcceptDialog()->Id() : 0, c.dialogId);
        EXPECT_EQ(int(g_made.size()), c.started);
        if (c.dialogId == CScenarioView::kNoticeId && view_->AcceptDialog()) {
            EXPECT_EQ(view_->AcceptDialog()->GetControl(2), nullptr);
            Answer(1);
            EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
            EXPECT_TRUE(g_made.empty());
        }
        delete view_;
        view_ = nullptr;
    }
}

TEST_F(ScenarioViewTest, APlaceWithoutItsPictureOffersNothing)
{
    // The Toll signpost is still the Bridge's default challenge, so it is the blank chal_pic that
    // silences the place.
    maptest::WriteChapterMap(h_, "[Bridge]\nchal_pic=,\n");
    Start();
    Walk(1);
    EXPECT_EQ(view_->AcceptDialog(), nullptr);
    EXPECT_TRUE(g_made.empty());
}

TEST_F(ScenarioViewTest, DecliningFiresTheRejectTriggersAndLeavesNothingCurrent)
{
    Script("[GameChallenge]\nNickname=Toll\nLocation=Bridge\nDescription=D\nRejectTrigger=QuestComplete=Q1\n");
    Start();
    Walk(1);
    EXPECT_EQ(view_->OfferMode(), CScenarioView::kChallengeOffered);
    // Declining is button 2. RejectTrigger completes Q1 here just to leave a trace that can be
    // read after the challenge itself is no longer current.
    Answer(2);
    EXPECT_EQ(view_->OfferMode(), CScenarioView::kNothingOffered);
    EXPECT_TRUE(view_->Scenario()->FindQuest("Q1")->IsComplete());
    EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
    EXPECT_TRUE(g_made.empty());
}

TEST_F(ScenarioViewTest, EachKindStartsItsViewUnderItsId)
{
    struct Case {
        std::string section;
        int id;
    } const cases[] = {
        {"[GameChallenge]\n", CScenarioView::kGameViewId},
        {"[StudyChallenge]\n", CScenarioView::kGameViewId},
        {"[DrillChallenge]\nDrill=TourDrill\n", CScenarioView::kDrillViewId},
        {"[PuzzleChallenge]\nPuzzle=MaxQueensPuzzle\n", CScenarioView::kPuzzleViewId},
        {"[ProblemChallenge]\nForsythe=4k3/8/8/8/8/8/8/4K2R w\n", CScenarioView::kProblemViewId},
        {"[TutorialChallenge]\nTutorialFile=a.txt\n", CScenarioView::kTutorialViewId},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        Script(c.section + "Nickname=Toll\nLocation=Bridge\n"); // no texts: no offer
        g_made.clear();
        Start();
        Walk(1);
        ASSERT_EQ(g_made, std::vector<int>{c.id});
        CPane *running = view_->RunningView();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->Id(), c.id);
        EXPECT_EQ(view_->ChildView(c.id), running);
        EXPECT_FALSE(view_->Frame()->IsVisible());
        EXPECT_EQ(view_->OfferMode(), CScenarioView::kChallengeAccepted);
        EndView(c.id, 1);
        // None of these has AutoEnter, so the ended challenge is not begun again and the screen
        // returns to the map: view gone, frame visible, nothing current. Compare the results
        // tests, where AutoEnter starts a new view.
        EXPECT_EQ(view_->RunningView(), nullptr);
        EXPECT_EQ(view_->ChildView(c.id), nullptr);
        EXPECT_TRUE(view_->Frame()->IsVisible());
        EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
        delete view_;
        view_ = nullptr;
    }
}

TEST_F(ScenarioViewTest, AStoreOfferOpensTheStoreAndLeavingItSettlesIt)
{
    Script("[StoreChallenge]\nNickname=Toll\nLocation=Bridge\nDescription=A stall.\nExchange=Gold=1:Retinue=P\n");
    Start();
    Walk(1);
    EXPECT_EQ(view_->OfferMode(), CScenarioView::kStoreOffered);
    Answer(1);
    ASSERT_NE(view_->StoreDialog(), nullptr);
    EXPECT_EQ(view_->RunningView(), view_->StoreDialog());
    view_->ReceiveEvent({UM_COMMAND, CScenarioView::kStoreId, 0});
    EXPECT_EQ(view_->StoreDialog(), nullptr);
    EXPECT_EQ(view_->RunningView(), nullptr);
    EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr); // a store shows no result
}

TEST_F(ScenarioViewTest, AResetWhileAChapterIsUpTakesItsWindowsDownBeforeItsScenario)
{
    Script("[StoreChallenge]\nNickname=Toll\nLocation=Bridge\nDescription=A stall.\nExchange=Gold=1:Retinue=P\n");
    Start();
    Walk(1);
    Answer(1);
    ASSERT_NE(view_->StoreDialog(), nullptr);
    CPane *store = view_->StoreDialog(), *frame = view_->Frame();
    // Reset frees both panes, after which the old pointers may not be followed. Their identities
    // are taken while they live, and IsAlive is asked with pointer and identity together, so a new
    // pane at a reused address is not mistaken for the old one.
    const uint64_t storeId = h_.Root()->Identity(store), frameId = h_.Root()->Identity(frame);
    view_->Reset(0);
    EXPECT_FALSE(h_.Root()->IsAlive(store, storeId)) << "the store, which points into the scenario, is gone";
    EXPECT_FALSE(h_.Root()->IsAlive(frame, frameId));
    EXPECT_EQ(CFrameControl::Of(h_.Display()), nullptr);
    EXPECT_EQ(view_->StoreDialog(), nullptr);
    EXPECT_EQ(view_->RunningView(), nullptr);
    EXPECT_EQ(view_->Map(), nullptr);
    EXPECT_EQ(view_->Scenario(), nullptr);
    // The screen is as good as new: a chapter starts on it again.
    view_->NewScenario(ScriptPath().c_str(), 1);
    LoadMap();
    EXPECT_NE(view_->Frame(), nullptr);
    EXPECT_EQ(CFrameControl::Of(h_.Display()), view_->Frame());
}

TEST_F(ScenarioViewTest, AStoreOrQuestionThatStartsAtOnceGetsThePlaceholderQuestion)
{
    Script("[MultipleChoiceChallenge]\nNickname=Toll\nLocation=Bridge\nAutoEnter=Yes\nRightChoice=Yes\n"
           "Reward=Gold=9\n");
    Start();
    const int gold = Inventory().gold;
    Walk(1);
    ASSERT_NE(h_.Root()->MessageBoxPane(), nullptr);
    // The answer arrives as a message numbered kPlaceholderAnswer, with the box's id and the
    // button. RightChoice is Yes, so IDYES wins and the 9 gold are paid on top of whatever the
    // purse held before the walk.
    view_->ReceiveEvent({CScenarioView::kPlaceholderAnswer, kMessageBoxId, IDYES});
    EXPECT_EQ(Inventory().gold, gold + 9);
    EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
}

// ---- results ------------------------------------------------------------------------------------

TEST_F(ScenarioViewTest, ResultsShowTheirTextFirstAndTheNextAutoEnterChallengeFollowsIt)
{
    // A win and a loss take the same path here and differ in the text alone. With AutoEnter the
    // place's challenge starts again after either, so the count of views made shows the order:
    // still 1 while the box is up, 2 once it is closed.
    struct Case {
        int passed;
        std::string text; // the box's text; empty: no box
    } const cases[] = {{1, "You won the sacks of flour."}, {0, "The miller laughs."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.passed);
        Script("[GameChallenge]\nNickname=Toll\nLocation=Bridge\nAutoEnter=Yes\n"
               "RewardText=You won the sacks of flour.\nFailureText=The miller laughs.\n");
        g_made.clear();
        Start();
        Walk(1);
        ASSERT_EQ(g_made.size(), 1u);
        EndView(CScenarioView::kGameViewId, c.passed);
        EXPECT_EQ(view_->ResultText(), c.text);
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(g_made.size(), 1u); // the next one waits for the box
        CloseBox();
        EXPECT_EQ(g_made.size(), 2u);
        delete view_;
        view_ = nullptr;
    }
}

TEST_F(ScenarioViewTest, AResultWithoutTextGoesOnAtOnce)
{
    Script("[GameChallenge]\nNickname=Toll\nLocation=Bridge\nAutoEnter=Yes\n");
    Start();
    Walk(1);
    // Neither RewardText nor FailureText is given, so there is no box to wait for and the next
    // challenge starts within this one call.
    EndView(CScenarioView::kGameViewId, 0);
    EXPECT_EQ(view_->ResultText(), "");
    EXPECT_EQ(h_.Root()->MessageBoxPane(), nullptr);
    // The place's AutoEnter challenge begins again without a dialog.
    EXPECT_EQ(g_made, (std::vector<int>{CScenarioView::kGameViewId, CScenarioView::kGameViewId}));
    EXPECT_NE(view_->RunningView(), nullptr);
}

TEST_F(ScenarioViewTest, AViewThatCannotBeMadeGivesBackWhatAcceptingTookAndSaysSo)
{
    Start();
    Walk(1);
    Answer(1); // the signpost's offer
    Answer(1); // its story: 5 gold
    Walk(2);
    Inventory().gold = 20;
    // A copy, not a reference, because accepting changes the running state and the failure puts it
    // back; the comparison below needs the number from before.
    const PlayerStateClass before = view_->Scenario()->GetPlayerState();
    g_refuse = true;
    Answer(1);
    EXPECT_EQ(Inventory().gold, 20);
    EXPECT_EQ(view_->Scenario()->GetPlayerState().challengesEntered, before.challengesEntered);
    EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
    EXPECT_EQ(view_->RunningView(), nullptr);
    EXPECT_EQ(view_->OfferMode(), CScenarioView::kNothingOffered);
    EXPECT_NE(h_.Root()->MessageBoxPane(), nullptr);
    EXPECT_NE(h_.Log().find("cannot be made"), std::string::npos);
    // Accepted again once the view can be made, the entry cost is paid once.
    CloseBox();
    g_refuse = false;
    // The king is already at the Mill, so the click needs no walk and brings the offer straight
    // back. Paying the 3 gold once takes 20 to 17; 14 would mean the failed attempt had been
    // charged as well.
    MapSays(CMapControl::kReportClicked, 2);
    Answer(1);
    EXPECT_EQ(Inventory().gold, 17);
    EXPECT_EQ(g_made, std::vector<int>{CScenarioView::kGameViewId});
}

TEST_F(ScenarioViewTest, ASignpostIsSettledWhenItsStoryCloses)
{
    Start();
    const int gold = Inventory().gold;
    Walk(1);
    auto *second = view_->AcceptDialog()->GetControlAs<CDlgTextPane>(CAcceptDlg::kSecondTextId);
    EXPECT_EQ(second->FullText(), "The bridge keeper waves.");
    Answer(1);
    ASSERT_EQ(view_->AcceptDialog()->Id(), CScenarioView::kNoticeId);
    auto *main = view_->AcceptDialog()->GetControlAs<CDlgTextPane>(CAcceptDlg::kMainTextId);
    EXPECT_EQ(main->FullText(), "Pass, friend.");
    Answer(1);
    EXPECT_EQ(Inventory().gold, gold + 5);
    EXPECT_EQ(view_->Scenario()->GetCurrentChallenge(), nullptr);
    // The quest log was rebuilt: the first quest is done, the second shows.
    auto *list = view_->QuestLog()->GetControlAs<CListControl>(6969);
    // A completed quest keeps its row, so Q1 and the newly revealed Q2 make two.
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_TRUE(view_->Scenario()->FindQuest("Q1")->IsComplete());
}

TEST_F(ScenarioViewTest, CompletingAChapterWritesTheLandsAndAScoreLineAndLeaves)
{
    // Chapter 3 opens chapter 4, so LandEnabled gets 4=1 and CurrentScenario=4. Chapter 8 opens no
    // successor, and both entries must read as 0.
    struct Case {
        int chapter;
        bool nextEnabled;
    } const cases[] = {{3, true}, {8, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chapter);
        maptest::WriteChapterMap(h_);
        std::filesystem::copy_file(h_.ResFolder() + "/Maps/Test.ini",
                                   h_.ResFolder() + "/Maps/Test" + std::to_string(c.chapter) + ".ini",
                                   std::filesystem::copy_options::overwrite_existing);
        Script("[GameChallenge]\nNickname=Toll\nLocation=Bridge\nAutoEnter=Yes\nFinalBoss=Yes\n");
        // The name is stored quoted with its comma written as %2C, and the score line read back
        // further down has to give it as plain Ann, Queen.
        User()->SetValue("User", "Name", "\"Ann%2C Queen\"");
        Start(c.chapter);
        Walk(1);
        EndView(CScenarioView::kGameViewId, 1);
        // Without a reward text the finale is the score, then the screen leaves.
        EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 1)) << "the score first";
        const std::string text = BoxText();
        // rfind with position 0 can match at the start alone, so this asks whether the box's text
        // begins with the score line; more text may follow it.
        EXPECT_EQ(text.rfind("Chapter score: " + std::to_string(view_->Scenario()->GetPlayerScore()), 0), 0u) << text;
        CloseBox();
        EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 1));
        EXPECT_EQ(view_->Map(), nullptr);
        EXPECT_FALSE(view_->IsVisible());
        const std::string chapter = std::to_string(c.chapter), next = std::to_string(c.chapter + 1);
        EXPECT_EQ(User()->GetInt("LandCompleted", chapter.c_str(), 0), 1);
        EXPECT_EQ(User()->GetInt("LandEnabled", next.c_str(), 0), c.nextEnabled ? 1 : 0);
        EXPECT_EQ(User()->GetInt("LandEnabled", "CurrentScenario", 0), c.nextEnabled ? c.chapter + 1 : 0);
        CIniFile *scores = h_.Display()->LoadIni("ChapterScores.ini", h_.ResFolder().c_str(), 1);
        ASSERT_NE(scores, nullptr);
        const std::vector<ChapterScore> lines = chapter_scores::Read(scores);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().name, "Ann, Queen");
        EXPECT_EQ(lines.back().chapter, c.chapter);
        // The user INI lives as long as the harness. Left in place, CurrentScenario=4 from chapter
        // 3 would still be read in the row for chapter 8, which expects 0.
        User()->DeleteSection("LandEnabled");
        parent_->events.clear();
        delete view_;
        view_ = nullptr;
    }
}

// The last game's reward text is the chapter's finale: it shows with the
// score in a box titled with the challenge, and closing it leaves.
TEST_F(ScenarioViewTest, AFinalBossWithARewardTextShowsItWithTheScoreBeforeLeaving)
{
    maptest::WriteChapterMap(h_);
    Script("[GameChallenge]\nNickname=Toll\nDisplayName=The toll keeper\nLocation=Bridge\nAutoEnter=Yes\n"
           "FinalBoss=Yes\nRewardText=The bridge is yours.\n");
    Start();
    Walk(1);
    EndView(CScenarioView::kGameViewId, 1);
    EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 1)) << "the finale first";
    const std::string text = BoxText();
    EXPECT_NE(text.find("The bridge is yours."), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(view_->Scenario()->GetPlayerScore())), std::string::npos) << text;
    auto *box = dynamic_cast<CFramePane *>(h_.Root()->MessageBoxPane());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetCaption(), nullptr);
    EXPECT_NE(box->GetCaption()->Text().find("The toll keeper"), std::string::npos) << box->GetCaption()->Text();
    EXPECT_EQ(User()->GetInt("LandCompleted", "1", 0), 1) << "the chapter is won already";
    CloseBox();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 1));
}

// ---- travel -------------------------------------------------------------------------------------

TEST_F(ScenarioViewTest, TheDistanceWalkedIsTheJourneysLength)
{
    Script("");
    Start();
    EXPECT_EQ(view_->Scenario()->GetPlayerState().distanceTravelled, 0);
    Walk(2); // Keep - Bridge - Mill
    // Each link is 100: Keep to Bridge to Mill adds 200, and the way back to the Bridge makes 300.
    // The total grows by the length of the journey, not by the distance from the start, which
    // would have dropped back to 100.
    EXPECT_EQ(view_->Scenario()->GetPlayerState().distanceTravelled, 200);
    Walk(1);
    EXPECT_EQ(view_->Scenario()->GetPlayerState().distanceTravelled, 300);
    // A second click on the same place while standing there walks nowhere.
    MapSays(CMapControl::kReportClicked, 1);
    EXPECT_EQ(view_->Scenario()->GetPlayerState().distanceTravelled, 300);
}

// ---- the quest log ------------------------------------------------------------------------------

TEST_F(ScenarioViewTest, TheQuestLogSwitchesBetweenWindowAndButtonAndKeepsItsPlace)
{
    Start();
    CButtonPanel *panel = view_->Frame()->StrategicPanel();
    view_->ReceiveEvent({UM_COMMAND, CScenarioView::kFramePanelId, CScenarioView::kQuestLogId});
    EXPECT_EQ(view_->IsQuestLogShown(), 1);
    // The log is reached either as a window or through a button in the panel, so opening the
    // window takes the button away and closing it brings the button back.
    EXPECT_EQ(panel->Button(CScenarioView::kQuestLogId), nullptr);
    auto *list = view_->QuestLog()->GetControlAs<CListControl>(6969);
    EXPECT_EQ(list->RowCount(), 0); // no quest is known yet
    view_->QuestLog()->MoveTo(300, 200);
    view_->QuestLog()->ReceiveEvent({UM_COMMAND, 2, 1}); // its close button
    h_.Pump();
    EXPECT_EQ(view_->IsQuestLogShown(), 0);
    EXPECT_NE(panel->Button(CScenarioView::kQuestLogId), nullptr);
    view_->ShowQuestLog(1);
    EXPECT_EQ(view_->QuestLog()->X(), 300);
    EXPECT_EQ(view_->QuestLog()->Y(), 200);
    EXPECT_EQ(std::string(User()->GetString("ScenarioView", "QuestLog", "")).substr(0, 7), "300,200");
}

// The shipped chapter's quests, and a short one, wrap inside the quest
// log's list; a quest that does not fit below another waits for the scroll
// buttons, which show.
TEST_F(ScenarioViewTest, TheQuestLogsTextsStayInsideItsListWhereverItIsScrolled)
{
    ScenarioClass chapter;
    CStdioStream stream;
    ScenarioParserClass parser;
    // Read from the source tree and parsed on its own, just to borrow its quest descriptions; the
    // chapter that is played is the one put together below.
    const std::string path = std::string(VC_SOURCE_DIR) + "/res/Adventure/Chapter1.txt";
    ASSERT_EQ(parser.Parse(&chapter, &stream, path.c_str()), 0) << parser.GetErrorText();
    std::vector<std::string> descriptions = {"Cross the bridge"};
    for (int i = 0; i < chapter.GetQuestCount(); ++i)
        descriptions.push_back(chapter.GetQuest(i)->GetDescription());
    ASSERT_GE(descriptions.size(), 3u);
    const int count = int(descriptions.size());
    std::string quests, visible;
    for (int i = 0; i < count; ++i) {
        // For two quests this gives Shown0 and Shown1, and visible becomes "QuestVisible=Shown0,
        // QuestVisible=Shown1". The signpost at the Bridge carries that as its success trigger, so
        // settling it reveals the whole list.
        quests += "[Quest]\nNickname=Shown" + std::to_string(i) + "\nDescription=\"" + descriptions[size_t(i)] + "\"\n";
        visible += std::string(i ? ", " : "") + "QuestVisible=Shown" + std::to_string(i);
    }
    Script(quests + "[SignpostChallenge]\nNickname=Toll\nLocation=Bridge\nText=Pass.\nSuccessTrigger=" + visible +
           "\n");
    Start();
    Walk(1);
    // Answers whatever comes up until the signpost is settled; the limit of three keeps the loop
    // from running on if a dialog kept returning.
    for (int i = 0; i < 3 && view_->AcceptDialog(); ++i)
        Answer(1);
    view_->ShowQuestLog(1);
    h_.Tick();
    h_.Pump();
    CDialog *log = view_->QuestLog();
    auto *list = log->GetControlAs<CListControl>(6969);
    ASSERT_EQ(list->RowCount(), count);
    const int border = list->BackgroundBox() ? list->BackgroundBox()->GetBorderWidth() : 0;
    const int left = list->X() + border, right = list->X() + border + list->InnerWidth();
    const int bottom = list->Y() + list->Height();
    std::vector<bool> seen(size_t(count), false);
    for (int top = 0; top < list->RowCount(); ++top) {
        SCOPED_TRACE(top);
        list->SetTopRow(top);
        h_.Pump();
        ASSERT_GE(list->VisibleRows(), 1);
        // The list may refuse the requested top: with 5 rows of which the last two fill it, asking
        // for row 4 leaves row 3 on top. Reading the row back keeps r below RowCount, which seen
        // is sized for.
        const int first = list->TopRow(); // the list stops with its last row at the bottom
        for (int r = first; r < first + list->VisibleRows(); ++r) {
            CTextDX8 *text = list->GetRow(r, 0)->GetCell(1, 0)->Text();
            ASSERT_NE(text, nullptr);
            EXPECT_GE(text->GetX(), left) << r;
            EXPECT_LE(text->GetX() + text->GetWidth(), right) << r;
            EXPECT_LE(text->GetY() + text->GetHeight(), bottom) << r;
            // The text is measured again at the width it was given. A row lower than the result
            // would cut off its last wrapped lines.
            EXPECT_GE(text->GetHeight(), text->MeasureText(text->Text().c_str(), {0, 0, text->GetWidth(), 0}))
                << "the row holds all of its text: " << r;
            seen[size_t(r)] = true;
        }
        if (top == 0) {
            EXPECT_LT(list->VisibleRows(), list->RowCount()) << "the long quests do not all fit";
            for (int id : {5901, 5902, 5904})
                EXPECT_FALSE(log->GetControl(id)->IsLockedHidden()) << "the scroll controls show: " << id;
        }
    }
    EXPECT_EQ(seen, std::vector<bool>(size_t(count), true));
}

// ---- saving and loading -------------------------------------------------------------------------

class ScenarioSavesTest : public ScenarioViewTest {
protected:
    std::string Saved(const std::string &name) { return h_.ResFolder() + "/" + name; }
};

TEST_F(ScenarioSavesTest, ANameGetsTheExtensionOnceOnSaveAndOnLoad)
{
    Start();
    ASSERT_EQ(view_->SaveGame(Saved("Castle").c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(Saved("Castle.vcg")));
    ASSERT_EQ(view_->SaveGame(Saved("Keep.vcg").c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(Saved("Keep.vcg")));
    EXPECT_FALSE(std::filesystem::exists(Saved("Keep.vcg.vcg")));
    EXPECT_EQ(view_->LoadGame(Saved("Keep.vcg").c_str()), 1);
    EXPECT_EQ(view_->LoadGame(Saved("Castle").c_str()), 1);
}

TEST_F(ScenarioSavesTest, ALoadRestoresWhereThePlayerStoodAndWhatHeHeld)
{
    Start();
    Walk(1);
    Answer(1);
    Answer(1);
    Walk(2);
    Answer(2);
    const int gold = Inventory().gold;
    ASSERT_EQ(view_->SaveGame(Saved("Here").c_str()), 1);
    Walk(1);
    // Together with the walk back, this spoils both things the save recorded, so a load that
    // changed nothing would be caught by the checks on place and gold.
    Inventory().gold = 1;
    // Within the chapter shown the map stays as it is, loaded: no cut-scene.
    CMapControl *map = view_->Map();
    ASSERT_EQ(view_->LoadGame(Saved("Here").c_str()), 1);
    EXPECT_EQ(view_->Chapter(), 1);
    EXPECT_EQ(view_->CurrentLocation(), 2);
    EXPECT_EQ(Inventory().gold, gold);
    EXPECT_EQ(view_->Map(), map);
    EXPECT_TRUE(map->IsLoaded());
    // The map was kept through the load, so it must refer to the scenario the screen now holds; a
    // pointer to an earlier one would leave map and screen on different adventures.
    EXPECT_EQ(map->Scenario(), view_->Scenario());
    EXPECT_EQ(view_->CutsceneDialog(), nullptr);
    EXPECT_EQ(map->King()->Queue().size(), 0u);
    EXPECT_EQ(h_.Root()->FocusPane(), view_);
    Walk(1); // the map answers at once

    // From the chooser (no chapter shown) the map loads behind the cut-scene.
    delete view_;
    Make();
    ASSERT_EQ(view_->LoadGame(Saved("Here").c_str()), 1);
    EXPECT_EQ(view_->CurrentLocation(), 2);
    ASSERT_NE(view_->CutsceneDialog(), nullptr);
    EXPECT_EQ(view_->CutsceneDialog()->GetControlAs<CDlgTextPane>(CCutsceneDlg::kTextId)->FullText(),
              h_.Display()->AppIni()->GetString("CutsceneDlg", "Restoring", "?"));
    LoadMap();
    EXPECT_EQ(view_->Map()->King()->Queue().size(), 0u);
}

TEST_F(ScenarioSavesTest, FailedAndDamagedLoadsLeaveTheAdventureAsItWas)
{
    Start();
    Walk(1);
    Answer(1);
    Answer(1);
    ASSERT_EQ(view_->SaveGame(Saved("Good").c_str()), 1);
    std::ifstream in(Saved("Good.vcg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Cut short; and a map that is no chapter's.
    std::ofstream(Saved("Short.vcg"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string other = bytes;
    const size_t at = other.find("Maps\\Test.ini");
    ASSERT_NE(at, std::string::npos);
    // Both names are 13 characters, so the length of the file and the offsets in it stay the same
    // and the map's name is the one thing that differs.
    other.replace(at, 13, "Maps\\Tost.ini");
    std::ofstream(Saved("Other.vcg"), std::ios::binary) << other;

    struct Case {
        const char *name;
        // The string number of the expected message: one for a file that is not there, another
        // shared by the cut-off file and the one with a foreign map.
        int entry;
    } const cases[] = {{"Missing", 236}, {"Short", 235}, {"Other", 235}};
    ScenarioClass *running = view_->Scenario();
    CMapControl *map = view_->Map();
    const int gold = Inventory().gold;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view_->LoadGame(Saved(c.name).c_str()), 0);
        EXPECT_EQ(BoxText(), CDisplay::GetString(c.entry));
        CloseBox();
        // With a chapter running, closing the box returns to it. Without one the same kind of
        // failure leads back to the chooser, as the next test shows.
        EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
        EXPECT_EQ(view_->Scenario(), running);
        EXPECT_EQ(view_->Map(), map);
        EXPECT_EQ(view_->CurrentLocation(), 1);
        EXPECT_EQ(Inventory().gold, gold);
    }
}

TEST_F(ScenarioSavesTest, AFailedLoadWithNoChapterRunningGoesBackToTheChooser)
{
    Make();
    EXPECT_EQ(view_->LoadGame(Saved("Missing").c_str()), 0);
    CloseBox();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
}

TEST_F(ScenarioSavesTest, SavingAndLoadingGoThroughTheFileDialog)
{
    Start();
    Walk(1);
    Answer(1);
    Answer(1);
    view_->OnMenuCommand(CScenarioView::kMenuSave);
    ASSERT_NE(view_->FileDialog(), nullptr);
    EXPECT_EQ(view_->FileDialog()->Id(), CScenarioView::kSaveDialogId);
    // Cancelled: nothing written, the dialog gone.
    view_->ReceiveEvent({UM_COMMAND, CScenarioView::kSaveDialogId, 2});
    // Value 2 is the dialog's cancel button. The dialog must be gone before the other command,
    // since one accessor serves both the save and the load dialog, told apart by id.
    EXPECT_EQ(view_->FileDialog(), nullptr);
    view_->OnMenuCommand(CScenarioView::kMenuLoad);
    ASSERT_NE(view_->FileDialog(), nullptr);
    EXPECT_EQ(view_->FileDialog()->Id(), CScenarioView::kLoadDialogId);
    view_->ReceiveEvent({UM_COMMAND, CScenarioView::kLoadDialogId, 2});
    EXPECT_EQ(view_->FileDialog(), nullptr);
    EXPECT_EQ(view_->CurrentLocation(), 1);
}

// Leave asks whether to leave the adventure; it says that what was done
// since the last save is lost only when something was: not right after a
// save or a load, whether loaded in the chapter shown or from the chooser.
TEST_F(ScenarioSavesTest, LeavingSaysSomethingIsLostOnlyWhenTheAdventureChangedSinceItsLastSaveOrLoad)
{
    Start();
    // Reads the question and answers No, so the adventure goes on into the next row; the check
    // before the return makes sure that asking did not leave.
    auto leaveAsks = [&] {
        view_->ReceiveEvent({UM_COMMAND, CScenarioView::kFramePanelId, CScenarioView::kLeaveCommand});
        const std::string text = BoxText();
        CloseBox(IDNO);
        EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0)) << "No stays";
        return text;
    };
    const std::string lost = CDisplay::GetString(IDS_ADVENTURE_LEAVEQUESTION);
    const std::string saved = CDisplay::GetString(IDS_ADVENTURE_LEAVESAVEDQUESTION);
    // The rows run in order on one adventure and build on each other: the save in the second row
    // is the file the later ones load. asked is a reference, so lost and saved must outlive the
    // table. The last row alters the gold directly, without telling the screen, so the change has
    // to be found by looking at the adventure's state.
    const struct {
        const char *what;
        std::function<void()> act;
        const std::string &asked;
    } rows[] = {
        {"a chapter begun, never saved", [] {}, lost},
        {"saved",
         [&] {
             ASSERT_EQ(view_->SaveGame(Saved("Here").c_str()), 1);
             // The save puts up a box of its own, and left open it would be the one leaveAsks
             // reads.
             CloseBox(); // "Saving your adventure..."
         },
         saved},
        {"saved, then walked on",
         [&] {
             // These wrappers make a failure inside Walk or Answer end the action, and the loop's
             // own wrapper then ends the test before the question is asked.
             ASSERT_NO_FATAL_FAILURE(Walk(1));
             ASSERT_NO_FATAL_FAILURE(Answer(1));
             ASSERT_NO_FATAL_FAILURE(Answer(1));
         },
         lost},
        {"loaded in the chapter shown", [&] { ASSERT_EQ(view_->LoadGame(Saved("Here").c_str()), 1); }, saved},
        {"loaded from the chooser, behind the cut-scene",
         [&] {
             delete view_;
             Make();
             ASSERT_EQ(view_->LoadGame(Saved("Here").c_str()), 1);
             LoadMap();
         },
         saved},
        {"loaded, then its gold spent", [&] { Inventory().gold -= 1; }, lost},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(row.act());
        EXPECT_EQ(leaveAsks(), row.asked);
    }
}

// ---- keys and the options menu ------------------------------------------------------------------

TEST_F(ScenarioViewTest, DeveloperKeysNeedTheirSwitchButTheMusicKeyAlwaysWorks)
{
    Start();
    const int gold = Inventory().gold;
    h_.Char('G');
    EXPECT_EQ(Inventory().gold, gold);
    const int music = h_.Display()->IsMusicOn();
    h_.Char('m');
    // The music key works with no switch set, toggles from whatever state the display starts in,
    // and stores the new state for the user. The default of -1 in the next check keeps a missing
    // entry from passing as off.
    EXPECT_EQ(h_.Display()->IsMusicOn(), music ? 0 : 1);
    EXPECT_EQ(User()->GetInt("ScenarioView", "Music", -1), music ? 0 : 1);
    User()->SetValue("TestFeatures", "DevKeys", "1");
    h_.Char('G');
    // The switch was set after the chapter started, so it is looked up when a key comes in. The
    // same key added nothing before.
    EXPECT_EQ(Inventory().gold, gold + 400);
    h_.Char('!');
    // After this key each place has a distance of 0 or more, so none is marked as without a road;
    // -1 is the mark used in the test of the unreachable place.
    for (int i = 0; i < view_->Scenario()->GetLocationCount(); ++i)
        EXPECT_GE(view_->Scenario()->GetLocation(i)->GetDistance(), 0);
}

TEST_F(ScenarioViewTest, LeavingAsksFirstAndTheStatisticsAreAppendedPerTeardown)
{
    // The file is written in the current directory, not in the harness's folder, and it is
    // appended to. It is therefore removed before the test, so that a leftover does not add to the
    // sizes, and again after it.
    const std::filesystem::path stats = std::filesystem::current_path() / CScenarioView::kStatsFile;
    std::filesystem::remove(stats);
    User()->SetValue("TestFeatures", "ScenarioStats", "1");
    Start();
    view_->ReceiveEvent({UM_COMMAND, CScenarioView::kFramePanelId, CScenarioView::kLeaveCommand});
    EXPECT_FALSE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
    view_->ReceiveEvent({CScenarioView::kQuitAnswer, kMessageBoxId, IDYES});
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_MSGBOX_CLOSED, CScenarioView::kScreenId, 0));
    delete view_;
    view_ = nullptr;
    ASSERT_TRUE(std::filesystem::exists(stats));
    const auto once = std::filesystem::file_size(stats);
    EXPECT_GT(once, 0u);
    Start();
    delete view_;
    view_ = nullptr;
    // The first round asked to quit and was then deleted, the second was just deleted, yet each
    // must add the same amount. Both end at the start with nothing done, so the records are
    // equally long and the file is exactly twice the size of one.
    EXPECT_EQ(std::filesystem::file_size(stats), 2 * once);
    std::filesystem::remove(stats);
}

} // namespace

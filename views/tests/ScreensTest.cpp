// The screens around the main menu on the game's own layouts: the way into
// the adventure (intro the first time, the chooser, a chapter or a saved
// adventure handed to the adventure's maker, or a clear "not yet" without
// one), the name kept in User.ini, the single-player page, the exit
// dialog's way to the chooser, the credits and the test view.

#include "views/screens/ChooseScreen.h"

#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/PicturePane.h"
#include "ui/controls/SmoothScroll.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/CreditsDlg.h"
#include "views/dialogs/FileDlg.h"
#include "views/screens/IntroScreen.h"
#include "views/screens/MainChooser.h"
#include "views/screens/MainScreen.h"
#include "views/screens/TestView.h"
#include "views/tests/GameData.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// What the adventure's maker was asked for.
struct ScenarioCall {
    // Tests compare this with 0 to show that nothing was started and with 1 to show a single
    // start, so it must begin at 0 for each test.
    int calls = 0;
    std::string script, saved;
    // -1 means the maker has not been called. 0 would not do, because a saved adventure is handed
    // over as chapter 0.
    int chapter = -1;
};
// Global because MakeScenario is a free function with no fixture object to write into. The
// ScreensTest constructor resets it, so one test's calls don't show up in the next.
ScenarioCall g_scenario;

// Plays the adventure's part: it notes what was asked for in g_scenario, then hangs an otherwise
// empty recording pane under the parent and on the display, so the main screen has a scenario view
// to show and close.
CPane *MakeScenario(CDisplay *display, CPane *parent, const char *script, int chapter, const char *saved)
{
    ++g_scenario.calls;
    // A null pointer must not be assigned to a std::string, so a script or saved name that was not
    // given is recorded as empty text.
    g_scenario.script = script ? script : "";
    g_scenario.chapter = chapter;
    g_scenario.saved = saved ? saved : "";
    auto *pane = new CRecordingPane(display);
    pane->SetParent(parent);
    display->AddPane(pane);
    return pane;
}

// Each test gets its own main screen at 1024 by 768 on the game's data, with the given text as the
// starting User.ini. Tests act through Menu, Click or events sent to a pane, let Settle run, and
// then look at which child screens exist.
class ScreensTest : public ::testing::Test {
protected:
    explicit ScreensTest(const std::string &user = "") : data_(user)
    {
        screen_ = new CMainScreen(data_.Display());
        // Counting replaces quitting, so a test can check that the program would have ended while
        // the test program itself runs on.
        screen_->SetQuitHandler([this] { ++quits_; });
        data_.Display()->AddPane(screen_);
        screen_->Init(1024, 768);
        g_scenario = ScenarioCall();
    }
    ~ScreensTest() override
    {
        data_.h.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
        delete screen_;
        // The makers are static and outlive the screen. Without this reset, a later test that
        // expects no adventure or no lessons would still find the ones set here.
        CMainScreen::SetScenarioMaker(nullptr);
        CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, nullptr);
    }
    // Runs the harness for a short while so that the effects of an event take place. Checks on
    // which screen is shown come after it, since a screen change need not be finished when
    // ReceiveEvent returns.
    void Settle(int ms = 60) { data_.h.Run(ms); }
    void Menu(int id)
    {
        // Sends the command straight to the main screen with the main chooser's id as the sender,
        // so no menu button has to be found or clicked.
        screen_->ReceiveEvent({UM_COMMAND, CMainScreen::kMainChooserId, id});
        Settle();
    }
    // Clicks the middle of a control through the harness's mouse, so a disabled button gets the
    // chance to refuse. A control at X 100 that is 50 wide is clicked at 125. The assertion on
    // null leaves only this helper; the calling test goes on.
    void Click(CPane *control)
    {
        ASSERT_NE(control, nullptr);
        data_.h.Click(control->X() + control->Width() / 2, control->Y() + control->Height() / 2);
        Settle();
    }
    // Reads the open message box and also closes it with OK, so a second call in a row finds no
    // box. Without a box, or with a pane of another type there, the result is empty text.
    std::string BoxText()
    {
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        auto *text = box ? box->GetControlAs<CDlgTextPane>(kMessageBoxTextId) : nullptr;
        // The text is copied before EndDialog, because the box and its text pane may be gone once
        // the dialog has ended and Settle has run.
        const std::string out = text ? text->FullText() : "";
        if (box)
            box->EndDialog(IDOK);
        Settle();
        return out;
    }

    // Declared before screen_ and destroyed after the destructor's body, so the display still
    // exists while the screen is deleted.
    GameData data_;
    CMainScreen *screen_ = nullptr;
    int quits_ = 0;
};

// Starts with the intro already seen, so the menu leads straight to the chooser. The Sandbox entry
// is what sets it apart from WithoutSandbox: here Enter starts chapter 9, and chapter 3 can be
// started with no land won.
class SeenIntro : public ScreensTest {
protected:
    SeenIntro() : ScreensTest("[MainChooser]\nIntroSeen=1\n[TestFeatures]\nSandbox=1\n") {}
};

} // namespace

// Starts with an empty User.ini, so IntroSeen is missing and the intro has to come first. The test
// then follows it to the chooser, back to the menu and into the chooser again.
TEST_F(ScreensTest, TheFirstWayIntoTheAdventureGoesThroughTheIntro)
{
    Menu(CMainScreen::kLaunchChooser);
    CIntroScreen *intro = screen_->IntroScreen();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(screen_->MainChooser(), nullptr);
    EXPECT_EQ(intro->PageShown(), CIntroScreen::kBookPage);
    ASSERT_NE(intro->Story(), nullptr);
    // rfind with position 0 can match only at the very start, so 0 means the story begins with
    // these words and npos means it does not.
    EXPECT_EQ(intro->Story()->Text().rfind("Long ago", 0), 0u);
    EXPECT_EQ(data_.Display()->ClearColor(), 0xFFFFFFFFu) << "the book lies on white";
    // The book fades in: 26 steps of 10, one a little more than 25 ms apart.
    EXPECT_LT(intro->FadeAlpha(), 255);
    // 26 steps of 10 make 260, which passes 255, so the alpha has to stop at 255. Ticks 26 ms
    // apart are just long enough for a step each, and 30 of them leave four to spare.
    for (int i = 0; i < 30; ++i) {
        data_.h.Advance(26);
        data_.h.Tick();
    }
    EXPECT_EQ(intro->FadeAlpha(), 255);

    data_.h.Char('Z');
    Settle();
    EXPECT_EQ(screen_->IntroScreen(), intro) << "Z does nothing";
    data_.h.Char('x');
    Settle();
    EXPECT_EQ(screen_->IntroScreen(), nullptr);
    EXPECT_NE(screen_->ChooseScreen(), nullptr) << "the chooser follows the intro";
    // The white belongs to the book. The clear colour has to be back to opaque black once the
    // intro is gone, or the chooser would be drawn over white.
    EXPECT_EQ(data_.Display()->ClearColor(), 0xFF000000u);
    // This stored flag is what makes the second way into the adventure, further down, skip the
    // intro.
    EXPECT_EQ(data_.User()->GetInt("MainChooser", "IntroSeen", 0), 1);

    // Back: the main menu; the next time the chooser comes at once.
    screen_->ChooseScreen()->ReceiveEvent({WM_CHAR, 27, 0});
    Settle();
    EXPECT_NE(screen_->MainChooser(), nullptr);
    Menu(CMainScreen::kLaunchChooser);
    EXPECT_EQ(screen_->IntroScreen(), nullptr);
    EXPECT_NE(screen_->ChooseScreen(), nullptr);
}

TEST_F(ScreensTest, TheIntroMovesOnForAKeyAClickOrASideButtonOnly)
{
    struct Case {
        // For a side button the message is the same in each row and lParam carries the real mouse
        // message, so releases and double clicks can be told from a plain press only by lParam.
        PaneEvent event;
        bool movesOn;
    } cases[] = {
        {{WM_CHAR, 'x', 0}, true},
        {{WM_CHAR, ' ', 0}, true},
        {{WM_LBUTTONUP, 0, 0}, true},
        {{WM_RBUTTONUP, 0, 0}, true},
        {{platform::UM_PRIVATE_1224, 0, platform::WM_XBUTTONUP}, true},
        {{platform::UM_PRIVATE_1224, 0, platform::WM_XBUTTONDBLCLK}, true},
        {{WM_CHAR, 'Z', 0}, false},
        {{WM_LBUTTONDOWN, 0, 0}, false},
        {{platform::UM_PRIVATE_1224, 0, platform::WM_XBUTTONDOWN}, false},
        {{WM_MOUSEMOVE, 0, 0}, false},
    };
    for (const Case &c : cases) {
        // Each row asks for the intro anew. The last four rows leave it standing, so from the
        // second of them on ShowIntro is called while an intro is still up and must still return
        // 1.
        ASSERT_EQ(screen_->ShowIntro(), 1);
        CIntroScreen *intro = screen_->IntroScreen();
        ASSERT_NE(intro, nullptr);
        // Sent straight to the intro, so its own handling of the event decides and no other pane
        // can take it first.
        intro->ReceiveEvent(c.event);
        Settle();
        EXPECT_EQ(screen_->IntroScreen() == nullptr, c.movesOn) << c.event.message << " " << c.event.lParam;
    }
}

TEST_F(ScreensTest, AnIntroWithoutItsLogoEndsTheProgram)
{
    // Blanked before ShowIntro. The call then returns 0 and the quit handler runs once, which
    // quits_ shows.
    data_.App()->SetValue("LogoAnimation", "filename", "");
    EXPECT_EQ(screen_->ShowIntro(), 0);
    EXPECT_EQ(quits_, 1);
}

// No scenario maker is set here, which is how the main screen knows that there is no adventure to
// start.
TEST_F(SeenIntro, AChapterWithoutAnAdventureInstalledSaysNotYetAndStays)
{
    Menu(CMainScreen::kLaunchChooser);
    CChooseScreen *chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    Click(chooser->GetControl(CChooseScreen::kFirstChapterButton));
    // BoxText also closes the box, so the checks below look at the chooser as the player finds it
    // after pressing OK.
    EXPECT_NE(BoxText().find("not in this version"), std::string::npos);
    EXPECT_EQ(screen_->ChooseScreen(), chooser) << "the chooser stays";
    EXPECT_EQ(quits_, 0);
    EXPECT_EQ(chooser->GetControlAs<CButton>(CChooseScreen::kScoresButton)->GetState(), CButton::kDisabled)
        << "no high scores without the adventure";
}

TEST_F(SeenIntro, ChaptersAndSavedAdventuresGoToTheAdventure)
{
    CMainScreen::SetScenarioMaker(MakeScenario);
    // The key is the chapter's number and the value its script. It is set before the chooser
    // opens, and the maker is later checked to have received this file name.
    data_.App()->SetValue("Chapters", "3", "Adventure\\Chapter3.txt");
    Menu(CMainScreen::kLaunchChooser);
    // Chapter buttons have consecutive ids starting with chapter 1, so chapter n is
    // kFirstChapterButton + n - 1, and + 2 is chapter 3.
    Click(screen_->ChooseScreen()->GetControl(CChooseScreen::kFirstChapterButton + 2));
    EXPECT_EQ(g_scenario.calls, 1);
    EXPECT_EQ(g_scenario.chapter, 3);
    EXPECT_NE(g_scenario.script.find("Chapter3.txt"), std::string::npos);
    EXPECT_EQ(screen_->ChooseScreen(), nullptr);
    ASSERT_NE(screen_->ScenarioView(), nullptr);
    EXPECT_EQ(screen_->ScenarioView()->Id(), CMainScreen::kScenarioViewId);

    // The adventure closes with 1: the exit dialog; its 5 leads back to the chooser.
    screen_->ReceiveEvent({UM_MSGBOX_CLOSED, CMainScreen::kScenarioViewId, 1});
    Settle();
    ASSERT_NE(screen_->ExitDialog(), nullptr);
    EXPECT_EQ(screen_->ExitDialog()->Id(), CMainScreen::kExitDialogId);
    // Button 2 is the way out of the exit dialog and button 5 the way back to the chooser. The
    // test checks that 5 is enabled before sending its command, because a command sent directly
    // would not show a disabled button.
    CButton *leave = screen_->ExitDialog()->GetControlAs<CButton>(2);
    ASSERT_NE(leave, nullptr);
    ASSERT_NE(leave->Caption(), nullptr);
    EXPECT_EQ(leave->Caption()->Text(), "Main Menu") << "from the adventure it leads back to the menu";
    EXPECT_NE(screen_->ExitDialog()->GetControlAs<CButton>(5)->GetState(), CButton::kDisabled);
    screen_->ReceiveEvent({UM_COMMAND, CMainScreen::kExitDialogId, 5});
    Settle();
    EXPECT_EQ(screen_->ExitDialog(), nullptr);
    CChooseScreen *chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);

    // Enter starts chapter 2, the sandbox's 9 here.
    chooser->ReceiveEvent({WM_CHAR, '\r', 0});
    Settle();
    EXPECT_EQ(g_scenario.chapter, 9);
    screen_->ReceiveEvent({UM_MSGBOX_CLOSED, CMainScreen::kScenarioViewId, 0});
    Settle();
    chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr) << "closing the adventure with 0 comes back to the chooser";

    // A saved adventure: chosen in the file dialog, handed over as chapter 0.
    const fs::path folder = fs::current_path() / "Saved Games";
    fs::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the load dialog lists the folder.
    std::ofstream(folder / "Mine.vcg") << "saved";
    Click(chooser->GetControl(CChooseScreen::kLoadButton));
    CFileDlg *files = chooser->FileDialog();
    ASSERT_NE(files, nullptr);
    // The folder may hold other files, so the row is looked up by its shown name. -1 stays if it
    // is not listed, and the assertion stops the test before a bad row is used.
    int key = -1;
    for (int k = 0; k < files->Listing().RowCount(); ++k)
        if (files->Listing().ShownName(k) == "Mine")
            key = k;
    ASSERT_GE(key, 0) << "listed without its extension";
    files->ReceiveEvent({UM_COMMAND, CFileDlg::kListId, MakeListCommand(key, 1, kListDoubleClick)});
    Settle();
    EXPECT_EQ(g_scenario.chapter, 0);
    // The path is handed over without .vcg, just as the list shows the name, so whoever opens it
    // has to add the extension.
    EXPECT_EQ(g_scenario.saved, (folder / "Mine").string());
    fs::remove(folder / "Mine.vcg");
}

// The game has chapter 1 only: the other chapters stay in sight, disabled,
// and Enter (chapter 2 outside the sandbox) starts nothing, where either
// led to the failure box of a chapter whose files are missing.
class WithoutSandbox : public ScreensTest {
protected:
    // The same start as SeenIntro but without the Sandbox entry, so the rules for opening chapters
    // apply.
    WithoutSandbox() : ScreensTest("[MainChooser]\nIntroSeen=1\n") {}
};

TEST_F(WithoutSandbox, ChaptersTheGameDoesNotHaveAreDisabledAndEnterStartsNone)
{
    CMainScreen::SetScenarioMaker(MakeScenario);
    Menu(CMainScreen::kLaunchChooser);
    CChooseScreen *chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->HasChapter(1));
    for (int chapter = 1; chapter <= CChooseScreen::kChapters; ++chapter) {
        auto *button = chooser->GetControlAs<CButton>(CChooseScreen::kFirstChapterButton + chapter - 1);
        ASSERT_NE(button, nullptr);
        // Ties the button's look to IsChapterOpen. If the two drifted apart, a chapter could look
        // open and refuse to start, or the other way round.
        EXPECT_EQ(button->GetState() == CButton::kDisabled, !chooser->IsChapterOpen(chapter)) << chapter;
        EXPECT_EQ(chooser->IsChapterOpen(chapter), chapter == 1) << "no land won yet: " << chapter;
    }
    Click(chooser->GetControl(CChooseScreen::kFirstChapterButton + 1));
    chooser->ReceiveEvent({WM_CHAR, '\r', 0});
    Settle();
    // Covers both attempts above, the click on chapter 2's disabled button and the Enter key. No
    // message box may appear for either.
    EXPECT_EQ(g_scenario.calls, 0);
    EXPECT_EQ(screen_->ChooseScreen(), chooser);
    EXPECT_EQ(data_.h.Root()->MessageBoxPane(), nullptr);
    // Chapter 1 must still start. This shows that the zero above comes from closed chapters and
    // not from a maker that is never reached.
    Click(chooser->GetControl(CChooseScreen::kFirstChapterButton));
    EXPECT_EQ(g_scenario.calls, 1);
    EXPECT_EQ(g_scenario.chapter, 1);
}

// The chain of lands: chapter 1 is open, a later one once the land before
// it is won ([LandEnabled] <n>, written when a land is completed) or it is
// won itself; the others stay disabled. Each button says its script's Name,
// or the layout's caption when the script names none.
TEST_F(WithoutSandbox, ChaptersOpenOneAfterAnotherAndSayTheirScriptsNames)
{
    CMainScreen::SetScenarioMaker(MakeScenario);
    // Has a Name, but under [Location]. Only the one under [Scenario] counts, so chapter 6 must
    // fall back to the layout's caption.
    data_.h.WriteFile("Tests\\Chapter6.txt",
                      "; no name\n[Scenario]\nMap=Tests\\Six.ini\n[Location]\nName=\"Not this\"\n");
    // Uses CRLF line ends and a quoted name. Neither the quotes nor a carriage return may turn up
    // in the caption.
    data_.h.WriteFile("Tests\\Chapter7.txt", "[Scenario]\r\nName=\"The Ashlands\"\r\nMap=Tests\\Seven.ini\r\n");
    data_.App()->SetValue("Chapters", "6", "Tests\\Chapter6.txt");
    data_.App()->SetValue("Chapters", "7", "Tests\\Chapter7.txt");
    data_.App()->SetValue("Chapters", "8", "Tests\\Missing.txt");
    // The two entries open chapters in different ways: 6 is open because it is won itself, 7
    // because it has been enabled by the land before it. Chapter 8 has neither and stays closed,
    // whatever its script.
    data_.User()->SetValue("LandCompleted", "6", "1");
    data_.User()->SetValue("LandEnabled", "7", "1");
    Menu(CMainScreen::kLaunchChooser);
    CChooseScreen *chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    auto button = [&](int chapter) {
        return chooser->GetControlAs<CButton>(CChooseScreen::kFirstChapterButton + chapter - 1);
    };
    // A button without a caption gives empty text, so its row fails with a readable message
    // instead of crashing on a null pointer.
    auto caption = [&](int chapter) { return button(chapter)->Caption() ? button(chapter)->Caption()->Text() : ""; };
    struct Row {
        int chapter;
        bool open;
        const char *caption;
    } rows[] = {
        {1, true, "I. The Vale of Hearthford"},     // always, from its script
        {2, false, "II. The Frostpeak Passes"},     // not in this version: the layout's
        {5, false, "V. The Glass Dunes"},           // the same
        {6, true, "VI. The Ironhills"},             // won; its script names none
        {7, true, "VII. The Ashlands"},             // the land before it won
        {8, false, "VIII. Aurelon, the High City"}, // its script cannot be read
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.chapter);
        EXPECT_EQ(chooser->IsChapterOpen(r.chapter), r.open);
        EXPECT_EQ(button(r.chapter)->GetState() == CButton::kDisabled, !r.open);
        // The numeral is part of the caption but not of the script's Name: "The Ashlands" in
        // chapter 7's script has to show as "VII. The Ashlands".
        EXPECT_EQ(caption(r.chapter), r.caption);
    }
    Click(button(5));
    EXPECT_EQ(g_scenario.calls, 0) << "a disabled chapter starts nothing";
    Click(button(7));
    EXPECT_EQ(g_scenario.calls, 1);
    EXPECT_EQ(g_scenario.chapter, 7);
    EXPECT_NE(g_scenario.script.find("Chapter7.txt"), std::string::npos);
}

// Every shipped chapter's name stands on one line between the ornaments at
// the ends of its button (they take 36 px of each end of the big button).
TEST_F(SeenIntro, EveryChaptersCaptionFitsBetweenItsButtonsOrnaments)
{
    constexpr int kOrnament = 36;
    Menu(CMainScreen::kLaunchChooser);
    CChooseScreen *chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    for (int chapter = 1; chapter <= CChooseScreen::kChapters; ++chapter) {
        auto *button = chooser->GetControlAs<CButton>(CChooseScreen::kFirstChapterButton + chapter - 1);
        ASSERT_NE(button, nullptr);
        CTextDX8 *caption = button->Caption();
        ASSERT_NE(caption, nullptr) << chapter;
        const std::string text = caption->Text();
        SCOPED_TRACE(text);
        // The height of a single letter in a very wide box is the height of one line, and it
        // serves as the measure for the captions.
        const int oneLine = caption->MeasureText("I", {0, 0, 1000, 0});
        EXPECT_GT(oneLine, 0);
        // Measures the caption again in the width left between the ornaments. A button 400 wide
        // leaves 400 - 72 = 328. Text that needs more wraps to a second line and comes out taller
        // than oneLine.
        EXPECT_EQ(caption->MeasureText(text.c_str(), {0, 0, button->Width() - 2 * kOrnament, 0}), oneLine)
            << "the caption wraps or runs into the ornaments";
    }
}

TEST_F(SeenIntro, ChoosingAFolderInTheLoadDialogStartsNothing)
{
    CMainScreen::SetScenarioMaker(MakeScenario);
    Menu(CMainScreen::kLaunchChooser);
    CChooseScreen *chooser = screen_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->ShowLoadDialog(), 1);
    CFileDlg *files = chooser->FileDialog();
    // OK is pressed without any file having been picked in the list.
    Click(files->GetControl(IDOK));
    EXPECT_EQ(BoxText(), CDisplay::GetString(IDS_FILE_NOFILE)) << "as Open a Game says";
    EXPECT_EQ(chooser->FileDialog(), files) << "the dialog stays to choose a file";
    EXPECT_EQ(g_scenario.calls, 0) << "and nothing started";
    EXPECT_EQ(screen_->ChooseScreen(), chooser);
}

TEST_F(SeenIntro, TheNameIsKeptQuotedAndNoTypedTextBreaksUserIni)
{
    Menu(CMainScreen::kLaunchChooser);
    auto *name = screen_->ChooseScreen()->GetControlAs<CEditPane>(CChooseScreen::kNameId);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), "Player");
    // Quotes and a semicolon are the hard cases for an ini file: a quote could end the quoted
    // value early and a semicolon could begin a comment.
    name->SetText("Ann \"the Rook\"; Lee");
    // 27 is Escape. Leaving the chooser is what writes the name, so the stored value is read only
    // after this.
    screen_->ChooseScreen()->ReceiveEvent({WM_CHAR, 27, 0});
    Settle();
    ASSERT_EQ(screen_->ChooseScreen(), nullptr);
    const std::string stored = data_.User()->GetString("User", "Name", "");
    EXPECT_EQ(stored.front(), '"');
    EXPECT_EQ(stored.back(), '"');
    // The first quote found after the opening one must be the last character. For "abc" in quotes
    // the size is 5 and the search finds 4; a quote inside would be found earlier.
    EXPECT_EQ(stored.find('"', 1), stored.size() - 1) << "no quote inside: " << stored;
    EXPECT_EQ(stored.find(';'), std::string::npos) << stored;
    // Read back from the file as written, and shown again without the quotes.
    CIniFile reread;
    ASSERT_TRUE(reread.Load(data_.Display()->FileSet(), "User.ini", data_.h.ResFolder().c_str(), 1));
    // The stored text has no inner quote and no semicolon, yet both come back here, so
    // ReadPlayerName has to undo whatever the chooser does to them on writing. Change the two
    // sides together.
    EXPECT_EQ(CChooseScreen::ReadPlayerName(&reread), "Ann \"the Rook\"; Lee");
    Menu(CMainScreen::kLaunchChooser);
    EXPECT_EQ(screen_->ChooseScreen()->GetControlAs<CEditPane>(CChooseScreen::kNameId)->GetText(),
              "Ann \"the Rook\"; Lee");

    // An empty name leaves the stored one alone.
    screen_->ChooseScreen()->GetControlAs<CEditPane>(CChooseScreen::kNameId)->SetText("");
    screen_->ChooseScreen()->ReceiveEvent({WM_CHAR, 27, 0});
    Settle();
    EXPECT_EQ(CChooseScreen::ReadPlayerName(data_.User()), "Ann \"the Rook\"; Lee");
}

// Like MakeScenario, but for the lessons: it takes no arguments to record, and the tests only look
// at whether TutorialView exists.
CPane *MakeLessons(CDisplay *display, CPane *parent)
{
    auto *pane = new CRecordingPane(display);
    pane->SetParent(parent);
    display->AddPane(pane);
    return pane;
}

TEST_F(ScreensTest, TheLessonsPageGoesOnTheFirstKeyOrButtonRelease)
{
    // Without lessons in the game the page leads back to the menu.
    CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, nullptr);
    Menu(CMainScreen::kLaunchSplash);
    ASSERT_NE(screen_->SplashDialog(), nullptr);
    EXPECT_EQ(screen_->MainChooser(), nullptr);
    // Press and release are sent separately to show that the release is what closes the page.
    data_.h.LButtonDown(500, 400);
    Settle();
    EXPECT_NE(screen_->SplashDialog(), nullptr) << "a press alone does not close it";
    data_.h.LButtonUp(500, 400);
    Settle();
    EXPECT_EQ(screen_->SplashDialog(), nullptr);
    EXPECT_NE(screen_->MainChooser(), nullptr);

    // With them, a click or any key but Escape opens the lessons; a key is
    // the page's even where a control of the page would take it.
    CMainScreen::SetScreenMaker(CMainScreen::kTutorialViewId, MakeLessons);
    struct Case {
        PaneEvent event;
        bool lessons;
    };
    for (const Case &c : {Case{{WM_CHAR, 'q', 0}, true}, Case{{WM_CHAR, ' ', 0}, true},
                          Case{{WM_LBUTTONUP, 0, PackPoint(500, 400)}, true}, Case{{WM_CHAR, 27, 0}, false}}) {
        Menu(CMainScreen::kLaunchSplash);
        ASSERT_NE(screen_->SplashDialog(), nullptr);
        // 1 means the page took the event itself, which is expected for Escape as well as for the
        // keys that open the lessons.
        EXPECT_EQ(screen_->SplashDialog()->ReceiveEvent(c.event), 1);
        Settle();
        EXPECT_EQ(screen_->SplashDialog(), nullptr) << c.event.message << " " << c.event.wParam;
        // Together with the next check this makes sure that one of the two is shown and not both:
        // either the lessons or the main menu.
        EXPECT_EQ(screen_->TutorialView() != nullptr, c.lessons) << c.event.wParam;
        EXPECT_EQ(screen_->MainChooser() != nullptr, !c.lessons) << c.event.wParam;
        // Closing the lessons also brings the menu back, so each round of the loop starts from the
        // same place.
        if (screen_->TutorialView()) {
            // Leaving the lessons shows the menu again.
            screen_->ReceiveEvent({UM_MSGBOX_CLOSED, CMainScreen::kTutorialViewId, 0});
            Settle();
            EXPECT_EQ(screen_->TutorialView(), nullptr);
            EXPECT_NE(screen_->MainChooser(), nullptr);
        }
    }
}

TEST_F(ScreensTest, TheCreditsTurnBetweenTheNamesAndThePanel)
{
    // The dialog is made by hand under a recording pane and not through the main screen, so the
    // test deletes both itself, the dialog before its parent.
    auto *parent = new CRecordingPane(data_.Display());
    auto *credits = new CCreditsDlg(data_.Display(), parent);
    ASSERT_EQ(credits->Create("Credits", 7327, data_.App()), 1);
    auto *text = credits->GetControlAs<CSmoothScroll>(CCreditsDlg::kTextId);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->GetLineCount(), 30);
    EXPECT_TRUE(credits->GetControl(CCreditsDlg::kPanelId)->IsLockedHidden());
    // A command from the text hides the names and their strips and shows the panel; the same
    // command from the panel turns it back. Starting from the names, each click therefore reverses
    // the one before.
    credits->ReceiveEvent({UM_COMMAND, CCreditsDlg::kTextId, 1});
    EXPECT_TRUE(text->IsLockedHidden());
    EXPECT_TRUE(credits->GetControl(CCreditsDlg::kTopStripId)->IsLockedHidden());
    EXPECT_FALSE(credits->GetControl(CCreditsDlg::kPanelId)->IsLockedHidden());
    credits->ReceiveEvent({UM_COMMAND, CCreditsDlg::kPanelId, 1});
    EXPECT_FALSE(text->IsLockedHidden()) << "a second click shows the names again";
    EXPECT_TRUE(credits->GetControl(CCreditsDlg::kPanelId)->IsLockedHidden());
    delete credits;

    // Without the strips' sizes they are 0 by 0.
    data_.App()->SetValue("TopGradate", "w", "");
    data_.App()->SetValue("BotGradate", "h", "");
    // A new dialog is needed, since the changed settings are passed in through Create. Each strip
    // lacks just one of its sizes, the top one its width and the bottom one its height, and that
    // size must come out as 0.
    credits = new CCreditsDlg(data_.Display(), parent);
    ASSERT_EQ(credits->Create("Credits", 7327, data_.App()), 1);
    EXPECT_EQ(credits->GetControl(CCreditsDlg::kTopStripId)->Width(), 0);
    EXPECT_EQ(credits->GetControl(CCreditsDlg::kBottomStripId)->Height(), 0);
    delete credits;
    delete parent;

    struct Case {
        const char *version, *shown;
    } versions[] = {{"1.2.0.5", "1.2"}, {"3.1", "3.1"}, {"7", "7"}, {"", ""}};
    for (const Case &c : versions)
        EXPECT_EQ(CCreditsDlg::ShortVersion(c.version), c.shown);
    const std::string all = CCreditsDlg::Text();
    EXPECT_EQ(all.rfind("\n\n\n\n\n\n\n\n\n\n\n\n\n", 0), 0u) << "it rises from below";
}

TEST_F(ScreensTest, TheTestViewHandsBackOnEscapeOnly)
{
    auto *parent = new CRecordingPane(data_.Display());
    auto *view = new CTestView(data_.Display());
    view->SetParent(parent);
    view->SetId(CTestView::kViewId);
    EXPECT_EQ(view->Create(), 1);
    // The view returns 0 for Escape as well, so the return value says nothing about closing. What
    // counts is whether the parent receives an event.
    EXPECT_EQ(view->ReceiveEvent({WM_CHAR, '\r', 0}), 0);
    EXPECT_EQ(view->ReceiveEvent({WM_LBUTTONDOWN, 0, PackPoint(5, 5)}), 0);
    // Pumped before looking at the parent, so that an event still waiting would arrive and fail
    // the check.
    data_.h.Pump();
    EXPECT_TRUE(parent->events.empty());
    EXPECT_EQ(view->ReceiveEvent({WM_CHAR, 27, 0}), 0);
    data_.h.Pump();
    // Escape reaches the parent as an event carrying the view's own id, which is why SetId and
    // SetParent come before Create above.
    EXPECT_TRUE(parent->Got(CTestView::kViewId, 0, 0));
    delete view;
    delete parent;
}

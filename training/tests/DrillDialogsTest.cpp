// The drill trainer's small windows: the status panel, the message box,
// the selection dialog and the high scores, on a test skin.

#include "training/DrillMessageBox.h"
#include "training/DrillStatusControl.h"
#include "training/DrillView.h"
#include "training/HighscoreDlg.h"
#include "training/PuzzleSelDlg.h"
#include "training/SinglePlayerPuzzleView.h"

#include "app/IniFile.h"
#include "coaching/DrillStore.h"
#include "display/StringIds.h"
#include "display/TextDX8.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Gives a radio button section for the layout text. Buttons built with one group number switch
// each other off, which the "one family at a time" check below relies on. Radio("Variant", 1)
// starts with "[Variant]", "Type=RadioButton", "Group=1"; both pictures come from the sheet that
// the fixture writes, so the text is of use only with that sheet in place.
std::string Radio(const std::string &name, int group)
{
    return "[" + name + "]\nType=RadioButton\nGroup=" + std::to_string(group) +
           "\nImgUp=Interface\\Test.ini,BtnUp\nImgDn=Interface\\Test.ini,BtnDn\nOpacity=255\n";
}

// A layout's control line: "key=Layout,id,x,y".
std::string Control(const std::string &key, const std::string &layout, int id, int x, int y)
{
    // Control("easy", "Variant", 7, 10, 200) gives "easy=Variant,7,10,200" and a line break. The
    // key must also stand in the Controls= list of the same section, as each key below does, and
    // the layout name must match a section such as [Text] or [Push].
    return key + "=" + layout + "," + std::to_string(id) + "," + std::to_string(x) + "," + std::to_string(y) + "\n";
}

using Select = CPuzzleSelDlg;

// The dialogs' ids as the drill trainer gives them.
constexpr int kStatusId = CDrillView::kStatusId;
constexpr int kSelectionId = CSinglePlayerPuzzleView::kSelectionId;
constexpr int kMessageId = CSinglePlayerPuzzleView::kMessageBoxId;
constexpr int kScoresId = CSinglePlayerPuzzleView::kHighscoreId;

// One text holds the layouts of all four windows, with [Text] and [Push] shared between them.
// Controls in a column stand at least 25 pixels apart, so a click 10 pixels inside one control
// cannot land on the next. [MessageWithoutText] has an OK button and no text on purpose, for the
// test of a refused box.
const std::string kLayouts =
    "[Text]\nType=Static\nW=200\nH=20\n"
    "[Push]\nType=Button\nImgUp=Interface\\Test.ini,BtnUp\nImgDn=Interface\\Test.ini,BtnDn\nOpacity=255\n"
    // the status panel
    "[Status]\nX=700\nY=100\nW=240\nH=150\n" +
    skin::FrameKeys() + "Controls=time,count,name,penalty\n" +
    Control("time", "Text", CDrillStatusControl::kTimeText, 10, 30) +
    Control("count", "Text", CDrillStatusControl::kProgressText, 10, 55) +
    Control("name", "Text", CDrillStatusControl::kNameText, 10, 80) +
    Control("penalty", "Push", CDrillStatusControl::kPenaltyCommand, 10, 110) +
    // the message box
    "[Message]\nX=300\nY=300\nW=300\nH=100\n" + skin::FrameKeys() + "Controls=text\n" +
    Control("text", "Text", CDrillMessageBox::kText, 10, 30) + "[MessageWithoutText]\nX=300\nY=300\nW=300\nH=100\n" +
    skin::FrameKeys() +
    "Controls=ok\nok=Push,IDOK,10,30\n"
    // the selection dialog: three radio groups in columns
    "[Select]\nX=100\nY=100\nW=600\nH=400\n" +
    skin::FrameKeys() +
    "Controls=title,f1,l1,f2,l2,f3,l3,f4,l4,level,easy,leasy,normal,lnormal,mode,practice,lpractice,timed,"
    "ltimed,ok,cancel\n" +
    Control("title", "Text", Select::kChooseText, 10, 30) + Control("f1", "Family", Select::kFamilyMateIn1, 10, 60) +
    Control("l1", "Text", Select::kMateIn1Label, 120, 60) + Control("f2", "Family", Select::kFamilyMateIn2, 10, 90) +
    Control("l2", "Text", Select::kMateIn2Label, 120, 90) + Control("f3", "Family", Select::kFamilyAvoidMate, 10, 120) +
    Control("l3", "Text", Select::kAvoidMateLabel, 120, 120) +
    Control("f4", "Family", Select::kFamilyUnguarded, 10, 150) +
    Control("l4", "Text", Select::kUnguardedLabel, 120, 150) + Control("level", "Text", Select::kLevelText, 330, 30) +
    Control("easy", "Level", Select::kEasy, 330, 60) + Control("leasy", "Text", Select::kEasyLabel, 440, 60) +
    Control("normal", "Level", Select::kNormal, 330, 90) + Control("lnormal", "Text", Select::kNormalLabel, 440, 90) +
    Control("mode", "Text", Select::kModeText, 330, 150) + Control("practice", "Mode", Select::kPractice, 330, 180) +
    Control("lpractice", "Text", Select::kPracticeLabel, 440, 180) +
    Control("timed", "Mode", Select::kTimedSet, 330, 210) +
    Control("ltimed", "Text", Select::kTimedSetLabel, 440, 210) +
    "ok=Push,IDOK,100,350\ncancel=Push,IDCANCEL,300,350\n" + Radio("Family", Select::kFamilyGroup) +
    Radio("Level", Select::kLevelGroup) + Radio("Mode", Select::kModeGroup) +
    // the high scores
    "[Scores]\nX=100\nY=100\nW=500\nH=300\n" + skin::FrameKeys() + "Controls=list,easy,normal,clear,ok\n" +
    Control("list", "ScoreList", CHighscoreDlg::kList, 10, 30) +
    Control("easy", "Variant", CHighscoreDlg::kEasy, 10, 200) +
    Control("normal", "Variant", CHighscoreDlg::kNormal, 120, 200) +
    Control("clear", "Push", CHighscoreDlg::kClear, 240, 200) +
    "ok=Push,IDOK,10,250\n"
    "[ScoreList]\nType=List\nW=480\nH=150\n" +
    Radio("Variant", 1) + "[HSResultList]\nColumnWidth=200,80,120\nLineHeight=24\n";

// The text a control shows now. "(none)" stands for a control that is missing or is no text pane,
// so a comparison fails with a readable message, and an existing but empty text can still be told
// from it.
std::string Shown(CDialog *dialog, int id)
{
    auto *text = dialog->GetControlAs<CDlgTextPane>(id);
    return text ? text->FullText() : "(none)";
}

class DrillDialogs : public ::testing::Test {
protected:
    // The layouts go in with the harness options. The string table is loaded here because the
    // tests compare what is shown with CDisplay::GetString; without it both sides of such a
    // comparison could be empty and still agree.
    DrillDialogs() : h_(skin::Options(kLayouts))
    {
        skin::WriteSheet(h_);
        h_.Display()->LoadStringTable(VC_SOURCE_DIR "/res");
    }
    // The panes go before the view they report to, and both before the harness, whose destructor
    // runs after this body. A test that deletes an owned pane itself must take it out of owned_
    // first, or it is deleted twice here.
    ~DrillDialogs() override
    {
        for (CPane *pane : owned_)
            delete pane;
        delete view_;
    }
    // Hands a new pane to the fixture for deletion and puts it on the display, so that clicks can
    // find it. Only heap panes may come here; the windows the tests build on the stack to see
    // Create refused are left out.
    template <class T> T *Own(T *pane)
    {
        owned_.push_back(pane);
        h_.Display()->AddPane(pane);
        return pane;
    }
    // Clicks 10 pixels inside the control's top left corner through the harness, then pumps, so
    // that commands posted by the click have arrived when this returns. A missing control ends
    // this helper, not the calling test.
    void ClickControl(CDialog *dialog, int id)
    {
        CPane *control = dialog->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        h_.Click(control->X() + 10, control->Y() + 10);
        h_.Pump();
    }
    // The commands the view has recorded from one sender, told by its id in wParam. Nothing in
    // these tests clears the record, so a count covers the whole test up to the call.
    std::vector<PaneEvent> Commands(int sender) const
    {
        std::vector<PaneEvent> out;
        for (const PaneEvent &e : view_->Received(UM_COMMAND))
            if (e.wParam == sender)
                out.push_back(e);
        return out;
    }

    // Declared before view_, whose initializer needs the display; members are built in this order.
    PaneHarness h_;
    CRecordingPane *view_ = new CRecordingPane(h_.Display());
    std::vector<CPane *> owned_;
};

} // namespace

TEST_F(DrillDialogs, TheStatusPanelShowsClockProgressAndNameAndForwardsOnePenaltyPerClick)
{
    auto *panel = Own(new CDrillStatusControl(h_.Display(), view_));
    ASSERT_EQ(panel->Create("Status", kStatusId), 1);
    EXPECT_EQ(panel->GetType(), kPaneDrillStatusControl);
    // A null count or name means that line must be hidden. One panel runs through all the rows, so
    // they also check the way back: the name is hidden in the first row and shown in the second.
    struct Case {
        int seconds, total, remaining, showCount, showName;
        const char *clock, *count, *name;
    } const cases[] = {
        {-5, 6, 5, 1, 0, "00:00", "1 of 6", nullptr},
        {3725, 6, 0, 1, 1, "62:05", "6 of 6", "Easy Stop Mate in One"},
        {61, 3, 2, 0, 1, "01:01", nullptr, "Easy Stop Mate in One"},
        {0, 6, 6, 0, 0, "00:00", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        panel->SetShowCount(c.showCount);
        panel->SetShowName(c.showName);
        // Progress is total less remaining: 6 and 5 give "1 of 6", 6 and 0 give "6 of 6". The
        // clock does not roll over into hours, 3725 = 62 * 60 + 5 giving "62:05", and a negative
        // time shows as "00:00".
        panel->Update(8, c.seconds, c.total, c.remaining);
        EXPECT_EQ(Shown(panel, CDrillStatusControl::kTimeText), c.clock);
        CPane *count = panel->GetControl(CDrillStatusControl::kProgressText);
        CPane *name = panel->GetControl(CDrillStatusControl::kNameText);
        EXPECT_EQ(count->IsVisible() != 0, c.count != nullptr) << c.seconds;
        EXPECT_EQ(name->IsVisible() != 0, c.name != nullptr) << c.seconds;
        if (c.count) {
            EXPECT_EQ(Shown(panel, CDrillStatusControl::kProgressText), c.count);
        }
        if (c.name) {
            EXPECT_EQ(Shown(panel, CDrillStatusControl::kNameText), c.name);
        }
    }
    // Shown again after being hidden, a hidden line stays hidden.
    panel->Show(0);
    // The last row switched the progress line off, so showing the whole panel must not bring that
    // line back.
    panel->Show(1);
    EXPECT_FALSE(panel->GetControl(CDrillStatusControl::kProgressText)->IsVisible());

    ClickControl(panel, CDrillStatusControl::kPenaltyCommand);
    // The panel passes the penalty on under the button's own id, not under the panel's, so that id
    // is what the record is searched for.
    std::vector<PaneEvent> penalties = Commands(CDrillStatusControl::kPenaltyCommand);
    ASSERT_EQ(penalties.size(), 1u) << "one click, one penalty";
    EXPECT_EQ(penalties[0].lParam, 0);

    // A layout without controls makes no panel.
    CDrillStatusControl none(h_.Display(), view_);
    EXPECT_EQ(none.Create("NoSuchLayout", kStatusId), 0);
}

TEST_F(DrillDialogs, TheMessageBoxShowsItsTypesTextAndAPressClosesItWithoutACapture)
{
    auto *box = Own(new CDrillMessageBox(h_.Display(), view_));
    ASSERT_EQ(box->Create("Message", kMessageId), 1);
    // The kind matters only with type 0 in these rows: kinds 4, 8 and 15 say that the mate was
    // stopped, while 2 and 3 keep the plain right-answer text. Types 9 and -1 have no text of
    // their own and get the setting-up one, yet Type() still gives back the number that was set.
    struct Case {
        int type, entry, kind = 0;
    } const cases[] = {{0, IDS_DRILL_RIGHT},          {1, IDS_DRILL_WRONG},           {2, IDS_DRILL_KEEPGOING},
                       {3, IDS_DRILL_SETDONE},        {4, IDS_DRILL_NEWBEST},         {5, IDS_DRILL_SETTINGUP},
                       {6, IDS_DRILL_NOPOSITION},     {7, IDS_DRILL_PAUSED},          {8, IDS_DRILL_TIMEUP},
                       {9, IDS_DRILL_SETTINGUP},      {-1, IDS_DRILL_SETTINGUP},      {0, IDS_DRILL_MATESTOPPED, 4},
                       {0, IDS_DRILL_MATESTOPPED, 8}, {0, IDS_DRILL_MATESTOPPED, 15}, {1, IDS_DRILL_WRONG, 4},
                       {0, IDS_DRILL_RIGHT, 3},       {0, IDS_DRILL_RIGHT, 2}};
    for (const Case &c : cases) {
        box->SetType(c.type, c.kind);
        EXPECT_EQ(box->Type(), c.type);
        EXPECT_EQ(Shown(box, CDrillMessageBox::kText), CDisplay::GetString(c.entry)) << c.type << " " << c.kind;
        // Guards the comparison above: if a string were missing from the table, two empty texts
        // would match.
        EXPECT_FALSE(Shown(box, CDrillMessageBox::kText).empty()) << c.type << " " << c.kind;
    }
    // "Start over" answers with the wrong-answer type and says what it cost.
    box->ShowStartedOver(25);
    EXPECT_EQ(box->Type(), 1);
    std::string startedOver = CDisplay::GetString(CDrillMessageBox::kStartedOverEntry);
    // The expected text is made from the table's entry, so its wording may change as long as it
    // keeps its "%d". Without one, find gives npos and replace throws, which fails the test.
    startedOver.replace(startedOver.find("%d"), 2, "25");
    EXPECT_EQ(Shown(box, CDrillMessageBox::kText), startedOver);
    box->SetType(0);

    // Keys are not the box's: Escape and Enter do not end it.
    EXPECT_EQ(box->ReceiveEvent({WM_CHAR, 27, 0}), 0);
    EXPECT_EQ(box->ReceiveEvent({WM_CHAR, 13, 0}), 0);
    // A close might be posted rather than sent at once; pumping first makes the empty record below
    // mean something.
    h_.Pump();
    EXPECT_TRUE(Commands(kMessageId).empty());

    // A press on the title bar or the text closes it through the view.
    h_.LButtonDown(box->X() + 50, box->Y() + 5);
    h_.Pump();
    EXPECT_EQ(Commands(kMessageId).size(), 1u);
    // The press closes the box, and its owner then deletes it. A capture or a drag begun by the
    // same press would leave the display pointing at a deleted pane when the mouse moves or is
    // released.
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
    EXPECT_FALSE(box->IsDragging());
    // The view deletes it; the rest of the gesture touches nothing gone.
    owned_.erase(std::find(owned_.begin(), owned_.end(), box));
    // Out of owned_, off the display, then deleted: the fixture must not delete it again, and the
    // move and release that follow must not be routed to it.
    h_.Display()->RemovePane(box);
    delete box;
    h_.MouseMove(400, 400, true);
    h_.LButtonUp(400, 400);
    h_.Pump();
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);

    // Without the text control there is no box, and no type is taken.
    CDrillMessageBox bare(h_.Display(), view_);
    EXPECT_EQ(bare.Create("MessageWithoutText", kMessageId), 0);
    bare.SetType(3);
    // -1 is the type before one has been taken, so it shows that SetType(3) was refused as a
    // whole.
    EXPECT_EQ(bare.Type(), -1);
}

TEST_F(DrillDialogs, TheSelectionDialogTurnsButtonsIntoAKindAndMode)
{
    // Opens a dialog with the given buttons down; -1 as kindButton means no earlier family. The
    // checks inside are EXPECT because ASSERT cannot be used in a function that returns a value.
    // The dialogs stay with the fixture until the test ends, so later ones open over earlier ones.
    auto open = [&](int easy, int practice, int kindButton) {
        auto *dialog = Own(new CPuzzleSelDlg(h_.Display(), view_));
        EXPECT_EQ(dialog->Create("Select", kSelectionId, nullptr, easy, practice, kindButton), 1);
        return dialog;
    };
    auto down = [](CDialog *d, int id) { return d->GetControlAs<CButton>(id)->GetState() == CButton::kDown; };

    // First opening: the first family, easy, practice; OK gives kind 6.
    CPuzzleSelDlg *first = open(1, 1, -1);
    EXPECT_EQ(Shown(first, Select::kChooseText), CDisplay::GetString(IDS_DRILL_CHOOSE));
    EXPECT_EQ(Shown(first, Select::kTimedSetLabel), CDisplay::GetString(IDS_DRILL_TIMEDSET));
    EXPECT_TRUE(down(first, Select::kFamilyMateIn1) && down(first, Select::kEasy) && down(first, Select::kPractice));
    ClickControl(first, IDOK);
    EXPECT_TRUE(view_->Got(UM_COMMAND, kSelectionId, IDOK));
    // The results are read after OK, since that is when the buttons are turned into a kind; the
    // cancelled dialog below shows that a click alone changes nothing.
    EXPECT_EQ(first->Kind(), 6);
    EXPECT_EQ(first->TimedSet(), 0);
    EXPECT_EQ(first->Practice(), 1);

    // Family and level together make the kind, and an easy kind is the normal one plus 4: mate in
    // one is 2 or 6, mate in two 1 or 5, unguarded 3 or 7, avoiding mate 4 or 8. The mode has no
    // part in it.
    struct Case {
        int family, level, mode;
        int kind, timedSet;
    } const cases[] = {
        {Select::kFamilyMateIn1, Select::kEasy, Select::kPractice, 6, 0},
        {Select::kFamilyMateIn1, Select::kNormal, Select::kTimedSet, 2, 1},
        {Select::kFamilyMateIn2, Select::kEasy, Select::kTimedSet, 5, 1},
        {Select::kFamilyMateIn2, Select::kNormal, Select::kPractice, 1, 0},
        {Select::kFamilyAvoidMate, Select::kEasy, Select::kPractice, 8, 0},
        {Select::kFamilyAvoidMate, Select::kNormal, Select::kTimedSet, 4, 1},
        {Select::kFamilyUnguarded, Select::kEasy, Select::kTimedSet, 7, 1},
        {Select::kFamilyUnguarded, Select::kNormal, Select::kPractice, 3, 0},
    };
    for (const Case &c : cases) {
        CPuzzleSelDlg *dialog = open(1, 1, -1);
        // The dialog opens with the first family, easy and practice down, so some of these clicks
        // hit a button that is down already; it must stay down and not toggle.
        for (int id : {c.family, c.level, c.mode})
            ClickControl(dialog, id);
        for (int id : {c.family, c.level, c.mode})
            EXPECT_TRUE(down(dialog, id)) << id;
        EXPECT_FALSE(down(dialog, Select::kFamilyMateIn1) && c.family != Select::kFamilyMateIn1)
            << "one family at a time";
        ClickControl(dialog, IDOK);
        EXPECT_EQ(dialog->Kind(), c.kind) << c.family << "," << c.level;
        EXPECT_EQ(dialog->TimedSet(), c.timedSet);
        EXPECT_EQ(dialog->Practice(), 1 - c.timedSet);
        EXPECT_EQ(dialog->Easy(), c.level == Select::kEasy ? 1 : 0);
        // This is the id of the pressed button, not the kind, so that it can be handed back to
        // Create as below.
        EXPECT_EQ(dialog->KindButton(), c.family);
        // Opened again with those choices, the same buttons are down.
        CPuzzleSelDlg *again = open(dialog->Easy(), dialog->Practice(), dialog->KindButton());
        for (int id : {c.family, c.level, c.mode})
            EXPECT_TRUE(down(again, id)) << id;
    }

    // Cancel ends with 2 and applies nothing.
    CPuzzleSelDlg *cancelled = open(1, 1, -1);
    ClickControl(cancelled, Select::kFamilyAvoidMate);
    ClickControl(cancelled, IDCANCEL);
    EXPECT_TRUE(view_->Got(UM_COMMAND, kSelectionId, IDCANCEL));
    // Kind 6 comes from the opening choice, although the avoid-mate button was down when the
    // dialog was cancelled.
    EXPECT_EQ(cancelled->Kind(), 6);

    // Apply without a level changes nothing; a family outside the table keeps the kind.
    CPuzzleSelDlg plain(h_.Display(), view_);
    // The missing level stops the whole call: the timed set asked for along with it is not taken
    // either.
    plain.Apply(Select::kFamilyAvoidMate, -1, Select::kTimedSet);
    EXPECT_EQ(plain.Kind(), 6);
    EXPECT_EQ(plain.TimedSet(), 0);
    // Here the level is valid, so Easy() drops to 0 although the unknown family leaves the kind at
    // 6. The -1 as mode leaves the timed set off.
    plain.Apply(17000, Select::kNormal, -1);
    EXPECT_EQ(plain.Kind(), 6);
    EXPECT_EQ(plain.Easy(), 0);
    EXPECT_EQ(plain.TimedSet(), 0);
}

TEST_F(DrillDialogs, TheHighScoresListBothVariantsAndAreClearedAfterAYes)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // scores.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vc_highscores_" + std::to_string(::getpid()) + ".ini");
    DrillStore store;
    store.SetFile(nullptr, file.string().c_str(), 10);
    store.StoreHighscore(6, 1, 4, 75, "3/9/2025");   // easy mate in one
    store.StoreHighscore(1, 1, 4, 605, "1/2/2024");  // mate in two
    store.StoreHighscore(4, 1, 4, 42, "12/24/2025"); // avoid mate

    auto *dialog = Own(new CHighscoreDlg(h_.Display(), view_));
    ASSERT_EQ(dialog->Create("Scores", kScoresId, nullptr, &store), 1);
    // Reads the list anew at each call, as name, time and date per row, and checks on the way that
    // the row keys count up from kRowKeyBase. A cell without a text gives "(none)", which differs
    // from the empty date of an unset record.
    auto rows = [&]() {
        std::vector<std::vector<std::string>> out;
        CListControl *list = dialog->List();
        for (int i = 0; i < list->RowCount(); ++i) {
            CListRow *row = list->GetRow(i, 0);
            EXPECT_EQ(row->Key(), CHighscoreDlg::kRowKeyBase + i);
            std::vector<std::string> cells;
            for (int c = 0; c < 3; ++c)
                cells.push_back(row->GetCell(c, 0) && row->GetCell(c, 0)->Text() ? row->GetCell(c, 0)->Text()->Text()
                                                                                 : "(none)");
            out.push_back(cells);
        }
        return out;
    };
    using Rows = std::vector<std::vector<std::string>>;
    const std::string m1 = CDisplay::GetString(IDS_DRILL_MATEINONE), m2 = CDisplay::GetString(IDS_DRILL_MATEINTWO),
                      am = CDisplay::GetString(IDS_DRILL_STOPMATEINONE), up = CDisplay::GetString(IDS_DRILL_UNGUARDED);
    // The order of the rows is the list's own, not that of the kind numbers: unguarded comes
    // before stopping mate. Only kind 6 has an easy record, 75 seconds or "01:15"; a kind without
    // one shows "00:00" and no date.
    EXPECT_EQ(rows(), (Rows{{m1, "01:15", "3/9/2025"}, {m2, "00:00", ""}, {up, "00:00", ""}, {am, "00:00", ""}}));
    EXPECT_EQ(dialog->List()->ColumnWidth(1), 80);
    // The same four rows are filled again with the normal kinds: 605 seconds give "10:05" and 42
    // give "00:42", while the easy record is gone from view.
    ClickControl(dialog, CHighscoreDlg::kNormal);
    EXPECT_EQ(dialog->Easy(), 0);
    EXPECT_EQ(rows(),
              (Rows{{m1, "00:00", ""}, {m2, "10:05", "1/2/2024"}, {up, "00:00", ""}, {am, "00:42", "12/24/2025"}}));

    // "No" keeps them; "Yes" clears both variants.
    ClickControl(dialog, CHighscoreDlg::kClear);
    ASSERT_NE(h_.Root()->MessageBoxPane(), nullptr);
    // The answer is handed straight to the dialog, in the form the message box reports it: the
    // question's number as message, the box's id, then the button.
    dialog->ReceiveEvent({CHighscoreDlg::kConfirmClear, kMessageBoxId, IDNO});
    EXPECT_EQ(rows()[1][1], "10:05");
    dialog->ReceiveEvent({CHighscoreDlg::kConfirmClear, kMessageBoxId, IDYES});
    EXPECT_EQ(rows(), (Rows{{m1, "00:00", ""}, {m2, "00:00", ""}, {up, "00:00", ""}, {am, "00:00", ""}}));
    ClickControl(dialog, CHighscoreDlg::kEasy);
    EXPECT_EQ(rows()[0][1], "00:00");
    // Starts at -1 so that the 0 below must have been written by the store, which shows that the
    // record itself was cleared and not just the list.
    int seconds = -1;
    char date[DrillStore::kDateBufferSize] = "x";
    store.GetHighscore(4, 1, 4, &seconds, date, sizeof date);
    EXPECT_EQ(seconds, 0);

    // No store or no list: no dialog.
    CHighscoreDlg without(h_.Display(), view_);
    EXPECT_EQ(without.Create("Scores", kScoresId, nullptr, nullptr), 0);
    std::filesystem::remove(file);
}

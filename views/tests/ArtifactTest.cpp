// The artifacts around an adventure challenge: the artifact control (the
// ring of held artifacts, its button, picture and texts) and the game-view
// base's artifact mode (choosing, targets, consuming with its sound,
// refusing), on the game's own layouts and pictures.

#include "views/ArtifactControl.h"
#include "views/ArtifactPlay.h"
#include "views/TacticalView.h"

#include "app/Stream.h"
#include "board/BoardControl.h"
#include "board/BoardOverlay.h"
#include "chess/ChessModel.h"
#include "display/PictureDX8.h"
#include "display/StringIds.h"
#include "scenario/Artifact.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/MessageBox.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A chapter holding one artifact of each kind, in the order of the kinds
// (index = kind - 1), the last one hidden.
std::string Chapter(const std::string &extra = "")
{
    // The tests reach an artifact by its place in this list: BlowUp is index 1, Takeback 3 and Key
    // 12. Moving a word breaks every index written out below.
    static const char *kinds[] = {"TimeSlower", "BlowUp",    "MoveHint",     "Takeback",   "Eye4Eye",
                                  "Trapdoor",   "Polymorph", "Resurrection", "Hyperspace", "Earthquake",
                                  "Befuddle",   "AutoWin",   "Key"};
    std::string s = "[Scenario]\nName=Test\nStart=Here\n[Location]\nNickname=Here\n";
    // One word fills every field, so a test can tell from a text which artifact is shown: index 1
    // gives "Use the BlowUp." and "a BlowUp". Only Polymorph gets a Piece line, the kind it turns
    // a piece into.
    for (const char *kind : kinds)
        s += std::string("[Artifact]\nNickname=") + kind + "\nDisplayName=The " + kind + "\nShortDescription=a " +
             kind + "\nInstructions=Use the " + kind + ".\nArtifactType=" + kind + "Artifact\n" +
             (std::string(kind) == "Polymorph" ? "Piece=Queen\n" : "");
    return s + extra;
}

std::unique_ptr<ScenarioClass> Parsed(const std::string &script)
{
    auto scenario = std::make_unique<ScenarioClass>();
    CByteStream stream(script.data(), script.size());
    ScenarioParserClass parser;
    const int code = parser.Parse(scenario.get(), &stream, "chapter.txt");
    // EXPECT and not ASSERT, because ASSERT returns without a value and will not compile in a
    // function that returns one. After a failed parse the test goes on with whatever was read.
    EXPECT_EQ(code, 0) << parser.GetErrorText();
    return scenario;
}

std::string Text(CDialog *dialog, int id)
{
    auto *pane = dialog->GetControlAs<CDlgTextPane>(id);
    return pane ? pane->FullText() : "<none>";
}

class ArtifactControlTest : public ::testing::Test {
protected:
    ArtifactControlTest()
    {
        // The id 5300 comes back as the sender in the command the control gives its parent, where
        // the button test looks for it.
        control_ = new CArtifactControl(data_.Display(), parent_.get(), "ArtifactControl", 5300);
        data_.Display()->AddPane(control_);
    }
    ~ArtifactControlTest() override
    {
        // The display must let go of the pane before it is deleted. This body runs before the
        // members are destroyed, so the parent, the scenario and the display still exist here.
        data_.Display()->RemovePane(control_);
        delete control_;
    }
    // Holds the artifacts of the given indices, one each.
    void Hold(std::initializer_list<int> indices)
    {
        // Nothing is cleared first, so calls add up; a count that was higher becomes 1.
        for (int i : indices)
            scenario_->GetPlayerInventory().artifacts[i] = 1;
    }
    bool ArrowsShown()
    {
        // True only with both arrows visible; one hidden arrow is enough for false.
        return control_->GetControl(CArtifactControl::kNextId)->IsVisible() &&
               control_->GetControl(CArtifactControl::kPreviousId)->IsVisible();
    }

    // Declared first, so it is built before the parent pane that needs its display and destroyed
    // after it.
    GameData data_;
    // Plays the part of the view around the control and keeps the events it gets, for the tests to
    // search.
    std::unique_ptr<CRecordingPane> parent_ = std::make_unique<CRecordingPane>(data_.Display());
    std::unique_ptr<ScenarioClass> scenario_ = Parsed(Chapter());
    // Owned by the fixture, which deletes it in its destructor.
    CArtifactControl *control_ = nullptr;
};

} // namespace

TEST_F(ArtifactControlTest, TheRingOfHeldArtifactsPassesOverWhatIsNotHeldOrHidden)
{
    // Held: 1, 3 and the hidden key (12).
    Hold({1, 3, 12});
    // The key stays in the inventory with a count of 1; only this flag takes it out of the ring.
    scenario_->GetArtifact(12)->hidden = 1;
    control_->ShowArtifact(scenario_.get());
    // A forward of 1 steps up and 0 steps down. From 3 upwards the search passes 4 to 11 (not
    // held) and 12 (hidden), wraps round through -1 and 0, and stops at 1. From 99 downwards it
    // starts at 12 and stops at 3.
    struct Row {
        int from, forward, expected;
    } rows[] = {
        {3, 1, 1},  {3, 0, 1}, // over -1 and 0 (and the hidden 12) either way
        {1, 1, 3},  {1, 0, 3}, {-1, 1, 1}, {-1, 0, 3}, {0, 1, 1}, {12, 0, 3}, // from a position not held
        {99, 0, 3}, // an index past the end is limited to the last
    };
    for (const Row &r : rows)
        EXPECT_EQ(control_->GetNextArtifactIndex(r.from, r.forward), r.expected) << r.from << " " << r.forward;

    // Only one held: the ring comes back to it; none: -1.
    scenario_->GetPlayerInventory().artifacts[1] = 0;
    // The search goes all the way round and may end on the index it started from, as long as that
    // one is held.
    EXPECT_EQ(control_->GetNextArtifactIndex(3, 1), 3);
    scenario_->GetPlayerInventory().artifacts[3] = 0;
    // The starting index gets no special treatment: 3 is no longer held, so it is not an answer
    // either.
    EXPECT_EQ(control_->GetNextArtifactIndex(3, 1), -1);
    EXPECT_EQ(control_->GetNextArtifactIndex(-1, 1), -1) << "only the hidden key is held";
}

TEST_F(ArtifactControlTest, WithNothingUsableTheButtonGoesAndTheArrowsHide)
{
    // Both passes use the same control and scenario. Holding nothing has to come first, since the
    // key added in the second pass is not taken away again.
    for (bool hiddenOnly : {false, true}) {
        SCOPED_TRACE(hiddenOnly ? "holding only a hidden artifact" : "holding nothing");
        if (hiddenOnly) {
            Hold({12});
            scenario_->GetArtifact(12)->hidden = 1;
        }
        // Clears the selection, so that each pass starts from none and ShowArtifact has to find
        // for itself that nothing can be chosen.
        control_->SetSelectedIndex(-1);
        control_->ShowArtifact(scenario_.get());
        EXPECT_EQ(control_->SelectedIndex(), -1);
        EXPECT_EQ(control_->ArtifactButton(), nullptr);
        EXPECT_FALSE(ArrowsShown());
        EXPECT_EQ(Text(control_, CArtifactControl::kHeldId), "");
        EXPECT_EQ(Text(control_, CArtifactControl::kInstructionsId), CDisplay::GetString(IDS_ARTIFACT_NONEHELPS));
        EXPECT_EQ(Text(control_, CArtifactControl::kShortDescriptionId), "");
        // Hidden and shown again (the side panel's button): still no arrows.
        control_->Show(0);
        control_->Show(1);
        EXPECT_FALSE(ArrowsShown());
    }
    // Without a scenario nothing is shown at all.
    control_->ShowArtifact(nullptr);
    // Null is a valid argument: the control drops the scenario it had instead of keeping the old
    // pointer.
    EXPECT_EQ(control_->Scenario(), nullptr);
}

TEST_F(ArtifactControlTest, TheShownArtifactHasItsPictureTextsAndCount)
{
    Hold({1, 3});
    // Different counts, 1 for BlowUp and 2 for Takeback, so the count text also shows which of the
    // two is on display.
    scenario_->GetPlayerInventory().artifacts[3] = 2;
    control_->ShowArtifact(scenario_.get());
    // Index 0 is not held, so the first artifact that can be shown is 1.
    EXPECT_EQ(control_->SelectedIndex(), 1);
    EXPECT_TRUE(ArrowsShown());
    EXPECT_EQ(Text(control_, CArtifactControl::kHeldId), "1");
    EXPECT_EQ(Text(control_, CArtifactControl::kInstructionsId), "Use the BlowUp.");
    EXPECT_EQ(Text(control_, CArtifactControl::kShortDescriptionId), "a BlowUp");

    // The arrows leaf on; the picture is centred on the layout's point.
    control_->ReceiveEvent({UM_COMMAND, CArtifactControl::kNextId, 1});
    // From 1 the ring passes over 2, which is not held.
    EXPECT_EQ(control_->SelectedIndex(), 3);
    EXPECT_EQ(Text(control_, CArtifactControl::kHeldId), "2");
    CButton *button = control_->ArtifactButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->StatePicture(0), nullptr) << "the kind's picture, found by the nickname";
    EXPECT_EQ(button->Width(), 64);
    CIniFile *app = data_.App();
    // Values 2 and 3 of the layout entry are the x and y of the centre, measured from the
    // control's corner. A button 64 wide therefore has its left edge 32 to the left of that point.
    EXPECT_EQ(button->X() + button->Width() / 2, control_->X() + app->GetIntN("ArtifactControl", "Control5", 2, 0));
    EXPECT_EQ(button->Y() + button->Height() / 2, control_->Y() + app->GetIntN("ArtifactControl", "Control5", 3, 0));
    EXPECT_NE(button->Tooltip(), nullptr);
    // Going back to 1 matters for what follows: the artifact renamed below has to be the one on
    // show.
    control_->ReceiveEvent({UM_COMMAND, CArtifactControl::kPreviousId, 1});
    EXPECT_EQ(control_->SelectedIndex(), 1);

    // An artifact the art does not name shows the "Default" picture.
    scenario_->GetArtifact(1)->nickname.Assign("No such picture", 100);
    // Blanks become underscores when a nickname is turned into the name of an art section.
    EXPECT_EQ(CArtifactControl::ArtSection("No such picture"), "No_such_picture");
    // Shown again so that the picture is looked up under the new nickname.
    control_->ShowArtifact(scenario_.get());
    ASSERT_NE(control_->ArtifactButton(), nullptr);
    EXPECT_NE(control_->ArtifactButton()->StatePicture(0), nullptr);
    // Falling back to the default picture is a normal case and must not leave a failed load in the
    // log.
    EXPECT_EQ(data_.h.Log().find("failed to Create Picture"), std::string::npos) << data_.h.Log();
}

TEST_F(ArtifactControlTest, TheButtonAsksToUseAHeldArtifactAndSaysWhenNoneIsLeft)
{
    Hold({3});
    control_->ShowArtifact(scenario_.get());
    control_->ReceiveEvent({UM_COMMAND, CArtifactControl::kArtifactButtonId, 1});
    data_.h.Pump();
    // The command carries the control's own id and the index of the artifact, 3, not the id of the
    // button that was pressed.
    EXPECT_TRUE(parent_->Got(UM_COMMAND, 5300, 3));

    // The last one is used up behind the control's back: the press only tells.
    parent_->events.clear();
    scenario_->GetPlayerInventory().artifacts[3] = 0;
    // ShowArtifact was not called after the count changed, so the button is still there. The press
    // has to read the inventory at that moment and not rely on what is displayed.
    control_->ReceiveEvent({UM_COMMAND, CArtifactControl::kArtifactButtonId, 1});
    data_.h.Pump();
    EXPECT_TRUE(parent_->Received(UM_COMMAND).empty());
    // The cast gives null when no box is open or when the pane is something else, and the ASSERT
    // stops the test before Text would use it.
    auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, kMessageBoxTextId), CDisplay::GetString(IDS_ARTIFACT_NONELEFT));
}

// ---- the artifact mode --------------------------------------------------------------------------------

namespace {

// A view whose artifact operations write down that they ran and answer as
// the test says; the targets are the upper half of the board.
class CArtifactTestView : public CTacticalView, public CArtifactPlay {
public:
    // With overrides off, the operations and target checks fall through to CArtifactPlay, which
    // lets a test see what the base does by itself. CTacticalView is the first base, so it is
    // already built when CArtifactPlay receives the view.
    explicit CArtifactTestView(CDisplay *display, bool overrides)
        : CTacticalView(display), CArtifactPlay(this), m_overrides(overrides)
    {
        SetId(4343);
    }
    // Called once the pane is on the display. The model is reset before the board is created on
    // it. The scenario is only handed on; the fixture owns it and must keep it alive as long as
    // the view.
    void Build(ScenarioClass *scenario)
    {
        SetViewSettings("ArtifactTestView", CTacticalViewSettings::k2d, nullptr, nullptr, nullptr);
        model.Reset();
        CreateBoard(&model);
        CreatePanel("TacticalPanel");
        Windows().CreateArtifactControl(scenario);
    }
    int OnBoardInput(intptr_t) override { return 1; }
    // Marks square 0, the one square Marked looks at, so a test can see whether the marks go when
    // the mode ends.
    int ShowArtifactTargets(ArtifactClass *artifact) override
    {
        if (!m_overrides)
            return CArtifactPlay::ShowArtifactTargets(artifact);
        Board()->GetOverlay()->SetGhost(0, 0xff00);
        return 1;
    }
    int IsArtifactTarget(ArtifactClass *artifact, int square, int value) override
    {
        // Squares 9 and 12 are targets and 40 is not, which the click rows of the table rely on.
        return m_overrides ? square < 32 : CArtifactPlay::IsArtifactTarget(artifact, square, value);
    }
// Writes one override for each operation. It records the operation's own name through #name and
// answers with result, or passes to the base's refusal when overrides are off. The parameters stay
// unnamed because only their types matter for the override; an empty list gives a function without
// parameters.
#define TEST_USE(name, ...)                                                                                            \
    int name(__VA_ARGS__) override                                                                                     \
    {                                                                                                                  \
        if (!m_overrides)                                                                                              \
            return CArtifactPlay::ShowArtifactRefused();                                                               \
        calls.push_back(#name);                                                                                        \
        return result;                                                                                                 \
    }
    // Eleven of the thirteen kinds have an operation here. Befuddle is only armed by the mode, and
    // Key is refused before any operation would run.
    TEST_USE(UseMoveHintArtifact)
    TEST_USE(UseTakebackArtifact, int)
    TEST_USE(UseTimeSlowerArtifact, int)
    TEST_USE(UseBlowUpArtifact, int, int)
    TEST_USE(UseEye4EyeArtifact, int, int)
    TEST_USE(UseTrapdoorArtifact, int, int)
    TEST_USE(UsePolymorphArtifact, int, int)
    TEST_USE(UseResurrectionArtifact, int, int)
    TEST_USE(UseHyperspaceArtifact, int)
    TEST_USE(UseEarthquakeArtifact, int)
    TEST_USE(UseAutoWinArtifact, int)
#undef TEST_USE

    CChessModel model;
    // Names of the operations in the order they ran.
    std::vector<std::string> calls;
    // What each operation answers: 1 lets the artifact be used up, 0 leaves it in the player's
    // hands.
    int result = 1;

private:
    bool m_overrides;
};

class ArtifactModeTest : public ::testing::Test {
protected:
    ArtifactModeTest()
    {
        // Sound is switched on and the player replaced by one that only notes the file name, so
        // nothing is heard. Cutting after the last slash keeps "clock.wav" from a path; without a
        // slash, npos + 1 wraps to 0 and the whole name stays.
        data_.Display()->SetSoundOn(1);
        data_.Display()->Sound().SetWavePlayer([this](const char *file, unsigned) {
            const std::string path = file;
            sounds_.push_back(path.substr(path.find_last_of("\\/") + 1));
            return true;
        });
    }
    ~ArtifactModeTest() override
    {
        // Null when no view was made or when the test has deleted it itself. The scenario is a
        // member and so outlives the view.
        if (view_) {
            data_.Display()->RemovePane(view_);
            delete view_;
        }
    }
    void Make(bool overrides)
    {
        // Frees the scenario of the previous call, so a view still using it must be deleted before
        // Make is called again.
        scenario_ = Parsed(Chapter());
        // Two of each: a use shows as 1 and a refusal as 2, and the artifact is still held after
        // one use.
        for (int i = 0; i < 13; ++i)
            scenario_->GetPlayerInventory().artifacts[i] = 2;
        view_ = new CArtifactTestView(data_.Display(), overrides);
        data_.Display()->AddPane(view_);
        view_->Build(scenario_.get());
        // Drops anything heard while the view was being built, so the tests compare only the
        // sounds of the artifact mode.
        sounds_.clear();
    }
    int Held(int index) { return scenario_->GetArtifactHeld(index); }
    bool RefusedShown()
    {
        // Compares the text as well, since a different message box must not count as a refusal.
        auto *box = dynamic_cast<CMessageBox *>(data_.h.Root()->MessageBoxPane());
        return box && Text(box, kMessageBoxTextId) == CDisplay::GetString(IDS_ARTIFACT_REFUSED);
    }
    bool Marked() { return view_->Board()->GetOverlay()->IsGhost(0); }

    GameData data_;
    std::unique_ptr<ScenarioClass> scenario_;
    // Owned by the fixture; a test that deletes it must set it to null, or the destructor would
    // delete it a second time.
    CArtifactTestView *view_ = nullptr;
    std::vector<std::string> sounds_;
};

} // namespace

TEST_F(ArtifactModeTest, EachKindIsChosenTargetedConsumedAndHeardAsItsTableSays)
{
    // An answer of 0 means the operation ran without success: the count stays 2, no sound is
    // heard, and the mode ends all the same. Eye4Eye shows the waiting: 3 is stored, 40 is no
    // target and leaves it waiting, while 3 and then 4 run the operation.
    struct Row {
        int type;
        std::vector<int> clicks; // squares clicked after choosing
        int result;              // what its operation answers
        const char *call;        // the operation that ran ("" none)
        int consumed;
        const char *sound; // heard when consumed ("" none)
        int pendingAfter;  // still waiting for a target
    } rows[] = {
        {TimeSlowerArtifact, {}, 1, "UseTimeSlowerArtifact", 1, "clock.wav", 0},
        {TimeSlowerArtifact, {}, 0, "UseTimeSlowerArtifact", 0, "", 0},
        {TakebackArtifact, {}, 1, "UseTakebackArtifact", 1, "takeback.wav", 0},
        {HyperspaceArtifact, {}, 1, "UseHyperspaceArtifact", 1, "hyperspace.wav", 0},
        {EarthquakeArtifact, {}, 1, "UseEarthquakeArtifact", 1, "earthquake.wav", 0},
        {AutoWinArtifact, {}, 1, "UseAutoWinArtifact", 1, "", 0},
        {BlowUpArtifact, {}, 1, "", 0, "", 1},   // waits for its square
        {BlowUpArtifact, {40}, 1, "", 0, "", 1}, // a square that is no target changes nothing
        {BlowUpArtifact, {12}, 1, "UseBlowUpArtifact", 1, "slayer.wav", 0},
        {BlowUpArtifact, {12}, 0, "UseBlowUpArtifact", 0, "", 0},
        {TrapdoorArtifact, {9}, 1, "UseTrapdoorArtifact", 1, "trapdoor.wav", 0},
        {PolymorphArtifact, {9}, 1, "UsePolymorphArtifact", 1, "polymorph.wav", 0},
        {ResurrectionArtifact, {9}, 1, "UseResurrectionArtifact", 1, "resurrection.wav", 0},
        {Eye4EyeArtifact, {3}, 1, "", 0, "", 1}, // the first of two squares only stored
        {Eye4EyeArtifact, {3, 40}, 1, "", 0, "", 1},
        {Eye4EyeArtifact, {3, 4}, 1, "UseEye4EyeArtifact", 1, "", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + " after " + std::to_string(r.clicks.size()) + " clicks, answering " +
                     std::to_string(r.result));
        Make(true);
        const int index = r.type - 1;
        // Set before choosing, because kinds that need no target run their operation inside
        // SelectArtifact.
        view_->result = r.result;
        view_->SelectArtifact(index, 1);
        for (int square : r.clicks)
            view_->OnArtifactTarget(square, 1);
        EXPECT_EQ(view_->calls.empty() ? "" : view_->calls.back(), std::string(r.call));
        EXPECT_EQ(Held(index), 2 - r.consumed);
        // The whole list is compared, so a sound played twice fails as surely as a missing one.
        EXPECT_EQ(sounds_, r.sound[0] ? std::vector<std::string>{r.sound} : std::vector<std::string>{});
        EXPECT_EQ(view_->PendingArtifact() != -1, r.pendingAfter != 0);
        if (!r.pendingAfter) {
            EXPECT_FALSE(Marked()) << "the target marks go with the mode";
        }
        // The view goes before the next Make replaces the scenario it uses, and the null tells the
        // destructor that there is nothing left to delete.
        delete view_;
        view_ = nullptr;
    }
}

TEST_F(ArtifactModeTest, AHintKeepsItsMarksAndBefuddleWaitsForTheEngine)
{
    Make(true);
    const int hint = MoveHintArtifact - 1;
    view_->SelectArtifact(hint, 1);
    // The operation has run and answered 1, yet for a hint that only means the search was
    // accepted, so the mode stays open.
    EXPECT_EQ(view_->calls, std::vector<std::string>{"UseMoveHintArtifact"});
    EXPECT_EQ(view_->PendingArtifact(), hint) << "consumed only when the hint is shown";
    EXPECT_EQ(Held(hint), 2);
    view_->Board()->GetOverlay()->SetGhost(0, 0xff00); // the hint's mark
    // Takes one from the count, plays the sound and ends the mode, but leaves the overlay alone
    // for a hint, unlike the kinds in the table above.
    view_->ConsumeArtifact(hint);
    EXPECT_EQ(Held(hint), 1);
    EXPECT_EQ(sounds_, std::vector<std::string>{"hint.wav"});
    EXPECT_TRUE(Marked()) << "the hint's marks stay on the board";
    EXPECT_EQ(view_->PendingArtifact(), -1);

    // Leaves only the sound of arming Befuddle to be compared below.
    sounds_.clear();
    const int befuddle = BefuddleArtifact - 1;
    view_->SelectArtifact(befuddle, 1);
    EXPECT_EQ(view_->PendingArtifact(), befuddle);
    EXPECT_EQ(sounds_, std::vector<std::string>{"befuddle.wav"}) << "heard when armed";
    EXPECT_EQ(Held(befuddle), 2);
    // Ending the mode does not use anything up; only consuming lowers the count.
    view_->EndArtifactMode(1, 1);
    EXPECT_EQ(view_->PendingArtifact(), -1);
    EXPECT_EQ(Held(befuddle), 2) << "disarmed, not used";
}

TEST_F(ArtifactModeTest, KeysUnknownKindsAndViewsWithoutTheOperationsRefuse)
{
    Make(true);
    view_->SelectArtifact(KeyArtifact - 1, 1);
    EXPECT_TRUE(RefusedShown());
    EXPECT_EQ(Held(KeyArtifact - 1), 2);
    // One past KeyArtifact, the last kind, so no case of the mode matches it.
    scenario_->GetArtifact(0)->type = 14;
    view_->SelectArtifact(0, 1);
    EXPECT_TRUE(RefusedShown());
    EXPECT_EQ(Held(0), 2);
    // Neither refusal went through an operation of the view.
    EXPECT_TRUE(view_->calls.empty());
    view_->SelectArtifact(57, 1); // no artifact there: nothing happens
    EXPECT_EQ(view_->PendingArtifact(), -1);

    // The base itself refuses every kind, and nothing is used up.
    delete view_;
    view_ = nullptr;
    // Overrides off: from here on the answers come from CArtifactPlay itself.
    Make(false);
    for (int type = TimeSlowerArtifact; type <= KeyArtifact; ++type) {
        SCOPED_TRACE(type);
        // Replaces the box left by the kind before, so that RefusedShown speaks for this kind
        // alone.
        data_.h.Root()->ShowMessageBox(nullptr, nullptr, nullptr, 0, -1);
        view_->SelectArtifact(type - 1, 1);
        // Two different squares, because Eye4Eye reaches its operation only with the second. The
        // other kinds get the same clicks, and their count must not change.
        view_->OnArtifactTarget(5, 1);
        view_->OnArtifactTarget(6, 1);
        // A hint is settled only when its outcome is reported, so that step is taken too before
        // the count is checked.
        if (type == MoveHintArtifact)
            view_->OnMoveHintShown(0);
        // Befuddle has no operation that could refuse: it is armed and waits, so no box is
        // expected, only an unchanged count.
        if (type != BefuddleArtifact) {
            EXPECT_TRUE(RefusedShown());
        }
        EXPECT_EQ(Held(type - 1), 2);
        // Disarms Befuddle, which would otherwise still be pending when the next kind is chosen.
        view_->EndArtifactMode(1, 1);
    }
}

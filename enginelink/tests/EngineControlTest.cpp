// The engine control pane over the stand-in engine: lines reach the view
// whatever their length, only short ones are shown, a hidden pane draws
// nothing and feeds its text pane nothing, the close button asks the
// parent, and deleting the pane ends the engine with no wake-up after it.

#include "enginelink/EngineControl.h"

#include "enginelink/tests/EngineLinkTestSupport.h"
#include "ui/DlgTextPane.h"
#include "ui/controls/Button.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

using namespace enginelink_test;

namespace {

const char *const kLayout = "[DlgTest]\nX=0\nY=0\nW=200\nH=300\n"
                            "ImgTL=Interface\\E.ini,Part\nImgTR=Interface\\E.ini,Part\n"
                            "ImgBL=Interface\\E.ini,Part\nImgBR=Interface\\E.ini,Part\n"
                            "[EditText]\nColor=255,255,255\nFont=Font1\nFormat=DT_WORDBREAK\n"
                            "[BtnClose]\nImgUp=Interface\\E.ini,Close\nOpacity=255\n";

class EngineControlTest : public ::testing::Test {
protected:
    EngineControlTest() : h_(Options())
    {
        h_.WriteSheet("Interface\\E.ini", "E.png", {{"Part", 10, 20, 0xFF405060}, {"Close", 16, 16, 0xFFC0C0C0}});
        control_ = new CEngineControl(h_.Display(), "DlgTest");
        control_->SetParent(parent_);
        control_->GetWinboard()->SetNotify(wake_.Notify());
    }
    ~EngineControlTest() override
    {
        delete control_;
        delete parent_;
    }
    static PaneHarness::Options Options()
    {
        PaneHarness::Options o;
        o.appIni = kLayout;
        return o;
    }
    // Every line the engine prints until one matches, taken as the view
    // takes them.
    std::vector<std::string> LinesUntil(const std::string &pattern)
    {
        std::vector<std::string> lines;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::regex re(pattern);
        while (std::chrono::steady_clock::now() < end) {
            int seen = wake_.Count();
            const char *line = nullptr;
            while (control_->GetLine(&line)) {
                lines.push_back(line);
                if (std::regex_search(lines.back(), re))
                    return lines;
            }
            wake_.WaitBeyond(seen, 200);
        }
        ADD_FAILURE() << "no line matching " << pattern;
        return lines;
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CEngineControl *control_ = nullptr;
    WakeUps wake_;
};

} // namespace

TEST_F(EngineControlTest, HandsEveryLineToTheViewAndShowsOnlyShortOnes)
{
    ASSERT_EQ(control_->Create(VC_STANDIN_ENGINE, 8000), 1);
    EXPECT_EQ(control_->Id(), 8000);
    EXPECT_FALSE(control_->IsVisible()) << "made hidden";
    control_->GetWinboard()->ProtocolVersion();
    std::vector<std::string> lines = LinesUntil("QUORLIX");
    EXPECT_EQ(lines.front(), "protover 2");
    // The lines can be taken before the reader thread's wake-up for them
    // is posted: wait for it, then read what it named under its lock.
    ASSERT_TRUE(wake_.WaitBeyond(0, 10000)) << "the reader woke the window thread";
    {
        std::lock_guard<std::mutex> lock(wake_.mutex);
        EXPECT_EQ(wake_.first, reinterpret_cast<std::uintptr_t>(parent_)) << "1135 names the parent view";
        EXPECT_EQ(wake_.second, 8000);
    }

    const std::string longLine(254, 'x'), tooLong(255, 'y');
    control_->GetWinboard()->Send((longLine + "\n" + tooLong + "\nend\n").c_str());
    lines = LinesUntil("^end$");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], tooLong) << "the view gets the long line";

    const std::string &text = control_->Text().Text();
    EXPECT_NE(text.find("QUORLIX SK="), std::string::npos);
    EXPECT_NE(text.find(longLine + "\n"), std::string::npos);
    EXPECT_EQ(text.find(tooLong), std::string::npos) << "255 characters or more are not shown";

    // While hidden the text pane is left alone; showing brings it up to date.
    ASSERT_NE(control_->TextPane(), nullptr);
    EXPECT_EQ(control_->TextPane()->FullText(), "");
    control_->Show(1);
    EXPECT_EQ(control_->TextPane()->FullText(), text);

    // While shown, new lines are added to what the pane holds.
    control_->GetWinboard()->Send("shown 1\nshown 2\n");
    LinesUntil("^shown 2$");
    control_->Draw({0, 0, 1024, 768});
    EXPECT_EQ(control_->TextPane()->FullText(), control_->Text().Text());

    // Hidden again, lines are kept for the next showing only.
    control_->Show(0);
    control_->GetWinboard()->Send("hidden\n");
    LinesUntil("^hidden$");
    EXPECT_EQ(control_->TextPane()->FullText().find("hidden"), std::string::npos);
    control_->Show(1);
    EXPECT_EQ(control_->TextPane()->FullText(), control_->Text().Text());

    // A long session: the pane never holds more than twice the kept lines.
    std::string many;
    for (int i = 0; i < int(2 * CEngineText::kMaxLines) + 50; ++i)
        many += "line " + std::to_string(i) + "\n";
    control_->GetWinboard()->Send((many + "last\n").c_str());
    std::vector<std::string> got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((got.empty() || got.back() != "last") && std::chrono::steady_clock::now() < end) {
        int seen = wake_.Count();
        const char *line = nullptr;
        while (control_->GetLine(&line)) {
            got.push_back(line);
            control_->Draw({0, 0, 1024, 768});
        }
        if (got.empty() || got.back() != "last")
            wake_.WaitBeyond(seen, 200);
    }
    ASSERT_EQ(got.back(), "last");
    EXPECT_LE(control_->TextPane()->LineCount(), int(2 * CEngineText::kMaxLines) + 1);
    const std::string &shown = control_->TextPane()->FullText();
    EXPECT_EQ(shown.substr(shown.size() - 5), "last\n");
}

TEST_F(EngineControlTest, HiddenPaneDrawsNothingAndCloseButtonOnlyAsksTheParent)
{
    ASSERT_EQ(control_->Create(VC_STANDIN_ENGINE, 8000), 1);
    h_.Backend().Clear();
    control_->Draw({0, 0, 1024, 768});
    EXPECT_TRUE(h_.Backend().calls.empty());

    h_.Display()->AddPane(control_);
    control_->Show(1);
    control_->SetAlpha(255);
    control_->Draw({0, 0, 1024, 768});
    EXPECT_FALSE(h_.Backend().calls.empty());

    CButton *close = control_->CloseButton();
    ASSERT_NE(close, nullptr);
    h_.Click(close->X() + 4, close->Y() + 4);
    h_.Pump();
    EXPECT_TRUE(parent_->Got(UM_DIALOG_CLOSED, 8000, 0));
    EXPECT_TRUE(h_.Root()->IsAlive(control_)) << "the parent decides";
    h_.Display()->RemovePane(control_);
}

TEST_F(EngineControlTest, DeletingThePaneEndsTheEngineAndItsWakeUps)
{
    // An engine that ignores "quit" is ended all the same.
    control_->GetWinboard()->SetArguments("--ignore-quit");
    ASSERT_EQ(control_->Create(VC_STANDIN_ENGINE, 8000), 1);
    int pid = control_->GetWinboard()->Process()->ProcessId();
    control_->GetWinboard()->ProtocolVersion();
    LinesUntil("QUORLIX");
    delete control_;
    control_ = nullptr;
    int seen = wake_.Count();
    EXPECT_FALSE(ProcessExists(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(wake_.Count(), seen) << "no wake-up once the pane is gone";
}

TEST_F(EngineControlTest, AProgramThatDoesNotStartIsReported)
{
    EXPECT_EQ(control_->Create("/no/such/engine", 8000), 0);
    const char *line = nullptr;
    EXPECT_EQ(control_->GetLine(&line), 0);
}

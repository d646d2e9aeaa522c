// The owning handle of a pane on the display: reset, replaced or destroyed,
// it lets go of the mouse the pane holds and takes the pane off the display
// before deleting it; a pane never put on the display is simply deleted.

#include "ui/PanePtr.h"
#include "ui/RootPane.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PanePtrTest : public ::testing::Test {
protected:
    bool OnDisplay(const CPane *pane)
    {
        const auto &top = h_.Root()->TopLevel();
        return std::find(top.begin(), top.end(), pane) != top.end();
    }
    PaneHarness h_;
};

TEST_F(PanePtrTest, ResetReplaceAndScopeEndTakeThePaneOffTheDisplayAndDeleteIt)
{
    auto *first = new CRecordingPane(h_.Display());
    const uint64_t firstId = h_.Root()->Identity(first);
    {
        PanePtr<CRecordingPane> held(first);
        h_.Display()->AddPane(first);
        ASSERT_TRUE(OnDisplay(first));

        // Replaced: the old one goes, the new one stays.
        auto *second = new CRecordingPane(h_.Display());
        h_.Display()->AddPane(second);
        const uint64_t secondId = h_.Root()->Identity(second);
        held.reset(second);
        EXPECT_FALSE(h_.Root()->IsAlive(first, firstId));
        EXPECT_FALSE(OnDisplay(first));
        EXPECT_TRUE(h_.Root()->IsAlive(second, secondId));
        EXPECT_TRUE(OnDisplay(second));

        // Out of scope with the handle.
        first = second;
    }
    EXPECT_FALSE(OnDisplay(first));
}

// A pane that notes, as it goes, whether it still holds the mouse and
// stands on the display.
class CWitnessPane : public CRecordingPane {
public:
    CWitnessPane(CDisplay *display, bool *heldAtEnd, bool *shownAtEnd)
        : CRecordingPane(display), m_heldAtEnd(heldAtEnd), m_shownAtEnd(shownAtEnd)
    {}
    ~CWitnessPane() override
    {
        *m_heldAtEnd = Display()->GetCapturePane() == this;
        const auto &top = Root()->TopLevel();
        *m_shownAtEnd = std::find(top.begin(), top.end(), this) != top.end();
    }

private:
    bool *m_heldAtEnd;
    bool *m_shownAtEnd;
};

TEST_F(PanePtrTest, APaneHoldingTheMouseLetsGoAndLeavesTheDisplayBeforeItsDestructorRuns)
{
    bool heldAtEnd = true, shownAtEnd = true;
    auto held = MakePane<CWitnessPane>(h_.Display(), &heldAtEnd, &shownAtEnd);
    h_.Display()->AddPane(held.get());
    h_.Display()->SetCapture(held.get());
    ASSERT_EQ(h_.Display()->GetCapturePane(), held.get());
    held.reset();
    EXPECT_FALSE(heldAtEnd);
    EXPECT_FALSE(shownAtEnd);
    EXPECT_EQ(h_.Display()->GetCapturePane(), nullptr);
}

TEST_F(PanePtrTest, APaneNeverAddedOrWithoutADisplayIsDeletedAlone)
{
    auto *loose = new CRecordingPane(h_.Display());
    const uint64_t id = h_.Root()->Identity(loose);
    PanePtr<CPane>(loose).reset();
    EXPECT_FALSE(h_.Root()->IsAlive(loose, id));
    PanePtr<CPane> headless(new CRecordingPane(nullptr));
    headless.reset(); // no display to leave: deleted (the sanitizer build sees a leak or a bad free)
    EXPECT_EQ(headless, nullptr);
}

} // namespace

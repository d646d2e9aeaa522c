// The chat window with a font of fixed metrics: wrapping once per line
// (the sender's name starts the first display line, a word wider than the
// window is cut), the rows that fit,
// the top line's clamp (the last record at the bottom), following the end while the user has not scrolled
// away, selecting the line clicked, and the bound on the lines kept.

#include "online/lobby/ChatScrollText.h"

#include "display/Display.h"
#include "display/RectDX8.h"
#include "platform/TextLayout.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

namespace {

class ChatScrollTextTest : public ::testing::Test {
protected:
    ChatScrollTextTest()
    {
        DisplayRect r{0, 0, 1000, 100};
        h.Display()->MeasureText("x", DT_LEFT, nullptr, "ButtonFont", &r);
        advance_ = r.right - r.left;
        parent_ = new CRecordingPane(h.Display());
    }
    ~ChatScrollTextTest() override
    {
        delete chat_;
        delete parent_;
    }
    // A window `columns` characters wide and `height` pixels high.
    CChatScrollText *Make(int columns, int height, uint32_t format = DT_WORDBREAK)
    {
        delete chat_;
        chat_ = new CChatScrollText(h.Display(), 10, 20, 10 + columns * advance_, 20 + height, 5, 25001);
        chat_->SetParent(parent_);
        EXPECT_EQ(chat_->SetFormat(0xFFFFFF, format, nullptr, "ButtonFont"), 1);
        return chat_;
    }
    std::vector<intptr_t> Scrolled()
    {
        h.Pump();
        std::vector<intptr_t> tops;
        for (const PaneEvent &e : parent_->Received(UM_SCROLLED))
            tops.push_back(e.lParam);
        parent_->events.clear();
        return tops;
    }
    // A click in the middle of row `row` (counted from 0).
    void ClickRow(int row)
    {
        const int y = chat_->Y() + row * (chat_->LineHeight() + 3) + 2;
        chat_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(chat_->X() + 5, y)});
    }

    PaneHarness h;
    int advance_ = 0;
    CRecordingPane *parent_ = nullptr;
    CChatScrollText *chat_ = nullptr;
};

TEST_F(ChatScrollTextTest, RowsThatFitComeFromTheMeasuredLineHeight)
{
    Make(40, 100);
    ASSERT_GT(chat_->LineHeight(), 1);
    EXPECT_EQ(chat_->VisibleLines(), 100 / (chat_->LineHeight() + 3));
    EXPECT_EQ(chat_->AddLine("Anna", "hello", kChatOwnLine), 1001);
    EXPECT_EQ(chat_->AddLine("Bob", "hi", kChatChannelLine), 1002);
    EXPECT_EQ(chat_->Line(0).name, "Anna: ");
    EXPECT_EQ(chat_->Line(0).color, 0xC8C8C8u);
    EXPECT_EQ(chat_->Line(1).color, 0xC8C805u);
    EXPECT_EQ(CChatScrollText::StyleColor(kChatToUser), 0x33CCFFu);
}

TEST_F(ChatScrollTextTest, WrapsEachLineOnceWithTheNameAtItsStart)
{
    // 20 characters a display line.
    Make(20, 200);
    struct Case {
        const char *sender, *message;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Anna", "hello there", {"hello there "}},
        // "Anna: " takes six columns of the first display line.
        {"Anna", "one two three four five six", {"one two three ", "four five six "}},
        // A word wider than the window is cut where the line is full.
        {"Bo", "a averyveryveryverylongword b", {"a averyveryveryv", "erylongword b "}},
        {"Bo",
         "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
         {std::string(16, 'w'), std::string(20, 'w'), "wwwwwwwww "}},
        // Two blanks in a row make an empty word.
        {"Bo", "x  y", {"x  y "}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(chat_->WrapLine(c.sender, c.message, &lines), int(c.lines.size())) << c.message;
        EXPECT_EQ(lines, c.lines) << c.message;
    }
    // Without DT_WORDBREAK nothing is wrapped.
    Make(20, 200, DT_LEFT);
    std::vector<std::string> lines;
    EXPECT_EQ(chat_->WrapLine("Anna", "one two three four five six", &lines), 1);
    EXPECT_EQ(lines, std::vector<std::string>{"one two three four five six "});
}

TEST_F(ChatScrollTextTest, TheTopLineStopsWhereTheLastRecordIsAtTheBottom)
{
    Make(40, 100);
    const int pitch = chat_->LineHeight() + 3;
    Make(40, 2 * pitch);
    ASSERT_EQ(chat_->VisibleLines(), 2);
    chat_->SetTopLine(3);
    EXPECT_EQ(chat_->TopLine(), 0) << "no records";
    chat_->AddLine("a", "1", kChatChannelLine);
    chat_->SetTopLine(1);
    EXPECT_EQ(chat_->TopLine(), 0) << "one record";
    for (int i = 2; i <= 5; ++i)
        chat_->AddLine("a", std::to_string(i), kChatChannelLine);
    // Two rows: records 4 and 5 fill them from top line 3 on.
    const struct {
        int asked, top;
    } cases[] = {{-4, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {99, 3}};
    for (const auto &c : cases) {
        chat_->SetTopLine(c.asked);
        EXPECT_EQ(chat_->TopLine(), c.top) << c.asked;
    }
    EXPECT_EQ(Scrolled().back(), 3);
    EXPECT_EQ(chat_->LastTopLine(), 3);
    // A record of two rows is the last: it alone fills them.
    chat_->AddLine("Bo", "one two three four five six seven eight nine", kChatChannelLine);
    ASSERT_EQ(chat_->Line(5).DisplayLines(), 2);
    EXPECT_EQ(chat_->LastTopLine(), 5);
    chat_->SetTopLine(99);
    EXPECT_EQ(chat_->TopLine(), 5);
    EXPECT_TRUE(chat_->IsAtEnd());
}

TEST_F(ChatScrollTextTest, FollowsTheEndUntilTheUserScrollsAway)
{
    const int rows = 4;
    Make(20, 400);
    const int pitch = chat_->LineHeight() + 3;
    Make(20, rows * pitch);
    ASSERT_EQ(chat_->VisibleLines(), rows);
    for (int i = 0; i < rows; ++i)
        chat_->AddLine("a", "line", kChatChannelLine);
    EXPECT_TRUE(Scrolled().empty()) << "four one-row records fit";
    // A two-row record frees two rows: the top moves by records, telling
    // the parent each step.
    chat_->AddLine("Bo", "one two three four five six", kChatChannelLine);
    EXPECT_EQ(chat_->Line(4).DisplayLines(), 2);
    EXPECT_EQ(Scrolled(), (std::vector<intptr_t>{1, 2}));
    EXPECT_TRUE(chat_->IsAtEnd());
    EXPECT_TRUE(chat_->FollowsEnd());

    // Scrolled away, new lines leave the view where it is...
    chat_->SetTopLine(0);
    EXPECT_FALSE(chat_->FollowsEnd());
    Scrolled();
    chat_->AddLine("a", "more", kChatChannelLine);
    EXPECT_EQ(chat_->TopLine(), 0);
    EXPECT_TRUE(Scrolled().empty());
    // ...until scrolling brings the end into view again.
    chat_->SetTopLine(3);
    EXPECT_TRUE(chat_->FollowsEnd());
    chat_->AddLine("a", "and more", kChatChannelLine);
    EXPECT_TRUE(chat_->IsAtEnd());
}

TEST_F(ChatScrollTextTest, AClickSelectsTheRecordDrawnThere)
{
    Make(20, 400);
    const int pitch = chat_->LineHeight() + 3;
    Make(20, 5 * pitch);
    chat_->AddLine("a", "first", kChatChannelLine);                        // row 0
    chat_->AddLine("Bo", "one two three four five six", kChatChannelLine); // rows 1-2
    chat_->AddLine("c", "third", kChatChannelLine);                        // row 3
    std::string name;
    EXPECT_FALSE(chat_->GetSelectedName(&name));

    ClickRow(2);
    EXPECT_EQ(chat_->SelectedLine(), 1002) << "the second row of a two-row record";
    ASSERT_NE(chat_->Highlight(), nullptr);
    EXPECT_EQ(chat_->Highlight()->GetHeight(), 2 * pitch);
    ASSERT_TRUE(chat_->GetSelectedName(&name));
    EXPECT_EQ(name, "Bo: ");
    ClickRow(3);
    EXPECT_EQ(chat_->SelectedLine(), 1003) << "the lowest record shown";
    ClickRow(4);
    EXPECT_EQ(chat_->SelectedLine(), 1003) << "below the last record nothing changes";
    EXPECT_EQ(chat_->OnLButtonUp({chat_->X() + 5, chat_->Y() - 1}), 0) << "above the control";
    EXPECT_EQ(chat_->OnLButtonUp({chat_->X() + 5, chat_->Y() + 5 * pitch + 1}), 0) << "below the rows";
    chat_->ReceiveEvent({WM_RBUTTONUP, 0, PackPoint(chat_->X() + 5, chat_->Y() + 2)});
    EXPECT_EQ(chat_->SelectedLine(), 1001) << "a right click selects too";
    chat_->ClearSelection();
    EXPECT_FALSE(chat_->GetSelectedName(&name));
    EXPECT_EQ(chat_->Highlight(), nullptr);
}

// A message taller than the window is kept as one record a display line,
// the name on the first only, so every part of it can be shown and the
// window fills up with its end; the window keeps following the end, also
// when the slider is dragged to its end.
TEST_F(ChatScrollTextTest, AMessageTallerThanTheWindowIsShownInParts)
{
    const int rows = 4;
    Make(20, 400);
    const int pitch = chat_->LineHeight() + 3;
    Make(20, rows * pitch);
    ASSERT_EQ(chat_->VisibleLines(), rows);
    std::string message;
    for (int i = 0; message.size() < 950; ++i)
        message += "word" + std::to_string(i) + " ";
    std::vector<std::string> wrapped;
    const int total = chat_->WrapLine("Flo", message, &wrapped);
    ASSERT_GT(total, 3 * rows);
    chat_->AddLine("Flo", message, kChatChannelLine);
    const int parts = total;
    ASSERT_EQ(chat_->LineCount(), parts);
    std::vector<std::string> kept;
    for (int i = 0; i < parts; ++i) {
        const ChatLine &part = chat_->Line(i);
        EXPECT_EQ(part.DisplayLines(), 1) << i;
        EXPECT_EQ(part.continued, i > 0) << i;
        EXPECT_EQ(part.name, "Flo: ") << "a click on any part names the sender";
        kept.insert(kept.end(), part.lines.begin(), part.lines.end());
    }
    EXPECT_EQ(kept, wrapped) << "nothing lost or repeated";
    EXPECT_TRUE(chat_->IsAtEnd()) << "the last part is in view";
    EXPECT_EQ(chat_->TopLine(), parts - rows) << "the window is full of it";

    // Scrolled away and back to the slider's end, new lines show again.
    chat_->SetTopLine(0);
    EXPECT_FALSE(chat_->FollowsEnd());
    chat_->SetTopLine(chat_->LineCount() - 2);
    EXPECT_TRUE(chat_->FollowsEnd());
    EXPECT_TRUE(chat_->IsAtEnd());
    chat_->AddLine("a", "after the flood", kChatChannelLine);
    EXPECT_TRUE(chat_->IsAtEnd());
    chat_->Draw({0, 0, 1024, 768});
}

TEST_F(ChatScrollTextTest, KeepsABoundedNumberOfLinesDroppingTheOldest)
{
    Make(40, 100);
    chat_->AddLine("first", "hello", kChatChannelLine);
    chat_->SetTopLine(0);
    chat_->ReceiveEvent({WM_LBUTTONUP, 0, PackPoint(chat_->X() + 2, chat_->Y() + 2)});
    ASSERT_EQ(chat_->SelectedLine(), 1001);
    for (int i = 0; i < CChatScrollText::kMaxLines + 20; ++i)
        chat_->AddLine("someone", "line " + std::to_string(i), kChatChannelLine);
    EXPECT_EQ(chat_->LineCount(), CChatScrollText::kMaxLines);
    EXPECT_EQ(chat_->Line(0).lines[0], "line 20 ");
    EXPECT_EQ(chat_->SelectedLine(), -1) << "the selected record went with the oldest";
    EXPECT_TRUE(chat_->IsAtEnd());
    // Drawing the full window after all that is fine.
    chat_->Draw({0, 0, 1024, 768});
}

} // namespace

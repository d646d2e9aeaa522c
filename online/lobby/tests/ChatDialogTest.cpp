// The chat and the channel list built from the game's layouts: submitting
// lines (the '|' removed, the flood guard), where each line is shown and in
// which style, the player menu of a right-clicked line, selecting a line,
// scrolling, and the channel table's ids and names.

#include "online/lobby/ChatDialog.h"
#include "online/lobby/OnlineChannelDlg.h"

#include "online/lobby/tests/LobbyData.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "ui/controls/ListControl.h"
#include "ui/controls/Slider.h"

#include <gtest/gtest.h>

namespace {

// The parent of the chat: it copies every line handed over by the direct
// call (the text lives only during the call).
class ChatParent : public CRecordingPane {
public:
    using CRecordingPane::CRecordingPane;
    int ReceiveEvent(const PaneEvent &event) override
    {
        if (event.message == UM_COMMAND && event.wParam == CChatDialog::kTextLine)
            lines.push_back(reinterpret_cast<const char *>(event.lParam));
        return CRecordingPane::ReceiveEvent(event);
    }
    std::vector<std::string> lines;
};

class ChatDialogTest : public ::testing::Test {
protected:
    ChatDialogTest()
    {
        parent_ = new ChatParent(data.Display());
        chat_ = new CChatDialog(data.Display(), parent_);
        EXPECT_TRUE(chat_->Create("ChatDlg", nullptr, CChatDialog::kPaneId, "Anna"));
        data.Display()->AddPane(chat_);
        channels_ = new COnlineChannelDlg(data.Display(), parent_);
        EXPECT_TRUE(channels_->Create("OnlineChannelDlg", nullptr, COnlineChannelDlg::kPaneId));
        data.Display()->AddPane(channels_);
    }
    ~ChatDialogTest() override
    {
        delete chat_;
        delete channels_;
        delete parent_;
    }
    int AddChannel(const std::string &name)
    {
        int id = -1;
        if (channels_->AddChannel(name, &id))
            chat_->AddChatWindow(id);
        return id;
    }
    void Type(const std::string &text)
    {
        auto *input = chat_->GetControlAs<CEditPane>(CChatDialog::kInput);
        ASSERT_NE(input, nullptr);
        input->SetText(text.c_str());
        chat_->ReceiveEvent({WM_CHAR, '\r', 0});
    }
    std::string Input() { return chat_->GetControlAs<CEditPane>(CChatDialog::kInput)->GetText(); }
    // The point of the current window's first row.
    PanePoint FirstRow() const
    {
        CChatScrollText *w = chat_->CurrentWindow();
        return {w->X() + 4, w->Y() + 3};
    }
    void Mouse(int message, PanePoint p) { chat_->ReceiveEvent({message, 0, PackPoint(p.x, p.y)}); }

    LobbyData data;
    ChatParent *parent_ = nullptr;
    CChatDialog *chat_ = nullptr;
    COnlineChannelDlg *channels_ = nullptr;
};

TEST_F(ChatDialogTest, ChannelsGetIdsFrom25001AndNamesWithoutRegardToCase)
{
    EXPECT_EQ(AddChannel("common"), 25001);
    int id = 77;
    EXPECT_FALSE(channels_->AddChannel("COMMON", &id));
    EXPECT_EQ(id, 77) << "no id for a name known in other letter case";
    EXPECT_EQ(AddChannel("blitz"), 25002);
    EXPECT_EQ(channels_->Table().FindChannelId("Blitz"), 25002);
    EXPECT_EQ(channels_->Table().FindChannelId("bullet"), -1);
    std::string name;
    ASSERT_TRUE(channels_->GetChannelName(25002, &name));
    EXPECT_EQ(name, "blitz");
    EXPECT_FALSE(channels_->GetChannelName(25009, &name));
    channels_->SelectChannel(25002);
    EXPECT_EQ(channels_->SelectedChannel(), 25002);
    channels_->SelectChannel(-1);
    EXPECT_EQ(channels_->SelectedChannel(), -1);
    // A click on a row tells the parent, which reads the selection itself.
    channels_->ReceiveEvent({UM_COMMAND, COnlineChannelDlg::kList, MakeListCommand(25001, 0, kListClick)});
    EXPECT_EQ(data.Commands(parent_, COnlineChannelDlg::kPaneId), (Values{COnlineChannelDlg::kList}));
    // The server names channels: the table has a bound.
    for (int i = 0; i < CChannelTable::kMaxChannels + 5; ++i)
        channels_->AddChannel("room" + std::to_string(i), &id);
    EXPECT_EQ(int(channels_->Table().Entries().size()), CChannelTable::kMaxChannels);
    // Names are kept to 99 characters.
    CChannelTable table;
    const std::string longName(150, 'x');
    ASSERT_EQ(table.Add(longName), 25001);
    EXPECT_EQ(table.Entries()[0].name.size(), 99u);
    EXPECT_EQ(table.FindChannelId(longName), 25001);
}

TEST_F(ChatDialogTest, LinesGoToTheWindowBeingLookedAtOrTheirChannel)
{
    const int common = AddChannel("common"), blitz = AddChannel("blitz");
    // Nothing is shown before a window is current.
    chat_->AddChatLine(common, "#common", "Bob", "lost");
    EXPECT_EQ(chat_->FindChatWindow(common)->LineCount(), 0);
    chat_->SelectChatWindow(common);
    EXPECT_EQ(chat_->FindChatWindow(-1), nullptr);

    struct Case {
        int channel;
        const char *target, *sender;
        int window; // the channel whose window shows it, 0 for none
        int style;
    };
    const Case cases[] = {
        {-1, "Anna", "Greta", common, kChatToUser},            // private, seen where the user looks
        {blitz, "", "Greta", common, kChatToUser},             // no target: addressed to the user
        {common, "#common", "Anna", common, kChatOwnLine},     // the user's own echo
        {blitz, "#blitz", "Anna", common, kChatOwnLine},       // also when sent to another channel
        {blitz, "#blitz", "Ivo", blitz, kChatChannelLine},     // stored in its own window
        {-1, "#nowhere", "Ivo", 0, kChatChannelLine},          // no window: dropped
        {common, "#common", "anna", common, kChatChannelLine}, // nicks compare exactly
    };
    for (const Case &c : cases) {
        const int before[2] = {chat_->FindChatWindow(common)->LineCount(), chat_->FindChatWindow(blitz)->LineCount()};
        chat_->AddChatLine(c.channel, c.target, c.sender, "text");
        const int after[2] = {chat_->FindChatWindow(common)->LineCount(), chat_->FindChatWindow(blitz)->LineCount()};
        SCOPED_TRACE(std::string(c.target) + " from " + c.sender);
        EXPECT_EQ(after[0] - before[0], c.window == common ? 1 : 0);
        EXPECT_EQ(after[1] - before[1], c.window == blitz ? 1 : 0);
        if (c.window) {
            CChatScrollText *w = chat_->FindChatWindow(c.window);
            EXPECT_EQ(w->Line(w->LineCount() - 1).style, c.style);
        }
    }
    // The blitz line is there when its window is selected.
    chat_->SelectChatWindow(blitz);
    EXPECT_EQ(chat_->CurrentWindow(), chat_->FindChatWindow(blitz));
    EXPECT_EQ(chat_->CurrentWindow()->Line(0).name, "Ivo: ");
}

TEST_F(ChatDialogTest, SubmittedLinesLoseTheirBarsAndFloodsAreShut)
{
    chat_->SelectChatWindow(AddChannel("common"));
    data.h.SetTime(100000);
    Type("hello | there");
    EXPECT_EQ(parent_->lines, (std::vector<std::string>{"hello  there"}));
    EXPECT_EQ(Input(), "");
    Type("|||");
    EXPECT_EQ(parent_->lines.size(), 1u) << "nothing is left to send";
    EXPECT_EQ(Input(), "");
    // The send button submits too.
    chat_->GetControlAs<CEditPane>(CChatDialog::kInput)->SetText("by button");
    chat_->ReceiveEvent({UM_COMMAND, CChatDialog::kSend, 1});
    EXPECT_EQ(parent_->lines.back(), "by button");

    // The guard alone: five quick lines pass, the sixth shuts the input
    // for five seconds, then lines are counted afresh.
    CChatDialog guard(data.Display(), nullptr);
    const struct {
        uint32_t at;
        bool passes;
    } steps[] = {{1000, true},  {1100, true}, {1200, true}, {1300, true}, {1400, true}, {1500, false}, {2600, false},
                 {6499, false}, {6500, true}, {6600, true}, {6700, true}, {6800, true}, {6900, true},  {8000, true}};
    for (const auto &s : steps)
        EXPECT_EQ(guard.CheckFlood(s.at), s.passes) << s.at;
    // A tick count that wraps during the shut period ends it on time.
    CChatDialog wrap(data.Display(), nullptr);
    const uint32_t start = 0xFFFFFF00u;
    for (uint32_t i = 0; i < 6; ++i)
        wrap.CheckFlood(start + i * 10);
    EXPECT_FALSE(wrap.CheckFlood(start + 4000));
    EXPECT_TRUE(wrap.CheckFlood(start + 5100));
}

TEST_F(ChatDialogTest, RightClickingAnotherPlayersLineOpensThePlayerMenu)
{
    chat_->SelectChatWindow(AddChannel("common"));
    struct Case {
        const char *sender;
        const char *menu; // null: no menu
    };
    const Case cases[] = {
        {"Anna", nullptr},
        {"GUEST-7", "OnlinePlyrsPopUpMenuGuest"},
        {"guestroom", "OnlinePlyrsPopUpMenuGuest"},
        {"Greta", "OnlinePlyrsPopUpMenu"},
    };
    for (const Case &c : cases) {
        chat_->CurrentWindow()->SetTopLine(0);
        chat_->AddChatLine(25001, "#common", c.sender, "hi");
        // The newest line sits in the last row used.
        CChatScrollText *w = chat_->CurrentWindow();
        const int row = w->LineCount() - 1 - w->TopLine();
        data.Root()->ClosePopupMenu();
        Mouse(WM_RBUTTONUP, {w->X() + 4, w->Y() + row * (w->LineHeight() + 3) + 3});
        EXPECT_EQ(chat_->ClickedName(), c.sender);
        EXPECT_EQ(data.Root()->PopupMenuPane() != nullptr, c.menu != nullptr) << c.sender;
    }
    // The menu's choice goes to the parent with the dialog's id.
    chat_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(8882, 0, kListClick)});
    EXPECT_EQ(data.Commands(parent_, CChatDialog::kPaneId), (Values{8882}));
    // A choice of a menu another window opened is not the chat's.
    chat_->ReceiveEvent({UM_COMMAND, kPopupMenuId, MakeListCommand(8884, 0, kListClick)});
    EXPECT_TRUE(data.Commands(parent_, CChatDialog::kPaneId).empty());
}

TEST_F(ChatDialogTest, TwoClicksOnALineSelectItThenClearTheSelection)
{
    chat_->SelectChatWindow(AddChannel("common"));
    chat_->AddChatLine(25001, "#common", "Greta", "hi");
    Mouse(WM_LBUTTONUP, FirstRow());
    EXPECT_EQ(chat_->CurrentWindow()->SelectedLine(), 1001);
    EXPECT_EQ(chat_->LastClickedLine(), 1001);
    Mouse(WM_LBUTTONUP, FirstRow());
    EXPECT_EQ(chat_->CurrentWindow()->SelectedLine(), -1);
    EXPECT_EQ(chat_->LastClickedLine(), -1);
}

TEST_F(ChatDialogTest, ScrollButtonsAndTheSliderMoveTheCurrentWindow)
{
    // Without a window the dialog draws and scrolls nothing.
    chat_->Draw({0, 0, 1024, 768});
    chat_->ReceiveEvent({UM_COMMAND, CChatDialog::kScrollDown, 1});
    chat_->SelectChatWindow(AddChannel("common"));
    for (int i = 0; i < 30; ++i)
        chat_->AddChatLine(25001, "#common", "Greta", "line " + std::to_string(i));
    CChatScrollText *w = chat_->CurrentWindow();
    auto *slider = chat_->GetControlAs<CSlider>(CChatDialog::kSlider);
    ASSERT_NE(slider, nullptr);
    // One row a line: the end is where the 30th line stands at the bottom,
    // and there the slider's track ends.
    const int end = w->TopLine();
    EXPECT_EQ(end, 30 - w->VisibleLines());
    EXPECT_EQ(slider->Max(), end);
    EXPECT_EQ(slider->Position(), end);
    chat_->ReceiveEvent({UM_COMMAND, CChatDialog::kScrollUp, 1});
    EXPECT_EQ(w->TopLine(), end - 1);
    EXPECT_EQ(slider->Position(), end - 1);
    EXPECT_FALSE(w->FollowsEnd());
    chat_->ReceiveEvent({UM_COMMAND, CChatDialog::kScrollDown, 1});
    EXPECT_EQ(w->TopLine(), end);
    chat_->ReceiveEvent({UM_SET_POSITION, CChatDialog::kSlider, 4});
    EXPECT_EQ(w->TopLine(), 4);
    // The wheel turned towards the user scrolls down by its notches.
    chat_->ReceiveEvent({WM_MOUSEWHEEL, intptr_t(uint32_t(-240) << 16), PackPoint(w->X() + 5, w->Y() + 5)});
    EXPECT_EQ(w->TopLine(), 6);
    chat_->Draw({0, 0, 1024, 768});
}

TEST_F(ChatDialogTest, TheSendButtonNamesTheSendMode)
{
    auto *send = chat_->GetControlAs<CButton>(CChatDialog::kSend);
    ASSERT_NE(send, nullptr);
    chat_->SetSendMode(CChatDialog::kToPlayer);
    EXPECT_EQ(chat_->SendMode(), CChatDialog::kToPlayer);
    chat_->SetSendMode(7);
    EXPECT_EQ(chat_->SendMode(), CChatDialog::kToPlayer) << "other modes change nothing";
    chat_->SetSendMode(CChatDialog::kToChannel);
    EXPECT_EQ(chat_->SendMode(), CChatDialog::kToChannel);
}

} // namespace

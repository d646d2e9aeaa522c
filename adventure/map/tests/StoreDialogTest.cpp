// The store dialog: the shelf and its twelve slots, the player's goods, the
// prices, picking and performing single-item exchanges, and never the king.

#include "adventure/map/StoreDialog.h"
#include "adventure/map/tests/MapFixture.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "scenario/ChallengeKinds.h"
#include "ui/TextPane.h"

#include <gtest/gtest.h>

namespace {

// A store selling what its exchanges get, at the player's home.
std::string Chapter(const std::string &exchanges, const std::string &artifacts = "",
                    const std::string &maxInventory = "")
{
    // The artifacts are whole sections of their own, so they must come before [StoreChallenge];
    // maxInventory and the exchanges are bare key lines and only belong to the store because they
    // follow its header.
    return "[Scenario]\nStart=Home\n[Location]\nNickname=Home\nDefaultChallenge=Shop\n" + artifacts +
           "[StoreChallenge]\nNickname=Shop\nLocation=Home\n" + maxInventory + exchanges;
}

// Runs the dialog on a small made-up layout. Open() parses a script, builds the dialog on a
// recording parent and fills it; a test that then changes Player() calls Fill() again, because the
// buttons are made from the goods held at that moment. Items() and Label() read back what was
// made, Click() drives the dialog, and parent_ keeps what the dialog reported.
class StoreDialogTest : public ::testing::Test {
protected:
    // The second field of each control line is the id the tests click and look up: 1 buys, 2
    // leaves, 3 clears the pick.
    StoreDialogTest()
        : h_(maptest::MapOptions(
              "[App]\nartifacts=Art\\Art.ini\n[StoreDlg]\nW=700\nH=500\nControls=buy,leave,clear\n"
              "buy=Btn,1,10,450\nleave=Btn,2,100,450\nclear=Btn,3,200,450\n[Btn]\nType=Button\nW=60\nH=20\n"
              "[StaticText]\nFont=Font1\n"))
    {
        h_.WriteSheet("Art\\Items.txt", "Items.png", {{"Big", 30, 40, 0xFFC0C0C0}, {"BigH", 30, 40, 0xFFFFFFFF}});
        // The positions here are relative to the dialog, so tests add store_->X() to them: the
        // gold at 600 is expected at store_->X() + 600.
        std::string art = "[Default]\nBigImg=Items.txt,Big\nBigImgH=Items.txt,BigH\n[BagOGold]\nx=600\ny=100\n"
                          "[Pan1]\nx=300\ny=420\n[Pan2]\nx=400\ny=420\n";
        // Twelve places 40 apart for pictures 30 wide, each with a label place below it; slot 12
        // lies at x=480.
        for (int n = 1; n <= 12; ++n)
            art += "[vendorArtifact" + std::to_string(n) + "]\nx=" + std::to_string(40 * n) + "\ny=80\n[Label" +
                   std::to_string(n) + "]\nx=" + std::to_string(40 * n) + "\ny=130\n";
        // Eight places for each kind, 10 apart, so Knight3 is at x=530. The king gets no place, as
        // he is never offered.
        for (const char *kind : {"Queen", "Rook", "Bishop", "Knight", "Pawn"})
            for (int n = 1; n <= 8; ++n)
                art +=
                    "[" + std::string(kind) + std::to_string(n) + "]\nx=" + std::to_string(500 + 10 * n) + "\ny=200\n";
        for (int n = 1; n <= 4; ++n)
            art += "[playerArtifact" + std::to_string(n) + "]\nx=" + std::to_string(500 + 50 * n) + "\ny=300\n";
        h_.WriteFile("Art\\Art.ini", art);
        // The expected texts, such as "25 Gold and 1 Rook", depend on the game's real string
        // table; rewording it there changes what these tests must expect.
        maptest::LoadStrings(h_);
    }
    // The store was built on parent_, so it goes first. Both use the display of h_, which as a
    // member is destroyed only after this body has run.
    ~StoreDialogTest() override
    {
        delete store_;
        delete parent_;
    }
    // Each test calls this once. The scenario is kept in scenario_ because the dialog goes on
    // trading with its inventory after Fill().
    CStoreDialog *Open(const std::string &script)
    {
        scenario_ = maptest::Parsed(script);
        store_ = new CStoreDialog(h_.Display(), parent_);
        store_->Fill(scenario_.get());
        return store_;
    }
    // A reference into the scenario, so writing to it changes the goods that the next Fill() and
    // the next trade see.
    InventoryClass &Player() { return scenario_->GetPlayerInventory(); }
    // The item buttons of one side, in the order made.
    std::vector<CStoreItemButton *> Items(int side)
    {
        std::vector<CStoreItemButton *> out;
        // Buttons and their labels share one run of ids, a label coming right after its button, so
        // ItemButton() gives null for some ids and those are skipped.
        for (int id = CStoreDialog::kFirstItemId; id < CStoreDialog::kFirstItemId + store_->ItemCount(); ++id)
            if (CStoreItemButton *b = store_->ItemButton(id); b && b->side == side)
                out.push_back(b);
        return out;
    }
    std::string Label(int id)
    {
        auto *label = dynamic_cast<CTextPane *>(store_->GetControl(id));
        return label && label->TextElement() ? label->TextElement()->Text() : "<none>";
    }
    // Hands the command straight to the dialog, with no mouse position involved, so the tests do
    // not depend on what lies under the pointer.
    void Click(int id) { store_->ReceiveEvent({UM_COMMAND, id, 1}); }

    // Must be declared before parent_, whose initializer already asks it for the display.
    PaneHarness h_;
    std::unique_ptr<ScenarioClass> scenario_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CStoreDialog *store_ = nullptr;
};

// Makes n artifacts A0, A1 and so on, in order, so that the artifact Ai has index i and item
// number kFirstArtifactItem + i.
std::string Artifacts(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "[Artifact]\nNickname=A" + std::to_string(i) + "\nShortDescription=a Potion of Strength\n";
    return out;
}

} // namespace

TEST_F(StoreDialogTest, TheShelfHoldsTwelveEntriesInItemOrder)
{
    std::string exchanges = "Exchange=Gold=5:Retinue=Q\nExchange=Gold=5:Retinue=R\nExchange=Gold=5:Retinue=B\n"
                            "Exchange=Gold=5:Retinue=N\n";
    // With the four pieces this makes fourteen wares for twelve slots. A10 to A13 exist in the
    // chapter but no exchange offers them.
    for (int i = 0; i < 10; ++i)
        exchanges += "Exchange=Gold=5:Artifact=A" + std::to_string(i) + "\n";
    Open(Chapter(exchanges, Artifacts(14)));
    auto shelf = Items(0);
    ASSERT_EQ(shelf.size(), 12u);
    EXPECT_EQ(store_->VendorSlots(), 12);
    // Item numbers follow the retinue index: 2 queen, 3 rook, 4 bishop, 5 knight, 6 pawn. The
    // pieces take slots 0 to 3, which leaves slot 11 to artifact 11 - 4 = 7.
    EXPECT_EQ(shelf[0]->item, 2);
    EXPECT_EQ(shelf[3]->item, 5);
    EXPECT_EQ(shelf[11]->item, InventoryClass::kFirstArtifactItem + 7) << "artifacts 8 and 9 do not fit";
    EXPECT_EQ(shelf[11]->X(), 12 * 40 + store_->X());
}

TEST_F(StoreDialogTest, WithoutArtifactsForSaleCuriositiesFillTheShelf)
{
    // The chapter has two artifacts, but no exchange gives them, so they do not count as goods for
    // sale.
    Open(Chapter("Exchange=Gold=10:Retinue=P\n", Artifacts(2)));
    auto shelf = Items(0);
    ASSERT_EQ(shelf.size(), 13u - 1u) << "the pawn and eleven curiosities";
    EXPECT_EQ(shelf[0]->item, 6);
    EXPECT_FALSE(shelf[0]->decoration);
    for (size_t i = 1; i < shelf.size(); ++i)
        EXPECT_TRUE(shelf[i]->decoration);
    // A curiosity cannot be picked.
    Click(shelf[1]->Id());
    // Picking a decoration must leave no selection, or Buy would have a ware without an exchange
    // behind it.
    EXPECT_EQ(store_->Selection(), nullptr);
}

TEST_F(StoreDialogTest, ThePlayersGoodsStandAtTheirPlaces)
{
    Open(Chapter("Exchange=Retinue=N:Gold=10\nExchange=Artifact=A1:Gold=40\n", Artifacts(2)));
    // Retinue index 5 is the knight, the same number as its item. Each piece gets a button of its
    // own, while several copies of an artifact share one.
    Player().retinue[5] = 3;
    Player().retinue[1] = 1; // the king: never offered
    Player().artifacts[1] = 2;
    Player().gold = 70;
    // Open() filled the dialog while the player held nothing, so the new goods show only after
    // another fill.
    store_->Fill(scenario_.get());
    auto mine = Items(1);
    ASSERT_EQ(mine.size(), 5u) << "gold, three knights, one button for two of A1";
    EXPECT_EQ(mine[0]->item, 0);
    EXPECT_EQ(mine[0]->X(), store_->X() + 600);
    // Places are taken from the highest number down: the first knight made is at 530, the last at
    // 510, and the artifact's button comes after them.
    EXPECT_EQ(mine[1]->X(), store_->X() + 500 + 10 * 3) << "three knights at Knight3, Knight2, Knight1";
    EXPECT_EQ(mine[3]->X(), store_->X() + 500 + 10 * 1);
    EXPECT_EQ(mine[4]->item, InventoryClass::kFirstArtifactItem + 1);
    // Their labels follow each button: the gold's, then the artifact's.
    EXPECT_EQ(Label(mine[0]->Id() + 1), "70 Gold");
    EXPECT_EQ(Label(mine[4]->Id() + 1), "x 2");
    CPane *buy = store_->GetControl(1);
    ASSERT_NE(buy, nullptr);
    for (CStoreItemButton *b : mine) {
        EXPECT_NE(b->item, 1);
        EXPECT_LT(buy->Layer(), b->Layer()) << "the wares stand in front of the layout's controls";
        // Each picture stands where its button does.
        ASSERT_NE(b->CurrentPicture(), nullptr);
        EXPECT_EQ(b->CurrentPicture()->GetX(), b->X());
        EXPECT_EQ(b->CurrentPicture()->GetY(), b->Y());
    }
}

TEST_F(StoreDialogTest, PricesAndTheirTexts)
{
    // Only the queen and the knight can be got here, so asking the price of a bishop, item 4,
    // covers the case without an exchange.
    Open(Chapter("Exchange=Gold=25,Retinue=R:Retinue=Q\nExchange=Artifact=A0,Artifact=A0,Gold=1:Retinue=N\n",
                 "[Artifact]\nNickname=A0\nShortDescription=a Potion of Strength\n[Artifact]\nNickname=A1\n"
                 "ShortDescription=The Horn\n"));
    // The text runs gold, pieces, artifacts, whatever the order in the script. An article at the
    // head of an artifact's description is dropped, and the plural goes on its noun: "a Potion of
    // Strength" twice becomes "2 Potions of Strength".
    struct Case {
        const char *script;
        const char *text;
    } cases[] = {
        {"Gold=25,Retinue=R", "25 Gold and 1 Rook"},
        {"Retinue=PPP", "3 Pawns"},
        {"Artifact=A0,Artifact=A0", "2 Potions of Strength"},
        {"Artifact=A1,Gold=3,Retinue=NN", "3 Gold, 2 Knights and 1 Horn"},
        {"Artifact=A1,Artifact=A1", "2 Horns"},
    };
    for (const Case &c : cases) {
        // The reward of a signpost serves to turn the script into an inventory. A0 and A1 are
        // declared in the same order as in the store's chapter, because an inventory holds
        // artifacts by index and store_ was filled from that other scenario.
        auto s = maptest::Parsed("[Scenario]\nStart=H\n[Location]\nNickname=H\n[Artifact]\nNickname=A0\n"
                                 "ShortDescription=a Potion of Strength\n[Artifact]\nNickname=A1\nShortDescription="
                                 "The Horn\n[SignpostChallenge]\nNickname=S\nLocation=H\nReward=" +
                                 std::string(c.script) + "\n");
        EXPECT_EQ(store_->DescribeInventory(s->GetChallenge(0)->reward), c.text) << c.script;
    }
    EXPECT_EQ(store_->PriceText(2), "25 Gold and 1 Rook");
    EXPECT_EQ(store_->PriceText(4), "Not for sale") << "no single-item exchange";
    auto shelf = Items(0);
    ASSERT_FALSE(shelf.empty());
    EXPECT_EQ(Label(shelf[0]->Id() + 1), "25 Gold and 1 Rook");
}

TEST_F(StoreDialogTest, PickingShowsTheExchangeAndBuyingPerformsIt)
{
    Open(Chapter("Exchange=Gold=10,Retinue=PP:Retinue=N\nExchange=Gold=5:Retinue=P\n"));
    Player().gold = 12;
    Player().retinue[6] = 2;
    store_->Fill(scenario_.get());
    auto shelf = Items(0);
    // The knight, the pawn and ten curiosities; the knight stands first because item 5 comes
    // before item 6.
    ASSERT_EQ(shelf.size(), 12u);
    EXPECT_TRUE(dynamic_cast<CButton *>(store_->GetControl(1))->IsDisabled()) << "nothing picked";
    Click(shelf[0]->Id()); // the knight
    ASSERT_NE(store_->Selection(), nullptr);
    EXPECT_FALSE(dynamic_cast<CButton *>(store_->GetControl(1))->IsDisabled());
    // What he gets on Pan1, what he gives (gold and pawns) on Pan2.
    EXPECT_NE(store_->GetControl(CStoreDialog::kGetsId), nullptr);
    // All panes of the giving side carry the same id, so they have to be counted over the control
    // list. The two pawns share one pane, which with the gold makes two.
    int gives = 0;
    for (const auto &node : store_->Controls())
        gives += node.control->Id() == CStoreDialog::kGivesId;
    EXPECT_EQ(gives, 2);
    Click(shelf[1]->Id()); // another pick takes the panes away
    gives = 0;
    for (const auto &node : store_->Controls())
        gives += node.control->Id() == CStoreDialog::kGivesId;
    EXPECT_EQ(gives, 1);
    Click(shelf[0]->Id());
    EXPECT_TRUE(parent_->Received(UM_CHANGED).empty()) << "a pick alone trades nothing";
    Click(1);
    // The trade takes 10 of 12 gold and both pawns, and adds one knight.
    EXPECT_EQ(Player().retinue[5], 1);
    EXPECT_EQ(Player().gold, 2);
    EXPECT_EQ(Player().retinue[6], 0);
    EXPECT_EQ(store_->Selection(), nullptr) << "a purchase fills the dialog anew";
    // The parent hears of the trade, so the goods it shows can follow.
    h_.Pump();
    // The parent's record is read after Pump(), which lets the dialog's notice arrive.
    EXPECT_EQ(parent_->Received(UM_CHANGED).size(), 1u);
    EXPECT_TRUE(parent_->Got(UM_CHANGED, CStoreDialog::kStoreId, 0));
    // No longer affordable: Buy does nothing, and tells nothing.
    Click(Items(0)[0]->Id());
    // The player now has 2 gold and no pawns against a price of 10 gold and two pawns. The button
    // was fetched anew because the purchase rebuilt the items.
    Click(1);
    h_.Pump();
    EXPECT_EQ(Player().retinue[5], 1);
    EXPECT_EQ(Player().gold, 2);
    EXPECT_EQ(parent_->Received(UM_CHANGED).size(), 1u);
}

TEST_F(StoreDialogTest, SellingPicksTheExchangeThatTakesOne)
{
    Open(Chapter("Exchange=Retinue=P:Gold=5\n"));
    Player().retinue[6] = 2;
    store_->Fill(scenario_.get());
    auto mine = Items(1);
    // Just the two pawns: with no gold there is no button for it.
    ASSERT_EQ(mine.size(), 2u);
    Click(mine[0]->Id());
    ASSERT_NE(store_->Selection(), nullptr);
    // The same button performs a sale; the side of the picked item decides which way the trade
    // goes. One pawn of two leaves and 5 gold comes in.
    Click(1);
    EXPECT_EQ(Player().retinue[6], 1);
    EXPECT_EQ(Player().gold, 5);
}

TEST_F(StoreDialogTest, LeavingTellsTheParentAndTheLayerStaysAtOne)
{
    Open(Chapter("Exchange=Gold=5:Retinue=P\n"));
    store_->SetLayer(500);
    // A mouse move is enough to bring the dialog back to layer 1 after something has raised it.
    store_->ReceiveEvent({WM_MOUSEMOVE, 0, PackPoint(1, 1)});
    EXPECT_EQ(store_->Layer(), 1);
    Click(2);
    h_.Pump();
    // Leaving only notifies the parent under the store's id; the dialog itself lives on, and the
    // test keeps using it below.
    EXPECT_TRUE(parent_->Got(UM_COMMAND, CStoreDialog::kStoreId, 0));
    // Clear drops the pick.
    Click(Items(0)[0]->Id());
    Click(3);
    EXPECT_EQ(store_->Selection(), nullptr);
}

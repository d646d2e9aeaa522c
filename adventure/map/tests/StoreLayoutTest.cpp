// The store as the game ships it (its layout, art and chapter 1's market):
// nothing the player reads is drawn over by anything else, whatever he
// holds and whichever trade he picks.

#include "adventure/map/StoreDialog.h"
#include "app/StdioStream.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "scenario/Artifact.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "ui/DlgTextPane.h"
#include "ui/TextPane.h"
#include "ui/controls/Button.h"
#include "views/tests/GameData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x, y, w, h;
    // The edges are half open, so rectangles that merely touch do not meet: one from x=0 with
    // width 10 and one from x=10 are apart.
    bool Meets(const Rect &o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// Lets the failure messages below print the two rectangles that collided.
std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

// These overloads bring pictures, texts and panes to one form. They are compared with each other
// directly, which works because all three report positions in the same coordinates.
Rect Of(const CPictureDX8 *p) { return {p->GetX(), p->GetY(), p->GetWidth(), p->GetHeight()}; }
Rect Of(const CTextDX8 *t) { return {t->GetX(), t->GetY(), t->GetWidth(), t->GetHeight()}; }
Rect Of(const CPane *p) { return {p->X(), p->Y(), p->Width(), p->Height()}; }

// Checks the shipped data rather than a made-up layout, so the item numbers, prices and texts
// expected below follow the chapter and change with it. The constructor parses the chapter and
// enters the market, Hold() sets the player's goods, and Open() builds a store from them; Hold()
// must therefore come before Open(). The remaining helpers only read what the store made.
class StoreLayoutTest : public ::testing::Test {
protected:
    StoreLayoutTest()
    {
        const std::string path = std::string(VC_SOURCE_DIR) + "/res/Adventure/Chapter1.txt";
        CStdioStream stream;
        ScenarioParserClass parser;
        EXPECT_EQ(parser.Parse(&scenario_, &stream, path.c_str()), 0) << parser.GetErrorText();
        LocationClass *market = scenario_.FindLocation("Tollmarket");
        // A constructor cannot use the ASSERT macros, so a missing market is reported here and the
        // null is guarded separately.
        EXPECT_NE(market, nullptr);
        if (market)
            scenario_.EnterLocation(market->GetIndex());
    }
    // The store uses the display of data_, so it has to go before the members are destroyed.
    // Deleting null is harmless if a test never opened one.
    ~StoreLayoutTest() override { delete store_; }

    // The player's goods: every piece kind, and `artifacts` kinds of the
    // chapter's (the first held twice).
    void Hold(int artifacts)
    {
        InventoryClass &player = scenario_.GetPlayerInventory();
        // Starts from an empty inventory, so that goods of an earlier case do not add up with
        // these.
        player = InventoryClass();
        player.gold = 400;
        // Indexed by piece kind from 1, the king, to 6, the pawn; entry 0 is only there to keep
        // the indices aligned.
        const int pieces[7] = {0, 1, 1, 1, 1, 1, 4};
        for (int kind = 1; kind <= 6; ++kind)
            player.retinue[kind] = pieces[kind];
        // Hidden artifacts are passed over without being counted. Hold(4) gives two of the first
        // visible kind and one each of the next three; if the chapter had fewer, the loop would
        // simply end early.
        for (int a = 0, shown = 0; a < scenario_.GetArtifactCount() && shown < artifacts; ++a) {
            if (scenario_.GetArtifact(a)->IsHidden())
                continue;
            player.artifacts[a] = shown == 0 ? 2 : 1;
            ++shown;
        }
    }
    void Open()
    {
        // Lets one test open a store per case; the first call deletes null.
        delete store_;
        store_ = new CStoreDialog(data_.Display(), nullptr);
        store_->CentreOnScreen();
        store_->Fill(&scenario_);
    }
    // With exchange set, side is ignored and the result is the picked trade instead: at most one
    // button for each of the two ids, and none while nothing is picked.
    std::vector<CStoreItemButton *> Items(int side, bool exchange = false)
    {
        std::vector<CStoreItemButton *> out;
        for (int id = CStoreDialog::kFirstItemId; id < CStoreDialog::kFirstItemId + store_->ItemCount(); ++id)
            if (CStoreItemButton *b = store_->ItemButton(id); b && b->side == side && !exchange)
                out.push_back(b);
        if (exchange)
            for (int id : {CStoreDialog::kGetsId, CStoreDialog::kGivesId})
                if (CStoreItemButton *b = store_->ItemButton(id))
                    out.push_back(b);
        return out;
    }
    CStoreItemButton *Ware(int side, int item)
    {
        // Curiosities are skipped, since they cannot be picked. Null means that this side has no
        // such ware.
        for (CStoreItemButton *b : Items(side))
            if (b->item == item && !b->decoration)
                return b;
        return nullptr;
    }
    // The picture a button shows now.
    static CPictureDX8 *Shown(CStoreItemButton *b)
    {
        // A state without a picture of its own falls back to the up picture. Callers pass the
        // result on to Of(), which reads through it, so every item needs at least the up picture.
        CPictureDX8 *p = b->StatePicture(b->GetState());
        return p ? p : b->StatePicture(CButton::kUp);
    }
    // The texts the store puts on its labels (prices, gold, counts).
    std::vector<CTextDX8 *> Labels()
    {
        std::vector<CTextDX8 *> out;
        // Walks the same run of ids as Items(), but keeps the text panes between the buttons.
        for (int id = CStoreDialog::kFirstItemId; id < CStoreDialog::kFirstItemId + store_->ItemCount(); ++id)
            if (auto *label = dynamic_cast<CTextPane *>(store_->GetControl(id)); label && label->TextElement())
                out.push_back(label->TextElement());
        return out;
    }
    std::string Hint()
    {
        auto *hint = store_->GetControlAs<CDlgTextPane>(CStoreDialog::kHintId);
        return hint ? hint->FullText() : "<no hint>";
    }

    GameData data_;
    ScenarioClass scenario_;
    CStoreDialog *store_ = nullptr;
};

TEST_F(StoreLayoutTest, NothingTheStoreShowsIsDrawnOverWhateverIsHeldOrPicked)
{
    struct Case {
        const char *what;
        int artifacts;
        // The side is 0 for the shelf and 1 for the player's goods; the item is not read when the
        // side is -1.
        int pickSide, pickItem; // -1: nothing picked
    } const cases[] = {
        {"nothing picked, one artifact", 1, -1, 0},
        {"nothing picked, every artifact of the chapter", 4, -1, 0},
        {"a rook picked to buy", 4, 0, 3},
        {"a lantern picked to buy", 1, 0, InventoryClass::kFirstArtifactItem + 1},
        {"a bishop picked to sell", 4, 1, 4},
        {"a pawn picked to sell", 0, 1, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.artifacts);
        Open();
        if (c.pickSide >= 0) {
            CStoreItemButton *ware = Ware(c.pickSide, c.pickItem);
            // Stops the whole test, not just this case, because the checks below need the picked
            // trade.
            ASSERT_NE(ware, nullptr);
            store_->ReceiveEvent({UM_COMMAND, ware->Id(), 1});
            ASSERT_NE(store_->Selection(), nullptr);
        }
        std::vector<Rect> buttons;
        for (int id : {1, 2, 3}) {
            ASSERT_NE(store_->GetControl(id), nullptr) << id;
            buttons.push_back(Of(store_->GetControl(id)));
        }
        // Prices, the gold and the artifacts' counts keep off the buttons.
        for (CTextDX8 *label : Labels())
            for (const Rect &button : buttons)
                EXPECT_FALSE(Of(label).Meets(button)) << label->Text() << " " << Of(label) << " on " << button;
        // The player's artifacts stand apart, inside the store.
        std::vector<Rect> discs;
        // Only artifacts are compared; gold and pieces have item numbers below kFirstArtifactItem
        // and are left out.
        for (CStoreItemButton *b : Items(1))
            if (b->item >= InventoryClass::kFirstArtifactItem)
                discs.push_back(Of(Shown(b)));
        // One disc for each kind held: the doubled first artifact is still a single button, with
        // its count on a label.
        EXPECT_EQ(int(discs.size()), c.artifacts);
        for (size_t i = 0; i < discs.size(); ++i) {
            EXPECT_GE(discs[i].x, store_->X());
            EXPECT_LE(discs[i].y + discs[i].h, store_->Y() + store_->Height());
            for (size_t j = i + 1; j < discs.size(); ++j)
                EXPECT_FALSE(discs[i].Meets(discs[j])) << discs[i] << " and " << discs[j];
        }
        // The shelf's wares and curiosities stand apart, on the shelf.
        const int shelfLeft = store_->X() + data_.App()->GetIntN("StoreDlg", "shelf", 2, 0);
        const int counterLeft = store_->X() + data_.App()->GetIntN("StoreDlg", "counter", 2, 0);
        std::vector<Rect> shelf;
        for (CStoreItemButton *b : Items(0))
            shelf.push_back(Of(Shown(b)));
        // Curiosities fill the slots that have no ware, so the shelf is full in every case.
        EXPECT_EQ(int(shelf.size()), store_->VendorSlots());
        for (size_t i = 0; i < shelf.size(); ++i) {
            EXPECT_GE(shelf[i].x, shelfLeft) << shelf[i];
            EXPECT_LE(shelf[i].x + shelf[i].w, counterLeft) << shelf[i];
            for (size_t j = i + 1; j < shelf.size(); ++j)
                EXPECT_FALSE(shelf[i].Meets(shelf[j])) << shelf[i] << " and " << shelf[j];
        }
        // The picked trade's wares keep off the hint, which says the trade.
        auto *hint = store_->GetControlAs<CDlgTextPane>(CStoreDialog::kHintId);
        ASSERT_NE(hint, nullptr);
        const Rect hintRect{hint->X(), hint->Y(), hint->Width(), hint->Height()};
        std::vector<CStoreItemButton *> traded = Items(0, true);
        // The trade's panes must exist exactly when something is picked; otherwise the loop below
        // could pass by checking nothing.
        EXPECT_EQ(traded.empty(), c.pickSide < 0);
        for (CStoreItemButton *b : traded) {
            EXPECT_FALSE(Of(Shown(b)).Meets(hintRect)) << Of(Shown(b)) << " on the hint " << hintRect;
            for (const Rect &button : buttons)
                EXPECT_FALSE(Of(Shown(b)).Meets(button)) << Of(Shown(b)) << " on " << button;
        }
    }
}

TEST_F(StoreLayoutTest, TheHintSaysThePickedTradeWithItsGold)
{
    struct Case {
        int side, item;
        const char *hint;
    } const cases[] = {
        {0, 3, "You get 1 Rook for 50 Gold."},
        {1, 4, "You get 15 Gold for 1 Bishop."},
        {1, 6, "You get 5 Gold for 1 Pawn."},
    };
    Hold(1);
    Open();
    // Kept from before the first pick, so that each Clear can be checked to bring back exactly
    // this text.
    const std::string idle = Hint();
    EXPECT_NE(idle.find("Pick a ware"), std::string::npos) << idle;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint);
        CStoreItemButton *ware = Ware(c.side, c.item);
        ASSERT_NE(ware, nullptr);
        // Buying and selling are worded alike, with what the player gets first: the rook costs
        // gold, while the bishop and the pawn bring it in.
        store_->ReceiveEvent({UM_COMMAND, ware->Id(), 1});
        EXPECT_EQ(Hint(), c.hint);
        store_->ReceiveEvent({UM_COMMAND, 3, 1}); // Clear
        EXPECT_EQ(Hint(), idle);
    }
}

// A white piece the store will not take back keeps its colour: it loses
// only its glow (a dark tint read as a black piece).
TEST_F(StoreLayoutTest, AWhitePieceThatCannotBeSoldIsStillDrawnWhite)
{
    Hold(1);
    Open();
    CStoreItemButton *queen = Ware(1, 2);
    ASSERT_NE(queen, nullptr);
    ASSERT_EQ(queen->GetState(), CButton::kDisabled) << "the market buys no queens back";
    CPictureDX8 *shown = Shown(queen);
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->Tiles().empty());
    // The mask drops the alpha byte, leaving only the tint.
    const uint32_t colour = shown->Tiles()[0]->Color() & 0xFFFFFF;
    // A half-dark tint of 0x80 would fail this bound, while a slight dimming down to 0xC0 still
    // passes as white.
    EXPECT_GE(colour & 0xFF, 0xC0u) << std::hex << colour;
    // This is artifact 0, which Hold(1) gives the player as the first visible kind of the chapter.
    CStoreItemButton *hourglass = Ware(1, InventoryClass::kFirstArtifactItem);
    ASSERT_NE(hourglass, nullptr);
    EXPECT_EQ(hourglass->GetState(), CButton::kDisabled) << "nor artifacts, which stay dimmed";
    // Artifacts, unlike pieces, do take the half-dark tint: 0x80 is 128 of 255 in each channel.
    EXPECT_EQ(Shown(hourglass)->Tiles()[0]->Color() & 0xFFFFFF, 0x808080u);
}

} // namespace

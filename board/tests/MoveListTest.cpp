// The move list: rows, colours and counts of alternatives for games with
// variations and games that began with black, the events of its buttons
// and cells (a ply beyond 255 included), and the navigation flag.

#include "board/MoveList.h"

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "display/TextDX8.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

namespace {

const char *const kLayout =
    "[MoveListDlg]\nX=600\nY=100\nW=300\nH=400\n"
    "Controls=list,down,up,slider,start,back,forward,end,variation\n"
    "list=MLList,30300,10,30\ndown=MLArrow,30301,270,300\nup=MLArrow,30302,270,30\nslider=AccSlider,30303,270,50\n"
    "start=MLButton,30304,10,350\nback=MLButton,30305,60,350\nforward=MLButton,30306,110,350\n"
    "end=MLButton,30307,160,350\nvariation=MLButton,30308,210,350\n"
    "[MLList]\nType=List\nW=250\nH=200\nLineHeight=20\n"
    "[MLArrow]\nType=Button\nImgUp=Interface\\Test.ini,Arrow\n"
    "[MLButton]\nType=Button\nImgUp=Interface\\Test.ini,Arrow\nImgDis=Interface\\Test.ini,Arrow\n"
    "[MoveListList]\nColumnWidth=50,90,90\nColumnHeight=20\nFont=ButtonFont\nLastMoveColor=255,200,0\n";

// Plays short-algebraic moves on the model's current position.
void Play(CChessModel &model, std::initializer_list<const char *> moves)
{
    for (const char *text : moves) {
        ChessMoveClass move;
        ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, text, move)) << text;
        HistoryMoveClass record(move);
        ASSERT_TRUE(model.AddMove(record)) << text;
    }
}

class MoveListTest : public ::testing::Test {
protected:
    MoveListTest() : h_(skin::Options(kLayout))
    {
        skin::WriteSheet(h_);
        list_ = new CMoveListControl(h_.Display(), parent_);
    }
    ~MoveListTest() override
    {
        delete list_;
        delete parent_;
    }
    void Create(int navigation = 1)
    {
        ASSERT_EQ(list_->Create("MoveListDlg", nullptr, CMoveListControl::kPaneId, &model_, navigation), 1);
        h_.Display()->AddPane(list_);
    }
    // The text and colour of a cell ("" and 0 for none).
    std::string Text(int row, int cell) const
    {
        CListCell *c = Cell(row, cell);
        return c && c->Text() ? c->Text()->Text() : "";
    }
    uint32_t Colour(int row, int cell) const
    {
        CListCell *c = Cell(row, cell);
        return c && c->Text() ? c->Text()->Color() : 0;
    }
    CListCell *Cell(int row, int cell) const
    {
        CListRow *r = list_->List()->GetRow(row, 0);
        return r ? r->GetCell(cell, 0) : nullptr;
    }
    std::vector<MoveListEvent> Events()
    {
        h_.Pump();
        std::vector<MoveListEvent> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            if (e.wParam == CMoveListControl::kPaneId)
                out.push_back(MoveListEvent::Unpack(e.lParam));
        parent_->events.clear();
        return out;
    }
    void ClickListCell(int rowKey, int cell)
    {
        list_->ReceiveEvent({UM_COMMAND, CMoveListControl::kListId, MakeListCommand(rowKey, cell, kListClick)});
    }

    PaneHarness h_;
    CRecordingPane *parent_ = new CRecordingPane(h_.Display());
    CMoveListControl *list_ = nullptr;
    CChessModel model_;
};

} // namespace

TEST_F(MoveListTest, EmptyGameShowsNothingAndPostsNothing)
{
    Create();
    list_->UpdateMoves();
    EXPECT_EQ(list_->List()->RowCount(), 0);
    EXPECT_TRUE(Events().empty());
    CButton *variation = list_->GetControlAs<CButton>(CMoveListControl::kVariationButtonId);
    ASSERT_NE(variation, nullptr);
    EXPECT_FALSE(variation->IsVisible());
}

TEST_F(MoveListTest, CurrentMoveIsColouredAndLaterMovesGrey)
{
    Create();
    Play(model_, {"e4", "e5", "Nf3"});
    list_->UpdateMoves();
    ASSERT_EQ(list_->List()->RowCount(), 2);
    EXPECT_EQ(Text(0, 0), "1. ");
    EXPECT_EQ(Text(0, 1), "e4");
    EXPECT_EQ(Text(0, 2), "e5");
    EXPECT_EQ(Text(1, 0), "2. ");
    EXPECT_EQ(Text(1, 1), "Nf3");
    EXPECT_EQ(list_->List()->GetRow(1, 0)->Key(), 11001);
    const uint32_t gold = 0xFFC800; // LastMoveColor 255,200,0 as a text colour
    EXPECT_EQ(Colour(1, 1), gold);
    EXPECT_EQ(Colour(0, 1), 0xFFFFFFu);

    model_.Takeback();
    model_.Takeback();
    list_->UpdateMoves();
    EXPECT_EQ(Colour(0, 1), gold);
    EXPECT_EQ(Colour(0, 2), CMoveListControl::kFutureColour);
    EXPECT_EQ(Colour(1, 1), CMoveListControl::kFutureColour);

    list_->SetNotation(LongCoordinateNotation);
    list_->UpdateMoves();
    EXPECT_EQ(Text(1, 1), "g1-f3");
}

TEST_F(MoveListTest, AlternativesAreCountedAndShowTheVariationButton)
{
    Create();
    Play(model_, {"e4"});
    model_.Takeback();
    Play(model_, {"d4"});
    model_.Takeback();
    Play(model_, {"c4", "e5"});
    list_->UpdateMoves();
    EXPECT_EQ(Text(0, 1), "c4 (+2)");
    EXPECT_EQ(Text(0, 2), "e5");
    CButton *variation = list_->GetControlAs<CButton>(CMoveListControl::kVariationButtonId);
    EXPECT_TRUE(variation->IsVisible());
    EXPECT_EQ(variation->GetState(), CButton::kUp);

    list_->EnableVariations(0);
    EXPECT_FALSE(variation->IsVisible());
    list_->UpdateMoves();
    EXPECT_EQ(Text(0, 1), "c4");
    EXPECT_FALSE(variation->IsVisible());
    EXPECT_EQ(variation->GetState(), CButton::kDisabled);
}

TEST_F(MoveListTest, CellsAskForTheirPlies)
{
    Create();
    Play(model_, {"e4", "e5", "Nf3", "Nc6"});
    list_->UpdateMoves();
    struct Case {
        int row, cell, ply;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 2}, {1, 1, 3}, {1, 2, 4}};
    for (const Case &c : cases) {
        ClickListCell(11000 + c.row, c.cell);
        std::vector<MoveListEvent> events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, kMoveListGoToPly);
        EXPECT_EQ(events[0].ply, c.ply) << c.row << "," << c.cell;
    }
}

TEST_F(MoveListTest, AGameBegunByBlackStartsWithAnEmptyWhiteCell)
{
    Create();
    ChessBoardClass start;
    int error = 0;
    const char *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", start,
                                                   error, at);
    ASSERT_EQ(error, 0);
    model_.Reset(start);
    Play(model_, {"e5", "Nf3", "Nc6"});
    list_->UpdateMoves();
    EXPECT_EQ(Text(0, 0), "1. ");
    EXPECT_EQ(Text(0, 1), "");
    EXPECT_EQ(Text(0, 2), "e5");
    EXPECT_EQ(Text(1, 1), "Nf3");
    EXPECT_EQ(Text(1, 2), "Nc6");
    ClickListCell(11000, 2);
    ClickListCell(11001, 0);
    ClickListCell(11001, 2);
    std::vector<MoveListEvent> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].ply, 1);
    EXPECT_EQ(events[1].ply, 1);
    EXPECT_EQ(events[2].ply, 3);
}

TEST_F(MoveListTest, PliesBeyond255AreCarriedWhole)
{
    Create();
    ClickListCell(11000 + 200, 1);
    std::vector<MoveListEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ply, 401);
    EXPECT_EQ(MoveListEvent::Unpack(MoveListEvent{kMoveListGoToPly, 300}.Pack()).ply, 300);
    // Small plies read as before in bits 16-23.
    EXPECT_EQ((MoveListEvent{kMoveListGoToPly, 37}.Pack() >> 16) & 0xFF, 37);
}

TEST_F(MoveListTest, ButtonsPostTheirKindsAndNavigationCanBeHidden)
{
    Create();
    Play(model_, {"e4"});
    list_->UpdateMoves();
    struct Case {
        int button, kind;
    } cases[] = {{30305, kMoveListBack},
                 {30306, kMoveListForward},
                 {30307, kMoveListEnd},
                 {30304, kMoveListStart},
                 {30308, kMoveListVariation}};
    for (const Case &c : cases) {
        list_->ReceiveEvent({UM_COMMAND, c.button, 0});
        EXPECT_TRUE(Events().empty()) << "a press alone reports nothing";
        list_->ReceiveEvent({UM_COMMAND, c.button, 1});
        std::vector<MoveListEvent> events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.kind);
    }
    CButton *back = list_->GetControlAs<CButton>(CMoveListControl::kBackButtonId);
    h_.Click(back->X() + 8, back->Y() + 8);
    std::vector<MoveListEvent> events = Events();
    ASSERT_EQ(events.size(), 1u) << "a real click on the back button";
    EXPECT_EQ(events[0].kind, kMoveListBack);
}

TEST_F(MoveListTest, WithoutNavigationTheButtonsNeverShow)
{
    Create(0);
    list_->Show(0);
    list_->Show(1);
    for (int id = CMoveListControl::kStartButtonId; id <= CMoveListControl::kEndButtonId; ++id)
        EXPECT_FALSE(list_->GetControl(id)->IsVisible()) << id;
    EXPECT_TRUE(list_->List()->IsVisible());
}

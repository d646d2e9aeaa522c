// The move list: rows, colours and counts of alternatives for games with
// variations and games that began with black, the events of its buttons
// and cells (a ply beyond 255 included), the navigation flag, and the
// current move kept in view at every ply of long games from either side.

#include "board/MoveList.h"

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "display/TextDX8.h"
#include "ui/controls/Button.h"
#include "ui/controls/ListControl.h"
#include "ui/tests/SkinFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The list is 200 high with 20 to a line, so about ten rows show and the long games below have to
// scroll. Ids 30304 to 30308 are repeated by number in the button test; change both together.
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
    // Each text is read against the current position and AddMove then makes the result current, so
    // the order of the texts matters. Played after a Takeback, a different move becomes an
    // alternative to the one taken back. A failed ASSERT leaves Play alone; the calling test runs
    // on unless it checks for that.
    for (const char *text : moves) {
        ChessMoveClass move;
        ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, text, move)) << text;
        HistoryMoveClass record(move);
        ASSERT_TRUE(model.AddMove(record)) << text;
    }
}

// Plays a game's text (move numbers skipped) from a position in FEN (the
// standard start for none).
void PlayGame(CChessModel &model, const char *fen, const std::string &text)
{
    if (fen) {
        ChessBoardClass start;
        int error = 0;
        const char *at = nullptr;
        ChessNotateClass::ConvertForsytheStringToBoard(fen, start, error, at);
        ASSERT_EQ(error, 0) << fen;
        model.Reset(start);
    } else {
        model.Reset();
    }
    std::istringstream words(text);
    // Words beginning with a digit are move numbers, such as 1. or 1..., and are passed over;
    // castling is played because it is written with the letter O. The stream never yields an empty
    // word here, so word[0] exists.
    for (std::string word; words >> word;)
        if (!std::isdigit(static_cast<unsigned char>(word[0]))) {
            ASSERT_NO_FATAL_FAILURE(Play(model, {word.c_str()}));
        }
}

// Holds the model, the control that shows it and a parent that records its events. Tests call
// Create themselves, to choose the navigation flag, and call UpdateMoves after changing the model
// to refresh the list.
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
    // Pumps the queue, keeps the commands that carry the control's pane id and unpacks them in the
    // order received. The record is cleared afterwards, so each call returns what has come since
    // the last one; a test that skips a call sees older events mixed in.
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
    // Hands the control the command for a click in its inner list, without a mouse. The row is
    // named by its key, 11000 plus the row index, and need not exist.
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

    // Back to ply 1: e4 takes over the colour, while e5 and Nf3 stay listed, now as later moves.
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
    // Going back to the start each time makes d4 and c4 further first moves beside e4. The cell
    // shows the line last played, c4, and counts the other two as (+2).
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

    // Switching off has to hide the button at once; the count in the cell is checked after the
    // next UpdateMoves, which must not bring the button back either.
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
    // The ply asked for is 2 * row + cell: row 1, cell 1 gives 3. Cell 0, the move number, thus
    // means the position before the row's white move, ply 2 for row 1 and the start for row 0.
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
    // With black starting, each ply is one less than in an ordinary game, as the white cell of row
    // 0 holds no move: row 0, cell 2 gives 2 - 1 = 1, row 1, cell 0 gives 1 and row 1, cell 2
    // gives 3. The three events are read together, in the order of the clicks.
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
    // No game is played: the ply comes from the row key, not from the model's moves. 2 * 200 + 1 =
    // 401 does not fit in eight bits and would come back as 145 if cut to them.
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
        // lParam 0 is the press and 1 the release; the event is expected on the release alone, one
        // for each click.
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
    // Showing a window could bring its children back with it, so it is hidden and shown again
    // before the buttons are checked. The loop counts through the ids from start to end, which are
    // consecutive in the sheet, 30304 to 30307.
    list_->Show(0);
    list_->Show(1);
    for (int id = CMoveListControl::kStartButtonId; id <= CMoveListControl::kEndButtonId; ++id)
        EXPECT_FALSE(list_->GetControl(id)->IsVisible()) << id;
    EXPECT_TRUE(list_->List()->IsVisible());
}

// The move shown in its own colour is in view however the game came to it:
// in the last visible row, or the list starts at its top while the rows up
// to it fit. A game begun by black has its first move alone in row 1, so a
// white move of such a game stands a row lower than its ply halved.
TEST_F(MoveListTest, TheCurrentMoveIsAlwaysInView)
{
    // 41 moves from the standard start.
    const char *const century =
        "1. Nf3 Nf6 2. c4 g6 3. Nc3 Bg7 4. d4 O-O 5. Bf4 d5 6. Qb3 dxc4 7. Qxc4 c6 8. e4 Nbd7 9. Rd1 Nb6 "
        "10. Qc5 Bg4 11. Bg5 Na4 12. Qa3 Nxc3 13. bxc3 Nxe4 14. Bxe7 Qb6 15. Bc4 Nxc3 16. Bc5 Rfe8+ 17. Kf1 Be6 "
        "18. Bxb6 Bxc4+ 19. Kg1 Ne2+ 20. Kf1 Nxd4+ 21. Kg1 Ne2+ 22. Kf1 Nc3+ 23. Kg1 axb6 24. Qb4 Ra4 "
        "25. Qxb6 Nxd1 26. h3 Rxa2 27. Kh2 Nxf2 28. Re1 Rxe1 29. Qd8+ Bf8 30. Nxe1 Bd5 31. Nf3 Ne4 32. Qb8 b5 "
        "33. h4 h5 34. Ne5 Kg7 35. Kg1 Bc5+ 36. Kf1 Ng3+ 37. Ke1 Bb4+ 38. Kd1 Bb3+ 39. Kc1 Ne2+ 40. Kb1 Nc3+ "
        "41. Kc1 Rc2#";
    // Kings and a pawn from black's move: 1... Kg7 to 53. h5.
    const char *const kingsFrom = "7k/8/8/8/8/8/7P/K7 b - - 0 1";
    // The part both long king games share: 1 + 24 * 2 = 49 plies of king moves, with no capture
    // and no pawn move, so the fifty-move count runs on from the start.
    const std::string kingsTo51 =
        "1... Kg7 2. Ka2 Kf6 3. Ka1 Kf7 4. Ka2 Kg7 5. Kb3 Kg8 6. Kb2 Kf8 7. Kb3 Kf7 8. Kb2 Ke6 9. Kc3 Ke7 "
        "10. Kd3 Ke6 11. Ke4 Kf6 12. Ke3 Kf5 13. Ke2 Kg6 14. Kd3 Kh6 15. Ke4 Kg5 16. Kd3 Kh4 17. Kd2 Kh5 "
        "18. Ke3 Kg5 19. Kf2 Kf4 20. Kg2 Kf5 21. Kh3 Ke4 22. Kg2 Ke3 23. Kh1 Ke4 24. Kg1 Kf4 25. Kh1 Kf3 ";
    // 26. h3, at ply 50, starts the fifty-move count again, so this game can run to 1 + 51 * 2 + 1
    // = 104 plies without a draw.
    const std::string kings = kingsTo51 +
                              "26. h3 Kf4 27. Kh2 Kg5 28. Kh1 Kh6 29. Kh2 Kg6 30. Kg3 Kh7 31. Kf2 Kg8 32. Kg3 Kh8 "
                              "33. Kf4 Kg8 34. Ke4 Kh8 35. Kd3 Kg8 36. Ke2 Kf8 37. Ke1 Ke8 38. Ke2 Kd7 39. Ke1 Ke6 "
                              "40. Kf2 Kf5 41. Kg2 Kf6 42. Kg1 Kf7 43. Kh2 Ke8 44. Kh1 Ke7 45. Kg2 Ke8 46. Kf1 Kd8 "
                              "47. Ke2 Kc7 48. Kd1 Kd8 49. Kc2 Ke7 50. Kb2 Kf7 51. Ka3 Kg6 52. h4 Kh6 53. h5";
    // The same kings without the pawn's move: drawn by the fifty-move rule
    // at white's 51. Ka3.
    const std::string drawn = kingsTo51 +
                              "26. Kg1 Kg4 27. Kh1 Kh5 28. Kg1 Kg6 29. Kf2 Kh5 30. Ke2 Kg4 31. Kd1 Kf3 32. Kc1 Kg2 "
                              "33. Kd2 Kf3 34. Kc3 Kg2 35. Kb2 Kf2 36. Ka2 Kg2 37. Ka3 Kf3 38. Ka2 Kg4 39. Kb2 Kf4 "
                              "40. Ka2 Ke4 41. Ka3 Ke5 42. Ka4 Kf5 43. Kb3 Kf4 44. Kb2 Ke5 45. Kb3 Kd5 46. Kc2 Kc4 "
                              "47. Kd1 Kc3 48. Kc1 Kd4 49. Kb2 Ke4 50. Ka2 Kf4 51. Ka3";
    Create();
    CListControl *list = list_->List();
    // "" when the move at the model's current ply is in colour and in view
    // where it belongs; else what is wrong.
    auto inView = [&]() -> std::string {
        const int ply = model_.GetMoveCurrent();
        const int top = list->TopRow(), visible = list->VisibleRows();
        const std::string rows = " (rows " + std::to_string(top + 1) + "-" + std::to_string(top + visible) + ")";
        // At ply 0 no move has been made and none is in colour, so the list is only asked to be at
        // its top.
        if (ply == 0)
            return top == 0 ? "" : "the start with the list not at its top" + rows;
        // Finds the current move by its colour, not by working out its row from the ply, so the
        // same check serves games begun by either side. Cell 0 is passed over, as it holds the
        // move number.
        for (int row = 0; row < list->RowCount(); ++row)
            for (int cell = 1; cell <= 2; ++cell)
                if (Colour(row, cell) == list_->LastMoveTextColour()) {
                    const std::string move = std::to_string(row + 1) + ". " + Text(row, cell);
                    if (row < top || row >= top + visible)
                        return move + " out of sight" + rows;
                    // Rows top to top + visible - 1 are in view. With ten rows visible and the
                    // move in row index 14, the one accepted top is 5, as 5 + 10 - 1 = 14; a top
                    // of 0 is accepted for a row that fits.
                    if (top > 0 && row != top + visible - 1)
                        return move + " not in the last row" + rows;
                    return "";
                }
        return "no move in colour at ply " + std::to_string(ply);
    };
    struct Case {
        const char *what;
        const char *fen;
        std::string moves;
        int plies; // the game's length
        EGameStatus end;
    } cases[] = {
        {"41 moves from the standard start", nullptr, century, 82, GameStatusWhiteMated},
        {"kings from black's move to 53. h5", kingsFrom, kings, 104, GameStatusInPlay},
        {"kings from black's move drawn by white's 51. Ka3", kingsFrom, drawn, 100, GameStatusDraw50Moves},
        {"a short game from black's move", kingsFrom, "1... Kg7 2. Ka2 Kf6", 3, GameStatusInPlay},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PlayGame(model_, c.fen, c.moves));
        ASSERT_EQ(model_.GetMoveCount(), c.plies);
        // Every ply stepped to forward (▶, a move played), every one going
        // back (◀), and the end (⏭); a click goes to one of these plies.
        std::vector<std::string> wrong;
        // Refreshes the list at the model's present ply and notes what is wrong instead of failing
        // there, so that one run reports how many plies are affected and the first and last of
        // them.
        auto check = [&](const char *way) {
            list_->UpdateMoves();
            if (std::string what = inView(); !what.empty())
                wrong.push_back(std::string(way) + " ply " + std::to_string(model_.GetMoveCurrent()) + ": " + what);
        };
        // Back to the start without an update, so the list is first refreshed for this game at ply
        // 1, still scrolled as the game before left it.
        for (int ply = 0; ply < c.plies; ++ply)
            model_.Takeback();
        while (model_.GetMoveCurrent() < c.plies) {
            model_.Forward();
            check("forward to");
        }
        while (model_.GetMoveCurrent() > 0) {
            model_.Takeback();
            check("back to");
        }
        // No update on the way: the list has to jump from its top to the last move in one step.
        while (model_.GetMoveCurrent() < c.plies)
            model_.Forward();
        check("to the end at");
        // gtest evaluates the streamed text only when the check fails, so front() and back() are
        // not called on an empty vector.
        EXPECT_EQ(wrong.size(), 0u) << wrong.size() << " plies, first " << wrong.front() << ", last " << wrong.back();
        EXPECT_EQ(model_.GetGameStatus(), c.end);
    }
}

#include "chess/ChessNotate.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"

#include "scenario/tests/ScenarioTestSupport.h"

#include <gtest/gtest.h>

using namespace adventure_test;

namespace {

std::string Placement(ChessBoardClass const &board)
{
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(board, fen);
    std::string text = fen;
    return text.substr(0, text.find(' '));
}

struct PlacementCase {
    char const *what;
    unsigned char human;
    char const *challenge;
    int retinue[7];
    char const *placed;
};

} // namespace

TEST(RetinuePlacementTest, PlacesTheRetinueByTemplateAndDanger)
{
    const PlacementCase cases[] = {
        // Pawns first, each on the least dangerous free square; the king among them after.
        {"king and eight pawns",
         chess::kWhite,
         "rnbqkbnr/pppppppp/8/8/8/8/8/8",
         {0, 1, 0, 0, 0, 0, 8},
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/4K3"},
        {"the same for black",
         chess::kBlack,
         "8/8/8/8/8/8/PPPPPPPP/RNBQKBNR",
         {0, 1, 0, 0, 0, 0, 8},
         "4k3/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        // A template queen on b1 takes the player's queen without scoring.
        {"template square", chess::kWhite, "4k3/8/8/8/8/8/8/1Q6", {0, 1, 1, 0, 0, 0, 0}, "4k3/8/8/8/8/8/8/1Q2K3"},
        // Nine pawns: eight squares; eight queens: seven squares.
        {"nine pawns", chess::kWhite, "4k3/8/8/8/8/8/8/8", {0, 1, 0, 0, 0, 0, 9}, "4k3/8/8/8/8/8/PPPPPPPP/4K3"},
        {"eight queens", chess::kWhite, "4k3/8/8/8/8/8/8/8", {0, 1, 8, 0, 0, 0, 0}, "4k3/8/8/8/8/8/8/QQQQKQQQ"},
        {"nothing of a kind counted 0 or less",
         chess::kWhite,
         "4k3/8/8/8/8/8/8/8",
         {0, 1, -2, 0, 0, 0, 0},
         "4k3/8/8/8/8/8/8/4K3"},
        // A template square an opponent's piece holds is passed over, never overwritten.
        {"template under an opponent's piece",
         chess::kWhite,
         "4k3/8/8/8/8/8/8/r7",
         {0, 1, 0, 1, 0, 0, 0},
         "4k3/8/8/8/8/8/8/r3K2R"},
    };
    for (PlacementCase const &c : cases) {
        ChessBoardClass out;
        ScenarioClass::PlaceRetinue(out, c.human, chess::kWhite, Board(c.challenge), c.retinue);
        EXPECT_EQ(Placement(out), c.placed) << c.what;
        char why[128];
        EXPECT_EQ(out.CheckConsistency(why, sizeof why), 1) << c.what << ": " << why;
    }
}

TEST(RetinuePlacementTest, ScoreWeighsBishopsHeavyPiecesAndSafeCaptures)
{
    // Two bishops on light squares, a rook without a pawn before it.
    EXPECT_EQ(ScenarioClass::ScorePlacement(Board("7k/8/8/8/8/8/8/3B1B1K w"), chess::kWhite) >= 10000, true);
    EXPECT_EQ(ScenarioClass::ScorePlacement(Board("7k/8/8/8/8/8/8/2B2B1K w"), chess::kWhite) < 10000, true);
    int sheltered = ScenarioClass::ScorePlacement(Board("7k/8/8/8/8/8/P7/R6K w"), chess::kWhite);
    int open = ScenarioClass::ScorePlacement(Board("7k/8/8/8/8/8/1P6/R6K w"), chess::kWhite);
    EXPECT_GE(open - sheltered, 100 - 10); // the open rook also gains a check along the file
    // An undefended capture costs far more than a defended one.
    int safeCapture = ScenarioClass::ScorePlacement(Board("7k/8/8/8/8/8/p7/R6K w"), chess::kWhite);
    int defendedCapture = ScenarioClass::ScorePlacement(Board("7k/8/8/8/8/1p6/p7/R6K w"), chess::kWhite);
    EXPECT_GE(safeCapture, 100000);
    EXPECT_LT(defendedCapture, 100000);
}

TEST(StoreTest, OffersAffordabilityLimitsAndExchanges)
{
    auto s = Parsed("[Scenario]\nStart=A\n[Location]\nNickname=A\nDefaultChallenge=Shop\n"
                    "[Artifact]\nNickname=Ring\n"
                    "[StoreChallenge]\nNickname=Shop\nLocation=A\n"
                    "MaxInventory=Retinue=KQRRBBNNPPPPPPPP\n"
                    "Exchange=Gold=15:Retinue=N\n"
                    "Exchange=Gold=30:Retinue=R\n"
                    "Exchange=Retinue=R:Retinue=Q\n"
                    "Exchange=Gold=1:Retinue=PP\n"
                    "Exchange=Retinue=P:Gold=5\n"
                    "Exchange=Gold=10:Artifact=Ring\n");
    auto &shop = static_cast<StoreChallengeClass &>(*s->FindChallenge("Shop"));
    InventoryClass &held = s->GetPlayerInventory();
    held.gold = 10;
    held.retinue[chess::kRook] = 2;
    held.retinue[chess::kPawn] = 1;
    held.retinue[chess::kKing] = 3;

    // Knights are offered though the player cannot pay for one.
    EXPECT_EQ(shop.IsOffered(*s, chess::kKnight, 0), 1);
    ExchangeClass *knight = shop.FindSingleItemExchange(*s, chess::kKnight, 0);
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->CanAfford(*s), 0);
    EXPECT_EQ(knight->CanBuy(*s), 0);
    EXPECT_EQ(shop.HasSingleItemExchange(*s, chess::kKnight, 0), 0);
    // Two rooks held, two allowed: rooks are not offered.
    EXPECT_EQ(shop.IsOffered(*s, chess::kRook, 0), 0);
    // Two pawns for a gold: on offer, but no single-item exchange.
    EXPECT_EQ(shop.IsOffered(*s, chess::kPawn, 0), 1);
    EXPECT_EQ(shop.FindSingleItemExchange(*s, chess::kPawn, 0), nullptr);
    // Selling: what is held, never the king, gold as gold.
    EXPECT_EQ(shop.IsOffered(*s, chess::kKing, 1), 0);
    EXPECT_EQ(shop.IsOffered(*s, chess::kRook, 1), 2);
    EXPECT_EQ(shop.IsOffered(*s, 0, 1), 10);
    EXPECT_EQ(shop.IsOffered(*s, 0, 0), 0);
    EXPECT_EQ(shop.HasSingleItemExchange(*s, chess::kPawn, 1), 1);
    EXPECT_EQ(shop.FindSingleItemExchange(*s, 0, 1), nullptr);
    EXPECT_EQ(shop.IsOffered(*s, 27, 0), 0);
    // Artifacts are items 7 on; this store has no limit on them.
    EXPECT_EQ(shop.IsOffered(*s, 7, 0), 1);
    ASSERT_EQ(shop.HasSingleItemExchange(*s, 7, 0), 1);
    shop.FindSingleItemExchange(*s, 7, 0)->Buy(*s);
    EXPECT_EQ(s->GetArtifactHeld(0), 1);
    EXPECT_EQ(held.gold, 0);

    // Both sides of an exchange apply at once.
    ExchangeClass *queen = shop.FindSingleItemExchange(*s, chess::kQueen, 0);
    ASSERT_NE(queen, nullptr);
    ASSERT_EQ(queen->CanBuy(*s), 1);
    queen->Buy(*s);
    EXPECT_EQ(held.retinue[chess::kRook], 1);
    EXPECT_EQ(held.retinue[chess::kQueen], 1);
    // Now one rook is held: rooks are offered again.
    EXPECT_EQ(shop.IsOffered(*s, chess::kRook, 0), 1);

    // Without a limit rooks are always offered.
    shop.maxInventory.SetAll(-1);
    held.retinue[chess::kRook] = 5;
    EXPECT_EQ(shop.IsOffered(*s, chess::kRook, 0), 1);
    EXPECT_EQ(shop.FirstExchange(), shop.exchanges.Get(0));
    EXPECT_EQ(shop.NextExchange(), shop.exchanges.Get(1));
}

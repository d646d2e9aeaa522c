/*
 * Feeds hand-written cache entries to the independent drill checker and compares its verdicts with
 * the exact reasons expected. The tables are grouped by the sort of answer a drill has; each opens
 * with a sound drill, and the rows after it mostly break one rule at a time. Every row goes
 * through Expect, which parses the entry and then checks the record. The last test covers the
 * parser and the line between its errors and the checker's. Reasons are compared word for word, so
 * rewording a message in the checker means changing it here too.
 */
#include "tools/drillgen/DrillChecker.h"

#include <gtest/gtest.h>

namespace {

// A nonzero `drillPiece` takes the place of the entry's piece: the same rook mate of kind 6 passes
// with 0, where the entry says 3, and is refused with 2.
struct Case {
    char const *line;   // a cache entry
    int drillPiece;     // 0: as the entry says
    char const *reason; // empty: the drill is sound
};

// The assertion leaves only this function, so an entry that does not parse ends its own row and
// the table goes on. Each message carries the entry, because the reported source line is the same
// for every row.
void Expect(Case const &c)
{
    DrillRecord record;
    std::string error;
    ASSERT_TRUE(ParseDrillRecord(c.line, record, error)) << c.line << ": " << error;
    DrillVerdict verdict = CheckDrillRecord(record, c.drillPiece);
    // An empty reason stands for a sound drill, so the flag and the text are both checked and
    // cannot drift apart.
    EXPECT_EQ(verdict.ok, *c.reason == 0) << c.line << ": " << verdict.reason;
    EXPECT_EQ(verdict.reason, c.reason) << c.line;
}

} // namespace

// In the first row the rook goes from a1 (112) to a8 (0) and mates the king shut in by its own
// pawns. A second rook on b1 could mate on b8 as well, which makes "2 mating moves".
TEST(DrillChecker, MateInOne)
{
    // Some rules hang on the kind: kind 2 refuses the rook's one-square mate from b1 to a1, and
    // kind 6 a black king mated on a1. Colour 1 is white and 2 black, and must match the side to
    // move.
    Case const cases[] = {
        {"2,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0", 0, ""},
        {"2,1,3,6k1/5ppp/8/8/8/8/8/RR4K1 w - -,112,0,0", 0, "2 mating moves"},
        {"2,1,2,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0", 0, "the mate is not the drill piece's"},
        {"2,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,16,0", 0, "the answer is not the mate"},
        {"2,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,17,0", 0, "the answer is not a legal move"},
        {"2,1,3,k7/2K5/8/8/8/8/8/1R6 w - -,113,112,0", 0, "a mate of two squares or less"},
        {"2,1,3,7k/5Kpp/8/8/8/8/8/R7 w - -,112,0,0", 0, "the mated king had no move before"},
        {"6,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0", 0, ""},
        {"6,1,2,8/8/8/8/8/2K5/7Q/k7 w - -,103,97,0", 0, "the king is not on an edge of its own half"},
        {"10,1,2,4k3/6R1/R1K5/8/8/8/8/8 w - -,32,0,0", 0, ""},
        {"10,1,0,4k3/6R1/R7/8/8/8/8/3K4 w - -,32,0,0", 0, "the kings are not two squares apart"},
        {"11,1,0,8/8/k1K5/8/8/8/6Q1/8 w - -,102,96,0", 0, ""},
        {"11,1,0,8/8/k1K5/8/8/8/6R1/8 w - -,102,96,0", 0, "not king and one piece against king"},
        {"12,1,0,k7/8/1K6/8/8/8/8/3R4 w - -,115,3,0", 0, ""},
        {"13,1,0,k2K4/8/4p3/8/3R2p1/8/1Q6/8 w - -,67,64,0", 0, ""},
        {"6,2,3,r5k1/8/8/8/8/8/5PPP/6K1 b - -,0,112,0", 0, ""}, // black mates too
        {"6,1,3,r5k1/8/8/8/8/8/5PPP/6K1 b - -,0,112,0", 0, "the side to move is not the drill's colour"},
        {"6,2,3,r5k1/8/8/8/8/8/5PPP/6K1 w - -,0,112,0", 0, "the side to move is not the drill's colour"},
        {"6,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0", 2, "the mate is not the drill piece's"},
    };
    for (Case const &c : cases)
        Expect(c);
}

// The first key is quiet: the king goes from b8 (1) to c7 (18), the black king has only a7, and
// the rook mates on a5. So piece 1 passes and piece 3 fails, and kind 5, which wants a checking
// key, refuses the same position.
TEST(DrillChecker, MateInTwo)
{
    Case const cases[] = {
        {"14,1,1,1K6/8/k7/3R4/8/8/8/8 w - -,1,18,0", 0, ""},
        {"14,1,3,1K6/8/k7/3R4/8/8/8/8 w - -,1,18,0", 0, "the key is not the drill piece's"},
        {"14,1,0,1K6/8/k7/3R4/8/8/8/8 w - -,51,48,0", 0, "the answer is not the key move"},
        {"1,1,3,3R4/8/k2K4/7R/8/8/8/8 w - -,3,2,0", 0, "2 key moves"},
        {"1,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,96,0", 0, "there is a mate in one"},
        {"5,1,0,1B6/8/5K2/k7/6r1/6R1/1Q6/2N3r1 w - -,1,18,0", 0, ""},
        {"5,1,0,1K6/8/k7/3R4/8/8/8/8 w - -,1,18,0", 0, "the key move gives no check"},
        {"14,1,0,k7/8/8/8/8/8/8/1R5K w - -,113,17,0", 0, "0 key moves"},
        {"14,1,0,8/8/8/3R4/8/8/k7/1K6 w - -,113,114,0", 0, "kings missing or the side not to move in check"},
    };
    for (Case const &c : cases)
        Expect(c);
}

// One position serves three kinds: the king's step from b4 (65) to c5 (50) is sound for 15 and 8,
// while kind 4 refuses it for having fewer than four legal moves.
TEST(DrillChecker, AvertMate)
{
    Case const cases[] = {
        {"15,1,0,8/8/q7/8/1K6/3kr3/8/3r4 w - -,65,50,0", 0, ""},
        {"15,1,0,8/8/q7/8/1K6/3kr3/8/3r4 w - -,65,81,0", 0, "a defence other than the answer"},
        {"8,1,0,1q6/7N/8/8/r7/5k1K/8/8 w - -,23,54,0", 0, "the defence gives check"},
        {"4,1,0,8/r4N2/7b/1B6/3kn1K1/4q2r/6b1/8 w - -,70,53,0", 0, ""},
        {"4,1,0,8/8/q7/8/1K6/3kr3/8/3r4 w - -,65,50,0", 0, "fewer than four legal moves"},
        {"8,1,0,8/8/q7/8/1K6/3kr3/8/3r4 w - -,65,50,0", 0, ""},
    };
    for (Case const &c : cases)
        Expect(c);
}

// These boards have no kings, and a king makes the drill fail. In the third row the bishop wins 3
// for the loose knight on c6, but 9 less its own 3 on g8, so the answer is not the best capture;
// with a queen on c6 the answer gains 9 and stands.
TEST(DrillChecker, HungPiece)
{
    Case const cases[] = {
        {"7,1,0,6q1/8/2q5/3B4/8/1q6/6r1/8 w - -,51,34,0", 0, ""},
        {"7,1,0,6q1/8/2q5/3B4/8/1q6/6r1/8 w - -,51,6,0", 0, "the answer does not take the undefended piece"},
        // The shipped fault: the knight hangs, but the bishop that takes
        // the guarded queen and is taken back gains more.
        {"7,1,0,6q1/8/2n5/3B4/8/1q6/6r1/8 w - -,51,34,0", 0, "the move to g8 gains 6, the answer 3"},
        {"7,1,2,8/8/8/4r3/3Qn3/4n3/3r4/8 w - -,67,52,0", 0, "2 undefended pieces among the attacked"},
        {"3,1,0,8/7r/q1q5/8/bqr5/8/2Q4b/8 w - -,98,23,0", 0, ""},
        {"3,1,0,8/7r/q1q5/8/bqr5/8/2Q4b/8 w - -,98,23,0", 5, "the answer is not the drill piece's"},
        {"7,1,0,6q1/8/2q5/3B4/8/1q6/6r1/7K w - -,51,34,0", 0, "a king on the board"},
        {"3,1,0,6q1/8/2q5/3B4/8/1q6/6r1/8 w - -,51,34,0", 0, "not 7 pieces to take from"},
        {"7,1,0,6q1/8/2q5/3B4/8/1q6/6r1/N7 w - -,51,34,0", 0, "the drill side has more than its piece"},
    };
    for (Case const &c : cases)
        Expect(c);
}

// The piece must take all eight pawns in exactly one order, with at least one wrong turning on the
// way. The rook facing a full a-file and b8 has a single forced path and is refused for "no dead
// end"; the bishop on a1 can take h8 and then nothing more, so it has no tour.
TEST(DrillChecker, Tour)
{
    Case const cases[] = {
        {"9,1,0,5p1p/1Q6/6p1/8/6p1/5p1p/6p1/3p4 w - -,17,85,0", 0, ""},
        {"9,1,0,5p1p/1Q6/6p1/8/6p1/5p1p/6p1/3p4 w - -,17,113,0", 0, "the answer does not begin the tour"},
        {"9,1,0,pp6/p7/p7/p7/p7/p7/p7/R7 w - -,112,96,0", 0, "no dead end"},
        {"9,1,0,p3p2p/8/8/7p/p7/8/8/Rp2p2p w - -,112,113,0", 0, "3 complete tours"},
        {"9,1,0,8/8/8/8/p2p4/8/8/R2p4 w - -,112,64,0", 0, "not eight pawns to take"},
        {"9,1,0,pppppppp/8/8/8/8/8/8/B7 w - -,112,7,0", 0, "0 complete tours"},
    };
    for (Case const &c : cases)
        Expect(c);
}

// The parser splits the fields and reads the numbers but does not judge the position: an empty
// board is read without complaint.
TEST(DrillChecker, ReadsCacheEntries)
{
    DrillRecord record;
    std::string error;
    ASSERT_TRUE(ParseDrillRecord("9,2,5,8/8/8/8/8/8/8/8 b - -,17,85,0", record, error));
    EXPECT_EQ(record.kind, 9);
    EXPECT_EQ(record.colour, 2);
    EXPECT_EQ(record.piece, 5);
    EXPECT_EQ(record.fen, "8/8/8/8/8/8/8/8 b - -");
    EXPECT_EQ(record.from, 17);
    EXPECT_EQ(record.to, 85);
    EXPECT_EQ(record.promotion, 0);

    // Fields count from 1, with the FEN as the fourth. An empty line still counts as one field,
    // and an empty field is not taken as zero.
    struct Bad {
        char const *line;
        char const *error;
    } const bad[] = {
        {"9,2,5,8/8/8/8/8/8/8/8 b - -,17,85", "expected 7 comma-separated fields, found 6"},
        {"", "expected 7 comma-separated fields, found 1"},
        {"9,2,x,8/8/8/8/8/8/8/8 b - -,17,85,0", "field 3 is not a number"},
        {"9,2,5,8/8/8/8/8/8/8/8 b - -,17,,0", "field 6 is not a number"},
    };
    for (Bad const &b : bad) {
        EXPECT_FALSE(ParseDrillRecord(b.line, record, error)) << b.line;
        EXPECT_EQ(error, b.error);
    }
    // Text that is no position and a kind that does not exist both parse; it is the checker that
    // refuses them, with a reason instead of a parse error.
    ASSERT_TRUE(ParseDrillRecord("2,1,3,not a position,1,2,0", record, error));
    EXPECT_EQ(CheckDrillRecord(record).reason, "the FEN does not read");
    ASSERT_TRUE(ParseDrillRecord("99,1,3,6k1/5ppp/8/8/8/8/8/R5K1 w - -,112,0,0", record, error));
    EXPECT_EQ(CheckDrillRecord(record).reason, "unknown kind");
}

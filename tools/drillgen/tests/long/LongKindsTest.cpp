// The slow kinds' seeded runs through the checker (label "long").

#include "tools/drillgen/tests/DrillRuns.h"

#include "coaching/DrillFactory.h"

TEST(SeededDrillsLong, EasierMateInTwoAndKingAndRookMateInTwo)
{
    for (int kind : {drill::kEasierMateIn2, drill::kKRvKMateIn2})
        for (int colour : {1, 2})
            for (int piece : {0, 1, 2, 3, 4, 5}) {
                if ((kind == drill::kEasierMateIn2) == (piece == 1))
                    continue; // kind 5 is not asked for kings; kind 14 only for king or rook
                if (kind == drill::kKRvKMateIn2 && piece != 0 && piece != 1 && piece != 3)
                    continue;
                std::unique_ptr<DrillClass> generator = CreateDrillGenerator(kind);
                for (MadeDrill const &drill :
                     MakeDrills(*generator, colour, piece, kind * 100 + colour * 10 + piece, 3))
                    EXPECT_TRUE(PassesChecker(drill));
            }
}

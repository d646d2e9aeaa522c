#pragma once

// Seeded runs of a generator for the tests: the drills it makes, each as
// its cache entry and as the generator left it.

#include "coaching/Drill.h"
#include "coaching/DrillCacheFormat.h"
#include "tools/drillgen/DrillChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct MadeDrill {
    std::string entry;
    ChessBoardClass board;
    int piece = 0; // the piece the generator chose
    int from = 255, to = 255, promotion = 0;
};

// Steps a seeded generator until `count` drills are made; a drill not
// found within `maxSteps` steps fails the test.
inline std::vector<MadeDrill> MakeDrills(DrillClass &generator, int colour, int piece, int seed, int count,
                                         long maxSteps = 3'000'000)
{
    std::vector<MadeDrill> drills;
    generator.Seed(seed);
    for (int n = 0; n < count; ++n) {
        long steps = 0;
        do
            generator.Step(static_cast<unsigned char>(colour), static_cast<unsigned char>(piece));
        while (!generator.IsDone() && ++steps < maxSteps);
        EXPECT_TRUE(generator.IsDone()) << "kind " << generator.GetType() << " colour " << colour << " piece " << piece
                                        << " seed " << seed << ": nothing in " << maxSteps << " steps";
        if (!generator.IsDone())
            break;
        MadeDrill drill;
        drill.board = generator.GetBoard();
        drill.piece = generator.GetPiece();
        drill.from = generator.GetSolutionFrom();
        drill.to = generator.GetSolutionTo();
        drill.promotion = generator.GetSolutionPromotion();
        drill.entry =
            FormatDrillEntry(generator.GetType(), colour, piece, drill.board, drill.from, drill.to, drill.promotion);
        drills.push_back(drill);
    }
    return drills;
}

// Reads the drill back from its cache entry, as the store will, and checks it.
inline ::testing::AssertionResult PassesChecker(MadeDrill const &drill)
{
    DrillRecord record;
    std::string error;
    if (!ParseDrillRecord(drill.entry, record, error))
        return ::testing::AssertionFailure() << drill.entry << ": " << error;
    DrillVerdict verdict = CheckDrillRecord(record, drill.piece);
    if (!verdict.ok)
        return ::testing::AssertionFailure() << drill.entry << ": " << verdict.reason;
    return ::testing::AssertionSuccess();
}

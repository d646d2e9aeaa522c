/*
 * Turns a drill kind number into a newly made generator, which the drill store then steps in
 * search of a position. Nothing is kept between calls: ownership of the object passes to the
 * caller, who works with it through the DrillClass base and never names the concrete class.
 */
#include "coaching/DrillFactory.h"

#include "coaching/AvertMateDrills.h"
#include "coaching/HungPieceDrills.h"
#include "coaching/MateIn1Drills.h"
#include "coaching/MateIn2Drills.h"
#include "coaching/TourDrill.h"

std::unique_ptr<DrillClass> CreateDrillGenerator(int kind)
{
    switch (kind) {
    case drill::kMateIn2: return std::make_unique<MakeMateIn2DrillClass>();
    case drill::kMateIn1: return std::make_unique<MakeMateIn1DrillClass>();
    case drill::kFindHungPiece: return std::make_unique<MakeFindHungPieceDrillClass>();
    case drill::kAvertMate: return std::make_unique<MakeAvertMateDrillClass>();
    case drill::kEasierMateIn2: return std::make_unique<MakeEasierMateIn2DrillClass>();
    case drill::kEasierMateIn1: return std::make_unique<MakeEasierMateIn1DrillClass>();
    case drill::kEasierFindHungPiece: return std::make_unique<MakeEasierFindHungPieceDrillClass>();
    case drill::kEasierAvertMate: return std::make_unique<MakeEasierAvertMateDrillClass>();
    case drill::kTour: return std::make_unique<TourDrillClass>();
    case drill::kKRRvKMateIn1: return std::make_unique<MakeKRRvKMateIn1DrillClass>();
    case drill::kKQvKMateIn1: return std::make_unique<MakeKQvKMateIn1DrillClass>();
    case drill::kKRvKMateIn1: return std::make_unique<MakeKRvKMateIn1DrillClass>();
    case drill::kAnotherMateIn1: return std::make_unique<MakeAnotherMateIn1DrillClass>();
    case drill::kKRvKMateIn2: return std::make_unique<MakeKRvKMateIn2DrillClass>();
    case drill::kKQRRAvertMate: return std::make_unique<MakeKQRRAvertMateDrillClass>();
    // Null is how an unknown kind is reported. DrillStore::Generate tests for it and returns 0, so
    // a kind without a case here ends as an unserved request.
    default: return nullptr;
    }
}

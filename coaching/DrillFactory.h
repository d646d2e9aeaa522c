#pragma once

// The generator of each drill kind, as the drill store creates them.

#include "coaching/Drill.h"

#include <memory>

// A new generator for kinds 1 to 15; null for any other kind.
std::unique_ptr<DrillClass> CreateDrillGenerator(int kind);

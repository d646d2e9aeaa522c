#pragma once

// The mate proof of the problems' uniqueness: the coaching library's, which
// the advisor uses too.

#include "coaching/MateProof.h"

namespace problems {

using mateproof::ForcesMate;
using mateproof::MatingFirstMoves;

} // namespace problems

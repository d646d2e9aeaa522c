#pragma once

// Animations of the map's panes run on the root pane's clock (the one the
// panes step by and tests set), not straight on the platform tick.

#include "display/Anim.h"

class CPane;

// The hub's animation services with the pane's clock.
AnimServices MapAnimServices(CPane *pane);

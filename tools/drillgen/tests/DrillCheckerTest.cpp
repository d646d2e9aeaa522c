#include "tools/drillgen/DrillChecker.h"

#include <gtest/gtest.h>

TEST(DrillChecker, Placeholder) {}

#pragma once

// The whole state of a scenario as plain text, one field a line, in index
// order: what tools print and tests compare. Absent texts show as <absent>,
// present ones in double quotes.

#include <string>

class ScenarioClass;

std::string DumpScenario(ScenarioClass const &scenario);

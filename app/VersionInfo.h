#pragma once

// The program's version text.
//
// The version block gives the file version as a list of numbers
// ("1, 10, 0, 0"); the log and the frame-rate text show it dotted
// ("1.10.0.0"). Whole numbers are kept, at most four are taken, and a text
// without any number gives "0.0.0.0".

#include <string>

std::string FormatFileVersion(const char *fileVersion);

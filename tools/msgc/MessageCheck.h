#pragma once

// What msgc does with a compiled message database besides making it.
//
// CheckDatabase holds the database against what the advisor asks of it
// (advice::MessageRequests): every condition combination the advisor can
// ask has a cell, every cell has at least one wording, and every wording
// is printable ASCII of at most 599 characters whose placeholders match
// the values the advisor gives with that message. Cells the advisor never
// asks for are warnings.
//
// DumpDatabase prints a database back in the source form, one cell per
// record (a dump compiles to the same lookups).
//
// DebugDatabase makes a database from the advisor's requests alone: every
// cell's one wording names its message and conditions and shows the
// placeholders it is given, "[33 1 2 0 <%s> <%s>]", so a test can read
// which messages an explanation used and what went into them.

#include "coaching/LanguageData.h"
#include "coaching/LanguageDataWriter.h"

#include <string>
#include <vector>

struct CheckReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int combinations = 0; // condition combinations asked
    int cells = 0;        // cells in the file
};

CheckReport CheckDatabase(LanguageDataClass &data);
std::string DumpDatabase(LanguageDataClass &data);
LanguageDataWriter DebugDatabase();
// The catalogue of requests in a form for people who write the texts.
std::string DescribeRequests();

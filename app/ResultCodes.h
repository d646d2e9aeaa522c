#pragma once

// Symbolic names and descriptions of the result codes the display reports
// (the COM and Direct3D values our GL device keeps), for log entries only.

#include <cstdint>
#include <string>

// The code's name ("D3DERR_INVALIDCALL"); codes with several names join them
// with " & ". "Unknown" for a code not in the table.
const char *ResultCodeName(int32_t code);
// A one-line description; empty when there is none.
const char *ResultCodeDescription(int32_t code);

// The text the log writes after "\nHRESULT=%d": "\nHRESULT Str: " + name,
// with the character after every '&' turned into a line break, and, when the
// description is not empty, "\r\nHRESULT Description: " + description.
std::string FormatResultText(const char *name, const char *description);

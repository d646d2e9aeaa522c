#pragma once

// The small readers of PDU text.
//
// Separators are TAB, LF, CR, blank and comma; a run of them may stand
// between any two tokens. Each token reader takes the address of a cursor
// into NUL-terminated text, returns true when its token is there, and then
// leaves the cursor after the token and the separators behind it; when the
// token is not there the cursor does not move.

#include "online/protocol/PositionRecord.h"

#include <string_view>

bool IsPduSeparator(char c);

// Skips a run of separators; true when there was at least one.
bool SkipSeparators(const char **cursor);
// An ASCII letter or '_', then letters, digits and '_'.
bool ParseIdentifier(const char **cursor);
bool ParseIdentifierSpan(const char **cursor, std::string_view *span);
// An optional '-' and decimal digits, followed by the end of the text or a
// separator, whose value fits 32 bits.
bool ParseIntToken(const char **cursor);
bool ParseInt(const char **cursor, int *value);
// A double quote, any characters but a double quote, a double quote; the
// span is what lies between the quotes.
bool ParseQuotedToken(const char **cursor);
bool ParseQuotedSpan(const char **cursor, std::string_view *span);

// A coordinate move: file, rank, file, rank and, only for a move to rank 1
// or 8, one of B N Q R in either case. File letters are stored in lower
// case; the promotion letter in upper case for rank 8, lower for rank 1.
bool ParseCoordMove(std::string_view text, CoordMove *out);
// Position text read into its record (through a scratch position of the
// calling thread).
bool ParsePosition(std::string_view text, PositionRecord *out);
// "minutes seconds", minutes 0-360 and seconds 0-600, into hundredths of a
// second; an empty text is no time control (-1, -1).
bool ParseTimeControl(std::string_view text, int *base, int *increment);

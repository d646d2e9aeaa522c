#pragma once

// Word wrapping shared by the text panes.
//
// Lines are contiguous ranges of the text: blanks, tabs and line breaks
// stay at the end of the line they follow, and a line break makes the next
// word start a new line. A word that does not fit a line even alone is
// broken where the line is full (at least one character a line), so
// wrapping always advances. The result is the start offset of each line and
// one last entry at the text's end.

#include <functional>
#include <string>
#include <vector>

// True when a line (as it would be drawn, wrapped in the pane) fits one
// line of the pane.
using LineFits = std::function<bool(const std::string &line)>;

// Wraps `text` from offset `from` (the start of a line) on, appending the
// line starts to `starts`.
void WrapLinesFrom(const std::string &text, size_t from, const LineFits &fits, std::vector<int> &starts);

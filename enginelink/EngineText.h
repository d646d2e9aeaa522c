#pragma once

// The engine's recent output as one text, for the engine control's hidden
// text pane.
//
// Every engine line the game view takes is offered here; a line shorter
// than kMaxShownLine characters is appended with a line feed, longer ones
// (long thinking lines) are left out. The text keeps only its last
// kMaxLines lines, so an engine that talks for hours does not grow it
// without end; the pane is seldom shown and never needs more.

#include <cstddef>
#include <string>
#include <string_view>

class CEngineText {
public:
    static constexpr size_t kMaxShownLine = 255;
    static constexpr size_t kMaxLines = 500;

    // Appends the line when it is short enough; true when it was appended.
    bool AppendLine(std::string_view line);
    // Keeps only what follows the n-th line feed (n <= 0: everything).
    void ShowFromLine(int n);
    void Clear();

    const std::string &Text() const { return text_; }
    size_t LineCount() const { return lines_; }

private:
    std::string text_;
    size_t lines_ = 0; // line feeds in text_
};

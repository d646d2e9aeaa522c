#pragma once

// The list of words that must not be sent to the game server.
//
// The online view keeps one filter and asks it before a chat line goes out
// and before an account is created (nickname, first and last name); the
// filter itself never changes a text. Matching is a plain substring search
// without regard to the case of the letters A-Z: with "cat" listed,
// "Concatenate" contains a listed word.
//
// The word file, named by [Multiplayer] BadWordFile of the application
// INI, holds one word per line, every line ended by CR LF. Reading stops at
// the first empty line, and text after the last CR LF is not a word; spaces
// inside a line belong to the word. A named file that is missing or yields
// no word at all (a file with LF endings, for one) is reported in the log,
// so a broken file never leaves the filter silently empty.

#include <string>
#include <string_view>
#include <vector>

class CDisplay;

class CBadWordFilter {
public:
    // An empty filter: every text passes.
    CBadWordFilter() = default;
    // Loads the file named by [Multiplayer] BadWordFile (none: empty).
    explicit CBadWordFilter(CDisplay *display);

    // Appends the words of a file of the data folder ("Online\\Words.txt"),
    // read through the display's file set (a loose file before the archive
    // copy); the number of words added.
    int Load(const char *fileName);
    // Appends the words of a text in the file's form; the number added.
    int LoadText(std::string_view text);

    bool ContainsBadWord(std::string_view text) const;

    const std::vector<std::string> &Words() const { return m_words; }

private:
    CDisplay *m_display = nullptr;
    std::vector<std::string> m_words;
};

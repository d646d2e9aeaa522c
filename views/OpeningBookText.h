#pragma once

// What the opening book (book.bin in the program's folder) says about a game
// line at a ply: the opening's name, its comment and the book's best reply
// in short algebraic notation, and the opening-book page's text built from
// them. The book is opened for each question and closed after it; a
// missing or unreadable book says nothing.

#include <string>

class CChessModel;
class CDisplay;

class COpeningBookText {
public:
    explicit COpeningBookText(CDisplay *display) : m_display(display) {}

    // The opening's name, comment and best reply for a game line at a ply
    // (each output may be null; all are cleared first).
    void Lookup(CChessModel &line, int ply, std::string *name, std::string *comment, std::string *bookMove);
    // The opening-book page for the position shown: empty at the start or
    // after a set-up position, else the name (or "out of book"), the
    // comment and the reply (or "no book move").
    std::string PageText(CChessModel &game);

private:
    CDisplay *m_display;
};

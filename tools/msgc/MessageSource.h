#pragma once

// The text source of the message database, as msgc reads it.
//
//   # a comment (a line whose first non-blank character is #)
//   message 33 attack on an unguarded piece     id, then free words
//   cell first,black                            up to three condition sets
//   = %s is attacked by %s, and nothing guards it.
//   = ...                                       one wording per "=" line
//   + continued on this line                    joined with one blank
//
// A cell line names up to three condition sets (missing ones are 0), each
// written as AdviceMessages.h describes (numbers, ranges "2-16", comma
// lists, square names, the position, colour and piece names); the cell is
// made once for every combination of them, all sharing the same wordings.
// A text may not hold a control character or a character beyond ASCII, is
// at most 599 characters long, and its percent signs must start a
// placeholder (%s %d %1-%9) or be doubled (%%). A combination given twice
// in one message is an error: the reader would never see the second.

#include "coaching/LanguageDataWriter.h"

#include <set>
#include <string>
#include <vector>

class MessageSource {
public:
    static constexpr int kMaxText = 599;
    static constexpr int kMaxMessageId = 999;

    // Reads one source text; `name` is used in the diagnostics. Returns
    // false when it held an error (reading goes on to report them all).
    bool Read(std::string const &text, std::string const &name);
    bool ReadFile(std::string const &path);

    // Diagnostics in compiler form: "file(line) : error : text".
    std::vector<std::string> const &Errors() const { return errors_; }
    LanguageDataWriter const &Writer() const { return writer_; }

private:
    struct Pending {
        int id = -1;
        std::vector<std::vector<int>> combinations;
        std::vector<std::string> variants;
        std::vector<std::string> variantWhere;
        std::string where;
    };
    void Error(std::string const &where, std::string const &text);
    void FlushCell();
    bool CheckText(std::string const &text, std::string const &where);

    LanguageDataWriter writer_;
    std::vector<std::string> errors_;
    std::set<std::vector<int>> seen_; // (id, c1, c2, c3) already given
    Pending cell_;
    int message_ = -1;
};

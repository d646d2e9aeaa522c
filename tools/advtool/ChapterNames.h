#pragma once

// The names a player reads in the chapters, so that no name of a person or
// a place stands in two lands unless it is the same one (`advtool names`).
//
// A name is a capitalised word of a text a player reads (a quoted text, or
// the value of DisplayName, RollOverText, ShortDescription, LongDescription,
// Instructions or Name) that does not open a sentence or a speech: "Hild"
// and "Glassfield" in "Granny Hild sweeps the Glassfield." A possessive
// "'s" is not part of the name. Words in two chapters are repeats unless
// the shared list names them: the same person or place met again, the
// artifacts carried from land to land, titles and common words.

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace chapter_names {

// The texts of a chapter script a player reads, one a text.
std::vector<std::string> Texts(std::istream &script);
// The names of one text, in order, repeats kept.
std::vector<std::string> Names(const std::string &text);
// The shared list: one word a line; '#' starts a comment.
std::set<std::string> ReadShared(std::istream &list);

struct Repeat {
    std::string name;
    std::vector<std::string> chapters;
};
// The names found in more than one chapter and not in the shared list, by name.
std::vector<Repeat> Repeats(const std::map<std::string, std::set<std::string>> &namesByChapter,
                            const std::set<std::string> &shared);

} // namespace chapter_names

// The names a player reads in the chapters (ChapterNames.h).

#include "tools/advtool/ChapterNames.h"

#include <cctype>
#include <istream>

namespace chapter_names {

namespace {

// Finds capitalised words that turn up in more than one chapter's player texts. Texts pulls the
// values of the keys below out of a script, and Names picks from one such text the words whose
// capital is not explained by opening a sentence. The caller groups those words into one set per
// chapter. Repeats then inverts that map and reports the words found in several chapters, leaving
// out those ReadShared took from a list. The functions keep no state between calls.
constexpr const char *kTextKeys[] = {
    "Name",         "DisplayName", "RollOverText", "ShortDescription", "LongDescription",
    "Instructions", "Description", "FlavorText",   "RewardText",       "FailureText",
    "Text"};

std::string Trim(const std::string &text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool IsTextKey(const std::string &key)
{
    for (const char *name : kTextKeys)
        if (key == name)
            return true;
    return false;
}

// The casts matter: the ctype functions are undefined for negative values other than EOF, which a
// plain char may hold.
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The word of a token: the letters, hyphens and inner apostrophes between
// its leading and trailing punctuation, without a possessive "'s".
std::string Word(const std::string &token)
{
    size_t begin = 0, end = token.size();
    while (begin < end && !IsLetter(token[begin]))
        ++begin;
    while (end > begin && !IsLetter(token[end - 1]))
        --end;
    // A token without letters gives an empty word here, which Names passes over.
    std::string word = token.substr(begin, end - begin);
    // The size test keeps the subtraction from wrapping and leaves a bare "'s" alone. "(Harbor's,"
    // is first cut to "Harbor's", then to "Harbor".
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "'s") == 0)
        word.resize(word.size() - 2);
    return word;
}

bool EndsSentence(const std::string &token)
{
    // Closing quotes and brackets are stepped over first, so that a token such as gone!" still
    // counts as an end.
    size_t end = token.size();
    while (end > 0 && (token[end - 1] == '\'' || token[end - 1] == '"' || token[end - 1] == ')'))
        --end;
    return end > 0 && (token[end - 1] == '.' || token[end - 1] == '!' || token[end - 1] == '?' ||
                       token[end - 1] == ':' || token[end - 1] == ';');
}

} // namespace

std::vector<std::string> Texts(std::istream &script)
{
    std::vector<std::string> texts;
    std::string line, continued;
    bool inText = false;
    while (std::getline(script, line)) {
        line = Trim(line);
        // Comes before the inText test, so blank and ';' lines are skipped inside a continued text
        // too; it also makes line[0] and line.back() valid below.
        if (line.empty() || line[0] == ';')
            continue;
        // Must precede the '[' and key tests: within an open text, a line that looks like a
        // section or a key is still text.
        if (inText) {
            if (line.back() == '"') {
                continued += " " + line.substr(0, line.size() - 1);
                texts.push_back(continued);
                inText = false;
            } else {
                continued += " " + line;
            }
            continue;
        }
        if (line[0] == '[')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || !IsTextKey(Trim(line.substr(0, equals))))
            continue;
        const std::string value = Trim(line.substr(equals + 1));
        if (value.empty() || value[0] != '"') {
            texts.push_back(value);
        } else if (value.size() >= 2 && value.back() == '"') {
            // The size test above sends a lone quotation mark to the branch below, where it opens
            // a continued text instead of closing itself.
            texts.push_back(value.substr(1, value.size() - 2));
        } else {
            continued = value.substr(1);
            inText = true;
        }
    }
    return texts;
}

std::vector<std::string> Names(const std::string &text)
{
    std::string plain = text;
    // The spaces split words that touch the tag, and the newline marks a new paragraph for the
    // loop below. The replacement holds no tag, so the search moves on.
    for (size_t at = plain.find("<br>"); at != std::string::npos; at = plain.find("<br>", at))
        plain.replace(at, 4, " \n ");
    std::vector<std::string> names;
    bool opens = true; // the next word opens a sentence, a speech or a paragraph
    size_t at = 0;
    while (at < plain.size()) {
        while (at < plain.size() && std::isspace(static_cast<unsigned char>(plain[at]))) {
            if (plain[at] == '\n')
                opens = true;
            ++at;
        }
        const size_t end = plain.find_first_of(" \t\r\n", at);
        const std::string token = plain.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? plain.size() : end;
        if (token.empty())
            continue;
        if (token[0] == '\'' || token[0] == '"' || token[0] == '(')
            opens = true;
        const std::string word = Word(token);
        // Stays true only for words of two or more characters with no capital after the first, so
        // "I" and "USA" are not names.
        bool lowerAfterFirst = word.size() > 1;
        for (size_t i = 1; i < word.size(); ++i)
            if (IsUpper(word[i]))
                lowerAfterFirst = false;
        // In "Ask at the Mill. Harbor folk know." only "Mill" is taken: "Ask" and "Harbor" each
        // open a sentence. Repeated names are kept, in text order.
        if (!opens && !word.empty() && IsUpper(word[0]) && lowerAfterFirst)
            names.push_back(word);
        opens = EndsSentence(token);
    }
    return names;
}

std::set<std::string> ReadShared(std::istream &list)
{
    std::set<std::string> shared;
    std::string line;
    while (std::getline(list, line)) {
        // Drops a comment before splitting, so "Mill Harbor # places" gives two entries, "Mill"
        // and "Harbor".
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        size_t at = 0;
        while (at < line.size()) {
            const size_t begin = line.find_first_not_of(" \t\r", at);
            if (begin == std::string::npos)
                break;
            const size_t end = line.find_first_of(" \t\r", begin);
            shared.insert(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
            at = end == std::string::npos ? line.size() : end;
        }
    }
    return shared;
}

std::vector<Repeat> Repeats(const std::map<std::string, std::set<std::string>> &namesByChapter,
                            const std::set<std::string> &shared)
{
    std::map<std::string, std::vector<std::string>> chaptersByName;
    for (const auto &[chapter, names] : namesByChapter)
        for (const std::string &name : names)
            if (!shared.count(name))
                chaptersByName[name].push_back(chapter);
    std::vector<Repeat> repeats;
    for (auto &[name, chapters] : chaptersByName)
        if (chapters.size() > 1)
            repeats.push_back({name, chapters});
    return repeats;
}

} // namespace chapter_names

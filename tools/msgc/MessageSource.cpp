/*
 * Reads message sources line by line and turns them into cells of a LanguageDataWriter, collecting
 * diagnostics on the way. Wordings follow the cell line they belong to, so Read gathers them in
 * one pending cell, and FlushCell checks it and hands it over when the next message or cell line
 * or the end of the text arrives. The writer, the errors and the set of seen combinations last
 * across calls, so several sources add up to one database, and a combination repeated in a second
 * file is an error as well.
 */
#include "tools/msgc/MessageSource.h"

#include "coaching/AdviceMessages.h"
#include "coaching/MessageText.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// A text of blanks only gives an empty string. The casts are needed because isspace is undefined
// for negative char values.
std::string Trim(std::string const &text)
{
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

std::vector<std::string> Words(std::string const &text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

void MessageSource::Error(std::string const &where, std::string const &text)
{
    errors_.push_back(where + " : error : " + text);
}

bool MessageSource::ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Error(path + "(0)", "cannot read the file");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Read(text.str(), path);
}

// Goes on after a fault, so one text can give an error of each kind, but unprintable characters
// are reported once per text.
bool MessageSource::CheckText(std::string const &text, std::string const &where)
{
    bool good = true;
    if (static_cast<int>(text.size()) > kMaxText) {
        Error(where,
              "the text is " + std::to_string(text.size()) + " characters long, more than " + std::to_string(kMaxText));
        good = false;
    }
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
            Error(where, "the text holds a character that is not printable ASCII");
            good = false;
            break;
        }
    if (ScanPlaceholders(text.c_str()).strayPercents > 0) {
        Error(where, "a percent sign starts no placeholder (write %% for a percent sign)");
        good = false;
    }
    return good;
}

void MessageSource::FlushCell()
{
    // An id below 0 means no cell is pending, so callers may flush at any time.
    if (cell_.id < 0)
        return;
    if (cell_.variants.empty())
        Error(cell_.where, "the cell has no wording");
    // variantWhere runs parallel to variants, so a fault is reported at the "=" line that began
    // the wording, even if a "+" line brought it in.
    for (size_t i = 0; i < cell_.variants.size(); ++i)
        CheckText(cell_.variants[i], cell_.variantWhere[i]);
    for (std::vector<int> const &conditions : cell_.combinations) {
        std::vector<int> key = {cell_.id, conditions[0], conditions[1], conditions[2]};
        // The first cell for a combination stays. After "cell 1-3", a later "cell 2" in the same
        // message is refused, while other combinations on that later line are still added.
        if (!seen_.insert(key).second) {
            Error(cell_.where, "message " + std::to_string(cell_.id) + " has a cell for " +
                                   std::to_string(conditions[0]) + " " + std::to_string(conditions[1]) + " " +
                                   std::to_string(conditions[2]) + " already");
            continue;
        }
        // Reached even when CheckText found faults, so the writer's content counts only if
        // Errors() is empty; main tests that before writing.
        writer_.AddCell(cell_.id, conditions[0], conditions[1], conditions[2], cell_.variants);
    }
    cell_ = Pending();
}

bool MessageSource::Read(std::string const &text, std::string const &name)
{
    // The result speaks for this call only; errors of earlier sources remain in the list.
    size_t const errorsBefore = errors_.size();
    message_ = -1;
    cell_ = Pending();
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    bool canContinue = false;
    while (std::getline(in, raw)) {
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string const where = name + "(" + std::to_string(lineNumber) + ")";
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') {
            // A blank or comment line ends a wording, so a "+" line after it is an error.
            canContinue = false;
            continue;
        }
        if (line[0] == '=' || line[0] == '+') {
            std::string body = Trim(line.substr(1));
            if (cell_.id < 0) {
                Error(where, "a wording outside a cell");
            } else if (line[0] == '=') {
                cell_.variants.push_back(body);
                cell_.variantWhere.push_back(where);
                canContinue = true;
            } else if (!canContinue || cell_.variants.empty()) {
                Error(where, "a continuation line without a wording before it");
            } else {
                cell_.variants.back() += " " + body;
            }
            continue;
        }
        canContinue = false;
        std::vector<std::string> words = Words(line);
        if (words[0] == "message") {
            FlushCell();
            message_ = -1;
            int id = words.size() > 1 ? std::atoi(words[1].c_str()) : -1;
            // The size test must come first, as it guards words[1]. On an error message_ stays -1,
            // and the cells that follow are reported as outside a message.
            if (words.size() < 2 || words[1].find_first_not_of("0123456789") != std::string::npos || id > kMaxMessageId)
                Error(where, "'message' needs an id from 0 to " + std::to_string(kMaxMessageId));
            else
                message_ = id;
            continue;
        }
        if (words[0] == "cell") {
            FlushCell();
            if (message_ < 0) {
                Error(where, "a cell outside a message");
                continue;
            }
            if (words.size() > 4) {
                Error(where, "a cell has at most three conditions");
                continue;
            }
            // A condition not named counts as the single value 0: "cell 1-3" gives the sets
            // {1,2,3}, {0}, {0} and so three combinations.
            std::vector<int> sets[3] = {{0}, {0}, {0}};
            bool good = true;
            for (size_t i = 1; i < words.size(); ++i) {
                std::string reason;
                if (!advice::ParseConditionSet(words[i], sets[i - 1], &reason)) {
                    Error(where, reason);
                    good = false;
                }
            }
            // Set even if a condition was bad, so the wordings below are still checked and not
            // reported as outside a cell. With no combinations, nothing reaches the writer.
            cell_.id = message_;
            cell_.where = where;
            if (good)
                for (int a : sets[0])
                    for (int b : sets[1])
                        for (int c : sets[2])
                            cell_.combinations.push_back({a, b, c});
            continue;
        }
        Error(where, "expected 'message', 'cell', '=' or '+', found '" + words[0] + "'");
    }
    // No further line follows the last cell to flush it.
    FlushCell();
    return errors_.size() == errorsBefore;
}

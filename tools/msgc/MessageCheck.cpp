/*
 * Compares a compiled message database with the advisor's list of requests, prints a database as
 * source text, and builds one from the requests alone. The check indexes the reader's cells by id
 * and three conditions, then looks up every requested combination in that index, so a wording is
 * judged by the request that asks for its cell. Cells left over that no request named become
 * warnings. The debug builder walks the same requests and combinations as the check, so the two
 * have to agree on what a request means.
 */
#include "tools/msgc/MessageCheck.h"

#include "coaching/AdviceMessages.h"
#include "coaching/MessageText.h"

#include <bitset>
#include <map>
#include <set>
#include <sstream>

using advice::Fill;
using advice::MessageRequest;

namespace {

// Leaves room well beyond kMaxText, so a wording of 600 characters or more can be read whole and
// reported with its length.
constexpr int kTextBuffer = 4096;
// The same limit as MessageSource::kMaxText, held separately. Change both together, or a source
// could compile and then fail the check.
constexpr int kMaxText = 599;

std::string Conditions(int c1, int c2, int c3)
{
    return std::to_string(c1) + " " + std::to_string(c2) + " " + std::to_string(c3);
}

// Each placeholder gets a leading blank: two texts give " <%s> <%s>", three indexed values give "
// <%1> <%2> <%3>". Zero values or Fill::None give an empty string.
std::string Placeholders(Fill fill, int given)
{
    std::string text;
    for (int i = 1; i <= given; ++i) {
        switch (fill) {
        case Fill::Texts: text += " <%s>"; break;
        case Fill::Numbers: text += " <%d>"; break;
        case Fill::Indexed: text += " <%" + std::to_string(i) + ">"; break;
        case Fill::None: break;
        }
    }
    return text;
}

// What is wrong with one wording of a cell asked by `request`, or "".
std::string WordingFault(std::string const &text, MessageRequest const &request)
{
    if (text.empty())
        return "an empty wording";
    if (static_cast<int>(text.size()) > kMaxText)
        return "a wording of " + std::to_string(text.size()) + " characters";
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            return "a character that is not printable ASCII";
    PlaceholderCounts counts = ScanPlaceholders(text.c_str());
    if (counts.strayPercents > 0)
        return "a percent sign that starts no placeholder";
    // Counting the bits gives how many different numbers are used: "%1 %3" comes out as 2.
    int const indexed = static_cast<int>(std::bitset<16>(static_cast<unsigned>(counts.indexedMask)).count());
    // Reads "2" when both of two values must appear, and "1-2" when one of them may be left out.
    std::string const expected = std::to_string(request.required) +
                                 (request.required == request.given ? "" : "-" + std::to_string(request.given));
    switch (request.fill) {
    case Fill::None:
        if (counts.Sequential() > 0 || indexed > 0)
            return "placeholders in a text that is given no values";
        break;
    case Fill::Texts:
        if (counts.sequentialNumber > 0 || indexed > 0)
            return "placeholders other than %s (the values are " + std::to_string(request.given) + " texts)";
        // More %s than given would ask for values that are not there; fewer than required would
        // drop one the message needs.
        if (counts.sequentialText < request.required || counts.sequentialText > request.given)
            return std::to_string(counts.sequentialText) + " %s where " + expected + " are given";
        break;
    case Fill::Numbers:
        if (counts.sequentialText > 0 || indexed > 0)
            return "placeholders other than %d (the values are " + std::to_string(request.given) + " numbers)";
        if (counts.sequentialNumber < request.required || counts.sequentialNumber > request.given)
            return std::to_string(counts.sequentialNumber) + " %d where " + expected + " are given";
        break;
    case Fill::Indexed:
        if (counts.Sequential() > 0)
            return "%s or %d in a text whose values are numbered (%1-%" + std::to_string(request.given) + ")";
        // The highest number and the count are tested apart because neither implies the other:
        // with three values, "%1 %2 %4" uses enough of them but reaches too far, while "%1 %3"
        // stays in range but uses only 2.
        if (counts.highestIndex > request.given)
            return "%" + std::to_string(counts.highestIndex) + " where only " + std::to_string(request.given) +
                   " values are given";
        if (indexed < request.required)
            return "only " + std::to_string(indexed) + " of the numbered values %1-%" + std::to_string(request.given) +
                   " used";
        break;
    }
    return "";
}

} // namespace

// Collects all faults instead of stopping at the first. Only a database that is not open ends the
// check early, with one error and both counts at 0.
CheckReport CheckDatabase(LanguageDataClass &data)
{
    CheckReport report;
    if (!data.IsOpen()) {
        report.errors.push_back("the database is not open");
        return report;
    }
    // Every cell of the file by its conditions; the first one wins.
    std::map<std::vector<int>, int> firstCell;
    for (int id = 0; id < data.GetMessageCount(); ++id)
        for (int cell = 0; cell < data.GetCellCount(id); ++cell) {
            // Counts duplicates too, so this can be larger than the number of keys in firstCell.
            ++report.cells;
            firstCell.emplace(std::vector<int>{id, data.GetCellCondition(id, cell, 1),
                                               data.GetCellCondition(id, cell, 2), data.GetCellCondition(id, cell, 3)},
                              cell);
        }
    std::set<std::vector<int>> asked;
    char text[kTextBuffer];
    for (MessageRequest const &request : advice::MessageRequests()) {
        for (std::vector<int> const &c : advice::RequestCombinations(request)) {
            ++report.combinations;
            std::vector<int> key = {request.id, c[0], c[1], c[2]};
            // Noted even when the lookup below fails; the last loop needs the full set to tell
            // which cells were never asked for.
            asked.insert(key);
            std::string const where = "message " + std::to_string(request.id) + " (" + request.what + "), cell " +
                                      Conditions(c[0], c[1], c[2]);
            auto found = firstCell.find(key);
            if (found == firstCell.end()) {
                report.errors.push_back(where + ": no cell");
                continue;
            }
            int variants = data.GetVariantCount(request.id, found->second);
            if (variants == 0)
                report.errors.push_back(where + ": no wording");
            for (int v = 0; v < variants; ++v) {
                data.GetVariantText(request.id, found->second, v, text, sizeof text);
                std::string fault = WordingFault(text, request);
                // Wordings are numbered from 1 in the report, while the reader counts them from 0.
                if (!fault.empty())
                    report.errors.push_back(where + ", wording " + std::to_string(v + 1) + ": " + fault + ": \"" +
                                            text + "\"");
            }
        }
    }
    // The map is sorted, so warnings come by id and then by conditions, not in file order, and a
    // duplicated cell is warned of once.
    for (auto const &[key, cell] : firstCell)
        if (!asked.count(key))
            report.warnings.push_back("message " + std::to_string(key[0]) + ", cell " +
                                      Conditions(key[1], key[2], key[3]) + ": never asked");
    return report;
}

// Shorthands are not restored: a cell line that stood for several combinations comes out as
// several numeric cells, each repeating the wordings. The count line starts with '#', so
// MessageSource skips it as a comment.
std::string DumpDatabase(LanguageDataClass &data)
{
    std::ostringstream out;
    char text[kTextBuffer];
    out << "# " << data.GetMessageCount() << " messages\n";
    for (int id = 0; id < data.GetMessageCount(); ++id) {
        int cells = data.GetCellCount(id);
        if (cells == 0)
            continue;
        out << "\nmessage " << id << "\n";
        for (int cell = 0; cell < cells; ++cell) {
            // The casts make the stream print numbers; a character type would be printed as a
            // character.
            out << "cell " << int(data.GetCellCondition(id, cell, 1)) << " " << int(data.GetCellCondition(id, cell, 2))
                << " " << int(data.GetCellCondition(id, cell, 3)) << "\n";
            for (int v = 0; v < data.GetVariantCount(id, cell); ++v)
                out << "= " << data.GetVariantText(id, cell, v, text, sizeof text) << "\n";
        }
    }
    return out.str();
}

LanguageDataWriter DebugDatabase()
{
    LanguageDataWriter writer;
    writer.ReserveMessages(advice::kMessageCount);
    // Shows all given values, not just the required ones, which always fits the range WordingFault
    // accepts. Message 35 with first condition 1 and three numbered values becomes "[35 1 0 0 <%1>
    // <%2> <%3>]".
    for (MessageRequest const &request : advice::MessageRequests())
        for (std::vector<int> const &c : advice::RequestCombinations(request))
            writer.AddCell(request.id, c[0], c[1], c[2],
                           {"[" + std::to_string(request.id) + " " + Conditions(c[0], c[1], c[2]) +
                            Placeholders(request.fill, request.given) + "]"});
    return writer;
}

std::string DescribeRequests()
{
    std::ostringstream out;
    for (MessageRequest const &request : advice::MessageRequests()) {
        out << "message " << request.id << ": " << request.what << "\n    conditions " << request.conditions[0] << " "
            << request.conditions[1] << " " << request.conditions[2];
        switch (request.fill) {
        case Fill::None: out << "; no values"; break;
        case Fill::Texts: out << "; " << request.given << " text(s) as %s"; break;
        case Fill::Numbers: out << "; " << request.given << " number(s) as %d"; break;
        case Fill::Indexed: out << "; " << request.given << " texts as %1-%" << request.given; break;
        }
        // Said only when some values may be left out; otherwise the count printed above is also
        // the count required.
        if (request.required != request.given)
            out << " (at least " << request.required << " used)";
        out << "\n";
    }
    return out.str();
}

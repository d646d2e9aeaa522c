/*
 * Cuts a lesson's text into command lines once, in the constructor, and offers stateless helpers
 * that take such lines apart afterwards. Read fills the object: it drops comments, joins texts
 * that run over several lines and records where each command began and ended. A line is stored as
 * text with its command word, not as split fields, so CommandFields splits it anew at each call.
 * The quote helpers treat missing or adjacent quotes differently and cannot be swapped for one
 * another.
 */
#include "coaching/TutorialScript.h"

#include "app/AppLog.h"
#include "app/FileSet.h"

#include <algorithm>
#include <array>

namespace {

// The order must follow TutorialOpcode, since GetOpcode returns the index found here and
// OpcodeName uses the opcode as index. A keyword too few would still compile and leave a null
// pointer at the end for GetOpcode to compare with.
constexpr std::array<const char *, kOpUnknown> kKeywords = {
    "TEXT",        "SETUPBOARD", "SETPIECE",   "REMOVEPIECE", "CLEARBOARD", "MOVEPIECE", "HIGHLIGHT",
    "UNHIGHLIGHT", "GHOST",      "UNGHOST",    "ARROW",       "UNARROW",    "LABEL",     "JUMP",
    "INPUT",       "BUTTON",     "MOVE",       "QBUTTON",     "WAIT",       "NAME",      "SECTION",
    "ADD",         "RAND",       "BOARDCLICK", "GT",          "EQ",         "PAUSE",
};

// The command word of a line: up to the first comma, spaces removed.
std::string CommandWord(std::string_view line)
{
    size_t comma = line.find(',');
    return TutorialScript::EraseSpaces(line.substr(0, comma));
}

} // namespace

TutorialScript::TutorialScript(std::string_view text) { Read(text); }

std::shared_ptr<TutorialScript> TutorialScript::LoadFile(CFileSet &files, const std::string &path)
{
    size_t size = 0;
    FileBuffer buffer = files.LoadFile(path, &size);
    if (!buffer) {
        VC_LOG_ERROR("tutorial script cannot be read", {"Path", path});
        return nullptr;
    }
    // The view into the buffer is needed only during construction: the script keeps its own
    // strings, so the buffer may go when this returns.
    return std::make_shared<TutorialScript>(std::string_view(buffer.get(), size));
}

void TutorialScript::Read(std::string_view text)
{
    // The text is a C string: a NUL ends it.
    text = text.substr(0, text.find('\0'));

    std::string joined;
    int joinedStart = 0;
    bool collecting = false;
    size_t pos = 0;
    int fileLine = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A final newline puts pos at the end of the text, so it does not add an empty last line.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++fileLine;

        std::string line;
        line.reserve(raw.size());
        for (char c : raw)
            if (c != '\r')
                line += c;
        // Stored before comments are skipped, so that file line n stays at index n - 1.
        fileLines_.push_back(line);
        // This comes before the test for an open text, so a blank or comment line inside one is
        // left out, and a quote in a comment does not close it.
        if (IsCommentLine(line))
            continue;

        if (collecting) {
            size_t quote = line.find('"');
            if (quote == std::string::npos) {
                joined += line;
                joined += ' ';
                continue;
            }
            // The closing quote and what follows it are dropped. The one quote left keeps
            // SplitLine in quoted mode to the end: TEXT,"One, followed by two" is stored as
            // TEXT,"One, two and its inner comma does not split.
            joined.append(line, 0, quote);
            lines_.push_back({joined, "TEXT", joinedStart, true, fileLine});
            collecting = false;
            continue;
        }

        std::string word = CommandWord(line);
        if (word == "TEXT" && std::count(line.begin(), line.end(), '"') == 1) {
            joined = line + ' ';
            joinedStart = fileLine;
            collecting = true;
            continue;
        }
        lines_.push_back({std::move(line), std::move(word), fileLine, false, fileLine});
    }
    if (collecting)
        unclosedTextLine_ = joinedStart;
}

bool TutorialScript::IsCommentLine(std::string_view line)
{
    size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos || line[first] == ';';
}

TutorialFields TutorialScript::SplitLine(std::string_view line)
{
    TutorialFields fields;
    std::string *out[5] = {&fields.keyword, &fields.args[0], &fields.args[1], &fields.args[2], &fields.args[3]};
    int field = 0;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // The fifth comma ends the split before out[5] could be used: A,b,c,d,e,f gives the
            // keyword A and the arguments b to e.
            if (++field == 5)
                break;
            continue;
        }
        out[field]->push_back(c);
    }
    return fields;
}

TutorialOpcode TutorialScript::GetOpcode(std::string_view word)
{
    for (int i = 0; i < kOpUnknown; ++i)
        if (word == kKeywords[i])
            return TutorialOpcode(i);
    return kOpUnknown;
}

TutorialFields TutorialScript::CommandFields(std::string_view line, TutorialOpcode *op)
{
    TutorialFields fields = SplitLine(line);
    *op = GetOpcode(fields.keyword);
    bool qbutton = EraseSpaces(fields.args[0]) == "QBUTTON";
    for (int a = 0; a < 4; ++a) {
        bool keep = (a == 0 && (*op == kOpText || *op == kOpName)) || (a == 2 && qbutton);
        if (!keep)
            fields.args[a] = EraseSpaces(fields.args[a]);
    }
    return fields;
}

const char *TutorialScript::OpcodeName(TutorialOpcode op) { return op >= 0 && op < kOpUnknown ? kKeywords[op] : "?"; }

std::string TutorialScript::EraseSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

std::string TutorialScript::InputKindAsWritten(std::string_view line)
{
    size_t first = line.find(',');
    if (first == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(first + 1);
    return std::string(rest.substr(0, rest.find(',')));
}

std::string TutorialScript::OuterQuotes(std::string_view text)
{
    size_t first = text.find('"');
    if (first == std::string_view::npos)
        return std::string(text);
    size_t last = text.rfind('"');
    if (last == first)
        return std::string(text.substr(first + 1));
    return std::string(text.substr(first + 1, last - first - 1));
}

std::string TutorialScript::FirstPair(std::string_view text)
{
    size_t open = text.find('"');
    if (open == std::string_view::npos)
        return std::string(text);
    // Searching from two characters on means a quote right after the opening one is taken as text:
    // ""A" gives "A with its leading quote.
    size_t close = open + 2 <= text.size() ? text.find('"', open + 2) : std::string_view::npos;
    if (close == std::string_view::npos)
        return std::string(text.substr(open + 1));
    return std::string(text.substr(open + 1, close - open - 1));
}

std::optional<std::string> TutorialScript::StrictQuotes(std::string_view text)
{
    size_t open = text.find('"');
    if (open == std::string_view::npos)
        return std::nullopt;
    size_t close = open + 2 <= text.size() ? text.find('"', open + 2) : std::string_view::npos;
    if (close == std::string_view::npos)
        return std::nullopt;
    return std::string(text.substr(open + 1, close - open - 1));
}

std::string TutorialScript::LabelName(std::string_view line)
{
    size_t open = line.find('"');
    if (open == std::string_view::npos)
        return {};
    // Unlike FirstPair, this looks from the very next character, so "" is an empty name.
    size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos)
        return std::string(line.substr(open + 1));
    return std::string(line.substr(open + 1, close - open - 1));
}

std::string TutorialScript::SectionName(std::string_view line)
{
    size_t first = line.find('"');
    size_t last = line.rfind('"');
    if (first == std::string_view::npos || last == first)
        return {};
    return std::string(line.substr(first + 1, last - first - 1));
}

bool TutorialScript::IsNumeric(std::string_view text)
{
    // The empty test is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int32_t> TutorialScript::ParseNumber(std::string_view text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is;
        // 2147483647 passes, 2147483648 does not.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return int32_t(value);
}

std::optional<int32_t> TutorialScript::ParseLeadingInt(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // One more than INT32_MAX is let through here because the sign is applied later:
        // -2147483648 fits, while the same digits without the minus fail the last test.
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

int TutorialScript::ParseSquare(std::string_view text)
{
    if (text.size() < 2)
        return -1;
    char file = text[0] >= 'a' && text[0] <= 'z' ? char(text[0] - 'a' + 'A') : text[0];
    // e4 gives 4 + 8 * (8 - 4) = 36. The result is not range-checked: i4 gives 40, the number of
    // a3, and a9 gives -8, so it needs IsValidSquare before it is used as an index.
    return (file - 'A') + 8 * (8 - (text[1] - '0'));
}

int TutorialScript::ParsePiece(std::string_view name)
{
    static constexpr const char *kNames[] = {"KING", "QUEEN", "ROOK", "BISHOP", "KNIGHT", "PAWN"};
    for (int i = 0; i < 6; ++i)
        if (name == kNames[i])
            return i + 1;
    return 0;
}

int TutorialScript::ParseColor(std::string_view name)
{
    if (name == "WHITE_COLOR")
        return 1;
    if (name == "BLACK_COLOR")
        return 2;
    return 3;
}

std::string TutorialScript::SquareName(int square)
{
    if (!IsValidSquare(square))
        return "??";
    // Undoes ParseSquare: 36 is column 4 and row 4, hence e4.
    return {char('a' + square % 8), char('8' - square / 8)};
}

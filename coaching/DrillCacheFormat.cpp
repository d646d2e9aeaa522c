/*
 * Turns a drill into one line of comma-separated text and back, and builds the section name from
 * kind, colour and piece. FormatDrillEntry and ParseDrillEntry must agree on seven fields in the
 * same order. The parser hands one shrinking view from field to field, and a null data pointer in
 * it means that the line is used up.
 */
#include "coaching/DrillCacheFormat.h"

#include "chess/ChessNotate.h"

#include <charconv>

char const *DrillKindClassName(int kind)
{
    static char const *const names[] = {
        "MakeMateIn2DrillClass",
        "MakeMateIn1DrillClass",
        "MakeFindHungPieceDrillClass",
        "MakeAvertMateDrillClass",
        "MakeEasierMateIn2DrillClass",
        "MakeEasierMateIn1DrillClass",
        "MakeEasierFindHungPieceDrillClass",
        "MakeEasierAvertMateDrillClass",
        "TourDrillClass",
        "MakeKRRvKMateIn1DrillClass",
        "MakeKQvKMateIn1DrillClass",
        "MakeKRvKMateIn1DrillClass",
        "MakeAnotherMateIn1DrillClass",
        "MakeKRvKMateIn2DrillClass",
        "MakeKQRRAvertMateDrillClass",
    };
    // Kinds count from 1, so kind 4 reads names[3]; the table has to stay in the order of the
    // drill constants.
    return kind >= 1 && kind <= 15 ? names[kind - 1] : "UnknownDrillClass";
}

std::string DrillSectionName(int kind, int colour, int piece)
{
    static char const *const pieces[] = {"_king", "_queen", "_rook", "_bishop", "_knight", "_pawn"};
    std::string name = DrillKindClassName(kind);
    // Kind 11, colour 1 and piece 2 give MakeKQvKMateIn1DrillClass_white_queen.
    name += colour == 1 ? "_white" : colour == 2 ? "_black" : "_nocolor";
    name += piece >= 1 && piece <= 6 ? pieces[piece - 1] : "_randpiece";
    return name;
}

std::string FormatDrillEntry(int kind, int colour, int piece, ChessBoardClass const &board, int from, int to,
                             int promotion)
{
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(board, fen);
    // A Forsyth string contains no commas, so it needs no quoting. The mask keeps the promotion
    // within the 0 to 7 that the parser accepts.
    return std::to_string(kind) + "," + std::to_string(colour) + "," + std::to_string(piece) + "," + fen + "," +
           std::to_string(from) + "," + std::to_string(to) + "," + std::to_string(promotion & 7);
}

namespace {

// The next comma-separated field of `rest`, which loses it and its comma.
bool NextField(std::string_view &rest, std::string_view &field)
{
    if (rest.data() == nullptr)
        return false;
    size_t comma = rest.find(',');
    field = rest.substr(0, comma);
    // After a trailing comma, rest is empty but not null, so one more empty field follows; without
    // a comma it becomes null.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return true;
}

bool NumberField(std::string_view &rest, int low, int high, int &out)
{
    std::string_view field;
    if (!NextField(rest, field))
        return false;
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\r'))
        field.remove_suffix(1);
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character that is not part of the number, so the end test
    // rejects "12x". On failure, out keeps its old value.
    if (error != std::errc() || end != field.data() + field.size() || field.empty() || value < low || value > high)
        return false;
    out = value;
    return true;
}

} // namespace

bool ParseDrillEntry(std::string_view line, DrillEntry &entry)
{
    std::string_view rest = line.empty() ? std::string_view("", 0) : line;
    std::string_view fen;
    // Fields are stored as they pass, so entry holds a whole drill only when the result is true.
    if (!NumberField(rest, 0, 1000, entry.kind) || !NumberField(rest, 0, 3, entry.colour) ||
        !NumberField(rest, 0, 6, entry.piece) || !NextField(rest, fen) || fen.empty())
        return false;
    entry.fen.assign(fen);
    int last = 0;
    bool ok =
        NumberField(rest, 0, 0x77, entry.from) && NumberField(rest, 0, 0x77, entry.to) && NumberField(rest, 0, 7, last);
    entry.promotion = last;
    // Anything after the seventh field fails the line, even a lone comma, because rest is then not
    // null.
    return ok && rest.data() == nullptr;
}

/*
 * Turns an opponent's sixteen engine settings into text and back. One table gives each setting's
 * key, range and default, and GetValue and SetValue map a table index to the member behind it, so
 * defaults, clamping, parsing and both formatters are loops over the same indexes. The formatters
 * clamp a copy first, because the fields are public and can be set directly. The table, kKeyPiece
 * and the two integer arrays must stay in the same order.
 */
#include "enginelink/Personality.h"

#include "common/Handshake.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// The settings keys in the order both text forms write them: the
// opponent's pawn, queen, knight, bishop and rook, the computer's in the
// same order, then the six integers.
const PersonalityKey kPersonalityKeys[16] = {
    {"OP", true, 0.1, 99.9, 1.0}, {"OQ", true, 0.1, 99.9, 9.0}, {"ON", true, 0.1, 99.9, 3.0},
    {"OB", true, 0.1, 99.9, 3.0}, {"OR", true, 0.1, 99.9, 5.0}, {"CP", true, 0.1, 99.9, 1.0},
    {"CQ", true, 0.1, 99.9, 9.0}, {"CN", true, 0.1, 99.9, 3.0}, {"CB", true, 0.1, 99.9, 3.0},
    {"CR", true, 0.1, 99.9, 5.0}, {"EL", false, 0, 100, 100},   {"KS", false, 0, 100, 100},
    {"PW", false, 0, 100, 100},   {"FD", false, 0, 100, 0},     {"MP", false, -100, 100, 0},
    {"CD", false, -100, 100, 0},
};

namespace {

constexpr int kKeyCount = sizeof kPersonalityKeys / sizeof kPersonalityKeys[0];

// The piece of each value key, in table order.
constexpr CPersonality::Piece kKeyPiece[5] = {CPersonality::kPawn, CPersonality::kQueen, CPersonality::kKnight,
                                              CPersonality::kBishop, CPersonality::kRook};

// Indexes 0 to 4 are the opponent's pieces, 5 to 9 the computer's and 10 to 15 the integers: index
// 7 (CN) takes kKeyPiece[2], the computer's knight. The index is not checked.
double GetValue(const CPersonality &p, int index)
{
    if (index < 5)
        return p.opponentValues[kKeyPiece[index]];
    if (index < 10)
        return p.computerValues[kKeyPiece[index - 5]];
    const int *ints[] = {&p.strength,   &p.kingSafety,        &p.pawnStructure,
                         &p.fixedDepth, &p.pieceSquareWeight, &p.contempt};
    return *ints[index - 10];
}

void SetValue(CPersonality &p, int index, double value)
{
    const PersonalityKey &k = kPersonalityKeys[index];
    // Clamping comes before the casts, so a huge number cannot overflow the int. A NaN would pass
    // through std::clamp, which is why ClampValues replaces it beforehand.
    value = std::clamp(value, k.low, k.high);
    if (index < 5) {
        p.opponentValues[kKeyPiece[index]] = static_cast<float>(value);
    } else if (index < 10) {
        p.computerValues[kKeyPiece[index - 5]] = static_cast<float>(value);
    } else {
        int *ints[] = {&p.strength, &p.kingSafety, &p.pawnStructure, &p.fixedDepth, &p.pieceSquareWeight, &p.contempt};
        *ints[index - 10] = static_cast<int>(value);
    }
}

// The decimal number at the start of `text` (optional sign, digits, and for
// a fraction a point and more digits); 0 when none is there. Independent of
// the C locale, and never infinity or not-a-number.
double ReadDecimal(const std::string &text, bool fraction)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    double value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10 + (text[i++] - '0');
    if (fraction && i < text.size() && text[i] == '.') {
        double scale = 0.1;
        // Each digit weighs a tenth of the one before it: "2.75" gives 2 + 7 * 0.1 + 5 * 0.01.
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

// A piece value to one decimal, as "%2.1f" writes it in the C locale.
std::string OneDecimal(double value)
{
    // Rounding to whole tenths first makes the carry come out right: 2.96 becomes 30 tenths and
    // prints as "3.0". The sign is written separately because -5 / 10 is 0 and would lose it.
    long tenths = std::lround(value * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld.%ld", tenths < 0 ? "-" : "", std::labs(tenths) / 10,
                  std::labs(tenths) % 10);
    return text;
}

} // namespace

CPersonality::CPersonality() { SetDefaults(); }

void CPersonality::SetDefaults()
{
    key = "X-100";
    type = 1;
    player.isComputer = 1;
    easy = 1;
    for (int i = 0; i < kKeyCount; ++i)
        SetValue(*this, i, kPersonalityKeys[i].defaultValue);
}

void CPersonality::ClampValues()
{
    for (int i = 0; i < kKeyCount; ++i) {
        // A float field set by a caller can hold infinity or NaN; both take the default instead of
        // an end of the range.
        double v = GetValue(*this, i);
        SetValue(*this, i, std::isfinite(v) ? v : kPersonalityKeys[i].defaultValue);
    }
}

std::string CPersonality::FormatSettings() const
{
    // Clamping a copy lets the method stay const and leaves the record's own fields as they were.
    CPersonality p = *this;
    p.ClampValues();
    std::string text = "QUORLIX";
    for (int i = 0; i < kKeyCount; ++i) {
        const PersonalityKey &k = kPersonalityKeys[i];
        double v = GetValue(p, i);
        text += ' ';
        text += k.name;
        text += '=';
        text += k.isPieceValue ? OneDecimal(v) : std::to_string(static_cast<int>(v));
    }
    return text;
}

void CPersonality::FormatSettings(char *buffer) const
{
    if (!buffer)
        return;
    // A text too long for the buffer is cut but still ends in a NUL; the caller's buffer must
    // really have kSettingsTextSize characters.
    std::snprintf(buffer, kSettingsTextSize, "%s", FormatSettings().c_str());
}

void CPersonality::ParseSettings(const char *text)
{
    // A null text acts like an empty one: every setting takes its default.
    std::string_view all = text ? text : "";
    for (int i = 0; i < kKeyCount; ++i) {
        const PersonalityKey &k = kPersonalityKeys[i];
        std::string pattern = std::string(k.name) + "=";
        // Keys may stand in any order; the first occurrence counts.
        size_t at = all.find(pattern);
        if (at == std::string_view::npos) {
            SetValue(*this, i, k.defaultValue);
            continue;
        }
        std::string value;
        // Taking at most eight characters keeps the number ReadDecimal builds small and finite.
        for (size_t p = at + pattern.size(); p < all.size() && value.size() < 8; ++p) {
            if (std::isspace(static_cast<unsigned char>(all[p])))
                break;
            value += all[p];
        }
        // Text that is no number reads as 0 and is then clamped, so "OP=x" gives 0.1; "EL=250"
        // gives 100.
        SetValue(*this, i, ReadDecimal(value, k.isPieceValue));
    }
}

std::string CPersonality::FormatEngineLine(std::uint32_t challenge) const
{
    CPersonality p = *this;
    p.ClampValues();
    std::string line = "QUORLIX";
    char field[48];
    // Zero is also what ReadReply hands out for a challenge it could not read; the line then
    // carries no SR field.
    if (challenge != 0) {
        std::snprintf(field, sizeof field, " SR=%u", static_cast<unsigned>(vc::HandshakeAnswer(challenge)));
        line += field;
    }
    for (int i = 0; i < kKeyCount; ++i) {
        const PersonalityKey &k = kPersonalityKeys[i];
        double v = GetValue(p, i);
        // The cast drops the fraction, so 3.9 goes out as " 3", padded to two places.
        if (k.isPieceValue)
            std::snprintf(field, sizeof field, " %s=%2u", k.name, static_cast<unsigned>(v));
        else
            std::snprintf(field, sizeof field, " %s=%d", k.name, static_cast<int>(v));
        line += field;
    }
    return line + "\n";
}

std::string ReadQuotedValue(const char *text, const char *key, const char *defaultText)
{
    const std::string fallback = defaultText ? defaultText : "";
    if (!text || !key)
        return fallback;
    const char *at = std::strstr(text, key);
    if (!at)
        return fallback;
    // The quote need not follow the key directly: key Name in Name = "Pip" gives Pip.
    const char *open = std::strchr(at + std::strlen(key), '"');
    if (!open)
        return fallback;
    const char *start = open + 1;
    const char *close = std::strchr(start, '"');
    size_t length = close ? static_cast<size_t>(close - start) : std::strlen(start);
    return std::string(start, std::min<size_t>(length, 499));
}

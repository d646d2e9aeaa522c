/*
 * Turns text such as "SR=... EL=50 CP=1" into the globals and state-block fields the evaluation
 * and search read, and turns stored values back into the units of the line. Parsing goes left to
 * right: a key is matched, its number read and limited, and the result stored in the form its
 * table entry names. Apart from a leading "DE", a pair is stored only while the handshake holds,
 * so an SR pair has to precede the pairs it unlocks. Ratings and contempt settings share
 * ContemptUnits, where the later write wins.
 */
#include "engine/Settings.h"

#include "common/Handshake.h"

#include <cctype>
#include <cstring>

namespace ostrel {

HandshakeState g_handshake;
std::int32_t OwnRating = 2650;
std::int32_t OpponentRating = 2000;

// EL's default is not a percentage: the engine starts (and "DE" resets it)
// at 1 rating point, as weak as it gets, and reports "EL=1".
const SettingKey kSettingKeys[kSettingKeyCount] = {
    {"el", 0, 100, 1, SettingStore::Percent2800},    {"pw", 0, 100, 100, SettingStore::Plain},
    {"mp", -100, 100, 0, SettingStore::PlusHundred}, {"cd", -100, 100, 0, SettingStore::Contempt},
    {"ks", 0, 100, 100, SettingStore::Plain},        {"fd", 0, 40, 0, SettingStore::Plain},
    {"sr", 0, 0, 0, SettingStore::Answer},
};

namespace {

// A row's position in the table is its number in ValueRows, so both must keep the same order.
struct DefaultRow {
    const char *Key;
    std::int32_t Units;
};

// Default piece values in units, the engine's pieces then the opponent's.
constexpr DefaultRow kDefaultRows[kValueRowCount] = {
    {"CP", 26}, {"CN", 91}, {"CB", 91}, {"CR", 140}, {"CQ", 254}, {"CK", 494},
    {"OP", 26}, {"ON", 91}, {"OB", 91}, {"OR", 140}, {"OQ", 254}, {"OK", 494},
};

// The order in which the parser tries the value-row keys.
constexpr int kValueRowOrder[kValueRowCount] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// Reads an optionally signed decimal number, saturating instead of
// overflowing; a text without digits reads as 0.
std::int64_t ReadNumber(const char *text)
{
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    std::int64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        // Digits stop counting once the value reaches 2^40, which keeps it below about 1.1e13; a
        // caller can still multiply by 100 within 64 bits.
        if (value < (std::int64_t{1} << 40))
            value = value * 10 + (*text - '0');
        ++text;
    }
    return negative ? -value : value;
}

// Takes 64 bits so that the limit is applied before narrowing; a huge number ends at `high`
// instead of wrapping.
std::int32_t Clamp(std::int64_t value, std::int32_t low, std::int32_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return static_cast<std::int32_t>(value);
}

// The global or field a key of the table is stored in.
std::int32_t *Target(engs &e, const SettingKey &key)
{
    // The first letter is enough because no two names in kSettingKeys share one; a new key with a
    // letter already used would write to the other key's variable.
    switch (key.Name[0]) {
    case 'e': return &e.StrengthRating;
    case 'p': return &PawnStructure;
    case 'm': return &PieceSquareWeight;
    case 'c': return &ContemptSetting;
    case 'k': return &KingSafety;
    case 'f': return &FixedDepth;
    default: return nullptr;
    }
}

// Expects a value already limited to the key's range. EL=50 stores 1400, MP=-30 stores 70, and
// CD=50 stores 50 and sets ContemptUnits to 26.
void ApplyKey(engs &e, const SettingKey &key, std::int32_t value)
{
    std::int32_t *target = Target(e, key);
    if (!target)
        return;
    switch (key.Store) {
    case SettingStore::Percent2800: *target = value * 2800 / 100; break;
    case SettingStore::Plain: *target = value; break;
    case SettingStore::PlusHundred: *target = value + 100; break;
    case SettingStore::Contempt:
        *target = value;
        e.ContemptUnits = value * 52 / 100;
        break;
    case SettingStore::Answer: break;
    }
}

} // namespace

void SetPieceValue(int row, std::int32_t units)
{
    if (row < 0 || row >= kValueRowCount)
        return;
    ValueRowEntry &r = ValueRows[row];
    r.Key = kDefaultRows[row].Key;
    r.Units = units;
    // Integer division drops the fraction: 91 units give 350 centipawns, 140 give 538.
    r.Centipawns = units * 100 / 26;
}

void ResetSettings(engs &e)
{
    for (int row = 0; row < kValueRowCount; ++row)
        SetPieceValue(row, kDefaultRows[row].Units);
    for (const SettingKey &key : kSettingKeys) {
        if (std::int32_t *target = Target(e, key)) {
            if (key.Store == SettingStore::Contempt)
                *target = key.Default; // ContemptUnits is left as it was
            else if (key.Store == SettingStore::Percent2800)
                *target = key.Default; // rating points, not percent
            else
                ApplyKey(e, key, key.Default);
        }
    }
}

std::int32_t SettingValue(const engs &e, const SettingKey &key)
{
    // The cast only lets Target serve both reading and writing; nothing is changed through the
    // pointer here.
    std::int32_t *target = Target(const_cast<engs &>(e), key);
    if (!target)
        return 0;
    switch (key.Store) {
    // Exact for values set from the line (1400 gives 50), but the default of 1 rating point reads
    // back as 0.
    case SettingStore::Percent2800: return *target * 100 / 2800;
    case SettingStore::PlusHundred: return *target - 100;
    default: return *target;
    }
}

bool MatchSettingKey(const char *text, const char *key, const char **value)
{
    std::size_t n = std::strlen(key);
    for (std::size_t i = 0; i < n; ++i) {
        // A text shorter than the key fails here at its terminator, so nothing beyond it is read.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    }
    const char *p = text + n;
    while (*p == ' ' || *p == '\t' || *p == ':' || *p == '=')
        ++p;
    if (IsLineEnd(*p))
        return false;
    *value = p;
    return true;
}

std::int32_t ReadClamped(const char *text, std::int32_t low, std::int32_t high)
{
    return Clamp(ReadNumber(text), low, high);
}

bool HandshakeHolds() { return vc::HandshakeMatches(g_handshake.Challenge, g_handshake.Answer); }

void NewHandshakeChallenge() { g_handshake.Challenge = vc::DrawHandshakeChallenge(); }

void TrustHandshake()
{
    // A challenge already drawn is kept; 0 means none yet. The answer fits this challenge alone,
    // so drawing another one later ends the trust.
    if (g_handshake.Challenge == 0)
        NewHandshakeChallenge();
    g_handshake.Answer = vc::HandshakeAnswer(g_handshake.Challenge);
}

void ParseEngineSettings(engs &e, const char *text)
{
    if (!text || std::strlen(text) < 2)
        return;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    // Recognised only at the start of the text and without a handshake; whatever follows on the
    // line is ignored.
    if (std::tolower(static_cast<unsigned char>(p[0])) == 'd' &&
        std::tolower(static_cast<unsigned char>(p[1])) == 'e') {
        ResetSettings(e);
        return;
    }
    while (*p) {
        if (*p == ' ' || std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        const char *value = nullptr;
        bool matched = false;
        for (const SettingKey &key : kSettingKeys) {
            if (!MatchSettingKey(p, key.Name, &value))
                continue;
            matched = true;
            // Read without ReadClamped, whose signed 32-bit result could not hold the upper half
            // of the unsigned answers.
            if (key.Store == SettingStore::Answer)
                g_handshake.Answer = static_cast<std::uint32_t>(ReadNumber(value));
            else if (HandshakeHolds())
                ApplyKey(e, key, ReadClamped(value, key.Low, key.High));
            break;
        }
        if (!matched) {
            for (int row : kValueRowOrder) {
                if (!MatchSettingKey(p, kDefaultRows[row].Key, &value))
                    continue;
                matched = true;
                if (HandshakeHolds()) {
                    // The line gives whole pawns: CQ=9 becomes 900 centipawns and 234 units, while
                    // 22 is cut to 2150 and 559 units.
                    std::int32_t centipawns = Clamp(ReadNumber(value) * 100, 0, kMaxPieceCentipawns);
                    ValueRowEntry &r = ValueRows[row];
                    r.Key = kDefaultRows[row].Key;
                    r.Centipawns = centipawns;
                    r.Units = centipawns * 26 / 100;
                }
                break;
            }
        }
        // Go on one character past the value (or the character tried), so
        // the value's digits are passed over and the next key is found.
        p = matched ? value + 1 : p + 1;
        if (matched && value[0] == '\0')
            break;
    }
}

void SetRatings(engs &e, std::int32_t own, std::int32_t opponent)
{
    OwnRating = own;
    OpponentRating = opponent;
    // Widened so that adding or subtracting 200 cannot overflow.
    std::int64_t o = own, t = opponent;
    if (o > t + 200)
        e.ContemptUnits = 4;
    else if (t < 2000)
        e.ContemptUnits = 8;
    else
        e.ContemptUnits = 0;
    // Tested last so that it overrides the weak-opponent case: own 1500 against 1900 first gets 8,
    // then -4.
    if (t - 200 > o)
        e.ContemptUnits = -4;
}

} // namespace ostrel

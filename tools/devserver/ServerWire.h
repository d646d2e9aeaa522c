#pragma once

// The development server's own reading and writing of the protocol text:
// PDUs ("CLASS VERB Key=value ..."), the escaped chunks they travel in, and
// form bodies. Written apart from the client's codec, so that a fault in
// one is caught by the other.

#include <string>
#include <utility>
#include <vector>

namespace devserver {

// A PDU as read: class letter, verb word and the fields in order, with
// quoted values stored without their quotes.
struct WirePdu {
    std::string cls;
    std::string verb;
    std::vector<std::pair<std::string, std::string>> fields;

    // The n-th value of a key, or null.
    const std::string *Get(const std::string &key, int n = 0) const;
    bool Has(const std::string &key) const { return Get(key) != nullptr; }
    int Count(const std::string &key) const;
    // The n-th value as an integer, or the fallback when absent or no number.
    int Int(const std::string &key, int fallback, int n = 0) const;
    std::string Text(const std::string &key, const std::string &fallback = "") const;
};

// Reads one PDU; false (with a reason) when it is not one.
bool ReadPdu(const std::string &text, WirePdu &out, std::string *why = nullptr);

// Builds PDU text: values are written bare unless added as text.
class PduText {
public:
    PduText(const std::string &cls, const std::string &verb);
    PduText &Int(const std::string &key, long long value);
    PduText &Word(const std::string &key, const std::string &word);
    // A quoted value; double quotes in it become single ones.
    PduText &Text(const std::string &key, const std::string &value);
    PduText &Flag(const std::string &key, bool value) { return Int(key, value ? 1 : 0); }
    PduText &Clock(int base, int increment); // TC="minutes seconds"
    const std::string &Str() const { return m_text; }

private:
    std::string m_text;
};

// Escapes and cuts PDU text into chunks of at most `limit` characters,
// every chunk but the last ending with the continuation backslash.
std::vector<std::string> CutChunks(const std::string &text, size_t limit);

// Joins received chunks. Add returns true when the chunk completed a PDU.
class ChunkJoin {
public:
    bool Add(const std::string &chunk);
    std::string Take();
    size_t Size() const { return m_text.size(); }

private:
    std::string m_text;
};

// "a=1&b=x+y%21" into pairs; '+' is a blank and %xx a byte.
std::vector<std::pair<std::string, std::string>> ReadForm(const std::string &body);
const std::string *FormValue(const std::vector<std::pair<std::string, std::string>> &form, const std::string &name);

} // namespace devserver

/*
 * Turns PDU text into a class, a verb and ordered fields, builds such text again, and carries it
 * through escaped chunks of limited size. On the way out a PduText grows one string by chained
 * calls, and CutChunks escapes and splits it. On the way in ChunkJoin undoes the escapes and
 * gathers text until a chunk without the continuation mark arrives; Take then empties the buffer
 * and gives text that ReadPdu can read. Form bodies take a path of their own through ReadForm and
 * FormValue.
 */
#include "tools/devserver/ServerWire.h"

#include <cstdlib>

namespace devserver {

namespace {

// A comma separates just as a blank does, so `A=1,B=2` reads as two fields.
bool IsGap(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// The next token: a run up to a gap, where a double quote opens a span
// that runs to the next double quote (gaps inside it included).
bool NextToken(const std::string &text, size_t &at, std::string &token, bool &unclosed)
{
    while (at < text.size() && IsGap(text[at]))
        ++at;
    if (at >= text.size())
        return false;
    token.clear();
    unclosed = false;
    while (at < text.size() && !IsGap(text[at])) {
        if (text[at] == '"') {
            // Jumping to the closing quote keeps UN="a b" one token despite its blank. The quotes
            // stay in the token until Unquote takes them off.
            size_t close = text.find('"', at + 1);
            if (close == std::string::npos) {
                unclosed = true;
                token.append(text, at, std::string::npos);
                at = text.size();
                return true;
            }
            token.append(text, at, close + 1 - at);
            at = close + 1;
        } else {
            token += text[at++];
        }
    }
    return true;
}

std::string Unquote(const std::string &value)
{
    // The size test keeps a lone quote, which is front and back at once, from passing as a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

const std::string *WirePdu::Get(const std::string &key, int n) const
{
    // The && lowers n only on a matching key, so Get("Rating", 1) passes over one Rating and
    // returns the second.
    for (const auto &[k, v] : fields)
        if (k == key && n-- == 0)
            return &v;
    return nullptr;
}

int WirePdu::Count(const std::string &key) const
{
    int n = 0;
    for (const auto &field : fields)
        n += field.first == key;
    return n;
}

int WirePdu::Int(const std::string &key, int fallback, int n) const
{
    const std::string *v = Get(key, n);
    if (!v || v->empty())
        return fallback;
    char *end = nullptr;
    long value = std::strtol(v->c_str(), &end, 10);
    // The whole value must be a number: "12x" stops at the x and gives the fallback.
    return *end == 0 ? int(value) : fallback;
}

std::string WirePdu::Text(const std::string &key, const std::string &fallback) const
{
    const std::string *v = Get(key);
    return v ? *v : fallback;
}

bool ReadPdu(const std::string &text, WirePdu &out, std::string *why)
{
    out = WirePdu();
    size_t at = 0;
    std::string token;
    bool unclosed = false;
    auto fail = [&](const char *reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!NextToken(text, at, token, unclosed) || token.size() != 1 ||
        std::string("GMTBPISD").find(token[0]) == std::string::npos)
        return fail("no class");
    out.cls = token;
    // Class D needs no verb, and whatever follows it is left unread.
    if (out.cls == "D")
        return true;
    if (!NextToken(text, at, token, unclosed))
        return fail("no verb");
    if (size_t eq = token.find('='); eq != std::string::npos) {
        // "G M=e2e4": the verb names its first field.
        out.verb = token.substr(0, eq);
        out.fields.emplace_back(out.verb, Unquote(token.substr(eq + 1)));
    } else {
        out.verb = token;
    }
    while (NextToken(text, at, token, unclosed)) {
        if (unclosed)
            return fail("unclosed quote");
        size_t eq = token.find('=');
        // The first '=' divides key from value, so "A=b=c" is key A with value "b=c", while "=x"
        // has no key and is refused.
        if (eq == std::string::npos || eq == 0)
            return fail("field without '='");
        out.fields.emplace_back(token.substr(0, eq), Unquote(token.substr(eq + 1)));
    }
    return true;
}

PduText::PduText(const std::string &cls, const std::string &verb) : m_text(cls)
{
    if (!verb.empty())
        m_text += " " + verb;
}

PduText &PduText::Int(const std::string &key, long long value)
{
    m_text += " " + key + "=" + std::to_string(value);
    return *this;
}

// The word goes out bare, so it must hold no gap character, or NextToken would end it there.
PduText &PduText::Word(const std::string &key, const std::string &word)
{
    m_text += " " + key + "=" + word;
    return *this;
}

PduText &PduText::Text(const std::string &key, const std::string &value)
{
    std::string clean = value;
    // A double quote inside the value would close the span early when NextToken reads it back.
    for (char &c : clean)
        if (c == '"' || c == 0)
            c = '\'';
    m_text += " " + key + "=\"" + clean + "\"";
    return *this;
}

PduText &PduText::Clock(int base, int increment)
{
    // A negative base means untimed and is written as TC="". Otherwise hundredths become whole
    // minutes and seconds: 18000 and 200 give "3 2".
    if (base < 0)
        return Text("TC", "");
    return Text("TC", std::to_string(base / 6000) + " " + std::to_string(increment / 100));
}

std::vector<std::string> CutChunks(const std::string &text, size_t limit)
{
    // Starting with one chunk means that empty text still yields a single empty chunk.
    std::vector<std::string> chunks(1);
    for (size_t i = 0; i < text.size(); ++i) {
        std::string piece;
        // An escape pair stays one piece, so a cut never falls between its two characters.
        switch (text[i]) {
        case '\t': piece = "\\t"; break;
        case '\n': piece = "\\n"; break;
        case '\r': piece = "\\r"; break;
        case '\\': piece = "\\\\"; break;
        default: piece = std::string(1, text[i]); break;
        }
        // Room for the piece and the continuation mark, when more follows.
        if (chunks.back().size() + piece.size() + 1 > limit && !chunks.back().empty()) {
            // With a limit of 5, "abcdef" becomes "abcd" plus the mark, then "ef".
            chunks.back() += '\\';
            chunks.emplace_back();
        }
        chunks.back() += piece;
    }
    return chunks;
}

bool ChunkJoin::Add(const std::string &chunk)
{
    bool more = !chunk.empty() && chunk.back() == '\\';
    // A trailing backslash is the mark only when it is not itself escaped.
    if (more) {
        // An even run is all escaped pairs, an odd one has the mark left over: three backslashes
        // are one literal backslash and the mark.
        size_t run = 0;
        for (size_t i = chunk.size(); i > 0 && chunk[i - 1] == '\\'; --i)
            ++run;
        more = run % 2 == 1;
    }
    const size_t end = more ? chunk.size() - 1 : chunk.size();
    for (size_t i = 0; i < end; ++i) {
        if (chunk[i] == '\\' && i + 1 < end) {
            char c = chunk[++i];
            m_text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        } else {
            m_text += chunk[i];
        }
    }
    return !more;
}

std::string ChunkJoin::Take()
{
    std::string text;
    text.swap(m_text);
    return text;
}

std::vector<std::pair<std::string, std::string>> ReadForm(const std::string &body)
{
    std::vector<std::pair<std::string, std::string>> form;
    auto decode = [](const std::string &s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size()) {
                // "%21" becomes the byte 33, an exclamation mark. A '%' with fewer than two
                // characters after it is kept as it stands.
                out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    size_t at = 0;
    while (at <= body.size()) {
        size_t amp = body.find('&', at);
        std::string pair = body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        // Pairs are split before decoding, so an encoded '&' or '=' stays part of its name or
        // value.
        size_t eq = pair.find('=');
        if (!pair.empty())
            form.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        if (amp == std::string::npos)
            break;
        at = amp + 1;
    }
    return form;
}

const std::string *FormValue(const std::vector<std::pair<std::string, std::string>> &form, const std::string &name)
{
    for (const auto &[k, v] : form)
        if (k == name)
            return &v;
    return nullptr;
}

} // namespace devserver

#pragma once

// PDU text in and out of IRC lines.
//
// A PDU travels in one or more private messages of at most 128 characters:
// TAB, LF, CR and backslash are escaped (\t \n \r \\), and every chunk but
// the last ends with a lone backslash, the continuation mark. An escape
// pair is never split between chunks. One object serves one direction: the
// sender cuts outgoing text (SetText, NextChunk), a receiver joins incoming
// chunks (AddChunk, TakeText). A joined text has a cap: beyond it the text
// is marked overflowed and the rest of that PDU is dropped.

#include <cstddef>
#include <string>
#include <string_view>

class CLineEscaper {
public:
    static constexpr int kLimit = 128;
    static constexpr size_t kDefaultCap = 64 * 1024;

    explicit CLineEscaper(size_t cap = kDefaultCap) : m_cap(cap) {}

    // Outgoing.
    void SetText(std::string_view text);
    // The next chunk; true while more text remains after it.
    bool NextChunk(std::string &chunk);

    // Incoming: unescapes the chunk onto the joined text; true when it ends
    // with the continuation mark (more chunks follow).
    bool AddChunk(std::string_view chunk);
    // The joined text; the joiner starts afresh.
    void TakeText(std::string &text);
    // Whether the text being joined went past the cap (and was cut).
    bool Overflowed() const { return m_overflowed; }
    bool Joining() const { return !m_joined.empty() || m_escapePending; }
    void Reset();

private:
    void Append(char c);

    std::string m_text;
    size_t m_position = 0;
    std::string m_joined;
    bool m_escapePending = false;
    bool m_overflowed = false;
    size_t m_cap;
};

/*
 * Cuts text into escaped chunks that fit one message, and joins such chunks again. A sender calls
 * SetText and then NextChunk until it returns false; a receiver calls AddChunk until it returns
 * false and then TakeText. The two directions keep separate state.
 */
#include "online/protocol/LineEscaper.h"

void CLineEscaper::SetText(std::string_view text)
{
    m_text.assign(text);
    m_position = 0;
}

bool CLineEscaper::NextChunk(std::string &chunk)
{
    chunk.clear();
    while (m_position < m_text.size()) {
        char c = m_text[m_position++];
        switch (c) {
        case '\t': chunk += "\\t"; break;
        case '\n': chunk += "\\n"; break;
        case '\r': chunk += "\\r"; break;
        case '\\': chunk += "\\\\"; break;
        default: chunk += c; break;
        }
        // One step adds at most two characters, so a chunk stops at 126 or 127 and the mark brings
        // it to 128 at most. With no text left the mark is omitted.
        if (m_position < m_text.size() && chunk.size() > size_t(kLimit - 3)) {
            chunk += '\\';
            return true;
        }
    }
    return false;
}

void CLineEscaper::Append(char c)
{
    if (m_joined.size() < m_cap)
        m_joined += c;
    else
        m_overflowed = true;
}

bool CLineEscaper::AddChunk(std::string_view chunk)
{
    for (size_t i = 0; i < chunk.size(); ++i) {
        char c = chunk[i];
        if (m_escapePending) {
            m_escapePending = false;
            switch (c) {
            case 'n': Append('\n'); break;
            case 'r': Append('\r'); break;
            case 't': Append('\t'); break;
            case '\\': Append('\\'); break;
            default:
                Append('\\');
                Append(c);
                break;
            }
        } else if (c == '\\') {
            // An escaped backslash at the end is not mistaken for the mark, because its second
            // half is handled by the pending branch above.
            if (i + 1 == chunk.size())
                return true; // the continuation mark
            m_escapePending = true;
        } else {
            Append(c);
        }
    }
    return false;
}

void CLineEscaper::TakeText(std::string &text)
{
    text.swap(m_joined);
    m_joined.clear();
    m_escapePending = false;
    m_overflowed = false;
}

void CLineEscaper::Reset()
{
    m_joined.clear();
    m_escapePending = false;
    m_overflowed = false;
    m_text.clear();
    m_position = 0;
}

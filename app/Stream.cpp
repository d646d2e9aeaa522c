/*
 * Serves the stream interface from a byte vector. Open picks the direction and rewinds the cursor;
 * reads then advance the cursor, while writes append at the end of the vector. The bytes outlive
 * Close, so what was written can be inspected or opened again for reading.
 */
#include "app/Stream.h"

#include <cstring>

CByteStream::CByteStream(const void *data, size_t size)
    : m_bytes(static_cast<const uint8_t *>(data), static_cast<const uint8_t *>(data) + size)
{}

int CByteStream::Open(const char *, const char *mode)
{
    if (m_refuse)
        return 0;
    m_open = true;
    m_writing = mode && mode[0] == 'w';
    m_failed = false;
    m_cursor = 0;
    if (m_writing)
        m_bytes.clear();
    return 1;
}

int CByteStream::Close()
{
    bool failed = m_open && m_writing && m_failed;
    m_open = false;
    m_writing = false;
    return failed ? -1 : 0;
}

char *CByteStream::ReadLine(char *buffer)
{
    if (!m_open || m_writing || m_cursor >= m_bytes.size())
        return nullptr;
    size_t out = 0;
    // Stops at 399 characters, which leaves room for the terminating zero.
    while (m_cursor < m_bytes.size() && out < static_cast<size_t>(kMaxLine)) {
        char c = static_cast<char>(m_bytes[m_cursor++]);
        buffer[out++] = c;
        if (c == '\n')
            break;
    }
    buffer[out] = 0;
    return buffer;
}

size_t CByteStream::Write(const void *data, size_t itemSize, size_t itemCount)
{
    if (!m_open || !m_writing || !itemSize)
        return 0;
    // A limit set below the size already held gives no room, where a plain subtraction would wrap
    // round.
    size_t room = m_limit > m_bytes.size() ? m_limit - m_bytes.size() : 0;
    size_t items = itemCount;
    // Dividing avoids overflow in itemSize * itemCount. With room for 6 bytes, two 4-byte items
    // become one and Close will report failure.
    if (items > room / itemSize) {
        items = room / itemSize;
        m_failed = true;
    }
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + items * itemSize);
    return items;
}

size_t CByteStream::Read(void *data, size_t itemSize, size_t itemCount)
{
    if (!m_open || m_writing || !itemSize)
        return 0;
    size_t left = m_bytes.size() - m_cursor;
    size_t items = itemCount < left / itemSize ? itemCount : left / itemSize;
    // A partial last item is read as fread does: its bytes are consumed.
    size_t bytes = items < itemCount ? left : items * itemSize;
    if (bytes)
        std::memcpy(data, m_bytes.data() + m_cursor, bytes);
    m_cursor += bytes;
    return items;
}

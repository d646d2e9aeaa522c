/*
 * Reads a disk file through stdio, or writes one through a temporary that a successful Close
 * renames into place. m_file tells whether a stream is open and m_writing which half of the
 * interface works: reads are refused while writing, and writes while reading. A short write is
 * remembered in m_failed until Close, which then gives up the new contents.
 */
#include "app/StdioStream.h"

#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CStdioStream::~CStdioStream()
{
    if (m_writing)
        Abandon();
    else if (m_file)
        std::fclose(m_file);
}

int CStdioStream::Open(const char *path, const char *mode)
{
    // Opening again discards an unfinished write; to keep it, Close must be called first.
    if (m_file)
        m_writing ? Abandon() : (void)Close();
    if (!path || !*path || !mode)
        return 0;
    if (mode[0] != 'w') {
        m_file = platform::OpenFile(path, mode);
        return m_file ? 1 : 0;
    }
    m_target = platform::ResolvePath(path);
    m_temporary = m_target + ".tmp";
    int fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return 0;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        return 0;
    }
    m_writing = true;
    m_failed = false;
    return 1;
}

int CStdioStream::Close()
{
    if (!m_file)
        return 0;
    if (!m_writing) {
        std::fclose(m_file);
        m_file = nullptr;
        return 0;
    }
    // fflush comes before fsync, which sees only what has left stdio's buffer, and both come
    // before the rename.
    bool ok = !m_failed && std::fflush(m_file) == 0 && !std::ferror(m_file) && ::fsync(::fileno(m_file)) == 0;
    // fclose stands before "&& ok" so that it runs even after an earlier failure.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    m_writing = false;
    if (ok && std::rename(m_temporary.c_str(), m_target.c_str()) == 0)
        return 0;
    ::unlink(m_temporary.c_str());
    return EOF;
}

void CStdioStream::Abandon()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_writing = false;
    ::unlink(m_temporary.c_str());
}

char *CStdioStream::ReadLine(char *buffer)
{
    if (!m_file || m_writing)
        return nullptr;
    return std::fgets(buffer, kMaxLine + 1, m_file);
}

size_t CStdioStream::Write(const void *data, size_t itemSize, size_t itemCount)
{
    if (!m_file || !m_writing)
        return 0;
    size_t written = std::fwrite(data, itemSize, itemCount, m_file);
    if (written != itemCount)
        m_failed = true;
    return written;
}

size_t CStdioStream::Read(void *data, size_t itemSize, size_t itemCount)
{
    if (!m_file || m_writing)
        return 0;
    return std::fread(data, itemSize, itemCount, m_file);
}

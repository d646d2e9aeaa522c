#pragma once

// A CStream over a file on disk, named the Windows way or the POSIX way
// (platform::ResolvePath).
//
// Reading opens the file itself. Writing ("w...") never touches the file
// named until the end: the bytes go to "<name>.tmp" beside it, every write
// and the close are checked, and only a close with nothing lost renames the
// temporary over the file. A failed or abandoned write (the stream destroyed
// while open) removes the temporary and leaves the previous file as it was.

#include "app/Stream.h"

#include <cstdio>
#include <string>

class CStdioStream : public CStream {
public:
    CStdioStream() = default;
    ~CStdioStream() override;
    CStdioStream(const CStdioStream &) = delete;
    CStdioStream &operator=(const CStdioStream &) = delete;

    // 0 for an empty path or a file that cannot be opened.
    int Open(const char *path, const char *mode) override;
    int Close() override;
    char *ReadLine(char *buffer) override;
    size_t Write(const void *data, size_t itemSize, size_t itemCount) override;
    size_t Read(void *data, size_t itemSize, size_t itemCount) override;

    bool IsOpen() const { return m_file != nullptr; }

private:
    void Abandon();

    std::FILE *m_file = nullptr;
    bool m_writing = false;
    bool m_failed = false;
    std::string m_target;    // the file a write replaces
    std::string m_temporary; // where the write goes meanwhile
};

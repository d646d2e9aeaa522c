#pragma once

// The stream interface the text readers and the saved-adventure file use.
//
// Three implementations: CMemTextFile (app/FileSet.h) reads a text file from
// the resource archives or the data folder; CStdioStream (app/StdioStream.h)
// reads and writes a file on disk; CByteStream (below) reads and writes a
// buffer in memory, for tests, tools and fuzzing.

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream {
public:
    virtual ~CStream() = default;

    // Nonzero when the stream is open for the mode asked ("rt", "rb", "wb").
    virtual int Open(const char *path, const char *mode) = 0;
    // 0 when everything written reached its place (always 0 after reading),
    // like fclose; the stream is closed either way.
    virtual int Close() = 0;
    // The next line into `buffer` (kLineBuffer bytes): at most 399 characters
    // of input, the line feed kept when it fits; the rest of a longer line
    // comes with the next call. Null at the end.
    virtual char *ReadLine(char *buffer) = 0;
    // Whole items written or read, like fwrite and fread.
    virtual size_t Write(const void *data, size_t itemSize, size_t itemCount) = 0;
    virtual size_t Read(void *data, size_t itemSize, size_t itemCount) = 0;

    static constexpr int kLineBuffer = 401;
    static constexpr int kMaxLine = 399;
};

// A stream over bytes in memory. Opening for reading starts at the first
// byte; opening for writing ("w...") empties the buffer. The path is not
// looked at. A write limit makes writes fail once that many bytes are held
// (tests of failing saves).
class CByteStream : public CStream {
public:
    CByteStream() = default;
    explicit CByteStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    CByteStream(const void *data, size_t size);

    int Open(const char *path, const char *mode) override;
    int Close() override;
    char *ReadLine(char *buffer) override;
    size_t Write(const void *data, size_t itemSize, size_t itemCount) override;
    size_t Read(void *data, size_t itemSize, size_t itemCount) override;

    const std::vector<uint8_t> &Bytes() const { return m_bytes; }
    void SetWriteLimit(size_t limit) { m_limit = limit; }
    // Open fails while this is set (tests of files that cannot be opened).
    void SetRefuseOpen(bool refuse) { m_refuse = refuse; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_cursor = 0;
    size_t m_limit = SIZE_MAX;
    bool m_open = false;
    bool m_writing = false;
    bool m_failed = false;
    bool m_refuse = false;
};

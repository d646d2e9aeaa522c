/*
 * Serves files from up to two ZIP-like archives, main (0) and language (1), with loose files on
 * disk taking precedence. Open scans an archive into m_index, which leads from a lower-case,
 * backslash-separated name to the archive and the offset of the entry's local header. LoadFile
 * tries the disk first, then ReadArchiveEntry, which locates the entry, checks its sizes, unpacks
 * it and verifies its CRC. The main archive must be opened before the language one, because
 * opening it closes both. CMemTextFile loads a whole file through LoadFile and reads lines or
 * items from that copy.
 */
#include "app/FileSet.h"

#include "app/AppLog.h"
#include "app/AsciiCase.h"
#include "app/Inflater.h"
#include "platform/Paths.h"
#include "platform/Trace.h"

#include <cstring>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace {

// Record signatures: the standard ZIP set and our alternative set.
constexpr uint32_t kLocalStd = 0x04034B50, kLocalAlt = 0x02044744;
constexpr uint32_t kCentralStd = 0x02014B50, kCentralAlt = 0x11304744;
constexpr uint32_t kEndStd = 0x06054B50, kEndAlt = 0x12284744;

constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kCentralHeaderSize = 46;
constexpr uint64_t kEndRecordSize = 22;

// Deflate cannot expand data by more than about 1032:1.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint16_t U16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
// Takes the low byte first whatever the host's byte order: 50 4B 03 04 gives 0x04034B50. The casts
// come before the shifts because a byte of 0x80 or more, shifted by 24, would not fit a signed
// int.
uint32_t U32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Seeks before each read, so callers need not care where the previous one left the file. A short
// read counts as failure.
bool ReadAt(std::FILE *f, uint64_t offset, void *buffer, size_t length)
{
    if (fseeko(f, off_t(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, length, f) == length;
}

} // namespace

CFileSet::~CFileSet() { Close(); }

int CFileSet::Open(const char *fileName, int isMain)
{
    int which = isMain ? 0 : 1;
    if (isMain)
        Close();
    else if (m_archives[1].file) {
        // A second language archive replaces the first and its entries.
        std::fclose(m_archives[1].file);
        m_archives[1] = Archive{};
        for (auto it = m_index.begin(); it != m_index.end();)
            it = it->second.archive == 1 ? m_index.erase(it) : std::next(it);
    }
    std::FILE *f = fileName ? platform::OpenFile(fileName, "rb") : nullptr;
    struct stat st;
    // On Linux a directory can be opened for reading too, so anything but a regular file is turned
    // away here. The same fstat supplies the size that bounds Scan.
    if (f && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
        std::fclose(f);
        f = nullptr;
    }
    if (!f) {
        platform::DebugOutput(isMain ? "Unable to open fileset.\n" : "Unable to open language fileset.\n");
        return 0;
    }
    m_archives[which].file = f;
    m_archives[which].size = uint64_t(st.st_size);
    m_archives[which].name = fileName;
    Scan(which);
    return 1;
}

void CFileSet::Close()
{
    for (Archive &a : m_archives) {
        if (a.file)
            std::fclose(a.file);
        a = Archive{};
    }
    m_index.clear();
}

// Walks the archive record by record from its first byte, indexing every
// local entry. Anything unexpected (an unknown signature, a record running
// past the end of the file) ends the walk; the entries found so far stay.
void CFileSet::Scan(int which)
{
    Archive &a = m_archives[which];
    uint64_t offset = 0;
    // Sized for the longest record read, the 46-byte central header. The signature is read alone
    // first, since fewer bytes than a full header may be left.
    uint8_t header[kCentralHeaderSize];
    while (offset + 4 <= a.size) {
        if (!ReadAt(a.file, offset, header, 4))
            break;
        uint32_t signature = U32(header);
        if (signature == kLocalStd || signature == kLocalAlt) {
            if (offset + kLocalHeaderSize > a.size || !ReadAt(a.file, offset, header, kLocalHeaderSize))
                break;
            uint64_t compressed = U32(header + 18);
            uint64_t nameLength = U16(header + 26);
            uint64_t extraLength = U16(header + 28);
            // The sum is 64-bit, so a large 32-bit size field cannot wrap it. With a 9-byte name,
            // no extra field and 100 data bytes, the next record starts 139 bytes on.
            uint64_t next = offset + kLocalHeaderSize + nameLength + extraLength + compressed;
            if (next > a.size) {
                LogPrintf(kLogError, "CFileSet::Scan, entry at %llu runs past the end of %s\n",
                          (unsigned long long)offset, a.name.c_str());
                break;
            }
            std::string name(nameLength, '\0');
            if (nameLength && !ReadAt(a.file, offset + kLocalHeaderSize, name.data(), nameLength))
                break;
            // Keys are stored with backslashes and in ASCII lower case. Lookups lower the case but
            // leave slashes alone, so requested names must already use backslashes.
            for (char &c : name)
                if (c == '/')
                    c = '\\';
            name = AsciiLowered(name);
            m_index.emplace(std::move(name), Position{which, offset});
            offset = next;
        } else if (signature == kCentralStd || signature == kCentralAlt) {
            if (offset + kCentralHeaderSize > a.size || !ReadAt(a.file, offset, header, kCentralHeaderSize))
                break;
            offset += kCentralHeaderSize + U16(header + 28) + U16(header + 30);
        } else if (signature == kEndStd || signature == kEndAlt) {
            offset += kEndRecordSize;
        } else {
            break;
        }
    }
}

std::vector<std::string> CFileSet::EntryNames() const
{
    std::vector<std::string> names;
    names.reserve(m_index.size());
    for (const auto &[name, position] : m_index)
        names.push_back(name);
    return names;
}

bool CFileSet::HasEntry(std::string_view name) const
{
    std::string key = AsciiLowered(name);
    return m_index.count(key) != 0;
}

// Reads the local header again, as the index keeps just the archive and offset. An unknown name
// fails without a log entry, while a damaged header is reported.
bool CFileSet::Locate(const std::string &lowerName, Header &h, int &which)
{
    if (lowerName.empty())
        return false;
    auto it = m_index.find(lowerName);
    if (it == m_index.end())
        return false;
    which = it->second.archive;
    Archive &a = m_archives[which];
    if (!a.file)
        return false;
    uint8_t header[kLocalHeaderSize];
    uint64_t offset = it->second.offset;
    if (!ReadAt(a.file, offset, header, sizeof header)) {
        ReportDamage(lowerName, which, "unreadable header");
        return false;
    }
    uint32_t signature = U32(header);
    if (signature != kLocalStd && signature != kLocalAlt) {
        ReportDamage(lowerName, which, "bad signature");
        return false;
    }
    h.method = U16(header + 8);
    h.crc = U32(header + 14);
    h.compressedSize = U32(header + 18);
    h.uncompressedSize = U32(header + 22);
    // Name and extra field stand before the data: a header at 1000 with a 9-byte name and 4 extra
    // bytes puts the data at 1043.
    h.dataOffset = offset + kLocalHeaderSize + U16(header + 26) + U16(header + 28);
    return true;
}

void CFileSet::ReportDamage(std::string_view name, int which, const char *why)
{
    LogPrintf(kLogError, "CFileSet::ReadArchiveEntry, damaged entry %.*s in %s (%s)\n", int(name.size()), name.data(),
              m_archives[which].name.c_str(), why);
}

// Removes a folder together with the parent step after it: in "a\b\..\c" p is 3 and q is 1, so
// five characters go and "a\c" is left. With no separator before the folder, as in "b\..\c", the
// name stays as it is.
std::string CFileSet::CollapseParents(std::string_view name)
{
    std::string s(name);
    for (;;) {
        size_t p = s.find("\\..\\");
        if (p == std::string::npos || p == 0)
            break;
        size_t q = s.rfind('\\', p - 1);
        if (q == std::string::npos)
            break;
        s.erase(q, p + 3 - q);
    }
    return s;
}

FileBuffer CFileSet::ReadArchiveEntry(std::string_view requested, size_t *size)
{
    if (size)
        *size = 0;
    std::string name = CollapseParents(requested);
    name = AsciiLowered(name);
    Header h;
    int which = 0;
    if (!Locate(name, h, which))
        return nullptr;
    const Archive &a = m_archives[which];

    // Testing the offset first keeps the subtraction from wrapping below zero.
    if (h.dataOffset > a.size || h.compressedSize > a.size - h.dataOffset) {
        ReportDamage(name, which, "data runs past the end of the archive");
        return nullptr;
    }
    if (h.uncompressedSize > kMaxEntrySize) {
        ReportDamage(name, which, "size out of range");
        return nullptr;
    }
    // The CRC below runs over uncompressedSize bytes, while a stored entry's buffer is sized by
    // compressedSize; unequal sizes could read past its end.
    if (h.method == 0 && h.compressedSize != h.uncompressedSize) {
        ReportDamage(name, which, "stored sizes disagree");
        return nullptr;
    }
    // Refuses impossible sizes before inflating: 10 compressed bytes may claim at most 10 * 1032 +
    // 1024 = 11344.
    if (h.method == 8 && h.uncompressedSize > h.compressedSize * kMaxDeflateRatio + 1024) {
        ReportDamage(name, which, "size out of range");
        return nullptr;
    }
    if (h.method != 0 && h.method != 8) {
        ReportDamage(name, which, "unsupported method");
        return nullptr;
    }

    FileBuffer data(new (std::nothrow) char[size_t(h.compressedSize) + 1]);
    if (!data) {
        ReportDamage(name, which, "out of memory");
        return nullptr;
    }
    if (h.compressedSize && !ReadAt(a.file, h.dataOffset, data.get(), size_t(h.compressedSize))) {
        ReportDamage(name, which, "unreadable data");
        return nullptr;
    }
    data[h.compressedSize] = 0;

    if (h.method == 8) {
        CInflater inflater;
        size_t produced = 0;
        FileBuffer out = inflater.Inflate(data.get(), size_t(h.compressedSize), size_t(h.uncompressedSize), &produced);
        if (!out || produced != h.uncompressedSize) {
            ReportDamage(name, which, "bad compressed data");
            return nullptr;
        }
        data = std::move(out);
    }
    // The checksum covers the uncompressed bytes, so stored and deflated entries are both checked
    // here, after unpacking.
    if (m_crc.Compute(data.get(), size_t(h.uncompressedSize)) != h.crc) {
        ReportDamage(name, which, "CRC mismatch");
        return nullptr;
    }
    if (size)
        *size = size_t(h.uncompressedSize);
    return data;
}

FileBuffer CFileSet::ReadLooseFile(std::string_view name, size_t *size)
{
    if (size)
        *size = 0;
    std::string text;
    if (name.empty() || !platform::ReadWholeFile(LoosePath(name), &text))
        return nullptr;
    // An empty file still gets a one-byte buffer, so the result is not null and LoadFile does not
    // go on to the archives.
    FileBuffer data(new (std::nothrow) char[text.size() + 1]);
    if (!data)
        return nullptr;
    std::memcpy(data.get(), text.data(), text.size());
    data[text.size()] = 0;
    if (size)
        *size = text.size();
    return data;
}

std::string CFileSet::LoosePath(std::string_view name) const
{
    std::string path = platform::CollapseDots(name);
    if (!m_looseFolder.empty() && (path.empty() || path[0] != '/'))
        path = m_looseFolder + "/" + path;
    return platform::ResolvePath(path);
}

FileBuffer CFileSet::LoadFile(std::string_view name, size_t *size)
{
    if (FileBuffer loose = ReadLooseFile(name, size))
        return loose;
    return ReadArchiveEntry(name, size);
}

// ---- CMemTextFile -------------------------------------------------------------

int CMemTextFile::Open(const char *name, const char *)
{
    // Closing first means that a failed Open leaves no earlier text to read.
    Close();
    if (!m_files || !name)
        return 0;
    m_data = m_files->LoadFile(name, &m_size);
    return m_data ? 1 : 0;
}

int CMemTextFile::Close()
{
    m_data.reset();
    m_size = 0;
    m_cursor = 0;
    return 0;
}

char *CMemTextFile::ReadLine(char *buffer)
{
    if (!m_data || m_cursor >= m_size)
        return nullptr;
    // The caller's buffer must hold kLineBuffer characters; two are held back for the newline
    // taken after the loop and the NUL. Carriage returns count towards the limit although they are
    // not copied.
    constexpr int kMaxExamined = kLineBuffer - 2;
    int examined = 0;
    size_t out = 0;
    while (m_cursor < m_size && examined < kMaxExamined) {
        char c = m_data[m_cursor++];
        ++examined;
        if (c == '\r')
            continue;
        buffer[out++] = c;
        if (c == '\n') {
            buffer[out] = 0;
            return buffer;
        }
    }
    // A line cut just before its newline takes it here; otherwise the next call would return a
    // blank line that the file does not have.
    if (examined == kMaxExamined && m_cursor < m_size && m_data[m_cursor] == '\n') {
        buffer[out++] = '\n';
        ++m_cursor;
    }
    buffer[out] = 0;
    return buffer;
}

size_t CMemTextFile::Read(void *destination, size_t itemSize, size_t itemCount)
{
    if (!m_data || !itemSize)
        return 0;
    size_t left = m_size - m_cursor;
    // Comparing counts first keeps a huge itemCount from wrapping the product. With 10 bytes left,
    // items of 4 and a count of 5, 5 > 3 makes want 10: all 10 bytes are copied and consumed, and
    // 2 whole items are returned.
    size_t want = itemCount > left / itemSize + 1 ? left : itemSize * itemCount;
    size_t n = want < left ? want : left;
    std::memcpy(destination, m_data.get() + m_cursor, n);
    m_cursor += n;
    return n / itemSize;
}

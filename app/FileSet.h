#pragma once

// The game's data files: loose files on disk first, then two read-only
// archives in ZIP layout, the main archive ("fs.dat") and the language
// archive ("fsEN.dat" by default).
//
// Names use backslashes ("res\Interface\Main.ini") in any letter case. A
// loose file of that name (resolved case-insensitively on disk) always wins;
// otherwise the entry is read from the archives, where names are compared in
// lower case and the main archive's copy wins over the language archive's.
// Archive entries are stored or Deflate-compressed and checked by CRC-32. A
// damaged entry reads as missing (with a line in the log); it never crashes
// the program.

#include "app/Crc32.h"
#include "app/Stream.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A whole file: `size` bytes followed by a NUL. Owned by the caller.
using FileBuffer = std::unique_ptr<char[]>;

class CFileSet {
public:
    CFileSet() = default;
    ~CFileSet();
    CFileSet(const CFileSet &) = delete;
    CFileSet &operator=(const CFileSet &) = delete;

    // Opens an archive and indexes its entries. Opening the main archive
    // while one is open closes both first. Returns 1, or 0 when the file
    // cannot be opened ("Unable to open fileset.\n" or "Unable to open
    // language fileset.\n" goes to the debugger output).
    int Open(const char *fileName, int isMain);
    void Close();

    // The whole file named, loose file first, then the archives; null when
    // it exists nowhere or its archive entry is damaged.
    FileBuffer LoadFile(std::string_view name, size_t *size = nullptr);
    FileBuffer ReadLooseFile(std::string_view path, size_t *size = nullptr);
    FileBuffer ReadArchiveEntry(std::string_view name, size_t *size = nullptr);

    // Loose files are looked up below this folder (default: the working
    // directory). Archives are opened by the names given to Open.
    void SetLooseFolder(std::string folder) { m_looseFolder = std::move(folder); }
    const std::string &LooseFolder() const { return m_looseFolder; }
    // The path on disk a loose file of this name has (or would have).
    std::string LoosePath(std::string_view name) const;

    size_t EntryCount() const { return m_index.size(); }
    std::vector<std::string> EntryNames() const;
    bool HasEntry(std::string_view name) const;

    // Entries larger than this are refused as damaged.
    static constexpr uint64_t kMaxEntrySize = uint64_t(512) << 20;

    // "a\b\..\c" -> "a\c": each "\..\" removes the folder before it; one
    // with no folder before it stays, and collapsing stops there.
    static std::string CollapseParents(std::string_view name);

private:
    struct Archive {
        std::FILE *file = nullptr;
        uint64_t size = 0;
        std::string name;
    };
    struct Position {
        int archive; // 0 main, 1 language
        uint64_t offset;
    };
    struct Header {
        uint16_t method;
        uint32_t crc;
        uint64_t compressedSize;
        uint64_t uncompressedSize;
        uint64_t dataOffset;
    };

    void Scan(int archive);
    bool Locate(const std::string &lowerName, Header &header, int &archive);
    void ReportDamage(std::string_view name, int archive, const char *why);

    Archive m_archives[2];
    std::map<std::string, Position> m_index;
    std::string m_looseFolder;
    CCrc32 m_crc;
};

// A read-only text stream over a file loaded whole through a CFileSet (a
// loose file in the data folder wins over the archive copy).
class CMemTextFile : public CStream {
public:
    explicit CMemTextFile(CFileSet *files) : m_files(files) {}
    ~CMemTextFile() override = default;

    // Loads the whole file; the mode is not looked at (the file is text).
    int Open(const char *name, const char *mode) override;
    int Open(const char *name) { return Open(name, "rt"); }
    int Close() override;
    // The next line into `buffer` (at least kLineBuffer bytes), carriage
    // returns dropped, the line feed kept; at most 399 characters of input
    // are taken per call, the rest of a longer line comes with the next.
    // Null at the end.
    char *ReadLine(char *buffer) override;
    // Read-only: writes nothing.
    size_t Write(const void *, size_t, size_t) override { return 0; }
    size_t Read(void *destination, size_t itemSize, size_t itemCount) override;

private:
    CFileSet *m_files;
    FileBuffer m_data;
    size_t m_size = 0;
    size_t m_cursor = 0;
};

#pragma once

// LanguageDataClass: the reader of the message database, the binary file
// "LanguageData.DAT" from which the move advisor takes every word it says.
//
// The file holds numbered messages. A message has cells, each chosen by
// three condition bytes (what they mean is up to the caller: a square, a
// piece kind, a colour, a count, the sentence's place in a paragraph); a
// cell has one or more interchangeable wordings, one picked at random on
// every lookup. Layout (little-endian, int16 and int32 signed, records
// packed; every section offset points at the section's four-letter tag and
// its records follow the tag):
//
//   header  "MESS", int16 message count, int32 IDEN offset, then int16
//           count + int32 offset for VCEL, SCEL, SOFF and STNG (34 bytes)
//   IDEN    per message: int16 first cell, int16 cell count
//   VCEL    per cell: 3 condition bytes, int16 first variant, int16 count
//   SCEL    per wording: int16 string number
//   SOFF    per string: int32 offset counted from the byte after "STNG"
//   STNG    NUL-terminated strings; one string may serve several cells
//
// The reader keeps nothing of the file in memory: every access seeks and
// reads. It trusts nothing either: every position it reads is checked
// against the file's size, a record that points outside the file or holds a
// negative index reads as absent, and a string stops at its terminator, the
// end of the file or the caller's buffer. Every text it hands out is empty
// rather than missing. A missing or rejected file is logged once per run;
// lookups on a closed reader give empty texts.
//
// The file is opened by name relative to the working directory (through the
// path layer, so the letter case of the name does not matter), never from
// the resource archives. Window thread only.

#include "chess/Random.h"

#include <cstdint>
#include <cstdio>

class LanguageDataClass {
public:
    static constexpr int kMaxBaseName = 255;
    static constexpr int kHeaderSize = 34;
    static constexpr int kIdenRecordSize = 4;
    static constexpr int kCellRecordSize = 7;
    static constexpr int kVariantRecordSize = 2;
    static constexpr int kStringRecordSize = 4;
    // Section indexes into sectionCounts / sectionOffsets.
    enum Section { kVcel = 0, kScel = 1, kSoff = 2, kStng = 3 };

    LanguageDataClass();
    ~LanguageDataClass();
    LanguageDataClass(LanguageDataClass const &) = delete;
    LanguageDataClass &operator=(LanguageDataClass const &) = delete;

    // Opens baseName + ".DAT" (the base name cut to 255 characters) and
    // checks its header and section tags. 1 on success; 0 when the file is
    // missing or rejected (the reader is closed then, and the first such
    // failure of the run is logged).
    int Open(char const *baseName);
    // The same checks on a stream the reader takes over (closed on failure).
    int OpenStream(std::FILE *stream);
    void Close();
    int IsOpen() const { return isOpen; }

    // Writes into out (outSize bytes) a wording of the message's first cell
    // whose conditions equal c1, c2 and c3 (an argument outside 0-255 never
    // matches), or an empty text. Returns out; null for an id outside the
    // table (out is empty then too, and callers read out, not the result).
    char *GetMessage(int id, int c1, int c2, int c3, char *out, int outSize);
    char *GetMessage(int id, int c1, int c2, char *out, int outSize) { return GetMessage(id, c1, c2, 0, out, outSize); }
    char *GetMessage(int id, int c1, char *out, int outSize) { return GetMessage(id, c1, 0, 0, out, outSize); }
    char *GetMessage(int id, char *out, int outSize) { return GetMessage(id, 0, 0, 0, out, outSize); }
    // The same lookup appended to the text already in out, cut at the end of
    // the buffer. Returns out.
    char *AppendMessage(int id, int c1, int c2, int c3, char *out, int outSize);
    char *AppendMessage(int id, int c1, int c2, char *out, int outSize)
    {
        return AppendMessage(id, c1, c2, 0, out, outSize);
    }
    char *AppendMessage(int id, int c1, char *out, int outSize) { return AppendMessage(id, c1, 0, 0, out, outSize); }
    char *AppendMessage(int id, char *out, int outSize) { return AppendMessage(id, 0, 0, 0, out, outSize); }

    // The records, for tools and tests. 0 when closed or out of range.
    int16_t GetMessageCount() const { return isOpen ? messageCount : 0; }
    int16_t GetFirstCell(int id);
    int16_t GetCellCount(int id);
    unsigned char GetCellCondition(int id, int cell, int which);
    int16_t GetFirstVariant(int id, int cell);
    int16_t GetVariantCount(int id, int cell);
    // The wording, or an empty text when any index is out of range.
    char *GetVariantText(int id, int cell, int variant, char *out, int outSize);

    // Readers at a position of the file, each clearing its output first; 1
    // when the whole value lay inside the file. The string reader copies up
    // to the terminator, the end of the file or the buffer's end.
    int ReadInt32At(long position, int32_t &out);
    int ReadInt16At(long position, int16_t &out);
    int ReadByteAt(long position, unsigned char &out);
    int ReadBytesAt(long position, char *out, int length);
    int ReadStringAt(long position, char *out, int outSize);
    // 1 when the four bytes at the position are the tag exactly.
    int TagAt(long position, char const *tag);

    long FileSize() const { return fileSize; }
    // The source of the random choice of wording (tests seed it).
    RandomClass &Random() { return random; }
    // Lets the next failing Open write its log entry again (tests).
    static void ForgetReportedFailure();

private:
    // Validates the open stream; the reason of a rejection, or null.
    char const *Validate();
    // The file position of field `offset` of record `index` of a section
    // whose records are `size` bytes, or -1 when the record lies outside the
    // file or the index is negative.
    long RecordPosition(long sectionOffset, long index, int size, int offset) const;
    // The VCEL record number of a message's cell, -1 when absent.
    long CellIndex(int id, int cell);
    int ReadRaw(long position, void *out, int length);

    std::FILE *file = nullptr;
    int isOpen = 0;
    int16_t messageCount = 0;
    int32_t idenOffset = 0;
    int16_t sectionCounts[4] = {};
    int32_t sectionOffsets[4] = {};
    int idenRecordSize = 0;
    int cellRecordSize = 0;
    RandomClass random;
    long fileSize = 0;
};

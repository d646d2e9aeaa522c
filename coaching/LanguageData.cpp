/*
 * Looks up text in a binary file by following a chain of small records: a message id gives a run
 * of cells, a cell a run of wordings, a wording a string number, and that an offset to the
 * characters. OpenStream has to accept the file first, because Validate loads the section offsets
 * from which later position sums start. A broken link ends a lookup with 0 or an empty text.
 * ReadRaw and ReadStringAt share one stream position, so both seek before they read.
 */
#include "coaching/LanguageData.h"

#include "app/AppLog.h"
#include "coaching/MessageText.h"
#include "platform/Paths.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> failureReported{false};

// The order is that of the header entries and of the Section enum, so one index serves the tag,
// the count and the offset.
char const *const kSectionTags[4] = {"VCEL", "SCEL", "SOFF", "STNG"};

void ClearText(char *out, int outSize)
{
    if (out && outSize > 0)
        out[0] = 0;
}

} // namespace

LanguageDataClass::LanguageDataClass() = default;

LanguageDataClass::~LanguageDataClass() { Close(); }

void LanguageDataClass::ForgetReportedFailure() { failureReported = false; }

void LanguageDataClass::Close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
    isOpen = 0;
    fileSize = 0;
}

int LanguageDataClass::Open(char const *baseName)
{
    Close();
    std::string name(baseName ? baseName : "");
    if (name.size() > kMaxBaseName)
        name.resize(kMaxBaseName);
    name += ".DAT";
    std::FILE *stream = platform::OpenFile(name, "rb");
    char const *reason = "the file cannot be opened";
    if (stream) {
        if (OpenStream(stream))
            return 1;
        reason = "the file is not a message database";
    }
    // exchange hands back the old flag, so of several failing opens, by whichever reader, just the
    // first one logs until ForgetReportedFailure clears the flag.
    if (!failureReported.exchange(true))
        VC_LOG_ERROR("LanguageDataClass::Open, no message database: the advisor will be silent",
                     {"FileName", platform::ResolvePath(name)}, {"Reason", reason});
    return 0;
}

int LanguageDataClass::OpenStream(std::FILE *stream)
{
    Close();
    if (!stream)
        return 0;
    // The stream is stored before the checks, so that Close releases it on rejection and the reads
    // in Validate can reach it.
    file = stream;
    // If the seek fails, fileSize keeps the 0 that Close set, and Validate then rejects the file
    // as shorter than its header.
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileSize = std::ftell(file);
    if (fileSize < 0)
        fileSize = 0;
    if (Validate()) {
        Close();
        return 0;
    }
    idenRecordSize = kIdenRecordSize;
    cellRecordSize = kCellRecordSize;
    isOpen = 1;
    return 1;
}

char const *LanguageDataClass::Validate()
{
    // This size test covers the header reads below, which is why their results go unchecked: the
    // last one starts at 12 + 6 * 3 = 30 and ends at 34.
    if (fileSize < kHeaderSize || !TagAt(0, "MESS"))
        return "magic";
    ReadInt16At(4, messageCount);
    ReadInt32At(6, idenOffset);
    for (int i = 0; i < 4; ++i) {
        ReadInt16At(10 + 6 * i, sectionCounts[i]);
        ReadInt32At(12 + 6 * i, sectionOffsets[i]);
    }
    if (messageCount < 0 || !TagAt(idenOffset, "IDEN"))
        return "IDEN";
    for (int i = 0; i < 4; ++i)
        if (!TagAt(sectionOffsets[i], kSectionTags[i]))
            return kSectionTags[i];
    return nullptr;
}

int LanguageDataClass::ReadRaw(long position, void *out, int length)
{
    // The length is subtracted from the size, not added to the position, so a huge position cannot
    // overflow. With 34 bytes and a length of 4, position 30 passes and 31 is refused.
    if (!file || position < 0 || length < 0 || position > fileSize - length)
        return 0;
    if (std::fseek(file, position, SEEK_SET) != 0)
        return 0;
    return std::fread(out, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
}

int LanguageDataClass::ReadInt32At(long position, int32_t &out)
{
    out = 0;
    unsigned char b[4];
    if (!ReadRaw(position, b, 4))
        return 0;
    // Each byte is widened to unsigned first, because a byte of 128 or more shifted by 24 would
    // not fit a signed int. Bytes 78 56 34 12 (hex) give 0x12345678 on any host.
    out = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return 1;
}

int LanguageDataClass::ReadInt16At(long position, int16_t &out)
{
    out = 0;
    unsigned char b[2];
    if (!ReadRaw(position, b, 2))
        return 0;
    out = static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
    return 1;
}

int LanguageDataClass::ReadByteAt(long position, unsigned char &out)
{
    out = 0;
    return ReadRaw(position, &out, 1);
}

int LanguageDataClass::ReadBytesAt(long position, char *out, int length)
{
    if (!out || length < 0)
        return 0;
    // The buffer needs length + 1 bytes, the extra one for the terminator; the second clearing
    // removes what a partial read may have left.
    std::memset(out, 0, static_cast<size_t>(length) + 1);
    if (!ReadRaw(position, out, length)) {
        std::memset(out, 0, static_cast<size_t>(length) + 1);
        return 0;
    }
    return 1;
}

int LanguageDataClass::ReadStringAt(long position, char *out, int outSize)
{
    ClearText(out, outSize);
    if (!file || !out || outSize <= 0 || position < 0 || position >= fileSize)
        return 0;
    if (std::fseek(file, position, SEEK_SET) != 0)
        return 0;
    long available = fileSize - position;
    int length = 0;
    while (length < outSize - 1 && length < available) {
        int c = std::fgetc(file);
        if (c == EOF || c == 0)
            break;
        out[length++] = static_cast<char>(c);
    }
    out[length] = 0;
    return 1;
}

int LanguageDataClass::TagAt(long position, char const *tag)
{
    char read[5];
    if (!ReadBytesAt(position, read, 4))
        return 0;
    return std::memcmp(read, tag, 4) == 0;
}

long LanguageDataClass::RecordPosition(long sectionOffset, long index, int size, int offset) const
{
    if (index < 0 || sectionOffset < 0)
        return -1;
    // The 4 skips the section tag. For a section at 34, index 2, size 4 and offset 2, the record
    // starts at 46, must end by 50, and the field is at 48.
    long start = sectionOffset + 4 + index * size;
    if (start + size > fileSize)
        return -1;
    return start + offset;
}

int16_t LanguageDataClass::GetFirstCell(int id)
{
    int16_t value = 0;
    if (isOpen && id >= 0 && id < messageCount)
        ReadInt16At(RecordPosition(idenOffset, id, idenRecordSize, 0), value);
    return value;
}

int16_t LanguageDataClass::GetCellCount(int id)
{
    int16_t value = 0;
    if (isOpen && id >= 0 && id < messageCount)
        ReadInt16At(RecordPosition(idenOffset, id, idenRecordSize, 2), value);
    return value < 0 ? 0 : value;
}

long LanguageDataClass::CellIndex(int id, int cell)
{
    if (!isOpen || id < 0 || id >= messageCount || cell < 0 || cell >= GetCellCount(id))
        return -1;
    int16_t first = GetFirstCell(id);
    if (first < 0)
        return -1;
    return static_cast<long>(first) + cell;
}

unsigned char LanguageDataClass::GetCellCondition(int id, int cell, int which)
{
    unsigned char value = 0;
    long index = CellIndex(id, cell);
    if (index >= 0 && which >= 1 && which <= 3)
        ReadByteAt(RecordPosition(sectionOffsets[kVcel], index, cellRecordSize, which - 1), value);
    return value;
}

int16_t LanguageDataClass::GetFirstVariant(int id, int cell)
{
    int16_t value = 0;
    long index = CellIndex(id, cell);
    if (index >= 0)
        ReadInt16At(RecordPosition(sectionOffsets[kVcel], index, cellRecordSize, 3), value);
    return value;
}

int16_t LanguageDataClass::GetVariantCount(int id, int cell)
{
    int16_t value = 0;
    long index = CellIndex(id, cell);
    if (index >= 0)
        ReadInt16At(RecordPosition(sectionOffsets[kVcel], index, cellRecordSize, 5), value);
    return value < 0 ? 0 : value;
}

char *LanguageDataClass::GetVariantText(int id, int cell, int variant, char *out, int outSize)
{
    ClearText(out, outSize);
    long index = CellIndex(id, cell);
    if (index < 0 || variant < 0 || variant >= GetVariantCount(id, cell))
        return out;
    int16_t first = GetFirstVariant(id, cell);
    if (first < 0)
        return out;
    int16_t stringNumber = -1;
    // ReadInt16At sets its output to 0 on failure, which would pass for string 0, so its result is
    // tested as well as the sign.
    if (!ReadInt16At(RecordPosition(sectionOffsets[kScel], static_cast<long>(first) + variant, kVariantRecordSize, 0),
                     stringNumber) ||
        stringNumber < 0)
        return out;
    int32_t offset = -1;
    if (!ReadInt32At(RecordPosition(sectionOffsets[kSoff], stringNumber, kStringRecordSize, 0), offset) || offset < 0)
        return out;
    long position = static_cast<long>(sectionOffsets[kStng]) + 4 + offset;
    if (position < fileSize)
        ReadStringAt(position, out, outSize);
    return out;
}

char *LanguageDataClass::GetMessage(int id, int c1, int c2, int c3, char *out, int outSize)
{
    ClearText(out, outSize);
    if (!isOpen)
        return out;
    if (id < 0 || id >= messageCount)
        return nullptr;
    int cells = GetCellCount(id);
    // A message's cells are consecutive records, so one CellIndex call serves the whole loop; -1
    // keeps the loop from running.
    long first = cells > 0 ? CellIndex(id, 0) : -1;
    for (int i = 0; i < cells && first >= 0; ++i) {
        long conditions = RecordPosition(sectionOffsets[kVcel], first + i, cellRecordSize, 0);
        unsigned char bytes[3];
        if (conditions < 0 || !ReadRaw(conditions, bytes, 3))
            break;
        if (bytes[0] != c1 || bytes[1] != c2 || bytes[2] != c3)
            continue;
        // The first match ends the search. GetVariantText checks the drawn number against the
        // count again, so a cell without wordings gives an empty text.
        int variant = random.Random(GetVariantCount(id, i));
        return GetVariantText(id, i, variant, out, outSize);
    }
    return out;
}

char *LanguageDataClass::AppendMessage(int id, int c1, int c2, int c3, char *out, int outSize)
{
    if (!out || outSize <= 0)
        return out;
    BoundedText text(out, outSize);
    int used = text.Length();
    // Writing starts on the old terminator, so a lookup that finds nothing leaves the earlier text
    // as it was. The null that GetMessage returns for a bad id is dropped.
    GetMessage(id, c1, c2, c3, out + used, outSize - used);
    return out;
}

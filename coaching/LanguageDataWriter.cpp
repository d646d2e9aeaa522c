/*
 * Collects messages in memory and turns them into the file's bytes in one pass. Build grows one
 * string per section side by side, with running totals of cells and wordings supplying the
 * first-record numbers; the section offsets follow once the sizes are known. AddCell calls come
 * first, since a build numbers the cells held at that moment. WriteFile runs Build and puts the
 * result on disk.
 */
#include "coaching/LanguageDataWriter.h"

#include <cstdio>
#include <unordered_map>

namespace {

constexpr long kMaxIndex = 32767;

void PutInt16(std::string &out, long value)
{
    auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutInt32(std::string &out, long value)
{
    auto v = static_cast<uint32_t>(static_cast<int32_t>(value));
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

bool Fail(std::string *error, std::string const &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

void LanguageDataWriter::ReserveMessages(int count)
{
    if (count > MessageCount())
        messages_.resize(static_cast<size_t>(count));
}

void LanguageDataWriter::AddCell(int id, int c1, int c2, int c3, std::vector<std::string> variants)
{
    if (id < 0)
        return;
    // Ids skipped over become messages without cells: adding id 5 to an empty writer leaves 0 to 4
    // empty.
    ReserveMessages(id + 1);
    Cell cell;
    cell.conditions[0] = static_cast<unsigned char>(c1);
    cell.conditions[1] = static_cast<unsigned char>(c2);
    cell.conditions[2] = static_cast<unsigned char>(c3);
    cell.variants = std::move(variants);
    messages_[static_cast<size_t>(id)].push_back(std::move(cell));
}

bool LanguageDataWriter::Build(std::string &bytes, std::string *error, Totals *totals) const
{
    std::string iden, vcel, scel, soff, stng;
    std::unordered_map<std::string, long> stringNumbers;
    long cells = 0, variants = 0;
    for (auto const &message : messages_) {
        if (message.size() > kMaxIndex)
            return Fail(error, "a message has more than 32767 cells");
        // At this point cells still counts the cells before this message. Messages of 2, 0 and 1
        // cells give the pairs 0 2, 0 0 and 2 1.
        PutInt16(iden, message.empty() ? 0 : cells);
        PutInt16(iden, static_cast<long>(message.size()));
        for (auto const &cell : message) {
            if (cell.variants.size() > kMaxIndex)
                return Fail(error, "a cell has more than 32767 wordings");
            vcel.append(reinterpret_cast<char const *>(cell.conditions), 3);
            PutInt16(vcel, cell.variants.empty() ? 0 : variants);
            PutInt16(vcel, static_cast<long>(cell.variants.size()));
            for (auto const &text : cell.variants) {
                // emplace inserts only a new text, and the size passed is taken before the
                // insertion, so new texts are numbered 0, 1, 2 and a repeated one returns its
                // earlier number.
                auto [it, added] = stringNumbers.emplace(text, static_cast<long>(stringNumbers.size()));
                if (added) {
                    PutInt32(soff, static_cast<long>(stng.size()));
                    stng.append(text.c_str()); // a text ends at its first NUL
                    stng.push_back(0);
                }
                PutInt16(scel, it->second);
                ++variants;
            }
            ++cells;
        }
    }
    long strings = static_cast<long>(stringNumbers.size());
    // Numbers already narrowed to 16 bits may have wrapped by now; they are discarded, as bytes is
    // not touched before this test passes.
    if (MessageCount() > kMaxIndex || cells > kMaxIndex || variants > kMaxIndex || strings > kMaxIndex)
        return Fail(error, "more than 32767 messages, cells, wordings or texts");

    long const header = 34;
    long offsets[5];
    offsets[0] = header;
    // Each section takes 4 bytes of tag plus its records. One message with one cell and one
    // wording gives 34, 42, 53, 59 and 67.
    offsets[1] = offsets[0] + 4 + static_cast<long>(iden.size());
    offsets[2] = offsets[1] + 4 + static_cast<long>(vcel.size());
    offsets[3] = offsets[2] + 4 + static_cast<long>(scel.size());
    offsets[4] = offsets[3] + 4 + static_cast<long>(soff.size());
    long const counts[5] = {MessageCount(), cells, variants, strings, strings};

    bytes.clear();
    bytes.append("MESS");
    for (int i = 0; i < 5; ++i) {
        PutInt16(bytes, counts[i]);
        PutInt32(bytes, offsets[i]);
    }
    bytes.append("IDEN").append(iden);
    bytes.append("VCEL").append(vcel);
    bytes.append("SCEL").append(scel);
    bytes.append("SOFF").append(soff);
    bytes.append("STNG").append(stng);
    if (totals) {
        totals->messages = MessageCount();
        totals->cells = static_cast<int>(cells);
        totals->variants = static_cast<int>(variants);
        totals->strings = static_cast<int>(strings);
        totals->bytes = static_cast<long>(bytes.size());
    }
    return true;
}

bool LanguageDataWriter::WriteFile(std::string const &path, std::string *error, Totals *totals) const
{
    std::string bytes;
    if (!Build(bytes, error, totals))
        return false;
    std::string temporary = path + ".tmp";
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return Fail(error, "cannot write " + temporary);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so that it runs after a short write too; it flushes
    // buffered data, so its failure counts as a failed write.
    written = (std::fclose(file) == 0) && written;
    // The target path is touched only once the temporary file is complete, so a failed write
    // leaves an earlier file there intact.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Fail(error, "cannot write " + path);
    }
    return true;
}

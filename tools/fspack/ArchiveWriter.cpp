/*
 * Builds a ZIP-layout archive wholly in memory. For each entry, a local header, name and body go
 * to the output buffer while a matching directory record collects in a second buffer. That second
 * buffer is appended after the last entry, followed by the end record that locates it. The helpers
 * for entry names and folder listing touch no archive state and can be called on their own.
 */
#include "tools/fspack/ArchiveWriter.h"

#include <algorithm>
#include <filesystem>
#include <zlib.h>

namespace fspack {

namespace {

void Put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t> &out, uint32_t v)
{
    // Low byte first, as ZIP requires: 0x04034B50 comes out as 50 4B 03 04.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

bool Deflate(const std::vector<uint8_t> &in, std::vector<uint8_t> &out)
{
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib header or checksum, which is
    // what ZIP method 8 holds.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Room for the worst case lets the single Z_FINISH call below end the stream; with too little,
    // it would not return Z_STREAM_END.
    out.resize(deflateBound(&z, uLong(in.size())) + 16);
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

} // namespace

std::vector<uint8_t> BuildArchive(const std::vector<Entry> &entries, Signatures signatures, std::string *error)
{
    const bool alt = signatures == Signatures::Alternative;
    const uint32_t localSig = alt ? 0x02044744 : 0x04034B50;
    const uint32_t centralSig = alt ? 0x11304744 : 0x02014B50;
    const uint32_t endSig = alt ? 0x12284744 : 0x06054B50;

    std::vector<uint8_t> out, central;
    for (const Entry &e : entries) {
        // Sizes and offsets are 32-bit fields and name lengths 16-bit, so this must come before
        // the narrowing casts below. The current output size is this entry's offset.
        if (e.data.size() > 0xFFFFFFFFu || e.name.size() > 0xFFFF || out.size() > 0xFFFFFFFFu) {
            if (error)
                *error = "entry too large for the archive format: " + e.name;
            return {};
        }
        uint32_t crc = uint32_t(crc32(0L, e.data.data(), uInt(e.data.size())));
        std::vector<uint8_t> packed;
        uint16_t method = 0;
        if (e.method != Method::Store) {
            if (!Deflate(e.data, packed)) {
                if (error)
                    *error = "compression failed: " + e.name;
                return {};
            }
            // Auto compresses only on a strict gain: 100 bytes that pack to 100 stay stored, and
            // so does an empty entry. An explicit Deflate keeps the packed form even when it is
            // larger.
            if (e.method == Method::Deflate || packed.size() < e.data.size())
                method = 8;
        }
        const std::vector<uint8_t> &body = method == 8 ? packed : e.data;
        // Taken before the header is appended, because the directory must point at the header's
        // first byte.
        uint32_t offset = uint32_t(out.size());

        Put32(out, localSig);
        Put16(out, 20); // version needed
        Put16(out, 0);  // flags: sizes are in this header
        Put16(out, method);
        Put16(out, 0);    // time
        Put16(out, 0x21); // date: 1980-01-01
        Put32(out, crc);
        Put32(out, uint32_t(body.size()));
        Put32(out, uint32_t(e.data.size()));
        Put16(out, uint32_t(e.name.size()));
        Put16(out, 0); // extra field
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), body.begin(), body.end());

        Put32(central, centralSig);
        Put16(central, 20); // version made by
        Put16(central, 20); // version needed
        Put16(central, 0);
        Put16(central, method);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, uint32_t(body.size()));
        Put32(central, uint32_t(e.data.size()));
        Put16(central, uint32_t(e.name.size()));
        Put16(central, 0); // extra
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, 0); // external attributes
        Put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    uint32_t centralOffset = uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    Put32(out, endSig);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(std::min<size_t>(entries.size(), 0xFFFF)));
    Put16(out, uint32_t(std::min<size_t>(entries.size(), 0xFFFF)));
    Put32(out, uint32_t(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0); // comment length
    // Never empty here: even without entries the end record gives 22 bytes, so callers can take an
    // empty result as failure.
    return out;
}

std::string EntryName(const std::string &prefix, const std::string &relativePath)
{
    std::string name = prefix;
    while (!name.empty() && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    if (!name.empty())
        name += '\\';
    name += relativePath;
    // Runs after the join so separators inside the prefix change too: "a/b/" and "c/d" give
    // "a\b\c\d".
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::vector<std::string> ListFiles(const std::string &folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), folder, ec).generic_string());
    // Directory iteration order is unspecified; sorting keeps the entry order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace fspack

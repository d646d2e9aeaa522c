#pragma once

// Writes resource archives: ZIP layout (local entries, central directory,
// end record) with stored or Deflate-compressed entries, sizes and CRC in
// each local header (no data descriptors), and no comments. Either the
// standard ZIP signatures or the game's alternative set.

#include <cstdint>
#include <string>
#include <vector>

namespace fspack {

enum class Signatures { Standard, Alternative };
enum class Method { Auto, Store, Deflate }; // Auto: deflate unless storing is smaller

struct Entry {
    std::string name; // as stored, e.g. "res\Interface\Main.ini"
    std::vector<uint8_t> data;
    Method method = Method::Auto;
};

// The whole archive. Sets `error` and returns empty when an entry is too
// large for the format or compression fails.
std::vector<uint8_t> BuildArchive(const std::vector<Entry> &entries, Signatures signatures,
                                  std::string *error = nullptr);

// "Interface/Main.ini" below prefix "res" -> "res\Interface\Main.ini".
std::string EntryName(const std::string &prefix, const std::string &relativePath);

// Every regular file below `folder` (sorted, relative paths with '/').
std::vector<std::string> ListFiles(const std::string &folder);

} // namespace fspack

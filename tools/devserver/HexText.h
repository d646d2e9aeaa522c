#pragma once

// Texts in the accounts file are written as hex digits, two a byte, so
// that no name or profile text can break a line or a field.

#include <cstddef>
#include <string>

namespace devserver {

inline std::string Hex(const unsigned char *bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

inline std::string HexText(const std::string &text)
{
    return Hex(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

inline bool IsHex(const std::string &text)
{
    return text.size() % 2 == 0 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The text of hex digits that IsHex accepts.
inline std::string FromHex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace devserver

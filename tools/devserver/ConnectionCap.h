#pragma once

// How many connections the server holds at once: a cap in all, always below
// the open-file limit (every connection is an open file, and the server
// must still open its own files and accept nothing more than the system
// lets it), and a share of the cap for each address, so that one place
// holding connections leaves room for the others. At the cap the server
// stops accepting; a connection over its address's share is closed at once.
//
// Addresses are compared whole, so 127.0.0.1 and 127.0.0.2 are two.

#include <map>
#include <string>

namespace devserver {

// Files the cap leaves to the server itself (at most half the limit).
constexpr long kSpareFiles = 64;

class ConnectionCap {
public:
    // `wanted` connections in all (0: as many as the file limit leaves room
    // for; never more), `perAddress` from one address (0: a quarter of all).
    ConnectionCap(int wanted, int perAddress, long fileLimit);

    // The process's open-file limit (its soft limit).
    static long FileLimit();

    int Cap() const { return m_cap; }
    int PerAddress() const { return m_perAddress; }
    bool Full() const { return m_open >= m_cap; }
    // Counts a connection from the address in; false (nothing counted)
    // when the address holds its share already.
    bool Take(const std::string &address);
    void Release(const std::string &address);
    int From(const std::string &address) const;

private:
    int m_cap;
    int m_perAddress;
    int m_open = 0;
    std::map<std::string, int> m_fromAddress; // only addresses with connections
};

} // namespace devserver

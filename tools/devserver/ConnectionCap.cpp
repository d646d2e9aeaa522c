/*
 * Turns the open-file limit into a cap on all connections and a share for each address, then
 * counts connections in and out against them. Each successful Take needs one Release with the same
 * address text; the total and the map move together.
 */
#include "tools/devserver/ConnectionCap.h"

#include <algorithm>
#include <sys/resource.h>

namespace devserver {

namespace {

// A limit beyond this (or none) is taken as this.
constexpr long kLargestLimit = 1L << 20;

} // namespace

ConnectionCap::ConnectionCap(int wanted, int perAddress, long fileLimit)
{
    const long limit = std::clamp(fileLimit, 2L, kLargestLimit);
    // A limit of 1024 leaves 960 connections and, unless told otherwise, 240 from one address; a
    // limit of 100 spares 50, and the smallest, 2, still leaves room for one.
    const long room = limit - std::min(kSpareFiles, limit / 2);
    m_cap = int(wanted > 0 ? std::min<long>(wanted, room) : room);
    m_perAddress = perAddress > 0 ? std::min(perAddress, m_cap) : std::max(1, m_cap / 4);
}

long ConnectionCap::FileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLargestLimit;
    return long(std::min<rlim_t>(limit.rlim_cur, rlim_t(kLargestLimit)));
}

bool ConnectionCap::Take(const std::string &address)
{
    int &from = m_fromAddress[address]; // a new address starts below its share
    if (from >= m_perAddress)
        return false;
    ++from;
    ++m_open;
    return true;
}

void ConnectionCap::Release(const std::string &address)
{
    auto found = m_fromAddress.find(address);
    if (found == m_fromAddress.end())
        return;
    --m_open;
    if (--found->second <= 0)
        m_fromAddress.erase(found);
}

int ConnectionCap::From(const std::string &address) const
{
    auto found = m_fromAddress.find(address);
    return found == m_fromAddress.end() ? 0 : found->second;
}

} // namespace devserver

/*
 * Stores channels in the order added and finds them by linear search, by name or by id.
 */
#include "online/lobby/ChannelTable.h"

#include "app/AsciiCase.h"

int CChannelTable::Add(std::string_view name)
{
    // Both Add and FindChannelId cut the name first, so names that differ only after character 99
    // count as the same channel.
    const std::string_view kept = name.substr(0, kMaxNameLength);
    if (FindChannelId(kept) != -1 || int(m_entries.size()) >= kMaxChannels)
        return -1;
    m_entries.push_back({++m_lastId, std::string(kept)});
    return m_lastId;
}

int CChannelTable::FindChannelId(std::string_view name) const
{
    const std::string_view kept = name.substr(0, kMaxNameLength);
    for (const Entry &entry : m_entries)
        if (EqualNoCase(entry.name, kept))
            return entry.id;
    return -1;
}

const CChannelTable::Entry *CChannelTable::Find(int id) const
{
    for (const Entry &entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

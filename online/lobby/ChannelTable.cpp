#include "online/lobby/ChannelTable.h"

namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

int CChannelTable::Add(std::string_view name)
{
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
        if (SameNoCase(entry.name, kept))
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

#pragma once

// The chat channels the client knows, "common" first, each with the id of
// its chat window. Ids count up from 25001 and are never reused; names are
// kept without the leading '#', at most 99 characters, and compared without
// regard to ASCII case. The server names the channels, so the table holds
// at most kMaxChannels of them.

#include <string>
#include <string_view>
#include <vector>

class CChannelTable {
public:
    static constexpr int kIdBase = 25000;
    static constexpr int kMaxChannels = 64;
    static constexpr size_t kMaxNameLength = 99;

    struct Entry {
        int id = 0;
        std::string name;
    };

    // The new entry's id; -1 when the name is known already or the table is
    // full.
    int Add(std::string_view name);
    // -1 when no entry has the name.
    int FindChannelId(std::string_view name) const;
    // Null when no entry has the id.
    const Entry *Find(int id) const;

    const std::vector<Entry> &Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    int m_lastId = kIdBase;
};

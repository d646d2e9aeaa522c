/*
 * Keeps the lobby's player records in display order and finds them by row id, user id, name or
 * position. The table does not sort by itself: the caller asks PlaceFor for a position and then
 * uses InsertAt or Append. A refresh runs in a fixed order: ClearMarks, then FindByNameAndMark or
 * an insertion for each reported player, then PopFirstUnmarked until it returns false.
 */
#include "online/lobby/OnlinePlayerTable.h"

#include "app/AsciiCase.h"

#include <algorithm>

int COnlinePlayerTable::CompareNames(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = AsciiLower(a[i]), y = AsciiLower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one name is the start of the other, the shorter goes first, so "Ann" comes before
    // "anna" in spite of its capital. Past this point the lengths are equal and n covers both
    // names.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // The same letters: lower case first, at the first difference.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? -1 : 1;
    return 0;
}

OnlinePlayerRecord COnlinePlayerTable::Make(std::string_view name, int key, int flags)
{
    OnlinePlayerRecord record;
    record.id = ++m_lastId;
    record.key = key;
    record.name = std::string(name.substr(0, kMaxNameLength));
    // A new record counts as seen; otherwise the sweep that ends the current refresh would take it
    // out again.
    record.flags = flags | OnlinePlayerRecord::kSeen;
    return record;
}

// The pointer leads into the vector, so a later insertion or removal can leave it dangling; keep
// the row id instead. The limit is tested before Make, so a refused player uses up no id.
OnlinePlayerRecord *COnlinePlayerTable::Append(std::string_view name, int key, int flags)
{
    if (Count() >= kMaxPlayers)
        return nullptr;
    m_records.push_back(Make(name, key, flags));
    return &m_records.back();
}

OnlinePlayerRecord *COnlinePlayerTable::InsertAt(int index, std::string_view name, int key, int flags)
{
    // An index equal to Count() is refused, so when PlaceFor returns Count() the caller has to use
    // Append.
    if (index < 0 || index >= Count() || Count() >= kMaxPlayers)
        return nullptr;
    auto it = m_records.insert(m_records.begin() + index, Make(name, key, flags));
    return &*it;
}

OnlinePlayerRecord *COnlinePlayerTable::FindByNameAndMark(std::string_view name)
{
    for (OnlinePlayerRecord &record : m_records)
        if (record.name == name) {
            record.flags |= OnlinePlayerRecord::kSeen;
            return &record;
        }
    return nullptr;
}

OnlinePlayerRecord *COnlinePlayerTable::FindByKey(int key)
{
    for (OnlinePlayerRecord &record : m_records)
        if (record.key == key)
            return &record;
    return nullptr;
}

OnlinePlayerRecord *COnlinePlayerTable::FindById(int id)
{
    for (OnlinePlayerRecord &record : m_records)
        if (record.id == id)
            return &record;
    return nullptr;
}

// Returns -1 for an unknown user id; row ids start above kIdBase, so the two cannot be confused.
int COnlinePlayerTable::IdByKey(int key) const
{
    for (const OnlinePlayerRecord &record : m_records)
        if (record.key == key)
            return record.id;
    return -1;
}

int COnlinePlayerTable::KeyOfId(int id) const
{
    for (const OnlinePlayerRecord &record : m_records)
        if (record.id == id)
            return record.key;
    return -1;
}

int COnlinePlayerTable::KeyByName(std::string_view name) const
{
    for (const OnlinePlayerRecord &record : m_records)
        if (record.name == name)
            return record.key;
    return -1;
}

OnlinePlayerRecord *COnlinePlayerTable::RecordAt(int index)
{
    return index >= 1 && index <= Count() ? &m_records[size_t(index - 1)] : nullptr;
}

int COnlinePlayerTable::PlaceFor(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const OnlinePlayerRecord &record = m_records[size_t(i)];
        // Stops at the first guest whatever its name, which keeps guests behind the registered
        // players. With "anna", "Carl" and a guest "Abe", the place for "bob" is 1 and for "Dora"
        // 2. A name equal to an existing one goes after it.
        if ((record.flags & OnlinePlayerRecord::kGuest) || CompareNames(record.name, name) > 0)
            return i;
    }
    return Count();
}

void COnlinePlayerTable::ClearMarks()
{
    for (OnlinePlayerRecord &record : m_records)
        record.flags &= ~OnlinePlayerRecord::kSeen;
}

bool COnlinePlayerTable::PopFirstUnmarked(OnlinePlayerRecord *out)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        if (!(it->flags & OnlinePlayerRecord::kSeen)) {
            // The record is copied out before the erase, which also invalidates the iterator;
            // hence the return straight after it and one record per call.
            if (out)
                *out = *it;
            m_records.erase(it);
            return true;
        }
    return false;
}

bool COnlinePlayerTable::IsListedOnline(int key) const
{
    for (const OnlinePlayerRecord &record : m_records)
        if (record.key == key)
            return (record.flags & OnlinePlayerRecord::kListed) != 0;
    // An unknown user id gives the same answer as a known player without the kListed flag.
    return false;
}

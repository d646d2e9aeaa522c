#pragma once

// The players of the lobby's player list, in the order shown: registered
// players sorted by name, then guests in the order they arrived. Each
// record has a row id that is never reused while the table lives (the
// first is 26001), the player's user id, the name (at most 99 characters
// kept) and flags. A refresh marks every record a search reports and then
// sweeps the others away.
//
// The server decides how many players it lists, so the table holds at most
// kMaxPlayers of them.

#include <string>
#include <string_view>
#include <vector>

struct OnlinePlayerRecord {
    enum Flags : int { kSeen = 1, kGuest = 2, kBuddy = 4, kListed = 8 };
    int id = -1;  // the row id
    int key = -1; // the user id
    std::string name;
    int flags = 0;
};

class COnlinePlayerTable {
public:
    static constexpr int kIdBase = 26000;
    static constexpr size_t kMaxNameLength = 99;
    static constexpr int kMaxPlayers = 2000;

    // A new record at the end, or before the record at a zero-based index
    // (nothing past the end); the record, or null when nothing was added.
    OnlinePlayerRecord *Append(std::string_view name, int key, int flags);
    OnlinePlayerRecord *InsertAt(int index, std::string_view name, int key, int flags);

    // Exact name; marks the record found as seen.
    OnlinePlayerRecord *FindByNameAndMark(std::string_view name);
    OnlinePlayerRecord *FindByKey(int key);
    OnlinePlayerRecord *FindById(int id);
    int IdByKey(int key) const;
    int KeyOfId(int id) const;
    int KeyByName(std::string_view name) const;
    // One-based, null outside the table.
    OnlinePlayerRecord *RecordAt(int index);
    // The zero-based place of the first registered player that sorts after
    // the name, or of the first guest; Count() when there is none.
    int PlaceFor(std::string_view name) const;

    void ClearMarks();
    // Takes out the first record not seen in this search; false when every
    // record was seen.
    bool PopFirstUnmarked(OnlinePlayerRecord *out);
    bool IsListedOnline(int key) const;

    int Count() const { return int(m_records.size()); }
    const std::vector<OnlinePlayerRecord> &Records() const { return m_records; }

    // The order of names: letters compare without regard to case first
    // (a < B < c), then a lower-case letter before its capital, then byte
    // by byte; names that differ only in case still differ.
    static int CompareNames(std::string_view a, std::string_view b);

private:
    OnlinePlayerRecord Make(std::string_view name, int key, int flags);

    std::vector<OnlinePlayerRecord> m_records;
    int m_lastId = kIdBase;
};

#pragma once

// A small dictionary from names to texts, filled from one INI section that
// lists its names under numbered keys (N1, N2, ... up to N99, each name's
// text under the name itself; the list ends at the first missing name or
// text) and from the player's own entry of [UserPersonalities] ("name" and
// the text under it). A name keeps the first text it was given; a second
// Load adds to the map.

#include <map>
#include <string>

class CIniFile;

class CNameMap {
public:
    CNameMap() = default;
    virtual ~CNameMap() = default;

    int Load(CIniFile *ini, const char *section);
    void Add(const std::string &name, const std::string &text);
    // 1 and the text when the name is there; 0 (text unchanged) when it is
    // not, or when the name is null.
    int Lookup(const char *name, std::string *text) const;
    int Count() const { return int(m_entries.size()); }

private:
    std::map<std::string, std::string> m_entries;
};

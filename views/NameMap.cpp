/*
 * Turns one INI section's numbered list, plus the player's own entry, into a map that Lookup
 * searches by exact, case-sensitive name.
 */
#include "views/NameMap.h"

#include "app/IniFile.h"

int CNameMap::Load(CIniFile *ini, const char *section)
{
    if (!ini || !section)
        return 1;
    for (int i = 1; i <= 99; ++i) {
        const std::string name = ini->GetString(section, ("N" + std::to_string(i)).c_str(), "");
        if (name.empty())
            break;
        const std::string text = ini->GetString(section, name.c_str(), "");
        // A name without a text ends the list just as a missing number does: with N1 and N3 given
        // but no N2, N3 is not read.
        if (text.empty())
            break;
        Add(name, text);
    }
    const std::string personality = ini->GetString("UserPersonalities", "name", "");
    if (!personality.empty()) {
        const std::string text = ini->GetString("UserPersonalities", personality.c_str(), "");
        if (!text.empty())
            Add(personality, text);
    }
    return 1;
}

// emplace leaves an existing key alone, so the player's entry, added last by Load, cannot replace
// a section entry of the same name.
void CNameMap::Add(const std::string &name, const std::string &text) { m_entries.emplace(name, text); }

int CNameMap::Lookup(const char *name, std::string *text) const
{
    if (!name)
        return 0;
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return 0;
    if (text)
        *text = it->second;
    return 1;
}

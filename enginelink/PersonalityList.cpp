/*
 * Keeps the computer opponents in memory, fills them from INI entries and writes the player's own
 * back. Reload empties the records and runs Load on two files in turn, so the first file's
 * opponents come first; Load turns each listed key into a record and has ParseSettings bring its
 * settings into range. SaveUserPersonalities goes the other way through FormatEntry, whose field
 * order must match the one Load reads. The look-ups walk the records in order and hand out plain
 * pointers; the list stays the owner.
 */
#include "enginelink/PersonalityList.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"

#include <cctype>
#include <cstdlib>

const char *const kPersonalitiesSection = "Personalities";
const char *const kPersonalityNamesKey = "Names";

namespace {

// A whole field read as a decimal integer; false when it is not one.
bool ReadInteger(const std::string &text, int *out)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    size_t end = i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Nine digits at most, so std::atoi cannot overflow an int. " 600 " gives 600; "6a", "+" and
    // an empty field are refused, and *out is left alone.
    if (end == digits || end - digits > 9 || i != text.size())
        return false;
    *out = std::atoi(text.substr(start, end - start).c_str());
    return true;
}

// A display text: "@NAME" is the string-table entry of that name. An
// unknown name is kept as written (and reported), so it shows up plainly.
std::string ResolveText(const std::string &text, const std::string &file, const std::string &key)
{
    if (text.empty() || text[0] != '@')
        return text;
    if (const char *entry = CDisplay::ResolveText(text.c_str()))
        return entry;
    VC_LOG_WARNING("CPersonalityList::Load, no string-table entry of that name", {"FileName", file},
                   {"Personality", key}, {"Name", text});
    return text;
}

} // namespace

int CPersonalityList::Reload(CIniFile *first, CIniFile *second)
{
    // This destroys the records, so pointers taken earlier from FindByKey, FindByName or GetAt
    // must not be used afterwards.
    records_.clear();
    Load(first);
    Load(second);
    return 1;
}

void CPersonalityList::Load(CIniFile *ini)
{
    if (!ini)
        return;
    const std::string file = ini->FullPath();
    const int count = ini->CountValues(kPersonalitiesSection, kPersonalityNamesKey);
    for (int i = 0; i < count; ++i) {
        std::string key = ini->GetStringN(kPersonalitiesSection, kPersonalityNamesKey, i, "");
        // The key is also the name its entry is looked up by, so blanks around it have to go: in
        // "Pip, Bramble" the second key is "Bramble".
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front())))
            key.erase(0, 1);
        // An empty item in the list is passed over without a warning, as there is no entry to
        // name.
        if (key.empty())
            continue;
        auto field = [&](int n) { return std::string(ini->GetStringN(kPersonalitiesSection, key.c_str(), n, "")); };
        int type = -1;
        std::string settings = field(1);
        if (!ReadInteger(field(0), &type) || type < 0 || settings.empty()) {
            VC_LOG_WARNING("CPersonalityList::Load, opponent skipped: its entry needs a type and a settings text",
                           {"FileName", file}, {"Personality", key});
            continue;
        }
        auto p = std::make_unique<CPersonality>();
        p->type = type;
        p->key = key;
        // An empty name or avatar leaves what the new player set-up starts with; an empty second
        // text is stored as it is.
        if (std::string name = ResolveText(field(2), file, key); !name.empty())
            p->player.name = name;
        p->player.secondText = ResolveText(field(3), file, key);
        if (std::string avatar = field(4); !avatar.empty())
            p->player.avatar = avatar;
        int number = 0, easy = 0;
        // Unlike the type, an unreadable rating or easy flag does not cost the opponent its place;
        // it counts as 0.
        if (!ReadInteger(field(5), &number))
            number = 0;
        if (!ReadInteger(field(6), &easy))
            easy = 0;
        p->player.number = number;
        p->easy = easy > 0 ? 1 : 0;
        p->ParseSettings(settings.c_str());
        // Keys are not compared with earlier records here, as Add does; of two equal keys
        // FindByKey returns the one loaded first.
        records_.push_back(std::move(p));
    }
}

std::string CPersonalityList::FormatEntry(const CPersonality &p)
{
    // These are Load's fields 0 to 6. Nothing is escaped, so a comma in a name would shift the
    // fields after it when the entry is read back.
    return std::to_string(p.type) + "," + p.FormatSettings() + "," + p.player.name + "," + p.player.secondText + "," +
           p.player.avatar + "," + std::to_string(p.player.number) + "," + (p.easy ? "1" : "0");
}

int CPersonalityList::SaveUserPersonalities(CIniFile *ini) const
{
    if (!ini)
        return 0;
    // Emptying the section first removes the entries of deleted opponents. It also removes
    // everything else there, so this must be given the user INI: factory entries would not be
    // written back.
    ini->DeleteSection(kPersonalitiesSection);
    std::string names;
    for (const auto &p : records_) {
        if (p->type != CPersonality::kUserType)
            continue;
        if (!names.empty())
            names += ',';
        names += p->key;
    }
    if (!names.empty()) {
        ini->SetValue(kPersonalitiesSection, kPersonalityNamesKey, names.c_str());
        for (const auto &p : records_)
            if (p->type == CPersonality::kUserType)
                ini->SetValue(kPersonalitiesSection, p->key.c_str(), FormatEntry(*p).c_str());
    }
    // Written also when no user opponent is left: otherwise the last one
    // deleted would come back at the next start.
    return ini->Save();
}

int CPersonalityList::Add(const CPersonality &personality)
{
    // Keys must be unique because Remove and FindByKey stop at the first match; display names may
    // repeat.
    if (personality.key.empty() || FindByKey(personality.key.c_str()))
        return 0;
    records_.push_back(std::make_unique<CPersonality>(personality));
    return 1;
}

void CPersonalityList::Remove(const char *key)
{
    if (!key)
        return;
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        if ((*it)->key == key) {
            records_.erase(it);
            // The loop must end here, as the erase has made the iterator invalid.
            return;
        }
    }
}

int CPersonalityList::HasName(const char *name) const { return FindByName(name) ? 1 : 0; }

CPersonality *CPersonalityList::FindByKey(const char *key) const
{
    if (!key || !*key)
        return nullptr;
    for (const auto &p : records_)
        if (p->key == key)
            return p.get();
    return nullptr;
}

CPersonality *CPersonalityList::FindByName(const char *name) const
{
    // An empty name finds nothing, even when a record has an empty display name.
    if (!name || !*name)
        return nullptr;
    for (const auto &p : records_)
        if (p->player.name == name)
            return p.get();
    return nullptr;
}

CPersonality *CPersonalityList::GetAt(int index) const
{
    // The range is tested while the index is still signed, so -1 gives null and not a huge size_t.
    return index >= 0 && index < GetCount() ? records_[static_cast<size_t>(index)].get() : nullptr;
}

int CPersonalityList::CountOfType(int type) const
{
    int n = 0;
    for (const auto &p : records_)
        n += p->type == type;
    return n;
}

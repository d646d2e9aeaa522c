#pragma once

// The computer opponents a game can offer.
//
// The factory opponents are entries of the application INI, the player's
// own (type 5) entries of the user INI, both in a section [Personalities]:
//
//   [Personalities]
//   Names=Pip,Bramble,...          keys of the entries, in list order
//   Type=Novices,Club Players,...  (application INI) the category names,
//                                  indexed by an opponent's type
//   Pip=0,QUORLIX OP=1.0 ... CD=0,Pip,A short biography,Avatar01,600,1
//
// An entry's seven fields are: type, settings text, display name, second
// text (a leading '@' names a string-table entry in either text), avatar,
// the player set-up's number (its rating) and the easy flag (> 0: 1).
// Names and texts hold no comma (nor ';', which starts an INI comment).
// Entries without a type or settings text are skipped with a warning in
// the log. The list owns its records; look-ups hand out records that stay
// valid until the list is reloaded or changed.

#include "enginelink/Personality.h"

#include <memory>
#include <string>
#include <vector>

class CIniFile;

class CPersonalityList {
public:
    CPersonalityList() = default;
    virtual ~CPersonalityList() = default;
    CPersonalityList(const CPersonalityList &) = delete;
    CPersonalityList &operator=(const CPersonalityList &) = delete;

    // Empties the list, then loads the first INI and then the second (a
    // null INI is skipped). Returns 1.
    int Reload(CIniFile *first, CIniFile *second);
    // Appends the entries of the INI's [Personalities] section.
    void Load(CIniFile *ini);
    // Rewrites the INI's [Personalities] section with the records of type 5
    // and saves the file, also when none is left (so deleting the last one
    // sticks). 1 when the file was written.
    int SaveUserPersonalities(CIniFile *ini) const;

    // Appends a copy; 0 when the key is empty or already in the list.
    int Add(const CPersonality &personality);
    // Deletes the first record with that key (none: nothing).
    void Remove(const char *key);

    int HasName(const char *name) const;
    CPersonality *FindByKey(const char *key) const;
    CPersonality *FindByName(const char *name) const;
    CPersonality *GetAt(int index) const;
    int GetCount() const { return static_cast<int>(records_.size()); }
    int CountOfType(int type) const;

    // The entry text of a record as Save writes it (tools and tests).
    static std::string FormatEntry(const CPersonality &personality);

private:
    std::vector<std::unique_ptr<CPersonality>> records_;
};

// The INI section and key names of the lists.
extern const char *const kPersonalitiesSection; // "Personalities"
extern const char *const kPersonalityNamesKey;  // "Names"

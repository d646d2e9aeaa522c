#pragma once

// Listing and making folders, the way the game's file dialogs expect a
// Windows file search to behave.
//
// FindFiles takes a search pattern in the game's form: a folder and a
// wildcard after its last separator ("Saved Games\*", "res\Games\*.pgn";
// '*' any run of characters, '?' one). Names compare without regard to
// case, as on Windows. The entries come sorted by name without regard to
// case, ".." (which leads up) before the rest; "." is listed as a Windows
// search lists it.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;
    bool directory = false;
};

// The entries of the pattern's folder that match its wildcard; false (and
// nothing listed) when the folder cannot be read.
bool FindFiles(std::string_view pattern, std::vector<FolderEntry> *out);
// True when the name matches the wildcard ('*', '?'), without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view wildcard);
// Makes one folder (its parent must exist); true when it exists afterwards.
bool CreateFolder(std::string_view windowsPath);
bool FolderExists(std::string_view windowsPath);

} // namespace platform

#pragma once

// One value of an INI file read before the file's own load (the window
// mode, read at start-up before the display loads User.ini): the peek logs
// none of the file's faults, which that load reports once.

class CFileSet;

// The key's number, or defaultValue when the file or the key is missing
// (`files`, `name` and `baseDirectory` as for CIniFile::Load).
int PeekIniInt(CFileSet *files, const char *name, const char *baseDirectory, const char *section, const char *key,
               int defaultValue);

#pragma once

// INI files: the configuration object of the whole program.
//
// Every layout, data file, user setting and picture sheet is an INI file
// read into a CIniFile and queried by section and key (names compare
// without regard to ASCII case). Files are read through a CFileSet, so a
// loose file wins over the archive copy; "#include "name"" lines pull other
// files into the same tree; comma lists are split into pieces; path values
// resolve against the INI's own folder; Save writes changes back while
// keeping the file's comments and line order. A damaged line (a NUL or
// another control byte) is skipped with a log line and the rest is read;
// Save keeps a damaged file beside the new one as "<name>.damaged".
//
// Text returned by a getter is owned by the CIniFile: a value lives until
// its key is changed or deleted; a default or a path lives until the next
// getter that returns one.

#include <set>
#include <string>
#include <string_view>
#include <vector>

class CFileSet;

// One node of the tree: the root's children are the sections, a section's
// children its keys, a key's children its value nodes (the whole value
// text, then one node per comma-separated piece when there is a ',').
struct CIniNode {
    enum Flags { kHasBrace = 1, kWritten = 2 };

    explicit CIniNode(std::string_view text, int lineNumber = 1);
    ~CIniNode();
    CIniNode(const CIniNode &) = delete;
    CIniNode &operator=(const CIniNode &) = delete;

    void SetName(std::string_view text);

    std::string name;
    int flags = 0;
    CIniNode *firstChild = nullptr; // owned
    CIniNode *next = nullptr;       // owned by the previous sibling or the parent
    int line = 1;
};

class CIniFile {
public:
    CIniFile() = default;
    ~CIniFile();
    CIniFile(const CIniFile &) = delete;
    CIniFile &operator=(const CIniFile &) = delete;

    // Empties the directories and replaces the tree by an empty root.
    void Clear();
    // Splits "Interface\Main.ini" into sub-directory and file name and sets
    // the base directory ("res"); returns 0 for an empty name.
    int SetFileName(const char *name, const char *baseDirectory);
    // Reads a file into the tree (through `files`, or loose files only when
    // null). Returns 1 when read, 0 when there is no name or no file. With
    // `clear` the tree is emptied first in every case.
    int Load(CFileSet *files, const char *name, const char *baseDirectory, int clear);
    // Parses text as if it were the file `name` (tests, tools).
    int LoadText(CFileSet *files, std::string_view text, const char *name, const char *baseDirectory, int clear);
    // Writes the tree back to the file, keeping its comments and order.
    // Returns 1 when the file was replaced, 0 when anything failed (the old
    // file is then untouched). Without a file set the file is written where
    // the last Load found its loose copy (below the loose folder of the file
    // set it was loaded through).
    int Save(CFileSet *files = nullptr, const char *fileName = nullptr);

    const char *GetValue(const char *section, const char *key);
    const char *GetString(const char *section, const char *key, const char *defaultValue);
    const char *GetStringN(const char *section, const char *key, int n, const char *defaultValue);
    int GetInt(const char *section, const char *key, int defaultValue);
    int GetIntN(const char *section, const char *key, int n, int defaultValue);
    double GetFloat(const char *section, const char *key, double defaultValue);
    double GetFloatN(const char *section, const char *key, int n, double defaultValue);
    int CountKeys(const char *section);
    int CountValues(const char *section, const char *key);
    int GetKeyLine(const char *section, const char *key);
    // The first section (in sibling order: the last created first) matching
    // "Word*" (prefix), "*Word" (suffix) or exactly.
    const char *FindSection(const char *pattern);

    const char *GetPath(const char *section, const char *key, int n, const char *defaultValue);
    const char *GetRelativePath(const char *section, const char *key, int n, const char *defaultValue);
    const char *ResolvePath(const char *text);

    // Changes a value in memory only; the last argument is the line number
    // the key is recorded with (program code passes 1). Nothing reaches the
    // file until Save.
    CIniNode *SetValue(const char *section, const char *key, const char *value, int line = 1);
    // The one call for a setting that must outlive the program: sets the
    // value and saves the file at once. 1 when the file was written, 0 when
    // the value could not be set or the save failed (logged; the file on
    // disk is then as it was).
    int SetValueAndSave(const char *section, const char *key, const char *value);
    void SetVariable(const char *name, int value);
    void DeleteSection(const char *section);
    void DeleteKey(const char *section, const char *key);
    std::string ExpandVariables(std::string_view text);

    const std::string &FullPath() const { return m_fullPath; }
    const std::string &BaseDirectory() const { return m_baseDirectory; }
    const std::string &SubDirectory() const { return m_subDirectory; }
    CIniNode *Root() const { return m_root; }

    // Nesting of #include beyond this depth is refused with a log entry.
    static constexpr int kMaxIncludeDepth = 16;

private:
    CIniNode *FindSectionNode(std::string_view section) const;
    CIniNode *FindKeyNode(std::string_view section, std::string_view key) const;
    const char *Piece(CIniNode *key, int n) const;
    const char *UseDefault(const char *defaultValue);
    const char *SetPathResult(const std::string &text);
    void SplitValueList(CIniNode *whole);
    void ParseText(CFileSet *files, std::string_view text);
    bool WriteSaved(const std::string &path, const std::string &text);
    bool KeepDamagedCopy(const std::string &path, std::string_view text, const std::vector<std::string_view> &lines);

    CIniNode *m_root = nullptr;
    std::string m_baseDirectory;
    std::string m_subDirectory;
    std::string m_fileName;
    std::string m_fullPath;
    std::string m_looseFolder; // of the file set of the last Load
    std::string m_pathResult;
    std::string m_defaultHolder;
    // Files being loaded right now (lower-case full paths), to refuse cycles.
    std::set<std::string> m_loading;
};

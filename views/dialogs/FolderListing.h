#pragma once

// The rows of a file dialog's list: the entries of one folder, a folder
// icon or a file icon and the name in each row, and the walk up and down
// the folder tree. The PGN file dialog and the general file dialog share
// it.
//
// A row's key is its place in the list, and the listing keeps what each
// row stands for, so rows cannot run out of keys or mistake a file for a
// folder however many entries a folder holds.
//
// Folders are written as the game writes them: without a trailing
// separator, joined to a name with the separator the folder already uses
// (a backslash unless it is a path of this system with slashes).

#include <string>
#include <vector>

class CDisplay;
class CIniFile;
class CListControl;

class CFolderListing {
public:
    struct Row {
        std::string name; // the entry's name on disk
        bool folder = false;
    };
    struct Options {
        int showFolders = 1;
        // Shown names keep their extension (else the part from the last
        // point goes).
        int showExtensions = 1;
        // Files listed: every file when empty, else those whose extension
        // (from the last point) equals it without regard to case.
        std::string extension;
        // The second search is on the folder and this wildcard ("*.pgn")
        // when set, else on the pattern itself.
        std::string fileWildcard;
    };

    // Lists the folder of `pattern` ("folder\*") into the list; false when
    // the folder cannot be searched (the list is then empty).
    bool Fill(CListControl *list, CDisplay *display, CIniFile *ini, const std::string &pattern, const Options &options);
    const Row *RowOf(int key) const;
    // What a row shows: its name, less the extension when the listing was
    // asked to leave extensions out.
    std::string ShownName(int key) const;
    bool IsFolderRow(int key) const;
    // The folder a folder row leads to ("..": the folder above).
    std::string FolderOfRow(int key) const;

    const std::string &Folder() const { return m_folder; }
    int FolderCount() const { return m_folderCount; }
    int FileCount() const { return m_fileCount; }
    int RowCount() const { return int(m_rows.size()); }

    // "a\b" + "c" -> "a\b\c"; "/x/y" + "c" -> "/x/y/c".
    static std::string Join(const std::string &folder, const std::string &name);
    // The position of the last separator ('\\' or '/'), or npos.
    static size_t LastSeparator(const std::string &path);
    // A name that holds no folder part and no drive.
    static bool IsBareName(const std::string &name);
    static bool EndsInSeparator(const std::string &path);
    // A name typed to save under: the blanks at either end of the file's
    // name go (a name is never written with them); the folder part stays.
    // Nothing but blanks after the last separator leaves the folder with
    // its separator, as an empty name does.
    static std::string TrimName(const std::string &path);
    // `path` with `extension` added unless it already ends with it (compared
    // without regard to case, as the lists compare): the file written is
    // one the dialogs list. "game" -> "game.pgn", "b.pgnmore" ->
    // "b.pgnmore.pgn", "x.VCG" stays.
    static std::string WithExtension(const std::string &path, const std::string &extension);

private:
    void AddRow(CListControl *list, CDisplay *display, CIniFile *ini, const std::string &name, bool folder);

    std::string m_folder;
    std::vector<Row> m_rows;
    int m_showExtensions = 1;
    int m_folderCount = 0, m_fileCount = 0;
};

/*
 * Reads one folder into a list control and remembers what was put in its rows, so that a key can
 * later be turned back into a name or a folder. Fill starts the listing afresh, searches the
 * pattern and hands folders, then files, to AddRow, which stores a row before it shows one.
 * Lookups by key answer from the stored rows until the next Fill replaces them. The path helpers
 * work on the text alone.
 */
#include "views/dialogs/FolderListing.h"

#include "display/Display.h"
#include "display/PictureDX8.h"
#include "display/TextDX8.h"
#include "platform/Folders.h"
#include "ui/controls/ListControl.h"

#include <cctype>

namespace {

bool SameNoCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    // tolower is undefined for negative values, hence the casts: a char above 127 may be negative.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

size_t CFolderListing::LastSeparator(const std::string &path) { return path.find_last_of("\\/"); }

bool CFolderListing::EndsInSeparator(const std::string &path)
{
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

bool CFolderListing::IsBareName(const std::string &name) { return name.find_first_of(":\\/") == std::string::npos; }

std::string CFolderListing::TrimName(const std::string &path)
{
    constexpr const char *kBlanks = " \t";
    const size_t last = path.find_last_not_of(kBlanks);
    if (last == std::string::npos)
        return std::string();
    std::string trimmed = path.substr(0, last + 1);
    const size_t cut = LastSeparator(trimmed);
    const size_t from = cut == std::string::npos ? 0 : cut + 1;
    const size_t first = trimmed.find_first_not_of(kBlanks, from);
    trimmed.erase(from, (first == std::string::npos ? trimmed.size() : first) - from);
    return trimmed;
}

std::string CFolderListing::WithExtension(const std::string &path, const std::string &extension)
{
    // The length is compared first because the subtraction would wrap around for a path shorter
    // than the extension.
    if (extension.empty() ||
        (path.size() >= extension.size() && SameNoCase(path.substr(path.size() - extension.size()), extension)))
        return path;
    return path + extension;
}

std::string CFolderListing::Join(const std::string &folder, const std::string &name)
{
    const char separator = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos ? '/' : '\\';
    return folder + separator + name;
}

bool CFolderListing::Fill(CListControl *list, CDisplay *display, CIniFile *ini, const std::string &pattern,
                          const Options &options)
{
    const size_t cut = LastSeparator(pattern);
    m_folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut);
    // Cleared before the search, so a failed one leaves the new folder with no rows rather than
    // the rows of the old one.
    m_folderCount = m_fileCount = 0;
    m_rows.clear();
    m_showExtensions = options.showExtensions;
    if (list) {
        list->Clear();
        list->SetSelectedKey(-1); // a key of the folder left names another row here
    }
    std::vector<platform::FolderEntry> entries;
    if (!platform::FindFiles(pattern, &entries))
        return false;
    if (options.showFolders)
        for (const platform::FolderEntry &e : entries)
            if (e.directory)
                AddRow(list, display, ini, e.name, true);
    // When only the wildcard search fails, the folders stay listed and Fill still succeeds;
    // clearing keeps entries of the first search from being listed as files.
    if (!options.fileWildcard.empty() && !platform::FindFiles(Join(m_folder, options.fileWildcard), &entries))
        entries.clear();
    for (const platform::FolderEntry &e : entries) {
        if (e.directory)
            continue;
        if (!options.extension.empty()) {
            // The point is part of the comparison, so the extension must be given with it: ".pgn",
            // not "pgn".
            const size_t dot = e.name.rfind('.');
            if (dot == std::string::npos || !SameNoCase(e.name.substr(dot), options.extension))
                continue;
        }
        AddRow(list, display, ini, e.name, false);
    }
    return true;
}

void CFolderListing::AddRow(CListControl *list, CDisplay *display, CIniFile *ini, const std::string &name, bool folder)
{
    if (name == ".")
        return;
    // Taken before the row is stored, so the key equals the row's index; "." was dropped earlier
    // and leaves no gap.
    const int key = int(m_rows.size());
    m_rows.push_back({name, folder});
    folder ? ++m_folderCount : ++m_fileCount;
    if (!list || !display)
        return;
    CListRow *row = list->GetRow(key, 1);
    if (!row)
        return;
    row->SetKey(key);
    const std::string shown = ShownName(key);
    CTextDX8 *text = nullptr;
    if (display->CreateText(&text, display->AppIni(), {0, 0}, {list->ColumnWidth(1), list->RowHeight()}, shown.c_str(),
                            0xFFFFFF, 0, "ArialB18"))
        row->SetCellText(1, text);
    CPictureDX8 *picture = nullptr;
    if (display->CreatePicture(&picture, ini, "FileDlg", folder ? "DirIcon" : "FileIcon", {0, 0}) && picture)
        row->SetCellPicture(0, picture);
}

std::string CFolderListing::ShownName(int key) const
{
    const Row *row = RowOf(key);
    if (!row)
        return std::string();
    std::string shown = row->name;
    if (!m_showExtensions && !row->folder) {
        // A name whose only point comes first, such as ".notes", stays whole; "a.b.pgn" shows as
        // "a.b".
        const size_t dot = shown.rfind('.');
        if (dot != std::string::npos && dot > 0)
            shown.erase(dot);
    }
    return shown;
}

const CFolderListing::Row *CFolderListing::RowOf(int key) const
{
    // A key of -1, meaning no selection, gives null. The pointer is into m_rows and does not
    // outlive the next Fill.
    return key >= 0 && key < int(m_rows.size()) ? &m_rows[size_t(key)] : nullptr;
}

bool CFolderListing::IsFolderRow(int key) const
{
    const Row *row = RowOf(key);
    return row && row->folder;
}

std::string CFolderListing::FolderOfRow(int key) const
{
    // The row's kind is not checked here; callers ask IsFolderRow first.
    const Row *row = RowOf(key);
    if (!row)
        return m_folder;
    if (row->name == "..") {
        const size_t cut = LastSeparator(m_folder);
        return cut == std::string::npos ? std::string() : m_folder.substr(0, cut);
    }
    return Join(m_folder, row->name);
}

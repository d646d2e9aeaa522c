// Saved adventures for the adventure screen (AdventureSaves.h).

#include "adventure/screen/AdventureSaves.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/StdioStream.h"
#include "app/Stream.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "scenario/Scenario.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/FileDlg.h"
#include "views/dialogs/FolderListing.h"

#include <cctype>
#include <cstdio>
#include <new>

namespace {

// The space is needed for the suggested name, such as "Chapter 1".
constexpr const char *kSaveChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-.";
constexpr const char *kLoadChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.\\";
constexpr int kSavedBoxMs = 2000;

const char *Entry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

// Map names compare without regard to case or to the kind of slash.
bool SameMap(const std::string &a, const std::string &b)
{
    // Folding replaces one character by one, so names of different length can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast keeps characters above 127 from reaching tolower as negative values, which it
        // does not accept.
        char x = char(std::tolower(static_cast<unsigned char>(a[i])));
        char y = char(std::tolower(static_cast<unsigned char>(b[i])));
        // Both sides are brought to the backslash, so "Maps/One.ini" equals "maps\one.ini".
        if (x == '/')
            x = '\\';
        if (y == '/')
            y = '\\';
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

CAdventureSaves::CAdventureSaves(CDisplay *display, CPane *owner, int saveId, int loadId, int layer)
    : m_display(display), m_owner(owner), m_saveId(saveId), m_loadId(loadId), m_layer(layer)
{}

CAdventureSaves::~CAdventureSaves() { CloseDialog(); }

// With no owner or no root pane the message is dropped silently, so callers must not rely on the
// player having seen it.
void CAdventureSaves::ShowBox(const char *text, const char *caption, int buttons, int notifyEvent)
{
    if (CRootPane *root = m_owner ? m_owner->Root() : nullptr)
        root->ShowMessageBox(m_owner, text, caption, buttons, notifyEvent);
}

std::string CAdventureSaves::FileName(const char *name)
{
    // As the file dialog adds it when it asks before replacing a file.
    return CFolderListing::WithExtension(name ? name : "", kExtension);
}

// Looks the map up under Map1 to Map9 of the [Chapters] section and returns the first chapter that
// matches. 0 means no chapter, and Read treats that as a damaged save. Empty entries are skipped,
// so the numbering may have gaps.
int CAdventureSaves::ChapterOfMap(const char *mapFile) const
{
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    if (!app || !mapFile || !*mapFile)
        return 0;
    for (int chapter = 1; chapter <= 9; ++chapter) {
        const std::string key = "Map" + std::to_string(chapter);
        const std::string map = app->GetString("Chapters", key.c_str(), "");
        if (!map.empty() && SameMap(map, mapFile))
            return chapter;
    }
    return 0;
}

// Returns 1 when the file was written and 0 otherwise. Only a successful write renews the mark
// that Saved compares with, so after a failure the adventure is still measured against the last
// good save.
int CAdventureSaves::Save(ScenarioClass &scenario, const char *name)
{
    if (!m_display)
        return 0;
    const std::string path = FileName(name);
    // The box is drawn at once, so that it shows while the file is written.
    ShowBox(Entry(IDS_ADVENTURE_SAVING), Entry(IDS_ADVENTURE_SAVINGCAPTION), CMessageBox::kNone,
            CMessageBox::kNoNotify);
    m_display->Render();
    CStdioStream stream;
    const int code = scenario.SaveGame(stream, path.c_str());
    // SaveGame opens the stream itself and may come back with it still open, on failure too.
    if (stream.IsOpen())
        stream.Close();
    if (code) {
        ShowBox("Unable to save game.", "", CMessageBox::kOk, CMessageBox::kNoNotify);
        return 0;
    }
    MarkSaved(scenario);
    CRootPane *root = m_owner ? m_owner->Root() : nullptr;
    // The box was opened without buttons, so a timer sends it the command of an OK click after
    // 2000 ms.
    if (auto *box = root ? dynamic_cast<CDialog *>(root->MessageBoxPane()) : nullptr)
        box->SetTimer(box, kSavedBoxMs, UM_COMMAND, IDOK, CButton::kClickedNotice);
    return 1;
}

namespace {

// The adventure as a saved file holds it.
std::vector<uint8_t> FileBytes(const ScenarioClass &scenario)
{
    CByteStream bytes;
    // A failed write gives an empty vector, which Saved takes as "not saved".
    return scenario.SaveGame(bytes, "") == 0 ? bytes.Bytes() : std::vector<uint8_t>();
}

} // namespace

void CAdventureSaves::MarkSaved(const ScenarioClass &scenario) { m_saved = FileBytes(scenario); }

// True when writing the adventure now would give the same bytes as at the last MarkSaved. Before
// any mark the answer is false. Each call with a mark writes the whole adventure to memory, so it
// is not a cheap test.
bool CAdventureSaves::Saved(const ScenarioClass &scenario) const
{
    return !m_saved.empty() && FileBytes(scenario) == m_saved;
}

// Loads a saved adventure and hands it to the caller, who owns it, with its chapter in chapterOut.
// On failure the result is null and the chapter 0. A file that fails to open or load, or whose map
// is unusable, also brings up a box that carries notifyEvent; a missing display or lack of memory
// returns without one.
std::unique_ptr<ScenarioClass> CAdventureSaves::Read(const char *name, int notifyEvent, int *chapterOut)
{
    *chapterOut = 0;
    if (!m_display)
        return nullptr;
    const std::string path = FileName(name);
    {
        // Opened once beforehand only to tell a file that cannot be opened from one that is
        // damaged, as the two get different messages. It is closed again before LoadGame opens the
        // path itself.
        CStdioStream probe;
        if (!probe.Open(path.c_str(), "rb")) {
            LogPrintf(kLogError, "CScenarioView::LoadGame, the saved adventure cannot be opened: %s\n", path.c_str());
            ShowBox(Entry(IDS_ADVENTURE_SAVEUNOPENED), "", CMessageBox::kOk, notifyEvent);
            return nullptr;
        }
        probe.Close();
    }
    std::unique_ptr<ScenarioClass> loaded(new (std::nothrow) ScenarioClass());
    if (!loaded)
        return nullptr;
    CStdioStream stream;
    const int code = loaded->LoadGame(stream, path.c_str());
    if (stream.IsOpen())
        stream.Close();
    // The map name is looked up only after a clean load; a nonzero code leaves the chapter at 0.
    const int chapter = code ? 0 : ChapterOfMap(loaded->GetMapFile());
    if (!code && !chapter)
        VC_LOG_ERROR("the saved adventure names no chapter's map", {"FileName", path},
                     {"Map", loaded->GetMapFile() ? loaded->GetMapFile() : ""});
    const char *mapFile = loaded->GetMapFile();
    // The map is loaded here only to prove that it can be read, before the caller gives up the
    // adventure in play for this one.
    CIniFile *mapIni = chapter ? m_display->LoadIni(mapFile, m_display->AppBaseDirectory().c_str(), 0) : nullptr;
    if (chapter && !mapIni)
        VC_LOG_ERROR("the map of the saved adventure cannot be read", {"FileName", path}, {"Map", mapFile});
    // All three failures share one message for the player, while the log tells an unknown map from
    // an unreadable one. The half-loaded adventure is freed on return.
    if (code || !chapter || !mapIni) {
        ShowBox(Entry(IDS_ADVENTURE_SAVEDAMAGED), "", CMessageBox::kOk, notifyEvent);
        return nullptr;
    }
    *chapterOut = chapter;
    return loaded;
}

void CAdventureSaves::OpenDialog(bool save, int chapter)
{
    // An earlier dialog goes first, so at most one is held, and if Create fails below none is
    // left.
    CloseDialog();
    CDisplay *display = m_display;
    if (!display)
        return;
    auto dialog = MakePane<CFileDlg>(display, m_owner);
    const int id = save ? m_saveId : m_loadId;
    if (!dialog->Create(display->AppIni(), id, "FileDlg", save ? CFileDlg::kSave : CFileDlg::kOpen))
        return;
    // The file dialog's own captions speak of games; here it is an adventure.
    if (const char *caption = CDisplay::GetString(save ? IDS_CAPTION_SAVEADVENTURE : IDS_CAPTION_LOADADVENTURE);
        caption && *caption)
        dialog->SetCaption(caption);
    if (save) {
        // The longest int takes 11 characters, so the text needs at most 20 bytes with its
        // terminator.
        char suggested[32];
        std::snprintf(suggested, sizeof suggested, "Chapter %d", chapter);
        dialog->SetFileName(suggested);
    }
    dialog->SetAllowedChars(save ? kSaveChars : kLoadChars);
    dialog->SetShowFolders(0);
    dialog->SetShowExtensions(0);
    dialog->SetExtension(kExtension);
    // Starts empty, so that if no folder is written into it the list pattern is a plain "*".
    char folder[261] = "";
    display->GetLastFileFolder(folder, sizeof folder, 1);
    dialog->CentreOnScreen();
    // The star is joined on directly, so the folder has to end with its own separator.
    dialog->FillList((std::string(folder) + "*").c_str());
    dialog->SetLayer(m_layer);
    // The member takes ownership before the display and the root pane are given the bare pointer.
    m_dialog = std::move(dialog);
    display->AddPane(m_dialog.get());
    if (CRootPane *root = m_owner ? m_owner->Root() : nullptr)
        root->Activate(m_dialog.get());
}

// Gives the chosen path only for the result 1; another value, or no open dialog, gives an empty
// string. It has to be asked before CloseDialog, which destroys the dialog holding the path.
std::string CAdventureSaves::Chosen(int value) const
{
    auto *dialog = dynamic_cast<CFileDlg *>(m_dialog.get());
    return dialog && value == 1 ? dialog->ChosenPath() : std::string();
}

void CAdventureSaves::CloseDialog() { m_dialog.reset(); }

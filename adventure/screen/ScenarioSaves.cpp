// Saved adventures of the adventure screen (ScenarioView.h): the save and
// load dialogs, writing the running adventure, and reading one back so
// that a file that cannot be read, or names no chapter's map, leaves the
// adventure on screen as it was.

#include "adventure/map/FrameControl.h"
#include "adventure/map/MapControl.h"
#include "adventure/rules/Location.h"
#include "adventure/screen/ScenarioView.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/StdioStream.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"
#include "views/dialogs/FileDlg.h"

#include <cctype>
#include <cstdio>
#include <new>

namespace {

constexpr const char *kSaveChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-.";
constexpr const char *kLoadChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.\\";
constexpr int kSavedBoxMs = 2000;

// Turns a missing string into "", so callers can hand the result on without a null test.
const char *Entry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

// The length test comes first because text.size() - end.size() is unsigned and would wrap for a
// shorter text. The casts keep tolower from getting a negative char, which is undefined.
bool EndsWithNoCase(const std::string &text, const std::string &end)
{
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// Map names compare without regard to case or to the kind of slash.
bool SameMap(const std::string &a, const std::string &b)
{
    // Folding case and slashes replaces characters one for one, so names of different length can
    // never match. "Maps/One.ini" and "maps\ONE.INI" do match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = char(std::tolower(static_cast<unsigned char>(a[i])));
        char y = char(std::tolower(static_cast<unsigned char>(b[i])));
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

// The extension is added only when the name does not end in it already, in whatever case, so a
// name typed with or without it leads to the same file.
std::string CScenarioView::SaveFileName(const char *name) const
{
    std::string path = name ? name : "";
    if (!EndsWithNoCase(path, kSaveExtension))
        path += kSaveExtension;
    return path;
}

// Looks the map up among Map1 to Map9 of [Chapters]. The result 0 means no chapter, which LoadGame
// treats as a damaged save; if two entries named the same map, the lower chapter would win.
int CScenarioView::FindChapterOfMap(const char *mapFile) const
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

// Returns 1 only when the scenario reported code 0; OnFileDialog relies on the 0 to keep its
// dialog open.
int CScenarioView::SaveGame(const char *name)
{
    if (!m_scenario || !m_display)
        return 0;
    const std::string path = SaveFileName(name);
    // The box is drawn at once, so that it shows while the file is written.
    ShowBox(Entry(IDS_ADVENTURE_SAVING), Entry(IDS_ADVENTURE_SAVINGCAPTION), CMessageBox::kNone, -1);
    m_display->Render();
    CStdioStream stream;
    const int code = m_scenario->SaveGame(stream, path.c_str());
    // Closed before the code is looked at, so that the file is released after a failed write too.
    if (stream.IsOpen())
        stream.Close();
    if (code) {
        ShowBox("Unable to save game.", "", CMessageBox::kOk, -1);
        return 0;
    }
    // The saving box was put up with kNone, so no button answers it; a timer sends it the
    // UM_COMMAND after 2000 ms instead.
    if (auto *box = Root() ? dynamic_cast<CDialog *>(Root()->MessageBoxPane()) : nullptr)
        box->SetTimer(box, kSavedBoxMs, UM_COMMAND, 1, 1);
    return 1;
}

// Reads and checks the file in a ScenarioClass of its own. Until CloseScenario is called the
// running adventure is untouched, so each failure before that point can simply return 0.
int CScenarioView::LoadGame(const char *name)
{
    if (!m_display)
        return 0;
    const std::string path = SaveFileName(name);
    // Failing here keeps the adventure that runs; with none running the
    // box's closing takes the player back to the chooser.
    const int notify = m_scenario ? -1 : kFailureClosed;
    {
        // This first opening only tells a file that cannot be opened from one whose content is
        // bad, since the two get different messages. It is closed again before the real read.
        CStdioStream probe;
        if (!probe.Open(path.c_str(), "rb")) {
            LogPrintf(kLogError, "CScenarioView::LoadGame, the saved adventure cannot be opened: %s\n", path.c_str());
            ShowBox(Entry(IDS_ADVENTURE_SAVEUNOPENED), "", CMessageBox::kOk, notify);
            return 0;
        }
        probe.Close();
    }
    std::unique_ptr<ScenarioClass> loaded(new (std::nothrow) ScenarioClass());
    if (!loaded)
        return 0;
    CStdioStream stream;
    const int code = loaded->LoadGame(stream, path.c_str());
    if (stream.IsOpen())
        stream.Close();
    // A failed read skips the lookup, so chapter stays 0 and the map INI below is not loaded
    // either.
    const int chapter = code ? 0 : FindChapterOfMap(loaded->GetMapFile());
    if (!code && !chapter)
        VC_LOG_ERROR("the saved adventure names no chapter's map", {"FileName", path},
                     {"Map", loaded->GetMapFile() ? loaded->GetMapFile() : ""});
    const char *mapFile = loaded->GetMapFile();
    CIniFile *mapIni = chapter ? m_display->LoadIni(mapFile, m_display->AppBaseDirectory().c_str(), 0) : nullptr;
    if (chapter && !mapIni)
        VC_LOG_ERROR("the map of the saved adventure cannot be read", {"FileName", path}, {"Map", mapFile});
    if (code || !chapter || !mapIni) {
        ShowBox(Entry(IDS_ADVENTURE_SAVEDAMAGED), "", CMessageBox::kOk, notify);
        return 0;
    }

    // The map of the chapter already shown stays, loaded: no cut-scene,
    // no second loading.
    const int sameChapter = chapter == m_chapter && m_map && m_map->IsLoaded() ? 1 : 0;
    // sameChapter has to be worked out before these calls, because Reset sets m_chapter to 0. The
    // loaded scenario moves in only after them, because both empty m_scenario.
    CloseScenario(sameChapter);
    Reset(sameChapter);
    m_scenario = std::move(loaded);
    // The null script path tells LoadScenario that the scenario is already filled and must not be
    // parsed.
    if (!LoadScenario(nullptr, chapter))
        return 0;
    if (m_frame)
        m_frame->Refresh();
    LocationClass *here = m_scenario->GetCurrentLocation();
    m_currentLocation = here ? here->GetIndex() : -1;
    m_walkTarget = m_currentLocation;
    if (m_map) {
        m_map->Refresh(0);
        for (const char *event = m_scenario->FirstPlayedGraphicEvent(); event;
             event = m_scenario->NextPlayedGraphicEvent())
            m_map->PlayGraphicEvent(event, 0);
    }
    return 1;
}

void CScenarioView::OpenFileDialog(int save)
{
    // An earlier dialog goes first, so that m_fileDlg never loses track of one still on screen.
    DeleteWindow(m_fileDlg);
    CDisplay *display = m_display;
    if (!display)
        return;
    auto *dialog = new (std::nothrow) CFileDlg(display, this);
    if (!dialog)
        return;
    const int id = save ? kSaveDialogId : kLoadDialogId;
    if (!dialog->Create(display->AppIni(), id, "FileDlg", save ? CFileDlg::kSave : CFileDlg::kOpen)) {
        // Nothing else holds the dialog yet; it reaches m_fileDlg and the display only after it
        // has been built and filled.
        delete dialog;
        return;
    }
    // The file dialog's own captions speak of games; here it is an adventure.
    if (const char *caption = CDisplay::GetString(save ? "IDS_CAPTION_SAVEADVENTURE" : "IDS_CAPTION_LOADADVENTURE");
        caption && *caption)
        dialog->SetCaption(caption);
    if (save) {
        char suggested[32];
        std::snprintf(suggested, sizeof suggested, "Chapter %d", m_chapter);
        dialog->SetFileName(suggested);
    }
    dialog->SetAllowedChars(save ? kSaveChars : kLoadChars);
    dialog->SetShowFolders(0);
    dialog->SetShowExtensions(0);
    dialog->SetExtension(kSaveExtension);
    char folder[261] = "";
    display->GetLastFileFolder(folder, sizeof folder, 1);
    dialog->CentreOnScreen();
    // The folder and "*" are joined without a separator, so the folder must end in one; an empty
    // folder leaves the pattern "*".
    dialog->FillList((std::string(folder) + "*").c_str());
    dialog->SetLayer(kDialogLayer);
    m_fileDlg = dialog;
    display->AddPane(dialog);
    if (Root())
        Root()->Activate(dialog);
}

int CScenarioView::OnFileDialog(int id, int value)
{
    auto *dialog = dynamic_cast<CFileDlg *>(m_fileDlg);
    // The path is copied out now because the dialog is deleted before LoadGame uses it.
    const std::string chosen = dialog && value == 1 ? dialog->ChosenPath() : std::string();
    if (id == kLoadDialogId) {
        // A load drops the dialog before reading, whatever the outcome. A save below does the
        // reverse and drops it only after the file is written.
        if (value == 1 || value == 2)
            DeleteWindow(m_fileDlg);
        if (value == 1)
            LoadGame(chosen.c_str());
        return 1;
    }
    if (value == 1 && !SaveGame(chosen.c_str()))
        return 1; // the dialog stays for another name
    if (value == 1 || value == 2)
        DeleteWindow(m_fileDlg);
    return 1;
}

#pragma once

// Saved adventures for the adventure screen: the save and load dialogs
// (the file dialog titled for an adventure, its names kept to safe
// characters), the file's name (".vcg" added once), writing the running
// adventure under the box "Saving your adventure...", which closes by
// itself, and reading one back whole, with the chapter whose map it names,
// before the screen changes anything: a file that cannot be read, or names
// no chapter's map, leaves the adventure on screen as it was.
//
// Files: the saved adventure; the program INI's [Chapters] MapN, the map
// of chapter N.

#include "ui/PanePtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDialog;
class CDisplay;
class CPane;
class ScenarioClass;

class CAdventureSaves {
public:
    static constexpr const char *kExtension = ".vcg";

    // The dialogs are children `owner` hears under `saveId` and `loadId`,
    // drawn on `layer`; the boxes are the owner's.
    CAdventureSaves(CDisplay *display, CPane *owner, int saveId, int loadId, int layer);
    ~CAdventureSaves();
    CAdventureSaves(const CAdventureSaves &) = delete;
    CAdventureSaves &operator=(const CAdventureSaves &) = delete;

    // The save dialog, "Chapter N" suggested, or the load dialog, in place
    // of the one open.
    void OpenDialog(bool save, int chapter);
    CDialog *Dialog() const { return m_dialog.get(); }
    // The path the open dialog names when its answer `value` is OK; empty
    // for any other answer.
    std::string Chosen(int value) const;
    void CloseDialog();

    // `name` with the extension, unless it ends with it in any case.
    static std::string FileName(const char *name);
    // The chapter 1-9 whose map is `mapFile` (case and the kind of slash
    // aside); 0 for none.
    int ChapterOfMap(const char *mapFile) const;

    // Writes the adventure; 1 when written. The box shows while the file
    // is written and closes by itself after; a failure says so in a box.
    // The adventure written is the one saved (Saved).
    int Save(ScenarioClass &scenario, const char *name);
    // The adventure saved under `name` and, in `*chapter`, its chapter;
    // null when it cannot be read, logged, with a box whose closing posts
    // `notifyEvent` to the owner (none when -1).
    std::unique_ptr<ScenarioClass> Read(const char *name, int notifyEvent, int *chapter);
    // The adventure as it stands is the one in a file (just loaded).
    void MarkSaved(const ScenarioClass &scenario);
    // The adventure stands as it was last saved or loaded: leaving it
    // loses nothing. False when none was.
    bool Saved(const ScenarioClass &scenario) const;

private:
    void ShowBox(const char *text, const char *caption, int buttons, int notifyEvent);

    CDisplay *m_display;
    CPane *m_owner;
    int m_saveId;
    int m_loadId;
    int m_layer;
    PanePtr<CDialog> m_dialog; // on the display
    // The adventure last saved or loaded, as its file holds it.
    std::vector<uint8_t> m_saved;
};

#pragma once

// A chapter's map with its frame, without the adventure screen around it:
// for looking at a map, walking it and trying its store.
//
//   VornalChess --adventure-map SCRIPT
//
// SCRIPT is a chapter number of [Chapters] ("1"), or a script's name under
// res ("Adventure\Chapter1.txt"). A click on a place walks the king there
// along the roads (the open links, leg by leg) and enters it; the frame
// counts the player's goods. Keys:
//   B   the chapter's store (the king is put at its place)
//   G   400 gold more
//   E   the chapter's next graphic event
//   F   the fog off or on again
//   !   every link open
//   W   the last route shown; R  route editing; P  the route saved
// Leave on the frame's panel ends the program.

#include "ui/Pane.h"

#include <memory>
#include <string>
#include <vector>

class CFrameControl;
class CMapControl;
class CStoreDialog;
class ScenarioClass;

class CMapTestScreen : public CPane {
public:
    static constexpr int kMapId = 6001;

    explicit CMapTestScreen(CDisplay *display);
    ~CMapTestScreen() override;

    int ReceiveEvent(const PaneEvent &event) override;
    // A dark backdrop while the map loads (the map shows only its progress
    // bar then), so nothing behind the screen shows through.
    void Draw(const DisplayRect &area) override;

    // Parses the chapter and builds map and frame; 0 (logged) when the
    // script, the map or the frame cannot be made.
    int Create(const std::string &script);
    // The places to walk through from one place to another over open links
    // (both ends included); empty when there is no way.
    std::vector<int> Way(int from, int to) const;
    // Walks the king to a place, leg by leg.
    bool Travel(int to);
    void OpenStore();

    CMapControl *Map() const { return m_map; }
    CFrameControl *Frame() const { return m_frame; }
    CStoreDialog *Store() const { return m_store; }
    ScenarioClass *Scenario() const { return m_scenario.get(); }
    int Destination() const { return m_destination; }

    // Made, shown and given the keyboard; null when it could not be built.
    static std::unique_ptr<CMapTestScreen> Start(CDisplay *display, const std::string &script);

private:
    void OnMapCommand(int value);
    void OnChar(int character);
    void CloseStore();
    std::string ScriptPath(const std::string &script) const;

    std::unique_ptr<ScenarioClass> m_scenario;
    CMapControl *m_map = nullptr;     // a child
    CFrameControl *m_frame = nullptr; // a child
    CStoreDialog *m_store = nullptr;  // on the display; owned
    int m_destination = -1;
    int m_nextEvent = 0;
    int m_noFog = 0;
    CDisplayElement *m_backdrop = nullptr; // an element of the pane
};

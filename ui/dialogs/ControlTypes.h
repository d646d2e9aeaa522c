#pragma once

// The registry of control types a dialog layout can name.
//
// Each control key of a layout names a section whose "Type" picks the
// factory that builds the control (see docs/UiLayouts.md for every Type
// and its keys). The root pane keeps one registry, filled with the
// framework's types when it is made; a subsystem with controls of its own
// adds them there:
//
//   CRootPane::Of(display)->ControlTypes().Add("Board2d", [](const ControlSpec &s) {
//       auto *board = new CMyBoard(s.dialog->Display(), ...);
//       return BuiltControl{board, CDialog::kKindList};
//   });
//
// Type names compare exactly ("button" is not "Button"). A factory that
// cannot build its control returns an empty BuiltControl (and deletes what
// it made); the dialog then goes on with the next key.

#include <functional>
#include <map>
#include <string>
#include <vector>

class CDialog;
class CIniFile;
class CPane;

// What a layout says about one control.
struct ControlSpec {
    CDialog *dialog = nullptr;
    CIniFile *ini = nullptr;          // the layout's INI (the control's section is in it)
    std::string key;                  // the control key ("Control3", "ok")
    std::string section;              // the control's own section
    int id = 0;                       // its id (IDOK = 1, IDCANCEL = 2; -1 when missing)
    int x = 0, y = 0;                 // its corner on screen (the dialog's corner plus the layout's offset)
    int width = 20, height = 10;      // "W" and "H" of the section
    const char *dialogText = nullptr; // the text the dialog was made with
};

struct BuiltControl {
    CPane *control = nullptr;
    int kind = 0;
    int group = -1;
    // Make it the dialog's default control (Enter presses it).
    bool makeDefault = false;
};

using ControlFactory = std::function<BuiltControl(const ControlSpec &spec)>;

class CControlTypes {
public:
    // With the framework's own types.
    CControlTypes();

    // Adds or replaces a type.
    void Add(const std::string &type, ControlFactory factory);
    // A type that is known but builds nothing ("ScrollBar", "ScrollText").
    void AddInert(const std::string &type);
    // The factory of a type, or null for an unknown type; an inert type
    // has an empty factory.
    const ControlFactory *Find(const std::string &type) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, ControlFactory> m_factories;
};

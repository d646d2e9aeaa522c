#pragma once

// Small helpers the lobby's windows share: texts of the string table, the
// numbers typed into their fields, and the text cells of their lists and
// tables.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/PaneEvent.h"

class CDialog;
class CDisplay;
class CIniFile;
class CListRow;
class CPane;

// String-table entry n, or "" when the table has none.
std::string StringEntry(int entry);

// Entry n used as a format for two integers ("%d" twice; "%%" is a percent
// sign, nothing else is a conversion), or the fallback format when the
// entry is missing or empty. Never reads past its arguments.
std::string FormatEntry(int entry, const char *fallback, int first, int second);

// Chat travels in UTF-8. A line as it goes out: valid UTF-8 as it is, any
// other byte taken as Windows-1252 (as the game's texts are read) and
// written in UTF-8.
std::string ChatTextToSend(std::string_view typed);
// A received line as it is shown: valid UTF-8 as it is, each byte that is
// not part of a valid sequence as the replacement character U+FFFD.
std::string ChatTextToShow(std::string_view received);

// Non-empty and only the digits 0-9.
bool AllDigits(std::string_view text);
// The leading digits of a field as a number, saturated at 99999999 so no
// typed length can overflow; 0 without a leading digit.
int FieldNumber(std::string_view text);

// The text a text pane, edit field or static text of the dialog shows
// ("" when there is no such control). For a password field: what was typed.
std::string ControlText(CDialog *dialog, int id);
// Puts a text into a text pane, static text or edit field; false when the
// dialog has no such control.
bool SetControlText(CDialog *dialog, int id, const std::string &text);
// Shows or hides (locked) a control; nothing when it is missing.
void ShowControl(CDialog *dialog, int id, bool show);
// Enables (button state 0) or disables (3) a button; nothing when missing.
void EnableButton(CDialog *dialog, int id, bool enable);

// Makes cell `column` of the row a text in a font section of the
// application INI, `width` x `height`, colour 0x00RRGGBB. False when the
// text could not be made.
bool SetRowText(CDisplay *display, CListRow *row, int column, const std::string &text, uint32_t color, const char *font,
                int width, int height);

// Builds the dialog from its layout section (null INI: the application
// INI); false when the INI has no such section.
bool LoadLayout(CDialog *dialog, const char *section, int id, CIniFile *ini);

// Popup menus. The root pane hands the chosen item to every top-level
// window, so the window that opened the menu takes the choice and the
// others leave it: OpenPopupMenu remembers the opener, PopupChoice gives
// it (and only it) the item's command, once.
// `at`: where to open it (null: at the cursor).
void OpenPopupMenu(CPane *owner, const char *section, const PanePoint *at = nullptr);
// The command (low 16 bits of the value) of a popup choice meant for this
// owner, or -1 for any other event.
int PopupChoice(CPane *owner, const PaneEvent &event);

// A table's body hears nothing of a right click: the table passes it to
// the dialog as WM_RBUTTONUP. This hands it to the body, which selects the
// row under the point and reports a right click (UM_COMMAND with click 5);
// false when the event is no such right click.
class CTableControl;
bool ForwardTableRightClick(CTableControl *table, const PaneEvent &event);

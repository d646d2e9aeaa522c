#pragma once

// The system clipboard's text (the Windows clipboard's CF_TEXT).
//
// With a window the desktop's clipboard is used; without one (tools, tests
// on a headless display) a clipboard of the process stands in for it.

#include <string>

namespace platform {

// False when the clipboard holds no text.
bool GetClipboardText(std::string *out);
bool SetClipboardText(const std::string &text);

} // namespace platform

#pragma once

// Small readers of the values layouts share: colours, ids and texts.
//
// An INI colour is a comma list of up to four numbers 0-255. Its colour
// value is value 2 << 16 | value 1 << 8 | value 0: text elements read it as
// 0x00RRGGBB (value 2 is red), boxes, pictures and lines as a Windows
// colour reference 0x00BBGGRR (value 0 is red). A fourth value, where a
// control reads one, is an alpha.

#include <cstdint>
#include <string>

class CIniFile;

struct IniColor {
    int v0 = 0, v1 = 0, v2 = 0;
    int alpha = 255;
    uint32_t Value() const { return uint32_t(v2 & 0xFF) << 16 | uint32_t(v1 & 0xFF) << 8 | uint32_t(v0 & 0xFF); }
};

// Each value that is missing keeps its default.
IniColor ReadIniColor(CIniFile *ini, const char *section, const char *key, IniColor defaults);

// A control id: a number, or "IDOK" (1) and "IDCANCEL" (2) spelled so; any
// other text is 0, and a missing value -1.
int ParseControlId(const char *text);

// A copy of an INI string (the INI's own buffers change with later reads);
// an '@' name is looked up in the string table (unknown names give "").
std::string IniText(CIniFile *ini, const char *section, const char *key, const char *defaultValue = "");
std::string ResolveStringRef(const std::string &value);

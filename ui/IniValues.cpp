/*
 * Turns INI values into colours, control ids and texts for pane layouts, falling back to defaults
 * where the INI or a value is absent.
 */
#include "ui/IniValues.h"

#include "app/IniFile.h"
#include "display/Display.h"

#include <cstdlib>
#include <cstring>

IniColor ReadIniColor(CIniFile *ini, const char *section, const char *key, IniColor defaults)
{
    if (!ini)
        return defaults;
    IniColor c;
    c.v0 = ini->GetIntN(section, key, 0, defaults.v0);
    c.v1 = ini->GetIntN(section, key, 1, defaults.v1);
    c.v2 = ini->GetIntN(section, key, 2, defaults.v2);
    c.alpha = ini->GetIntN(section, key, 3, defaults.alpha);
    return c;
}

int ParseControlId(const char *text)
{
    if (!text)
        return -1;
    while (*text == ' ' || *text == '\t')
        ++text;
    // The match is exact, so "IDOK" with a trailing space falls through to atoi and gives 0.
    if (std::strcmp(text, "IDOK") == 0)
        return 1;
    if (std::strcmp(text, "IDCANCEL") == 0)
        return 2;
    return std::atoi(text);
}

std::string ResolveStringRef(const std::string &value)
{
    if (value.empty() || value[0] != '@')
        return value;
    const char *text = CDisplay::GetString(value.c_str() + 1);
    return text ? text : "";
}

std::string IniText(CIniFile *ini, const char *section, const char *key, const char *defaultValue)
{
    // The default goes through the same lookup, so a caller may pass an '@' name as defaultValue.
    const char *value = ini ? ini->GetString(section, key, defaultValue) : defaultValue;
    return ResolveStringRef(value ? value : "");
}

/*
 * Copies the first four runs of digits and joins them with dots, whatever separates them: "2.5b7"
 * becomes "2.5.7", and null counts as empty text.
 */
#include "app/VersionInfo.h"

#include <cctype>

std::string FormatFileVersion(const char *fileVersion)
{
    std::string out;
    int numbers = 0;
    const char *p = fileVersion ? fileVersion : "";
    while (*p && numbers < 4) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        if (numbers > 0)
            out += '.';
        while (std::isdigit(static_cast<unsigned char>(*p)))
            out += *p++;
        ++numbers;
    }
    return numbers ? out : "0.0.0.0";
}

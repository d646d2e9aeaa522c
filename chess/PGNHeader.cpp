/*
 * Fills a new game's header with the local date and time, each formatted from its own clock
 * reading.
 */
#include "chess/PGNHeader.h"

#include <cstdio>
#include <ctime>

namespace {
std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Writes into the caller's struct, whereas localtime returns static storage that threads
    // share.
    localtime_r(&now, &local);
    return local;
}
} // namespace

std::string PGNDateNow()
{
    std::tm t = LocalNow();
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so month 11 prints as 12.
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string PGNTimeNow()
{
    std::tm t = LocalNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

PGNHeaderClass::PGNHeaderClass() : date(PGNDateNow()), time(PGNTimeNow()), site("Vornal Chess"), result("None") {}

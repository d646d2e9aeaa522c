#pragma once

// What the search tells the outside while it decides: a thinking line at
// one of its events, the reply it expects, and that a new root is about to
// be searched. The search, the book and the mate finder report through
// here; the protocol adapter words the reports (engine/Protocol.h) and puts
// its functions in at start-up, so nothing below the adapter knows the
// protocol. Without them nothing is reported.

#include "engine/Engs.h"

namespace ostrel {

struct SearchReports {
    // A new root: the variation texts are written from this position.
    void (*RootReady)(engs &e) = nullptr;
    // An event of the search: '+' final line of the engine's own move, '.'
    // an iteration done, ' ' a line of the mate search, '<' and '>' the
    // score left the window, '~' the score of an iteration settled.
    void (*Thinking)(engs &e, char marker) = nullptr;
    // The reply the engine expects (from << 8 | to).
    void (*Hint)(int move) = nullptr;
};

extern SearchReports g_searchReports;

inline void ReportRootReady(engs &e)
{
    if (g_searchReports.RootReady)
        g_searchReports.RootReady(e);
}
inline void ReportThinking(engs &e, char marker)
{
    if (g_searchReports.Thinking)
        g_searchReports.Thinking(e, marker);
}
inline void ReportHint(int move)
{
    if (g_searchReports.Hint)
        g_searchReports.Hint(move);
}

} // namespace ostrel

#pragma once

// What the adventure screen's tests share: the game's own layouts of the
// screen and string table in a scratch game folder.

#include "ui/testing/PaneHarness.h"

#include <fstream>
#include <iterator>
#include <string>

namespace screentest {

inline std::string ReadSource(const std::string &name)
{
    std::ifstream in(std::string(VC_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The screen's layouts, the shared controls (the message box) and the file
// dialog as the
// game ships them, after `more` sections.
inline PaneHarness::Options Options(const std::string &more = "")
{
    PaneHarness::Options options;
    options.appIni = more + "\n" + ReadSource("res/Interface/AdventureScreen.ini") + "\n" +
                     ReadSource("res/Interface/Controls.ini") + "\n" + ReadSource("res/Interface/Files.ini");
    return options;
}

inline void LoadStrings(PaneHarness &h)
{
    h.WriteFile("StringTable.txt", ReadSource("res/StringTable.txt"));
    h.Display()->LoadStringTable(h.ResFolder().c_str());
}

} // namespace screentest

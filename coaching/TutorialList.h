#pragma once

// The list of tutorials: an INI file with one section, "TutorialFiles":
//
//   [TutorialFiles]
//   FileCount=2
//   File1=The board,Board.txt      ; the title shown, the script's file name
//   File2=The rook,Rook.txt
//
// Entries with an empty title or file name are left out. At most
// kMaxEntries are read whatever FileCount says, so a broken count cannot
// make the list spin.

#include <string>
#include <vector>

class CIniFile;

struct TutorialListEntry {
    std::string title;
    std::string file;
};

constexpr int kMaxTutorialListEntries = 1000;

// FileCount of the list (0 when missing; negative counts as 0).
int TutorialListCount(CIniFile &list);
std::vector<TutorialListEntry> ReadTutorialList(CIniFile &list);

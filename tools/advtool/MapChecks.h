#pragma once

// What `advtool validate` checks of a chapter's map, beyond what the script
// parser checks of the script:
//   - a section for every place (nickname) and every graphic event;
//   - a route section for every link, in one direction or the other;
//   - every picture sheet, picture file and animation file present with
//     exactly that letter case, and every image named in its sheet;
//   - the places' pictures within 256 in their sheets;
//   - no graphic event's animation looping (it would never end);
//   - chal_pic at every place that holds a challenge (the offer dialogs
//     show it), Background where a game, problem, puzzle, drill, study or
//     tutorial challenge opens its view, and the map's Music, each naming
//     something that is there.
// Paths are taken as the game takes them: places' sheets from the res
// folder, animations and music from the map INI's folder (or from res with
// a leading backslash), sounds from the game's folder above res.

#include <string>
#include <vector>

class ScenarioClass;

// One finding per line ("<what>: <why>"); none when the map is sound.
std::vector<std::string> CheckMap(ScenarioClass &scenario, const std::string &resFolder);

// The res folder of a script: the nearest folder at or above the script's
// that holds VornalChess.ini; empty when there is none.
std::string FindResFolder(const std::string &scriptPath);

#pragma once

// Makes a set of endgame databases in a folder with a given number of
// threads. Tables are made in the order their captures and promotions
// allow: several at once while more are ready than there are threads, the
// largest split among the threads when fewer are. A file already in the
// folder is read instead of made, so an interrupted run goes on where it
// stopped; each new file is written under a temporary name and renamed.
// Tables that nothing still to be made needs are let go, which keeps the
// memory bounded. Serial and parallel runs write the same files.

#include <functional>
#include <string>
#include <vector>

namespace egtb {

struct BuildOptions {
    std::string Folder;             // ends in '/'
    std::vector<std::string> Names; // the files wanted
    int Jobs = 1;                   // threads
    // One line per step (a table started or written, with its share of the
    // work and an estimate of the time left).
    std::function<void(const std::string &line)> Report;
};

struct BuildResult {
    int Written = 0, Present = 0, Failed = 0;
};

BuildResult BuildSet(const BuildOptions &options);

} // namespace egtb

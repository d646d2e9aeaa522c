// tutorial: checks and runs tutorial scripts without a window.
//
//   tutorial lint FILE...                 static checks (ScriptLint.h)
//   tutorial run FILE [ACTION...]         one path: start, then each action
//                                         (button:10 move:e2e4 click:e4
//                                         time:1000 slide), printing what the
//                                         panel shows and what the lesson waits for
//   tutorial run FILE --explore [--positions]
//                                         every path (ScriptExplorer.h)
//   tutorial verify FILE...               the claims of the lessons, with
//                                         stockfish (ScriptVerify.h)
//   tutorial shots RESFOLDER OUTFOLDER [LESSON...]
//                                         contact sheets of the lessons on the
//                                         real screen (Shots.h; under Xvfb)
//   tutorial list LISTFILE SCRIPTFOLDER   the tutorial list names scripts that
//                                         exist, titles hold no comma, and every
//                                         script of the folder is listed
//
// Exit status: 0 clean, 1 problems found, 2 bad usage or unreadable files.

#include "coaching/TutorialList.h"
#include "tools/tutorial/ScriptExplorer.h"
#include "tools/tutorial/ScriptLint.h"
#include "tools/tutorial/ScriptVerify.h"
#include "tools/tutorial/Shots.h"
#include "tools/tutorial/UciEngine.h"

#include "app/IniFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace {

// Returns the exit status for bad usage, so callers can simply return its result.
int Usage()
{
    std::fprintf(stderr, "usage: tutorial lint FILE...\n"
                         "       tutorial run FILE [--explore [--positions]] [ACTION...]\n"
                         "       tutorial verify FILE...\n"
                         "       tutorial shots RESFOLDER OUTFOLDER [LESSON...]\n"
                         "       tutorial list LISTFILE SCRIPTFOLDER\n"
                         "actions: button:N move:e2e4 click:e4 time:MS slide\n");
    return 2;
}

// Gives null, after a message on stderr, when the file cannot be opened. An empty file is not a
// failure and gives a script without text. Callers have to test the pointer before using it.
std::shared_ptr<TutorialScript> ReadScript(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return std::make_shared<TutorialScript>(text.str());
}

// Every file is checked even after one fails, and the exit status keeps the worst result: 2 for an
// unreadable file, otherwise 1 for an error. Warnings are printed but leave it alone.
int Lint(int argc, char **argv)
{
    if (argc < 1)
        return Usage();
    int status = 0;
    for (int i = 0; i < argc; ++i) {
        auto script = ReadScript(argv[i]);
        if (!script) {
            status = 2;
            continue;
        }
        for (const LintMessage &m : LintTutorialScript(*script)) {
            std::printf("%s:%d: %s: %s\n", argv[i], m.fileLine, m.error ? "error" : "warning", m.text.c_str());
            // Raises the status only from 0, so a 2 from an earlier unreadable file is not lowered
            // to 1.
            if (m.error && status == 0)
                status = 1;
        }
    }
    return status;
}

// Prints the explorer's report and returns 1 if it holds an error. Lines that never run are only
// warnings, and positions are extra output that has no effect on the status.
int Explore(const char *path, const TutorialScript &script, bool positions)
{
    // The explorer wants shared ownership, while this function has only a reference, so it is
    // given its own copy.
    ScriptExplorer explorer(std::make_shared<TutorialScript>(script));
    ExploreReport report = explorer.Explore();
    int status = 0;
    std::string scores;
    // Joins the different final scores with commas: 0 and 5 are printed as "0,5", and no score at
    // all as "none".
    for (int32_t s : report.endScores)
        scores += (scores.empty() ? "" : ",") + std::to_string(s);
    std::printf("%s: %d states, %d endings, scores at the end: %s\n", path, report.states, report.endings,
                scores.empty() ? "none" : scores.c_str());
    // Reaching the limit is an error in itself, because the findings below then cover only the
    // explored part.
    if (report.limitReached) {
        std::printf("%s: error: more states than the explorer follows; the rest is unexplored\n", path);
        status = 1;
    }
    for (const ExploreProblem &p : report.errors) {
        std::printf("%s:%d: error: %s\n    after: %s\n", path, p.fileLine, p.text.c_str(), p.path.c_str());
        status = 1;
    }
    for (const ExploreProblem &p : report.neverEnds) {
        std::printf("%s:%d: error: %s\n    after: %s\n", path, p.fileLine, p.text.c_str(), p.path.c_str());
        status = 1;
    }
    // Without the limit test, a lesson too large to explore would also be blamed for having no
    // ending, though one may lie in the unexplored part.
    if (report.endings == 0 && !report.limitReached) {
        std::printf("%s: error: no path reaches the end of the lesson\n", path);
        status = 1;
    }
    for (const auto &[line, name] : report.labelsNeverReached) {
        std::printf("%s:%d: error: label \"%s\" is never reached\n", path, line, name.c_str());
        status = 1;
    }
    for (int line : report.linesNeverRun)
        std::printf("%s:%d: warning: line never runs\n", path, line);
    if (positions)
        for (const auto &[line, fens] : report.waitPositions)
            for (const std::string &fen : fens)
                std::printf("%s:%d: position: %s\n", path, line, fen.c_str());
    return status;
}

// Flags and actions may be mixed in any order after the file name. With --explore the whole lesson
// is explored and the listed actions are not played; without it they are played in the order
// given.
int Run(int argc, char **argv)
{
    if (argc < 1)
        return Usage();
    const char *path = argv[0];
    bool explore = false, positions = false;
    std::vector<TutorialAction> actions;
    for (int i = 1; i < argc; ++i) {
        TutorialAction action;
        // The flags are compared before Parse sees the argument, and whatever Parse refuses ends
        // the command with the usage text before the script is read.
        if (!std::strcmp(argv[i], "--explore"))
            explore = true;
        else if (!std::strcmp(argv[i], "--positions"))
            positions = true;
        else if (TutorialAction::Parse(argv[i], &action))
            actions.push_back(action);
        else
            return Usage();
    }
    auto script = ReadScript(path);
    if (!script)
        return 2;
    if (explore)
        return Explore(path, *script, positions);
    ScriptExplorer explorer(script);
    int status = 0;
    for (const std::string &line : explorer.Play(actions)) {
        std::printf("%s\n", line.c_str());
        // The whole line has to match, so lesson text that contains the word, printed as "text:
        // ...", does not count as a failure.
        if (line == "error")
            status = 1;
    }
    return status;
}

// One engine process serves all the files; it is started once, before the first of them is read.
// The exit status follows the same rule as in Lint.
int Verify(int argc, char **argv)
{
    if (argc < 1)
        return Usage();
    UciEngine engine;
    const std::string program = UciEngine::FindProgram();
    // The name is tested first, so Start is not tried without a program. A missing engine gives a
    // notice on stderr and leaves the status at 0.
    const bool running = !program.empty() && engine.Start(program);
    if (!running)
        std::fprintf(stderr, "tutorial: stockfish cannot be run; its claims stay unchecked\n");
    int status = 0;
    for (int i = 0; i < argc; ++i) {
        auto script = ReadScript(argv[i]);
        if (!script) {
            status = 2;
            continue;
        }
        // A fresh summary per file, so the counts printed below are not running totals.
        VerifySummary summary;
        // A null engine tells VerifyScript that there is none to ask; the scripts are still passed
        // through it.
        for (const VerifyMessage &m : VerifyScript(script, running ? &engine : nullptr, &summary)) {
            std::printf("%s:%d: %s: %s\n", argv[i], m.fileLine, m.error ? "error" : "warning", m.text.c_str());
            if (m.error && status == 0)
                status = 1;
        }
        std::printf("%s: %d claims checked on %d positions, %d expected moves legal, %d waits for a move scored, "
                    "%d rejected moves checked\n",
                    argv[i], summary.claims, summary.checks, summary.expectedMoves, summary.answerPositions,
                    summary.rejectedMoves);
    }
    return status;
}

// Compares the list with the folder in both directions: each entry must name an existing file, and
// a script of the folder that no entry names gets a warning. An unreadable list returns 2 at once,
// while problems in its content are gathered so that one run shows them all.
int ListCommand(int argc, char **argv)
{
    namespace fs = std::filesystem;
    if (argc != 2)
        return Usage();
    std::ifstream in(argv[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[0]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    CIniFile list;
    list.LoadText(nullptr, text.str(), argv[0], "", 1);
    int status = 0;
    auto entries = ReadTutorialList(list);
    int count = TutorialListCount(list);
    // ReadTutorialList gives the usable entries and TutorialListCount the declared number. A
    // FileCount of 5 with four usable entries is an error, and so is an empty list.
    if (count == 0 || int(entries.size()) != count) {
        std::printf("%s: error: FileCount is %d but %zu entries have a title and a file\n", argv[0], count,
                    entries.size());
        status = 1;
    }
    std::set<std::string> listed;
    // Keys count from 1. The second limit keeps a huge FileCount from driving the loop past the
    // size a list may have.
    for (int i = 1; i <= count && i <= kMaxTutorialListEntries; ++i) {
        std::string key = "File" + std::to_string(i);
        // A title and a file make two values. A title such as "Pins, part two" is split at its
        // comma and makes three, which moves the file name out of its place.
        if (list.CountValues("TutorialFiles", key.c_str()) > 2) {
            std::printf("%s:%d: error: %s has more than a title and a file (a comma in the title?)\n", argv[0],
                        list.GetKeyLine("TutorialFiles", key.c_str()), key.c_str());
            status = 1;
        }
    }
    for (const TutorialListEntry &e : entries) {
        if (!fs::is_regular_file(fs::path(argv[1]) / e.file)) {
            std::printf("%s: error: \"%s\" names %s, which is not in %s\n", argv[0], e.title.c_str(), e.file.c_str(),
                        argv[1]);
            status = 1;
        }
        // insert reports false when the name is already in the set, so the second and later uses
        // of a file are the ones reported. The set then serves the folder check below.
        if (!listed.insert(e.file).second) {
            std::printf("%s: error: %s is listed twice\n", argv[0], e.file.c_str());
            status = 1;
        }
    }
    // Looks only at the folder itself, not at subfolders, and only at .txt files. An unlisted
    // script is a warning and does not change the status.
    for (const auto &entry : fs::directory_iterator(argv[1]))
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            !listed.count(entry.path().filename().string()))
            std::printf("%s: warning: %s is not in the list\n", argv[0], entry.path().filename().c_str());
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Past this test argc is at least 2, so argc - 2 below cannot be negative. Each command
    // receives only what follows its own name: for "tutorial lint a.txt" Lint sees argc 1 and
    // argv[0] "a.txt".
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "lint")
        return Lint(argc - 2, argv + 2);
    if (command == "run")
        return Run(argc - 2, argv + 2);
    if (command == "verify")
        return Verify(argc - 2, argv + 2);
    if (command == "shots")
        return ShotsCommand(argc - 2, argv + 2);
    if (command == "list")
        return ListCommand(argc - 2, argv + 2);
    // An unknown command ends like a missing one, with the usage text and status 2.
    return Usage();
}

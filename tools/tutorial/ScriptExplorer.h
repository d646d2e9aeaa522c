#pragma once

// Runs a tutorial script without a window, the way a player would meet it.
//
// Explore tries every answer on every path: each button on show, each
// expected move and one unexpected move when ANYMOVE is declared, each
// declared square click and one other square, the end of every pause and
// slide, and every value a small RAND can draw. States already seen are
// not run again, so "try again" loops end. It reports the errors met (with
// the answers that lead there), the places where the lesson can no longer
// reach its end, labels and lines never reached, the positions shown while
// the lesson waits, and the scores it can end with.
//
// Play runs one path: a list of answers, printing what the panel shows.

#include "coaching/HeadlessTutorialHost.h"
#include "coaching/TutorialInterpreter.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A host that keeps a transcript and lets the explorer choose what RAND draws.
class ExploreHost : public HeadlessTutorialHost {
public:
    void SetText(const std::string &value) override;
    void ShowAnswerButtons() override;
    void AddQuestion(const std::string &answer, int value) override;
    void AnimateMove(int from, int to) override;
    void OnScriptError() override;
    void OnScriptEnd() override;
    int Random(int n) override;

    std::vector<std::string> *transcript = nullptr; // not owned; null: none
    std::vector<int> randomPlan;                    // values the next RANDs draw
    std::vector<int> randomRanges;                  // the range of every RAND drawn
};

// One thing the player (or time) does.
struct TutorialAction {
    enum Kind { kStart, kButton, kMove, kClick, kTime, kSlideEnd };
    Kind kind = kStart;
    int a = 0, b = 0; // button value; move squares; click square; milliseconds
    std::string Describe() const;
    // "button:10", "move:e2e4", "click:e4", "time:1000", "slide"; false when
    // the text is none of these.
    static bool Parse(const std::string &text, TutorialAction *out);
};

struct ExploreProblem {
    int fileLine = 0;
    std::string text;
    std::string path; // the actions that lead there
};

struct ExploreReport {
    int states = 0;
    bool limitReached = false;
    int endings = 0;
    std::set<int32_t> endScores;
    std::vector<ExploreProblem> errors;
    std::vector<ExploreProblem> neverEnds;
    std::vector<std::pair<int, std::string>> labelsNeverReached; // file line, name
    std::vector<int> linesNeverRun;                              // file lines
    std::map<int, std::set<std::string>> waitPositions;          // file line of the wait -> FENs
    std::vector<TutorialAction> pathToEnd;                       // a shortest way to an ending
};

class ScriptExplorer {
public:
    // Called before every line a run executes, with the host as it is then.
    using LineHook = std::function<void(int index, const HeadlessTutorialHost &host, const std::string &path)>;

    explicit ScriptExplorer(std::shared_ptr<const TutorialScript> script) : script_(std::move(script)) {}
    void SetLineHook(LineHook hook) { lineHook_ = std::move(hook); }
    void SetStateLimit(int limit) { stateLimit_ = limit; }

    ExploreReport Explore();

    // Starts the script, then does each action in turn; pauses and slides
    // end by themselves between actions. Returns the transcript.
    std::vector<std::string> Play(const std::vector<TutorialAction> &actions);

private:
    struct Node;
    std::vector<TutorialAction> ActionsAt(const Node &node) const;
    // The states an action leads to (more than one when RANDs draw).
    std::vector<std::unique_ptr<Node>> Apply(const Node &from, const TutorialAction &action);
    std::string Key(const Node &node) const;

    std::shared_ptr<const TutorialScript> script_;
    LineHook lineHook_;
    int stateLimit_ = 20000;
};

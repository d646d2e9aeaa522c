/*
 * Runs a tutorial script against a headless host and finds out what a player can reach in it.
 * Explore goes breadth first from the start: ActionsAt lists what can be done in a state, Apply
 * does it on a copy, and states with the same Key are joined, which gives a graph. Walking that
 * graph backwards shows the states that can no longer come to an end. One Coverage trace is shared
 * by the copies and gathers the lines run. Play uses the same Apply on a given list of actions and
 * returns a transcript.
 */
#include "tools/tutorial/ScriptExplorer.h"

#include <deque>
#include <sstream>
#include <unordered_map>

namespace {

std::string Sq(int square) { return TutorialScript::SquareName(square); }

std::string OneLine(std::string text)
{
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.replace(at, 2, " / ");
    return text;
}

// Marks the lines run and the labels reached, and hands each line to the hook.
struct Coverage : ITutorialTrace {
    std::vector<bool> run, labelReached;
    // Set by Apply for the length of one action and null otherwise. OnLine checks it before
    // calling the hook, so path is not read once the node it belongs to may be gone.
    const HeadlessTutorialHost *host = nullptr;
    const std::string *path = nullptr;
    const ScriptExplorer::LineHook *hook = nullptr;

    void OnLine(int index) override
    {
        run[index] = true;
        if (hook && *hook && host)
            (*hook)(index, *host, *path);
    }
    void OnLabelReached(int index) override { labelReached[index] = true; }
};

} // namespace

// ---- the host

void ExploreHost::SetText(const std::string &value)
{
    HeadlessTutorialHost::SetText(value);
    if (transcript)
        transcript->push_back("text: " + OneLine(value));
}

void ExploreHost::ShowAnswerButtons()
{
    HeadlessTutorialHost::ShowAnswerButtons();
    if (transcript && !buttons.empty()) {
        std::string line = "buttons:";
        for (const Answer &b : buttons)
            line += " [" + b.caption + "=" + std::to_string(b.value) + "]";
        transcript->push_back(line);
    }
}

void ExploreHost::AddQuestion(const std::string &answer, int value)
{
    HeadlessTutorialHost::AddQuestion(answer, value);
    if (transcript)
        transcript->push_back("question " + std::to_string(value) + ": " + answer);
}

void ExploreHost::AnimateMove(int from, int to)
{
    HeadlessTutorialHost::AnimateMove(from, to);
    if (transcript)
        transcript->push_back("slide: " + Sq(from) + "-" + Sq(to));
}

void ExploreHost::OnScriptError()
{
    HeadlessTutorialHost::OnScriptError();
    if (transcript)
        transcript->push_back("error");
}

void ExploreHost::OnScriptEnd()
{
    HeadlessTutorialHost::OnScriptEnd();
    if (transcript)
        transcript->push_back("end");
}

// Gives the draws Apply has planned and notes the range of each one asked for; the number of
// ranges so far tells which draw this is. With the plan {2}, a first call with 3 gives 2. A second
// call is beyond the plan and gives 0, and it leaves two ranges against one planned draw, by which
// Apply knows that the plan was too short.
int ExploreHost::Random(int n)
{
    size_t drawn = randomRanges.size();
    randomRanges.push_back(n);
    if (n < 1)
        return 0;
    return drawn < randomPlan.size() ? randomPlan[drawn] % n : 0;
}

// ---- actions

std::string TutorialAction::Describe() const
{
    switch (kind) {
    case kStart: return "start";
    case kButton: return "button:" + std::to_string(a);
    case kMove: return "move:" + Sq(a) + Sq(b);
    case kClick: return "click:" + Sq(a);
    case kTime: return "time:" + std::to_string(a);
    case kSlideEnd: return "slide";
    }
    return "?";
}

bool TutorialAction::Parse(const std::string &text, TutorialAction *out)
{
    size_t colon = text.find(':');
    std::string verb = text.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
    auto square = [](const std::string &s) {
        return s.size() == 2 && s[0] >= 'a' && s[0] <= 'h' && s[1] >= '1' && s[1] <= '8'
                   ? TutorialScript::ParseSquare(s)
                   : -1;
    };
    if (verb == "slide" && arg.empty()) {
        *out = {kSlideEnd, 0, 0};
        return true;
    }
    if (verb == "button" || verb == "time") {
        std::optional<int32_t> value = TutorialScript::ParseLeadingInt(arg);
        if (arg.empty() || !value)
            return false;
        *out = {verb == "button" ? kButton : kTime, *value, 0};
        return true;
    }
    if (verb == "click" && square(arg) >= 0) {
        *out = {kClick, square(arg), 0};
        return true;
    }
    if (verb == "move" && arg.size() == 4 && square(arg.substr(0, 2)) >= 0 && square(arg.substr(2)) >= 0) {
        *out = {kMove, square(arg.substr(0, 2)), square(arg.substr(2))};
        return true;
    }
    return false;
}

// ---- exploring

struct ScriptExplorer::Node {
    ExploreHost host;
    TutorialInterpreter tutor{&host};
    std::string path;
    bool error = false;

    Node() = default;
    Node(const Node &other) : host(other.host), tutor(other.tutor), path(other.path), error(other.error)
    {
        // The copied interpreter must work on this node's own host. Left bound to the other one,
        // an action tried here would change the state it started from.
        tutor.SetHost(&host);
    }
};

// Gives the choices in a state, none after an end or an error. A pause or a slide shuts out the
// player's actions and is returned alone, which Explore uses to tell whether the script is waiting
// for the player.
std::vector<TutorialAction> ScriptExplorer::ActionsAt(const Node &node) const
{
    std::vector<TutorialAction> actions;
    const TutorialInterpreter &tutor = node.tutor;
    if (node.error || tutor.HasEnded())
        return actions;
    const TutorialInterpreter::State &s = tutor.GetState();
    if (tutor.IsPaused()) {
        // One tick more than the pause, so that it is over whether its end is tested with > or
        // with >=.
        actions.push_back({TutorialAction::kTime, s.pauseLength + 1, 0});
        return actions;
    }
    if (tutor.IsAnimating()) {
        actions.push_back({TutorialAction::kSlideEnd, 0, 0});
        return actions;
    }
    std::set<int> values;
    for (const auto &answer : node.host.AnswersOnShow())
        if (values.insert(answer.value).second)
            actions.push_back({TutorialAction::kButton, answer.value, 0});
    // The view hands a move over only while moves are expected, and only
    // between two different squares.
    if (tutor.ExpectsMoves()) {
        std::set<std::pair<int, int>> moves;
        for (const auto &m : s.expectedMoves)
            if (TutorialScript::IsValidSquare(m.from) && TutorialScript::IsValidSquare(m.to) && m.from != m.to &&
                moves.insert({m.from, m.to}).second)
                actions.push_back({TutorialAction::kMove, m.from, m.to});
        if (!s.anyMoveLabel.empty()) {
            // One move nobody declared: a piece of the player's side to some
            // other square it can reach (the other side's pieces and an
            // impossible drop are refused before the label).
            ChessBoardClass const &board = node.host.position;
            const int side = tutor.PlayerSide();
            bool found = false;
            for (int from = 0; from < 64 && !found; ++from) {
                const unsigned char at = chess::MakeSquare(from / 8, from % 8);
                if (board.GetPiece(at) == chess::kEmpty || (side != 0 && board.GetColor(at) != side))
                    continue;
                for (int to = 0; to < 64 && !found; ++to)
                    if (to != from && !moves.count({from, to}) &&
                        TutorialInterpreter::IsPossibleMove(board, from, to)) {
                        actions.push_back({TutorialAction::kMove, from, to});
                        found = true;
                    }
            }
        }
    }
    if (tutor.ClickPending()) {
        std::set<int> squares;
        for (const auto &c : s.boardClicks)
            if (squares.insert(c.square).second)
                actions.push_back({TutorialAction::kClick, c.square, 0});
        // Beside the declared squares one other is tried, to stand for a click elsewhere: with 0
        // and 1 declared it is 2.
        for (int sq = 0; sq < 64; ++sq)
            if (!squares.count(sq)) {
                actions.push_back({TutorialAction::kClick, sq, 0});
                break;
            }
    }
    return actions;
}

// Does one action and returns a node for each series of random draws it tries. The series are
// found by running: if the empty plan meets a draw from 2, that run is dropped and the plans {0}
// and {1} take its place, each on a new copy of from. The last plan added runs first, so the front
// result, the one Play keeps, has the highest number tried for each draw.
std::vector<std::unique_ptr<ScriptExplorer::Node>> ScriptExplorer::Apply(const Node &from, const TutorialAction &action)
{
    constexpr size_t kMaxDraws = 64;
    std::vector<std::unique_ptr<Node>> results;
    std::vector<std::vector<int>> plans = {{}};
    size_t tried = 0;
    while (!plans.empty() && tried++ < kMaxDraws) {
        std::vector<int> plan = std::move(plans.back());
        plans.pop_back();
        auto node = std::make_unique<Node>(from);
        node->host.randomPlan = plan;
        node->host.randomRanges.clear();
        node->path = from.path.empty() ? action.Describe() : from.path + " " + action.Describe();
        Coverage *coverage = static_cast<Coverage *>(node->tutor.GetTrace());
        if (coverage) {
            coverage->host = &node->host;
            coverage->path = &node->path;
        }
        int errors = node->host.errors;
        switch (action.kind) {
        case TutorialAction::kStart: node->tutor.StartScript(); break;
        case TutorialAction::kButton: node->tutor.OnButton(action.a); break;
        case TutorialAction::kMove: node->tutor.OnUserMove(action.a, action.b); break;
        case TutorialAction::kClick: node->tutor.OnSquareClick(action.a); break;
        case TutorialAction::kTime:
            node->host.ticks += uint32_t(action.a);
            node->tutor.OnTimer();
            break;
        case TutorialAction::kSlideEnd:
            node->host.animating = false;
            node->tutor.OnTimer();
            break;
        }
        // The node may be dropped below while the trace lives on, so the trace must not keep a
        // pointer to its host.
        if (coverage)
            coverage->host = nullptr;
        const std::vector<int> &ranges = node->host.randomRanges;
        // This run went on with 0 for the draws it had no plan for. The lines it marked still
        // count as run, because 0 is a possible draw, but the line hook is called for them again
        // when the longer plans run.
        if (ranges.size() > plan.size()) {
            // A RAND beyond the plan: try what it can draw.
            int n = ranges[plan.size()];
            std::vector<int> draws;
            // Up to 8 values are tried in full, and a range below 1 has the one result 0. From a
            // larger range come the two ends and the middle: 20 gives 0, 10 and 19.
            if (n <= 8)
                for (int v = 0; v < std::max(n, 1); ++v)
                    draws.push_back(v);
            else
                draws = {0, n / 2, n - 1};
            for (int v : draws) {
                std::vector<int> longer = plan;
                longer.push_back(v);
                plans.push_back(std::move(longer));
            }
            continue;
        }
        node->error = node->host.errors > errors;
        node->host.randomPlan.clear();
        node->host.randomRanges.clear();
        results.push_back(std::move(node));
    }
    return results;
}

// States with equal keys are taken to go on alike, and only the first is explored. Whatever can
// change what the script does later has to be in here, or two different states are joined and one
// is lost. The path and the host's ticks stay out, because they grow along the way and a loop
// would not come back to a known state. A script variable that keeps counting does have that
// effect, and then stateLimit_ ends the search.
std::string ScriptExplorer::Key(const Node &node) const
{
    const TutorialInterpreter::State &s = node.tutor.GetState();
    std::ostringstream key;
    key << s.position << '|' << s.sectionStart << '|' << s.startSection << '|' << s.jumpLabel << '|'
        << s.moveInputPending << s.questionTextNext << s.buttonsPending << s.buttonsAllowed << s.clickPending
        << s.moveAnimating << s.ended << node.error << '|' << s.pauseLength << '|'
        << (s.pauseLength > 0 ? s.currentLine : "") << '|' << s.moveFrom << ',' << s.moveTo << '|' << s.anyMoveLabel
        << '|' << s.anyClickLabel << '|';
    for (const auto &m : s.expectedMoves)
        key << m.from << '-' << m.to << '>' << m.label << ';';
    key << '|';
    for (const auto &c : s.boardClicks)
        key << c.square << '>' << c.label << ';';
    key << '|';
    for (const auto &[name, value] : s.variables)
        key << name << '=' << value << ';';
    key << '|';
    for (const auto &a : node.host.AnswersOnShow())
        key << a.value << '=' << a.caption << ';';
    key << '|' << node.host.Fen();
    return key.str();
}

ExploreReport ScriptExplorer::Explore()
{
    ExploreReport report;
    const auto &lines = script_->Lines();
    Coverage coverage;
    coverage.run.assign(lines.size(), false);
    coverage.labelReached.assign(lines.size(), false);
    coverage.hook = &lineHook_;

    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::vector<int>> next;
    std::unordered_map<std::string, int> seen;
    std::deque<int> queue;
    // Gives the id of a state, new or known; the id is its index in both nodes and next. For a
    // known state the node just made is dropped and the first path is kept, which in breadth-first
    // order is no longer than the new one.
    auto add = [&](std::unique_ptr<Node> node) {
        std::string key = Key(*node);
        auto it = seen.find(key);
        if (it != seen.end())
            return it->second;
        int id = int(nodes.size());
        seen.emplace(std::move(key), id);
        nodes.push_back(std::move(node));
        next.emplace_back();
        queue.push_back(id);
        return id;
    };

    Node root;
    root.tutor.SetScript(script_);
    root.tutor.SetTrace(&coverage);
    for (auto &child : Apply(root, {TutorialAction::kStart, 0, 0}))
        add(std::move(child));

    std::vector<int> ends, errorNodes, stuck;
    while (!queue.empty()) {
        int id = queue.front();
        queue.pop_front();
        // Tested before a state is opened, so the children of the last one can take the count past
        // the limit. States still in the queue are then stored but not looked at.
        if (int(nodes.size()) >= stateLimit_) {
            report.limitReached = true;
            break;
        }
        Node &node = *nodes[id];
        if (node.tutor.HasEnded()) {
            if (ends.empty()) {
                // Breadth first: the first ending found is one of the nearest.
                std::istringstream words(node.path);
                std::string word;
                TutorialAction action;
                // The first word of a path is "start", which Parse refuses, so pathToEnd begins
                // with the action after it. Play does the start itself.
                while (words >> word)
                    if (TutorialAction::Parse(word, &action))
                        report.pathToEnd.push_back(action);
            }
            ends.push_back(id);
            report.endScores.insert(node.tutor.Score());
            continue;
        }
        if (node.error) {
            errorNodes.push_back(id);
            continue;
        }
        std::vector<TutorialAction> actions = ActionsAt(node);
        if (actions.empty()) {
            stuck.push_back(id);
            continue;
        }
        // Pauses and slides come alone from ActionsAt, so the first action shows whether the
        // player is being waited for. Only those positions are kept, by script line.
        if (actions.front().kind != TutorialAction::kTime && actions.front().kind != TutorialAction::kSlideEnd) {
            int index = node.tutor.GetState().currentIndex;
            if (index >= 0)
                report.waitPositions[lines[index].fileLine].insert(node.host.Fen());
        }
        for (const TutorialAction &action : actions)
            for (auto &child : Apply(*nodes[id], action)) {
                int to = add(std::move(child)); // may grow `next`
                next[id].push_back(to);
            }
    }
    report.states = int(nodes.size());
    report.endings = int(ends.size());

    // Which states can still reach an end, or an error.
    std::vector<std::vector<int>> back(nodes.size());
    for (size_t id = 0; id < next.size(); ++id)
        for (int to : next[id])
            back[to].push_back(int(id));
    // Marks the states from which one of the given states can be reached. If 0 leads to 1 and 1 to
    // 2, and 2 is an end, the walk goes back from 2 to 1 to 0 and marks all three; a state that
    // leads only to itself stays unmarked.
    auto reach = [&](const std::vector<int> &from) {
        std::vector<bool> can(nodes.size(), false);
        std::vector<int> work = from;
        for (int id : from)
            can[id] = true;
        while (!work.empty()) {
            int id = work.back();
            work.pop_back();
            for (int prev : back[id])
                if (!can[prev]) {
                    can[prev] = true;
                    work.push_back(prev);
                }
        }
        return can;
    };
    std::vector<bool> canEnd = reach(ends), canError = reach(errorNodes);

    auto lineOf = [&](const Node &node) {
        int index = node.tutor.GetState().currentIndex;
        return index >= 0 && index < int(lines.size()) ? lines[index].fileLine : 0;
    };
    std::set<std::string> reported;
    for (int id : errorNodes) {
        const Node &node = *nodes[id];
        const auto &e = node.tutor.LastError();
        std::string text = OneLine(node.host.text);
        if (reported.insert(std::to_string(e.fileLine) + text).second)
            report.errors.push_back({e.fileLine, text, node.path});
    }
    std::set<int> stuckSet(stuck.begin(), stuck.end());
    std::set<int> neverLines;
    // With the state limit reached, unexplored states prove nothing.
    if (!report.limitReached) {
        for (size_t id = 0; id < nodes.size(); ++id) {
            // A state that leads to an error is left out, since the error has its own entry in the
            // report.
            if (canEnd[id] || canError[id])
                continue;
            const Node &node = *nodes[id];
            int at = lineOf(node);
            if (!neverLines.insert(at).second)
                continue;
            std::string why = stuckSet.count(int(id)) ? "the lesson waits here with nothing left to wait for"
                                                      : "from here the lesson can never reach its end";
            report.neverEnds.push_back({at, why, node.path});
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // A label counts as met when it was jumped to or run through; if neither, it goes to the
        // label list and not to the lines never run. After the state limit both lists speak only
        // for the states explored.
        if (lines[i].word == "LABEL" && !coverage.labelReached[i] && !coverage.run[i])
            report.labelsNeverReached.push_back({lines[i].fileLine, TutorialScript::LabelName(lines[i].text)});
        else if (!coverage.run[i] && lines[i].word != "LABEL")
            report.linesNeverRun.push_back(lines[i].fileLine);
    }
    return report;
}

std::vector<std::string> ScriptExplorer::Play(const std::vector<TutorialAction> &actions)
{
    std::vector<std::string> transcript;
    auto node = std::make_unique<Node>();
    node->tutor.SetScript(script_);
    // Apply copies the host and this pointer with it, so the nodes of later steps write into the
    // same transcript.
    node->host.transcript = &transcript;
    auto step = [&](const TutorialAction &action) {
        auto results = Apply(*node, action);
        node = std::move(results.front());
        // Time passes by itself between the player's actions.
        for (int guard = 0; guard < 10000 && !node->error; ++guard) {
            if (node->tutor.IsPaused())
                node =
                    std::move(Apply(*node, {TutorialAction::kTime, node->tutor.GetState().pauseLength + 1, 0}).front());
            else if (node->tutor.IsAnimating())
                node = std::move(Apply(*node, {TutorialAction::kSlideEnd, 0, 0}).front());
            else
                break;
        }
        if (node->tutor.HasEnded()) {
            transcript.push_back("score: " + std::to_string(node->tutor.Score()));
            return;
        }
        const auto &s = node->tutor.GetState();
        std::string waits;
        for (const auto &a : node->host.AnswersOnShow())
            waits += " button:" + std::to_string(a.value);
        for (const auto &m : s.expectedMoves)
            waits += " move:" + Sq(m.from) + Sq(m.to) + ">" + m.label;
        if (!s.anyMoveLabel.empty())
            waits += " anymove>" + s.anyMoveLabel;
        for (const auto &c : s.boardClicks)
            waits += " click:" + Sq(c.square) + ">" + c.label;
        if (!s.anyClickLabel.empty())
            waits += " anyclick>" + s.anyClickLabel;
        transcript.push_back("position: " + node->host.Fen());
        transcript.push_back("waits for:" + (waits.empty() ? std::string(" nothing") : waits));
    };
    step({TutorialAction::kStart, 0, 0});
    for (const TutorialAction &action : actions) {
        // After an end or an error the remaining actions are not played, and they do not appear in
        // the transcript either.
        if (node->error || node->tutor.HasEnded())
            break;
        transcript.push_back("> " + action.Describe());
        step(action);
    }
    return transcript;
}

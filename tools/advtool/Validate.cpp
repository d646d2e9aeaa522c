// The checks of "advtool validate" (Validate.h): each one a rule a chapter
// script can break while the parser takes it.

#include "tools/advtool/Validate.h"

#include "app/IniFile.h"
#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "platform/Paths.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

// The first length that is too long: 149 passes, 150 is reported.
constexpr int kMaxLinkDistance = 150;
// The highest index a store shows, not a count: 0 to 11 makes twelve artifacts.
constexpr int kMaxStoreArtifactIndex = 11;

// A null text becomes an empty string. The characters go through unsigned char because tolower is
// undefined for negative values, which bytes above 127 can be in a plain char.
std::string Lower(const char *text)
{
    std::string s = text ? text : "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Gives a placeholder for a null object or a missing nickname, so that a finding can be worded
// without testing for either.
std::string Name(const ScenarioObjectClass *object)
{
    return object && object->GetNickname() ? object->GetNickname() : "<no nickname>";
}

bool HasText(const TaggedStringClass &text) { return text.Get() && *text.Get(); }

// A negative entry stands for a kind that is not named, so a kind given as 0 still counts as
// named. Slot 0 is not looked at.
bool PiecesNamed(const int retinue[7])
{
    for (int kind = 1; kind <= 6; ++kind)
        if (retinue[kind] >= 0)
            return true;
    return false;
}

// Unlike PiecesNamed this asks for amounts above 0, so a reward of nothing but zeros and negative
// entries does not pay.
bool Pays(const InventoryClass &inventory)
{
    if (inventory.gold > 0)
        return true;
    for (int kind = 1; kind <= 6; ++kind)
        if (inventory.retinue[kind] > 0)
            return true;
    for (int i = 0; i < InventoryClass::kArtifacts; ++i)
        if (inventory.artifacts[i] > 0)
            return true;
    return false;
}

// Of the trigger set, these are the parts that make a sign worth guarding against a second
// reading; Replacement uses this together with Pays.
bool ChangesTheLand(const TriggerSetClass &set)
{
    return set.links.GetCount() || set.newChallenges.GetCount() || set.remotes.GetCount() ||
           set.graphicEvents.GetCount() || set.quests.GetCount();
}

// The position a board challenge's view starts from, with what is wrong
// with it (null when it can be played).
const char *PositionFault(ChallengeClass &challenge)
{
    auto *board = dynamic_cast<BoardChallengeClass *>(&challenge);
    if (!board)
        return nullptr;
    const int kind = challenge.GetKind();
    if (kind != ProblemChallengeKind && kind != GameChallengeKind)
        return nullptr; // the player builds a puzzle's position; a question shows none
    ChessBoardClass position;
    // The qualified call runs the base class's set-up even where a derived class overrides it, so
    // what is judged is the position the board data alone gives.
    board->BoardChallengeClass::SetUpBoard(position);
    // A study passes the cast to a game too, so it is excluded here and falls through to the full
    // checks below, as a problem does.
    if (auto *game = dynamic_cast<GameChallengeClass *>(&challenge);
        game && !dynamic_cast<StudyChallengeClass *>(game)) {
        // The player's pieces come from the retinue: only the opponent's
        // single king is the board's to give.
        const unsigned char opponent = game->GetHumanColor() == chess::kBlack ? chess::kWhite : chess::kBlack;
        if (position.CountSpecificPieceKind(chess::kKing, opponent) != 1)
            return "the opponent needs exactly one king";
        return nullptr;
    }
    if (position.CountSpecificPieceKind(chess::kKing, chess::kWhite) != 1 ||
        position.CountSpecificPieceKind(chess::kKing, chess::kBlack) != 1)
        return "each side needs exactly one king";
    for (int col = 0; col < 8; ++col)
        for (int row : {0, 7})
            if (position.GetPiece(row, col) == chess::kPawn)
                return "a pawn stands on the first or last rank";
    // 3 minus the colour swaps 1 and 2, which gives the other side. If the player to move could
    // take the king, the position could not have come from a legal move.
    if (position.KingIsThreatened(static_cast<unsigned char>(3 - position.GetColorToMove())))
        return "the side not to move is in check";
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(position, position.GetColorToMove(), moves, 1, 0, 0, 1, 0);
    if (moves.GetNumMoves() == 0)
        return "the side to move has no move";
    return nullptr;
}

// Keeps references to the scenario and the data, so both must outlive it. The checks share no
// state but findings_, to which they only append.
class Validator {
public:
    Validator(ScenarioClass &scenario, const ValidationData &data) : s_(scenario), data_(data) {}

    std::vector<ValidationFinding> Run()
    {
        // The order of these calls is the order of the findings. Challenge runs once for each
        // challenge, while FinalBoss and Road look at the chapter as a whole.
        Nicknames();
        Links();
        for (int i = 0; i < s_.GetChallengeCount(); ++i)
            Challenge(*s_.GetChallenge(i));
        FinalBoss();
        Road();
        return findings_;
    }

private:
    void Add(const char *rule, const std::string &text) { findings_.push_back({rule, text}); }

    void Nicknames()
    {
        // One table for all four kinds, so a location and a challenge may not share a nickname
        // either. It maps the lower-case nickname to the first object that had it.
        std::map<std::string, std::string> seen;
        auto check = [&](const ScenarioObjectClass *object, const char *kind) {
            const std::string name = Name(object);
            if (name.find('_') != std::string::npos)
                Add("nickname", std::string(kind) + " " + name + " has a \"_\" (the map's sections write blanks so)");
            // Case is ignored, so "Mill" and "mill" clash. Objects without a nickname share the
            // empty key, so the second of them is reported.
            const std::string key = Lower(object->GetNickname());
            if (auto found = seen.find(key); found != seen.end())
                Add("nickname", std::string(kind) + " " + name + " has the nickname of " + found->second);
            else
                seen[key] = std::string(kind) + " " + name;
        };
        for (int i = 0; i < s_.GetLocationCount(); ++i)
            check(s_.GetLocation(i), "location");
        for (int i = 0; i < s_.GetChallengeCount(); ++i)
            check(s_.GetChallenge(i), "challenge");
        for (int i = 0; i < s_.GetArtifactCount(); ++i)
            check(s_.GetArtifact(i), "artifact");
        for (int i = 0; i < s_.GetQuestCount(); ++i)
            check(s_.GetQuest(i), "quest");
    }

    void Links()
    {
        for (int i = 0; i < s_.GetLocationCount(); ++i) {
            LocationClass *location = s_.GetLocation(i);
            for (int l = 0; l < location->links.GetCount(); ++l) {
                LinkClass *link = location->links.Get(l);
                // Each link is judged by itself, so a long way that is linked in both directions
                // gives two findings.
                if (link->distance >= kMaxLinkDistance)
                    Add("distance", "the link from " + Name(location) + " to " + Name(link->GetTarget()) + " is " +
                                        std::to_string(link->distance) + " long; " + std::to_string(kMaxLinkDistance) +
                                        " or more hides the neighbour");
            }
        }
    }

    // The king is looked at from two sides: a limit that lists pieces has to include him, and
    // nothing the player pays or stakes may contain him.
    void KingRules(ChallengeClass &c)
    {
        const std::string name = Name(&c);
        auto needsKing = [&](const int retinue[7], const char *what) {
            // Less than 1 covers both a king that is not named and one given as 0. A limit of
            // three pawns alone is reported; one that names no pieces at all is not.
            if (PiecesNamed(retinue) && retinue[chess::kKing] < 1)
                Add("king", name + ": " + what + " names pieces without a K");
        };
        auto noKing = [&](const InventoryClass &inventory, const char *what) {
            if (inventory.retinue[chess::kKing] > 0)
                Add("king", name + ": " + what + " takes the king");
        };
        // Tested apart from needsKing because HasEnemyRetinue decides whether there is a target at
        // all.
        if (c.target.HasEnemyRetinue() && c.target.enemyRetinue[chess::kKing] < 1)
            Add("king", name + ": the EnemyRetinue has no K, so it can never be reached");
        needsKing(c.entryRestrictMax.retinue, "EntryRestrictMax");
        needsKing(c.maxInventory.retinue, "MaxInventory");
        noKing(c.entryCost, "the EntryCost");
        noKing(c.ante, "the Ante");
        if (auto *store = dynamic_cast<StoreChallengeClass *>(&c))
            for (int e = 0; e < store->exchanges.GetCount(); ++e)
                noKing(store->exchanges.Get(e)->gives, "an exchange");
    }

    void Store(StoreChallengeClass &store)
    {
        const std::string name = Name(&store);
        LocationClass *location = store.GetLocation();
        // The texts of the store's location stand in for its own, so the store is only at fault
        // when both are empty. The roll-over text below follows the same rule.
        const bool described = HasText(store.description) || HasText(store.flavorText) ||
                               (location && (HasText(location->description) || HasText(location->flavorText)));
        if (!described)
            Add("store", name + " has neither a description nor a flavour text: it would open without asking");
        if (!HasText(store.rollOverText) && !(location && HasText(location->rollOverText)))
            Add("store", name + " has no roll-over text to title its dialog");
        if (store.IsAutoEnter())
            Add("store", name + " starts by itself (AutoEnter), so its shelf is never shown");
        for (int e = 0; e < store.exchanges.GetCount(); ++e)
            for (int a = 0; a < InventoryClass::kArtifacts; ++a)
                if (store.exchanges.Get(e)->gets.artifacts[a] > 0 && a > kMaxStoreArtifactIndex)
                    Add("store-index", name + " sells " + Name(s_.GetArtifact(a)) + ", artifact " + std::to_string(a) +
                                           "; a store shows artifacts 0 to " + std::to_string(kMaxStoreArtifactIndex) +
                                           " only");
    }

    void Replacement(ChallengeClass &c)
    {
        const int kind = c.GetKind();
        // Stores and the final boss are free to stay where they are after they are beaten.
        if (kind == StoreChallengeKind || c.IsFinalBoss())
            return;
        if (kind == SignpostChallengeKind && !Pays(c.reward) && !ChangesTheLand(c.successTriggers))
            return; // a sign read twice changes nothing
        // The replacement must be a different challenge at the same location: one that activates
        // itself, or one somewhere else, does not count. Only the success triggers are searched.
        for (int i = 0; i < c.successTriggers.newChallenges.GetCount(); ++i) {
            ChallengeClass *next = c.successTriggers.newChallenges.Get(i)->challenge;
            if (next && next != &c && next->GetLocation() == c.GetLocation())
                return;
        }
        Add("replacement", Name(&c) + " leaves itself at " + Name(c.GetLocation()) +
                               " when beaten: its success should activate another challenge there");
    }

    void Boards(ChallengeClass &c)
    {
        // PositionFault gives null for kinds without a fixed position, so it can be asked about
        // any challenge.
        if (const char *fault = PositionFault(c))
            Add("position", Name(&c) + ": " + fault);
        if (c.GetKind() != ProblemChallengeKind)
            return;
        // The cast is unchecked and relies on the test of the kind just above.
        auto &problem = static_cast<ProblemChallengeClass &>(c);
        ChessBoardClass position;
        problem.SetUpBoard(position);
        CChessModel model;
        // The solution is short notation such as "Nf3", which only names a move together with a
        // position, so the model has to hold the board before the text is read.
        model.Reset(position);
        ChessMoveClass move;
        if (!problem.solution.Get() || !model.MakeMoveFromString(ShortAlgebraicNotation, problem.solution.Get(), move))
            Add("solution", Name(&c) + ": the solution \"" +
                                std::string(problem.solution.Get() ? problem.solution.Get() : "") +
                                "\" is no legal move of its position");
    }

    void GameData(ChallengeClass &c)
    {
        // Both checks below are skipped without a res folder, and the one of the opponents also
        // needs the app INI.
        if (data_.resFolder.empty())
            return;
        if (auto *game = dynamic_cast<GameChallengeClass *>(&c); game && data_.appIni) {
            const std::string key = game->GetPersonality() ? game->GetPersonality() : "";
            bool found = false;
            const int count = data_.appIni->CountValues("Personalities", "Names");
            // Names are compared without regard to case, and the search stops at the first match.
            for (int i = 0; i < count && !found; ++i)
                found = Lower(data_.appIni->GetStringN("Personalities", "Names", i, "")) == Lower(key.c_str());
            if (!found)
                Add("opponent", Name(&c) + ": \"" + key + "\" is no factory opponent");
        }
        if (auto *tutorial = dynamic_cast<TutorialChallengeClass *>(&c)) {
            // The folder is joined to the file name as it stands, so the setting has to end in its
            // own separator, as the default does.
            const std::string folder =
                data_.appIni ? data_.appIni->GetStringN("App", "Tutorial", 0, "Tutorials\\") : "Tutorials\\";
            const std::string file = tutorial->GetTutorialFile() ? tutorial->GetTutorialFile() : "";
            // An empty name is caught first; otherwise the test would be made on the folder alone.
            if (file.empty() || !platform::FileExists(platform::JoinPath(data_.resFolder, folder + file)))
                Add("tutorial", Name(&c) + ": no tutorial file \"" + file + "\" in " + folder);
        }
    }

    // A board challenge's view shows its description in the Challenge box
    // all through the attempt, so the description says what to do.
    void Task(ChallengeClass &c)
    {
        const int kind = c.GetKind();
        if (kind != GameChallengeKind && kind != DrillChallengeKind && kind != PuzzleChallengeKind &&
            kind != ProblemChallengeKind)
            return;
        if (!HasText(c.description)) {
            Add("task", Name(&c) + " has no description: its Challenge box is empty while it is played");
            return;
        }
        // Lower case makes "Your task" match however it is written.
        const std::string description = Lower(c.description.Get());
        const size_t task = description.find("your task");
        if (task == std::string::npos) {
            Add("task", Name(&c) + ": the description, which its Challenge box shows while it is played, says no "
                                   "\"Your task: ...\"");
            return;
        }
        // A game is won by mate too when taking the opponent's pieces wins
        // it: the task names both ways.
        if (kind == GameChallengeKind && c.target.HasEnemyRetinue() &&
            description.find("mate", task) == std::string::npos)
            Add("task", Name(&c) + ": mate wins this game as well as the captures, and its task does not say so");
    }

    // KingRules, Task, Replacement, Boards and GameData decide for themselves which kinds they
    // apply to; Store needs the derived type, so the cast is made here.
    void Challenge(ChallengeClass &c)
    {
        KingRules(c);
        Task(c);
        if (auto *store = dynamic_cast<StoreChallengeClass *>(&c))
            Store(*store);
        Replacement(c);
        Boards(c);
        GameData(c);
    }

    // Every challenge that can be met is won, in any order, until nothing
    // changes: links open, challenges appear, artifacts are gained. The
    // final boss must then stand at a reachable place.
    void FinalBoss()
    {
        // These sets, with open and artifacts, only ever grow. As the chapter has a fixed number
        // of challenges, the passes below must come to an end.
        std::set<const ChallengeClass *> present, won;
        std::set<const LinkClass *> open;
        std::set<int> artifacts;
        const InventoryClass &start = s_.GetPlayerInventory();
        for (int a = 0; a < InventoryClass::kArtifacts; ++a)
            if (start.artifacts[a] > 0)
                artifacts.insert(a);
        for (int i = 0; i < s_.GetLocationCount(); ++i) {
            LocationClass *location = s_.GetLocation(i);
            if (location->GetDefaultChallenge())
                present.insert(location->GetDefaultChallenge());
            for (int l = 0; l < location->links.GetCount(); ++l)
                if (location->links.Get(l)->open)
                    open.insert(location->links.Get(l));
        }
        // Applies the parts of a trigger set that can help the player. A trigger that closes a
        // link is passed over, so the search never loses a way it has found.
        auto fire = [&](const TriggerSetClass &set) {
            for (int i = 0; i < set.links.GetCount(); ++i)
                if (set.links.Get(i)->open && set.links.Get(i)->link)
                    open.insert(set.links.Get(i)->link);
            for (int i = 0; i < set.newChallenges.GetCount(); ++i)
                if (set.newChallenges.Get(i)->challenge)
                    present.insert(set.newChallenges.Get(i)->challenge);
        };
        // Only artifacts bar the way here, and having one is enough whatever number is asked.
        // Pieces and gold are left out of account.
        auto canEnter = [&](const ChallengeClass &c) {
            for (int a = 0; a < InventoryClass::kArtifacts; ++a)
                if (c.entryRestrictMin.artifacts[a] > 0 && !artifacts.count(a))
                    return false;
            return true;
        };
        std::set<const LocationClass *> reached;
        // An example: pass 1 wins a challenge that opens a link, pass 2 reaches the place behind
        // it and wins there, and pass 3 wins nothing more, which ends the loop.
        for (bool changed = true; changed;) {
            changed = false;
            reached.clear();
            // Reached places are worked out anew in each pass, walking from the start over the
            // open links alone.
            std::vector<const LocationClass *> queue = {s_.GetStart().GetTarget()};
            while (!queue.empty()) {
                const LocationClass *at = queue.back();
                queue.pop_back();
                // The insert fails for a place already visited, which keeps a ring of links from
                // being walked forever. A null target is dropped here as well.
                if (!at || !reached.insert(at).second)
                    continue;
                for (int l = 0; l < at->links.GetCount(); ++l) {
                    const LinkClass *link = at->links.Get(l);
                    if (open.count(link))
                        queue.push_back(link->GetTarget());
                }
            }
            // A challenge or artifact gained in this pass counts at once for the challenges
            // further down the list. A newly opened link counts only in the next pass, when the
            // places are walked again.
            for (int i = 0; i < s_.GetChallengeCount(); ++i) {
                ChallengeClass *c = s_.GetChallenge(i);
                if (!present.count(c) || !reached.count(c->GetLocation()) || won.count(c) || !canEnter(*c))
                    continue;
                won.insert(c);
                changed = true;
                fire(c->locationTriggers);
                fire(c->successTriggers);
                // Every indexed set is fired, though each may belong to a different outcome,
                // because the question is what can be reached at all.
                for (int n = 0; n < ChallengeClass::kIndexedTriggers; ++n)
                    if (TriggerSetClass *set = c->GetIndexedTrigger(n))
                        fire(*set);
                for (int a = 0; a < InventoryClass::kArtifacts; ++a)
                    if (c->reward.artifacts[a] > 0)
                        artifacts.insert(a);
                // Whatever a store sells counts as gained once the store is reached, without
                // regard to its price.
                if (auto *store = dynamic_cast<StoreChallengeClass *>(c))
                    for (int e = 0; e < store->exchanges.GetCount(); ++e)
                        for (int a = 0; a < InventoryClass::kArtifacts; ++a)
                            if (store->exchanges.Get(e)->gets.artifacts[a] > 0)
                                artifacts.insert(a);
            }
        }
        bool anyBoss = false;
        for (int i = 0; i < s_.GetChallengeCount(); ++i) {
            ChallengeClass *c = s_.GetChallenge(i);
            if (!c->IsFinalBoss())
                continue;
            anyBoss = true;
            // One boss that can be won is enough, even when others cannot.
            if (won.count(c))
                return;
        }
        Add("boss", anyBoss ? "no final boss can be reached, even with every challenge won"
                            : "the chapter has no final boss (FinalBoss=Yes)");
    }

    // The game challenges in the script's order, each opponent stronger
    // than the one before, and the final boss the strongest.
    void Road()
    {
        // Without ladder figures there is nothing to compare, so the rule is skipped instead of
        // reporting each opponent.
        if (data_.ladder.empty())
            return;
        struct Game {
            std::string name, opponent;
            int figure;
            bool boss;
        };
        std::vector<Game> road;
        for (int i = 0; i < s_.GetChallengeCount(); ++i) {
            auto *game = dynamic_cast<GameChallengeClass *>(s_.GetChallenge(i));
            // The cast also accepts classes derived from the game challenge; the test of the kind
            // leaves those of another kind out of the road.
            if (!game || game->GetKind() != GameChallengeKind)
                continue;
            const std::string key = game->GetPersonality() ? game->GetPersonality() : "";
            // The lookup is exact, letter case included, unlike the search among the factory
            // opponents in GameData.
            auto found = data_.ladder.find(key);
            if (found == data_.ladder.end()) {
                Add("road", Name(game) + ": its opponent \"" + key + "\" has no ladder figure");
                // A game without a figure is left off the road, so the games before and after it
                // are compared with each other.
                continue;
            }
            road.push_back({Name(game), key, found->second, game->IsFinalBoss() != 0});
        }
        auto says = [](const Game &g) { return g.name + " (" + g.opponent + ", " + std::to_string(g.figure) + ")"; };
        // Equal figures are reported too. With 1200, 1350, 1350 and 1300 there are two findings:
        // the third against the second and the fourth against the third.
        for (size_t i = 1; i < road.size(); ++i)
            if (road[i].figure <= road[i - 1].figure)
                Add("road", says(road[i]) + " is no stronger than " + says(road[i - 1]) + " before it");
        // A boss is measured against every other game, also those after it in the script, but not
        // against another boss.
        for (const Game &boss : road)
            if (boss.boss)
                for (const Game &other : road)
                    if (!other.boss && other.figure >= boss.figure)
                        Add("road", "the final boss " + says(boss) + " is no stronger than " + says(other));
    }

    ScenarioClass &s_;
    // A reference, not a copy: the caller's data has to stay alive while the checks run.
    const ValidationData &data_;
    std::vector<ValidationFinding> findings_;
};

} // namespace

std::vector<ValidationFinding> ValidateScenario(ScenarioClass &scenario, const ValidationData &data)
{
    return Validator(scenario, data).Run();
}

// Reads the tables of a text whose rows start with '|' and maps each opponent to its figure. An
// opponent listed twice keeps the later figure.
std::map<std::string, int> ReadLadderFigures(const std::string &text)
{
    std::map<std::string, int> out;
    // Takes what stands between one bar and the next: "| Rook | 1200 |" gives "Rook" and "1200".
    // Anything after the last bar, such as a carriage return, is dropped.
    auto cells = [](const std::string &line) {
        std::vector<std::string> row;
        size_t at = line.find('|');
        while (at != std::string::npos) {
            const size_t next = line.find('|', at + 1);
            if (next == std::string::npos)
                break;
            std::string cell = line.substr(at + 1, next - at - 1);
            // A cell of blanks alone ends up empty: nothing is found here, so all of it is erased,
            // and the line below then erases from position 0.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            row.push_back(cell);
            // The bar that closes one cell opens the next.
            at = next;
        }
        return row;
    };
    // Both stay at -1 until a heading has named both columns; a line outside a table sets them
    // back.
    int opponentColumn = -1, figureColumn = -1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // At the last line end may be the size of the text, so start goes past it and the loop
        // ends.
        start = end + 1;
        if (line.empty() || line[0] != '|') {
            opponentColumn = figureColumn = -1; // a table ends
            continue;
        }
        const std::vector<std::string> row = cells(line);
        if (opponentColumn < 0 || figureColumn < 0) {
            // A heading: the columns this table keeps its names and figures in.
            opponentColumn = figureColumn = -1;
            for (size_t c = 0; c < row.size(); ++c) {
                if (row[c] == "Opponent")
                    opponentColumn = int(c);
                else if (row[c].rfind("Ladder Elo", 0) == 0)
                    figureColumn = int(c);
            }
            continue;
        }
        // A row too short to hold both columns is skipped, which keeps the two lookups below in
        // range.
        if (size_t(std::max(opponentColumn, figureColumn)) >= row.size())
            continue;
        const std::string &figure = row[size_t(figureColumn)];
        char *after = nullptr;
        const long value = std::strtol(figure.c_str(), &after, 10);
        // The whole cell has to be a number: "1350" is taken, while "1350?", an empty cell and the
        // dashes under a heading are not.
        if (after != figure.c_str() && *after == 0)
            out[row[size_t(opponentColumn)]] = int(value);
    }
    return out;
}

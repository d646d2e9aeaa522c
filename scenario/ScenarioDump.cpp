/*
 * Walks a scenario from its general fields and player state through locations, challenges,
 * artifacts, quests and graphic events, and writes a bracketed section for each. DumpScenario
 * builds a Dumper for a single call; Run sets the order and hands the larger objects to methods
 * that append lines to one shared output stream. Small helpers turn texts, references, counts and
 * boards into the value part of a line. Named objects print as nickname and index, so a reference
 * can be matched to the section it points to.
 */
#include "scenario/ScenarioDump.h"

#include "chess/ChessNotate.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"

#include <sstream>

namespace {

// Keeps a reference to the scenario, not a copy, so the scenario must outlive the Dumper. The
// output stream is never emptied: a second Run on the same object would return the first dump with
// another one after it.
class Dumper {
public:
    explicit Dumper(ScenarioClass const &scenario) : s_(scenario) {}

    std::string Run();

private:
    void Line(std::string const &key, std::string const &value) { out_ << key << " = " << value << "\n"; }
    static std::string Text(TaggedStringClass const &text)
    {
        // The null test has to come first, because a std::string must not be built from a null
        // pointer. Quotes and line breaks inside a text are copied unchanged, so a text with line
        // breaks spreads over several output lines.
        return text.Get() ? "\"" + std::string(text.Get()) + "\"" : "<absent>";
    }
    // Gives "nickname #index", or "-" for a null reference, so callers can pass unset pointers
    // without a test. The index keeps objects apart that have the same nickname or none.
    static std::string Name(ScenarioObjectClass const *object)
    {
        if (!object)
            return "-";
        return (object->GetNickname() ? object->GetNickname() : "<absent>") + std::string(" #") +
               std::to_string(object->GetIndex());
    }
    // Both bounds are inclusive: values {0,8,2} with first 1 and last 2 give "8,2". When last is
    // below first the loop does not run and the text is empty.
    static std::string Counts(int const *values, int first, int last)
    {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += (i > first ? "," : "") + std::to_string(values[i]);
        return text;
    }
    std::string Inventory(InventoryClass const &inventory) const;
    std::string Board(ChessBoardClass const &board) const;
    void Node(ScenarioNodeClass const &node);
    void Triggers(std::string const &name, TriggerSetClass const &set);
    void Location(LocationClass const &location);
    void Challenge(ChallengeClass const &challenge);
    void Artifact(ArtifactClass const &artifact);

    ScenarioClass const &s_;
    std::ostringstream out_;
};

// The retinue is printed from entry 1 to 6; entry 0 is left out. Artifact counts stop at the
// number of artifacts the scenario has, not at the size of the array, so three artifacts print
// entries 0 to 2. With none the whole artifacts part is dropped.
std::string Dumper::Inventory(InventoryClass const &inventory) const
{
    std::string text = "gold " + std::to_string(inventory.gold) + ", retinue " + Counts(inventory.retinue, 1, 6);
    if (s_.GetArtifactCount() > 0)
        text += ", artifacts " + Counts(inventory.artifacts, 0, s_.GetArtifactCount() - 1);
    return text;
}

// The position is written in Forsythe notation into a local buffer of the size the notation class
// prescribes. Board kind and colour to move are added from the board itself, the colour as its
// plain number.
std::string Dumper::Board(ChessBoardClass const &board) const
{
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(board, fen);
    return std::string(fen) + (board.GetChessBoardKind() == ExtendedChessBoard ? " (extended)" : "") + ", to move " +
           std::to_string(board.GetColorToMove());
}

void Dumper::Node(ScenarioNodeClass const &node)
{
    Line("DisplayName", Text(node.displayName));
    Line("Description", Text(node.description));
    Line("NoEntryDescription", Text(node.noEntryDescription));
    Line("FlavorText", Text(node.flavorText));
    Line("NoEntryFlavorText", Text(node.noEntryFlavorText));
    Line("RollOverText", Text(node.rollOverText));
    Line("NoEntryRollOverText", Text(node.noEntryRollOverText));
    Line("ChallengeArt", Text(node.challengeArt));
    Line("RewardText", Text(node.rewardText));
    Line("FailureText", Text(node.failureText));
}

// Writes one line for the whole set, its entries joined by "; " and grouped by kind: challenges,
// links, remotes, graphic events, quests. The order of entries is kept within a kind but not
// across kinds. An empty set writes no line at all.
void Dumper::Triggers(std::string const &name, TriggerSetClass const &set)
{
    if (set.IsEmpty())
        return;
    std::string text;
    // Captures the text by reference and puts the separator in front of every entry but the first,
    // so no trailing "; " has to be removed.
    auto add = [&](std::string const &entry) { text += (text.empty() ? "" : "; ") + entry; };
    for (NewChallengeTriggerClass const *e : set.newChallenges)
        add("activate " + Name(e->challenge));
    // The location is looked up by its stored index; GetLocation returns null for an index outside
    // the array, which Name prints as "-". The mark "(none)" shows that the entry's link pointer
    // is null although its link index is printed.
    for (LinkTriggerClass const *e : set.links)
        add(std::string(e->open ? "open " : "close ") + Name(s_.GetLocation(e->locationIndex)) + " link " +
            std::to_string(e->linkIndex) + (e->link ? "" : " (none)"));
    for (RemoteTriggerClass const *e : set.remotes)
        add("remote " + Name(e->location) + " set " + std::to_string(e->number));
    // The index is printed even when the event pointer is null; the name follows only when there
    // is an event and it has a name.
    for (GraphicEventTriggerClass const *e : set.graphicEvents)
        add("event " + std::to_string(e->eventIndex) +
            (e->event && e->event->GetName() ? " " + std::string(e->event->GetName()) : ""));
    for (QuestTriggerClass const *e : set.quests)
        add("quest " + Name(e->quest) + " action " + std::to_string(e->action));
    Line(name, text);
}

void Dumper::Location(LocationClass const &location)
{
    out_ << "\n[Location " << Name(&location) << "]\n";
    Node(location);
    // Range-for leaves the list's own cursor alone, so a dump does not disturb a First/Next walk
    // that is under way elsewhere.
    for (LinkClass const *link : location.links)
        Line("Link", Name(link->target) + (link->open ? " open " : " closed ") + std::to_string(link->distance) +
                         " id " + std::to_string(link->id));
    Line("DefaultChallenge", Name(location.defaultChallenge.challenge));
    Line("CurrentChallenge", Name(location.currentChallenge));
    // Following the predecessors from section to section gives the chain of locations that
    // RevealPathTo makes visible.
    Line("Distance", std::to_string(location.distance) + " from " + Name(location.predecessor));
    Line("Visited", std::to_string(location.visited) + ", visible " + std::to_string(location.visible));
}

void Dumper::Challenge(ChallengeClass const &c)
{
    // Indexed by the save type number, so the entries must stay in the order of those numbers. A
    // number outside 0 to 9 falls back to entry 0: 12 gives a heading that starts with
    // "[ChallengeChallenge".
    static char const *const kSaveTypes[10] = {"Challenge", "Game",     "Study",    "Drill", "Puzzle",
                                               "Problem",   "Tutorial", "Signpost", "Store", "MultipleChoice"};
    int saveType = c.GetSaveType();
    out_ << "\n[" << kSaveTypes[saveType >= 0 && saveType <= 9 ? saveType : 0] << "Challenge " << Name(&c) << "]\n";
    Node(c);
    Line("Location", Name(c.GetLocation()));
    Line("EntryRestrictMin", Inventory(c.entryRestrictMin));
    Line("EntryRestrictMax", Inventory(c.entryRestrictMax));
    Line("Ante", Inventory(c.ante));
    Line("EntryCost", Inventory(c.entryCost));
    Line("Reward", Inventory(c.reward));
    Line("MaxInventory", Inventory(c.maxInventory));
    Line("Target", "seconds " + std::to_string(c.target.seconds) + ", moves " + std::to_string(c.target.moves) +
                       ", points " + std::to_string(c.target.points) + ", enemy " +
                       Counts(c.target.enemyRetinue, 1, 6));
    Line("Repeats", std::to_string(c.repeats) + ", auto-enter " + std::to_string(c.autoEnter) + ", final boss " +
                        std::to_string(c.finalBoss));
    Line("Hint", Text(c.hint));
    Triggers("SuccessTrigger", c.successTriggers);
    Triggers("FailureTrigger", c.failureTriggers);
    Triggers("RejectTrigger", c.rejectTriggers);
    Triggers("LocationTrigger", c.locationTriggers);
    // Slots without a trigger set are skipped, but the slot number is part of the key, so the
    // printed numbers may have gaps.
    for (int n = 0; n < ChallengeClass::kIndexedTriggers; ++n)
        if (TriggerSetClass const *set = c.GetIndexedTrigger(n))
            Triggers("IndexedTrigger " + std::to_string(n), *set);

    // The save type alone decides the cast, without a run-time check. A challenge class must
    // therefore report the save type of the class it really is, or the casts below read fields
    // that do not exist.
    switch (saveType) {
    case SignpostSaveType: Line("Text", Text(static_cast<SignpostChallengeClass const &>(c).text)); break;
    case DrillSaveType: {
        auto const &d = static_cast<DrillChallengeClass const &>(c);
        Line("Drill", std::to_string(d.drillKind) + ", penalty " + std::to_string(d.timePenalty) + ", colour " +
                          std::to_string(d.humanColor) + ", piece " + std::to_string(d.movingPiece));
        break;
    }
    case TutorialSaveType:
        Line("TutorialFile", Text(static_cast<TutorialChallengeClass const &>(c).tutorialFile));
        break;
    case StoreSaveType:
        for (ExchangeClass const *e : static_cast<StoreChallengeClass const &>(c).exchanges)
            Line("Exchange", "gives " + Inventory(e->gives) + " : gets " + Inventory(e->gets));
        break;
    case MultipleChoiceSaveType:
        for (ChoiceClass const *choice : static_cast<MultipleChoiceChallengeClass const &>(c).choices)
            Line(choice->right ? "RightChoice" : "WrongChoice", Text(choice->text));
        break;
    // These four kinds share the board fields, which are written first; the extra fields of
    // puzzles, and of games and studies, follow after a second test of the save type.
    case GameSaveType:
    case StudySaveType:
    case PuzzleSaveType:
    case ProblemSaveType: {
        auto const &b = static_cast<BoardChallengeClass const &>(c);
        Line("Board", Board(b.board));
        Line("Solution", Text(b.solution));
        Line("Colours", "human " + std::to_string(b.humanColor) + ", to move " + std::to_string(b.colorToMove));
        if (saveType == PuzzleSaveType) {
            auto const &p = static_cast<PuzzleChallengeClass const &>(c);
            Line("Puzzle", std::to_string(p.puzzleKind));
            Line("TargetBoard", Board(p.targetBoard));
        }
        if (saveType == GameSaveType || saveType == StudySaveType) {
            auto const &g = static_cast<GameChallengeClass const &>(c);
            Line("Personality", Text(g.personality));
            // The pairs hold the addresses of the two time records, so one loop body serves both
            // colours without copying them.
            for (auto const &[side, time] : {std::pair{"White", &g.whiteTime}, std::pair{"Black", &g.blackTime}})
                Line(std::string(side) + "Time", std::to_string(time->type) + "," + std::to_string(time->value1) + "," +
                                                     std::to_string(time->value2));
            Line("Variant", std::to_string(g.variant));
        }
        break;
    }
    // Other save types have no lines beyond the common ones above.
    default: break;
    }
}

void Dumper::Artifact(ArtifactClass const &a)
{
    out_ << "\n[Artifact " << Name(&a) << "]\n";
    Line("DisplayName", Text(a.displayName));
    Line("LongDescription", Text(a.longDescription));
    Line("ShortDescription", Text(a.shortDescription));
    Line("Instructions", Text(a.instructions));
    Line("Type", std::to_string(a.type) + ", hidden " + std::to_string(a.hidden) + ", auto-mulligan " +
                     std::to_string(a.autoMulligan) + ", piece " + std::to_string(a.piece));
    Line("FriendlyPieces", Counts(a.friendlyPieces, 1, 6));
    Line("EnemyPieces", Counts(a.enemyPieces, 1, 6));
    // The squares board is optional; a null pointer prints as "-".
    Line("Squares", a.GetSquares() ? Board(*a.GetSquares()) : "-");
}

std::string Dumper::Run()
{
    out_ << "[Scenario]\n";
    Line("Name", Text(s_.name));
    Line("Map", Text(s_.mapFile));
    Line("Description", Text(s_.description));
    Line("BaseScore", std::to_string(s_.baseScore));
    // Same order as the ScoringRule enumeration, because the loop index selects both the name and
    // the rule. Each value reads par, overPar, underPar: a par of 10 with 5 above and 2 below
    // prints "10,5,2".
    static char const *const kRules[5] = {"Locations", "Distance", "Challenges", "Lost", "Artifacts"};
    for (int i = 0; i < 5; ++i)
        Line(std::string(kRules[i]) + "Scoring", std::to_string(s_.scoring[i].par) + "," +
                                                     std::to_string(s_.scoring[i].overPar) + "," +
                                                     std::to_string(s_.scoring[i].underPar));
    Line("Start", Name(s_.start.target));
    Line("Completed", std::to_string(s_.completed));
    PlayerStateClass const &p = s_.GetPlayerState();
    Line("Inventory", Inventory(p.inventory));
    // Unlike the artifacts part of an inventory, this line stays when there are no artifacts, with
    // nothing after the equals sign.
    Line("ArtifactSnapshot", s_.GetArtifactCount() ? Counts(p.artifactSnapshot, 0, s_.GetArtifactCount() - 1) : "");
    Line("CurrentLocation", Name(p.currentLocation));
    Line("CurrentChallenge", Name(p.currentChallenge));
    Line("Statistics", "visited " + std::to_string(p.locationsVisited) + ", entered " +
                           std::to_string(p.challengesEntered) + ", distance " + std::to_string(p.distanceTravelled) +
                           ", lost " + std::to_string(p.challengesLost) + ", artifacts used " +
                           std::to_string(p.artifactsUsed));
    // The loops here and below stay under the object counts, so the getters, which return null
    // only outside the array, can be dereferenced directly.
    for (int i = 0; i < s_.GetLocationCount(); ++i)
        Location(*s_.GetLocation(i));
    for (int i = 0; i < s_.GetChallengeCount(); ++i)
        Challenge(*s_.GetChallenge(i));
    for (int i = 0; i < s_.GetArtifactCount(); ++i)
        Artifact(*s_.GetArtifact(i));
    for (int i = 0; i < s_.GetQuestCount(); ++i) {
        QuestClass const &q = *s_.GetQuest(i);
        out_ << "\n[Quest " << Name(&q) << "]\n";
        Line("DisplayName", Text(q.displayName));
        Line("Description", Text(q.description));
        Line("Visible", std::to_string(q.visible) + ", complete " + std::to_string(q.complete));
    }
    // The heading uses the array position, the number to compare with the "event" entries of the
    // trigger lines.
    for (int i = 0; i < s_.GetGraphicEventCount(); ++i) {
        GraphicEventClass const &e = *s_.GetGraphicEvent(i);
        out_ << "\n[GraphicEvent " << i << "]\n";
        Line("Name", Text(e.name));
        Line("Pending", std::to_string(e.pending) + ", played " + std::to_string(e.played));
    }
    return out_.str();
}

} // namespace

// The text is returned by value, so it stays valid after the temporary Dumper is gone.
std::string DumpScenario(ScenarioClass const &scenario) { return Dumper(scenario).Run(); }

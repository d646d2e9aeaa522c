// The keys of each section and the syntaxes of their values.

#include "chess/ChessNotate.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioKeywords.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioParserText.h"

using namespace scenario_text;

// ---- Keys by section -------------------------------------------------------------------------

int ScenarioParserClass::ScenarioKey(int keyword, std::string const &value)
{
    ScenarioClass &s = *scenario_;
    switch (keyword) {
    case kwName: return Text(s.name, value);
    case kwMap: return Text(s.mapFile, value);
    case kwDescription: return Text(s.description, value);
    // The lenient reader has no error result to check, so a malformed score does not stop the
    // parse, unlike the values that go through StrictInteger.
    case kwBaseScore: s.baseScore = ReadLenientInteger(value); return 0;
    case kwStart: return Link(s.start, value);
    case kwLocationsScoring: return Scoring(s.scoring[ScenarioClass::LocationsScoring], value);
    case kwDistanceScoring: return Scoring(s.scoring[ScenarioClass::DistanceScoring], value);
    case kwChallengesScoring: return Scoring(s.scoring[ScenarioClass::ChallengesScoring], value);
    case kwLostScoring: return Scoring(s.scoring[ScenarioClass::LostScoring], value);
    case kwArtifactsScoring: return Scoring(s.scoring[ScenarioClass::ArtifactsScoring], value);
    default: return kNotAccepted;
    }
}

int ScenarioParserClass::ObjectKey(int keyword, std::string const &value)
{
    switch (keyword) {
    // Stored as written, without going through Text: quotes would become part of the nickname, and
    // it cannot run over several lines.
    case kwNickname: object_->nickname.Assign(value.c_str(), kMaxValue); return 0;
    case kwDisplayName: object_->displayName.Assign(value.c_str(), kMaxValue); return 0;
    default: return kNotAccepted;
    }
}

int ScenarioParserClass::NodeKey(int keyword, std::string const &value)
{
    ScenarioNodeClass &n = *node_;
    switch (keyword) {
    case kwDescription: return Text(n.description, value);
    case kwNoEntryDescription: return Text(n.noEntryDescription, value);
    case kwFlavorText: return Text(n.flavorText, value);
    case kwNoEntryFlavorText: return Text(n.noEntryFlavorText, value);
    case kwRollOverText: return Text(n.rollOverText, value);
    case kwNoEntryRollOverText: return Text(n.noEntryRollOverText, value);
    case kwChallengeArt: return Text(n.challengeArt, value);
    case kwRewardText: return Text(n.rewardText, value);
    case kwFailureText: return Text(n.failureText, value);
    default: return kNotAccepted;
    }
}

int ScenarioParserClass::LocationKey(int keyword, std::string const &value)
{
    switch (keyword) {
    case kwDefaultChallenge: location_->defaultChallenge.name.Assign(value.c_str(), kMaxValue); return 0;
    // Repeated Link keys build up a list, one new link per line. The link is added before its
    // value is read, so a bad value leaves a partly filled link in a scenario that is to be
    // discarded anyway.
    case kwLink: return Link(*location_->AddLink(nullptr), value);
    default: return kNotAccepted;
    }
}

int ScenarioParserClass::ArtifactKey(int keyword, std::string const &value)
{
    ArtifactClass &a = *artifact_;
    switch (keyword) {
    case kwLongDescription: return Text(a.longDescription, value);
    case kwShortDescription: return Text(a.shortDescription, value);
    case kwInstructions: return Text(a.instructions, value);
    case kwArtifactType:
        // The numbers are what the artifact stores as its type; the keywords serve to recognise
        // the word. A word outside the list fails and leaves the type as it was.
        return Word(value,
                    {{kwTimeSlowerArtifact, 1},
                     {kwBlowUpArtifact, 2},
                     {kwMoveHintArtifact, 3},
                     {kwTakebackArtifact, 4},
                     {kwEye4EyeArtifact, 5},
                     {kwTrapdoorArtifact, 6},
                     {kwPolymorphArtifact, 7},
                     {kwResurrectionArtifact, 8},
                     {kwHyperspaceArtifact, 9},
                     {kwEarthquakeArtifact, 10},
                     {kwBefuddleArtifact, 11},
                     {kwAutoWinArtifact, 12},
                     {kwKeyArtifact, 13}},
                    a.type);
    // Anything but Yes means not hidden, even a mistyped word, and raises no error. AutoEnter and
    // FinalBoss differ: they go through Word and refuse other texts.
    case kwHidden: a.hidden = FindKeyword(value.c_str()) == kwYes; return 0;
    case kwAutoMulligan:
        a.autoMulligan = ReadLenientInteger(value);
        // Accepts 0, 1 and 2. The value is stored before the test, so 3 ends the parse with the
        // field already set to 3.
        if (a.autoMulligan < 0 || a.autoMulligan > 2)
            return Fail(kIllegalInteger, "Illegal integer: " + value);
        return 0;
    case kwFriendlyPieces: return PieceLetters(a.friendlyPieces, value);
    case kwEnemyPieces: return PieceLetters(a.enemyPieces, value);
    case kwSquares: return Fen(a.MakeSquares(), value);
    case kwPiece:
        // The numbers match the kinds in PieceLetters, where Q is 2 and P is 6. King, kind 1, is
        // left out and therefore refused.
        return ByteWord(value, {{kwQueen, 2}, {kwRook, 3}, {kwBishop, 4}, {kwKnight, 5}, {kwPawn, 6}}, a.piece);
    default: return kNotAccepted;
    }
}

int ScenarioParserClass::QuestKey(int keyword, std::string const &value)
{
    // A quest is not a node, so DispatchKey does not try NodeKey for it and the description has to
    // be handled here.
    return keyword == kwDescription ? Text(quest_->description, value) : kNotAccepted;
}

int ScenarioParserClass::ChallengeKey(int keyword, std::string const &value)
{
    ChallengeClass &c = *challenge_;
    switch (keyword) {
    case kwLocation: return Link(c.location, value);
    case kwEntryRestrictMin: return Inventory(c.entryRestrictMin, value);
    case kwEntryRestrictMax: return Inventory(c.entryRestrictMax, value);
    case kwAnte: return Inventory(c.ante, value);
    case kwEntryCost: return Inventory(c.entryCost, value);
    case kwReward: return Inventory(c.reward, value);
    case kwMaxInventory: return Inventory(c.maxInventory, value);
    case kwTarget: return Target(c.target, value);
    case kwTrigger:
    // Both keywords fill the same set, and TriggerList appends, so lines of either kind add up.
    case kwSuccessTrigger: return TriggerList(c.successTriggers, value);
    case kwFailureTrigger: return TriggerList(c.failureTriggers, value);
    case kwRejectTrigger: return TriggerList(c.rejectTriggers, value);
    case kwLocationTrigger: return TriggerList(c.locationTriggers, value);
    case kwIndexedTrigger: return IndexedTrigger(value);
    case kwRepeats: return StrictInteger(value, c.repeats);
    case kwAutoEnter: return Word(value, {{kwYes, 1}, {kwNo, 0}}, c.autoEnter);
    case kwFinalBoss: return Word(value, {{kwYes, 1}, {kwNo, 0}}, c.finalBoss);
    default: return kNotAccepted;
    }
}

int ScenarioParserClass::KindKey(int keyword, std::string const &value)
{
    // The kind is told by which pointer is set, not by section_. ParseSection has to set these
    // pointers for the keys below to be accepted.
    if (signpost_ && keyword == kwText)
        return Text(signpost_->text, value);

    if (drill_) {
        switch (keyword) {
        case kwDrill:
            return Word(value,
                        {{kwFindMatein2Drill, 1},
                         {kwFindMatein1Drill, 2},
                         {kwFindHungPieceDrill, 3},
                         {kwAvertMateDrill, 4},
                         {kwEasyFindMatein2Drill, 5},
                         {kwEasyFindMatein1Drill, 6},
                         {kwEasyFindHungPieceDrill, 7},
                         {kwEasyAvertMateDrill, 8},
                         {kwTourDrill, 9},
                         {kwFindKRRMateIn1Drill, 10},
                         {kwFindKQMateIn1Drill, 11},
                         {kwFindKRMateIn1Drill, 12},
                         {kwFindAnotherMateIn1Drill, 13},
                         {kwFindKRMateIn2Drill, 14},
                         {kwKQRRAvertMateDrill, 15}},
                        drill_->drillKind);
        case kwTimePenalty: drill_->timePenalty = ReadLenientInteger(value); return 0;
        case kwMovingPiece:
            return ByteWord(value, {{kwQueen, 2}, {kwRook, 3}, {kwBishop, 4}, {kwKnight, 5}, {kwRandom, 0}},
                            drill_->movingPiece);
        case kwHumanColor: return ByteWord(value, {{kwWhite, 1}, {kwBlack, 2}}, drill_->humanColor);
        // A drill sets no other kind pointer, so an unknown key can be refused at once, without
        // trying the blocks below.
        default: return kNotAccepted;
        }
    }

    if (boardChallenge_) {
        switch (keyword) {
        case kwHumanColor:
            return ByteWord(value, {{kwWhite, 1}, {kwBlack, 2}, {kwBoth, 3}}, boardChallenge_->humanColor);
        case kwColorToMove: return ByteWord(value, {{kwWhite, 1}, {kwBlack, 2}}, boardChallenge_->colorToMove);
        case kwForsythe: return Fen(boardChallenge_->board, value);
        case kwSolution: boardChallenge_->solution.Assign(value.c_str(), kMaxValue); return 0;
        // Leaves the switch instead of refusing the key, because game, multiple choice and puzzle
        // sections set boardChallenge_ as well and their own keys are tested further down.
        default: break;
        }
    }
    if (game_) {
        switch (keyword) {
        case kwPersonality: game_->personality.Assign(value.c_str(), kMaxValue); return 0;
        case kwTimeControl: return TimeControl(value);
        case kwVariant: return Word(value, {{kwNoVariant, 0}, {kwNoEnemyMove, 1}}, game_->variant);
        default: break;
        }
    }
    if (multipleChoice_ && (keyword == kwRightChoice || keyword == kwWrongChoice)) {
        // The choice joins the list before Text runs, because Text may leave continuation_
        // pointing at its text field. Later lines then write into it, so the choice must stay at
        // the same address until the quote closes.
        ChoiceClass *choice = multipleChoice_->choices.Append(new ChoiceClass);
        choice->right = keyword == kwRightChoice;
        return Text(choice->text, value);
    }
    if (puzzle_) {
        switch (keyword) {
        case kwPuzzle:
            return Word(value,
                        {{kwMaxQueensPuzzle, 0},
                         {kwMaxRooksPuzzle, 1},
                         {kwMaxBishopsPuzzle, 2},
                         {kwMaxKnightsPuzzle, 3},
                         {kwMinQueensPuzzle, 4},
                         {kwMinRooksPuzzle, 5},
                         {kwMinBishopsPuzzle, 6},
                         {kwMinKnightsPuzzle, 7},
                         {kwMatchBoardPuzzle, 8}},
                        puzzle_->puzzleKind);
        case kwTargetBoard:
            // The kind has to be set before Fen places pieces, so that the position is read into a
            // board of the extended kind.
            puzzle_->targetBoard.SetChessBoardKind(ExtendedChessBoard);
            return Fen(puzzle_->targetBoard, value);
        default: break;
        }
    }
    if (tutorial_ && keyword == kwTutorialFile) {
        // Appends where most keys assign, so several TutorialFile lines build up one text instead
        // of replacing each other.
        tutorial_->tutorialFile.Append(value.c_str(), 1, kMaxValue);
        return 0;
    }
    if (store_ && keyword == kwExchange)
        return Exchange(value);
    return kNotAccepted;
}

// ---- Value syntaxes ------------------------------------------------------------------------------

int ScenarioParserClass::Text(TaggedStringClass &field, std::string const &value)
{
    // Three cases: a bare value is stored whole; "Hello" with both quotes is stored without them;
    // "Hello with no closing quote stores Hello and leaves the field open for the next lines. A
    // lone quote has size 1, so the size test below treats it as an opening with nothing stored
    // yet.
    if (value.empty() || value[0] != '"') {
        field.Assign(value.c_str(), kMaxValue);
    } else if (value.size() >= 2 && value.back() == '"') {
        field.Assign(value.substr(1, value.size() - 2).c_str(), kMaxValue);
    } else {
        field.Assign(value.c_str() + 1, kMaxValue);
        continuation_ = &field;
    }
    return 0;
}

int ScenarioParserClass::StrictInteger(std::string const &text, int &out)
{
    if (ReadStrictInteger(text, out))
        return Fail(kIllegalInteger, "Illegal integer: " + text);
    return 0;
}

int ScenarioParserClass::Word(std::string const &value, std::initializer_list<std::pair<int, int>> words, int &out)
{
    // A text that is no keyword gets 157, which lies outside the keyword range, so it matches no
    // entry and ends in the failure below with out unchanged.
    int keyword = FindKeyword(value.c_str());
    for (auto const &[word, number] : words) {
        if (word == keyword) {
            out = number;
            return 0;
        }
    }
    return Fail(kIllegalSyntax, "Illegal Syntax: " + value);
}

int ScenarioParserClass::ByteWord(std::string const &value, std::initializer_list<std::pair<int, int>> words,
                                  unsigned char &out)
{
    // Starts from the current value because Word leaves number alone when it fails; writing it
    // back then changes nothing.
    int number = out;
    int code = Word(value, words, number);
    out = static_cast<unsigned char>(number);
    return code;
}

int ScenarioParserClass::Link(LinkClass &link, std::string const &value)
{
    // The first field is the target's nickname; state and distance may follow in either order, and
    // a repeated one overrides the earlier. The fields Castle, Closed and 5 give targetName
    // "Castle", open 0 and distance 5. Just the name is stored, since the target's section may
    // come later in the script.
    std::vector<std::string> fields = SplitList(value);
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string field = Cut(fields[i], kMaxName);
        if (i == 0) {
            link.targetName.Assign(field.c_str(), kMaxName);
            continue;
        }
        int keyword = FindKeyword(field.c_str());
        if (keyword == kwOpen) {
            link.open = 1;
        } else if (keyword == kwClosed) {
            link.open = 0;
        } else if (!field.empty() && (field[0] == '-' || (field[0] >= '0' && field[0] <= '9'))) {
            if (int code = StrictInteger(field, link.distance))
                return code;
        } else {
            return Fail(kIllegalSyntax, "Illegal Syntax: " + field);
        }
    }
    return 0;
}

int ScenarioParserClass::PieceLetters(int counts[7], std::string const &value)
{
    static char const kLetters[] = "KQRBNP";
    // Counts are collected here and copied once the whole text is valid, so a bad letter leaves
    // the caller's counts untouched. Index 0 stands for no match. "QRRp" gives one at index 2, two
    // at index 3 and one at index 6.
    int read[7] = {};
    for (char c : value) {
        // Lower case counts the same as upper case; colour plays no part here.
        char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        int kind = 0;
        for (int k = 0; k < 6; ++k)
            if (kLetters[k] == upper)
                kind = k + 1;
        if (!kind)
            return Fail(kIllegalPiece, "Illegal Piece Character: " + value);
        ++read[kind];
    }
    // Replaces the old counts instead of adding to them, so an empty value sets all six kinds to
    // zero. Element 0 is not written.
    for (int kind = 1; kind < 7; ++kind)
        counts[kind] = read[kind];
    return 0;
}

int ScenarioParserClass::Inventory(InventoryClass &inventory, std::string const &value)
{
    for (std::string const &field : SplitList(value)) {
        std::string key, item;
        if (!SplitPair(field, '=', key, item))
            return Fail(kIllegalSyntax, "Illegal Syntax: " + field);
        // Gold and retinue overwrite, while artifacts accumulate: Gold=5, Artifact=Lamp and
        // Artifact=Rope give 5 gold and two names. The names are kept as text for the link pass.
        // Fields before a bad one stay applied.
        switch (FindKeyword(key.c_str())) {
        case kwGold:
            if (int code = StrictInteger(item, inventory.gold))
                return code;
            break;
        case kwRetinue:
            if (int code = PieceLetters(inventory.retinue, item))
                return code;
            break;
        case kwArtifact: inventory.artifactNames.Append(new TaggedStringClass)->Assign(item.c_str(), kMaxName); break;
        default: return Fail(kIllegalSyntax, "Illegal Syntax: " + key);
        }
    }
    return 0;
}

int ScenarioParserClass::Fen(ChessBoardClass &board, std::string const &value)
{
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(value.c_str(), board, error, at);
    if (error == ForsytheOK)
        return 0;
    // The converter may report an error without a position; the message then quotes the whole
    // value.
    if (!at)
        at = value.c_str();
    if (error == ForsytheUnexpectedChar)
        return Fail(kFenIllegalPiece,
                    std::string("Illegal Forsythe Piece Character: ") + (*at ? std::string(1, *at) : ""));
    // Out of the board, or more pieces of a colour than the board holds.
    return Fail(kFenOutOfRange, std::string("Forsythe Out of Range: ") + at);
}

int ScenarioParserClass::TriggerList(TriggerSetClass &set, std::string const &value)
{
    // Entries are appended to whatever the set already holds, so repeated trigger lines add up.
    // The targets stay plain text here, because the sections they name may not have been read yet.
    for (std::string const &entry : SplitList(value)) {
        std::string key, target;
        if (!SplitPair(entry, '=', key, target))
            return Fail(kIllegalSyntax, "Illegal Syntax: " + entry);
        int keyword = FindKeyword(key.c_str());
        switch (keyword) {
        case kwActivateChallenge:
            set.newChallenges.Append(new NewChallengeTriggerClass)->text.Assign(target.c_str(), kMaxValue);
            break;
        case kwOpenLink:
        case kwCloseLink: {
            LinkTriggerClass *link = set.links.Append(new LinkTriggerClass);
            link->text.Assign(target.c_str(), kMaxValue);
            // Both keywords build the same kind of trigger; this flag alone tells opening from
            // closing.
            link->open = keyword == kwOpenLink;
            break;
        }
        case kwQuestVisible:
        case kwQuestInvisible:
        case kwQuestComplete:
        case kwQuestIncomplete: {
            QuestTriggerClass *quest = set.quests.Append(new QuestTriggerClass);
            quest->name.Assign(target.c_str(), kMaxValue);
            quest->action = keyword == kwQuestVisible     ? QuestMakeVisible
                            : keyword == kwQuestInvisible ? QuestMakeInvisible
                            : keyword == kwQuestComplete  ? QuestMakeComplete
                                                          : QuestMakeIncomplete;
            break;
        }
        case kwRemoteTrigger: {
            std::string where, number;
            // "Castle:3" names the place "Castle" and the indexed trigger 3 there. The index must
            // lie between 0 and kIndexedTriggers - 1, and it is checked before the append so that
            // no entry with a bad index joins the set.
            if (!SplitPair(target, ':', where, number))
                return Fail(kRemoteSyntax, "Illegal remote trigger syntax: " + target);
            int index = ReadLenientInteger(number);
            if (index < 0 || index >= ChallengeClass::kIndexedTriggers)
                return Fail(kRemoteSyntax, "Illegal remote trigger syntax: " + number);
            RemoteTriggerClass *remote = set.remotes.Append(new RemoteTriggerClass);
            remote->text.Assign(where.c_str(), kMaxValue);
            remote->number = index;
            break;
        }
        case kwGraphicEvent:
            set.graphicEvents.Append(new GraphicEventTriggerClass)->name.Assign(target.c_str(), kMaxValue);
            break;
        default: return Fail(kIllegalSyntax, "Illegal Syntax: " + key);
        }
    }
    return 0;
}

int ScenarioParserClass::IndexedTrigger(std::string const &value)
{
    size_t comma = value.find(',');
    // With no comma, npos makes substr return the whole value, so a bare number is accepted.
    std::string first = Trim(value.substr(0, comma));
    int number = 0;
    // The range test has to come before MakeIndexedTrigger, which receives the number as its
    // index.
    if (ReadStrictInteger(first, number) || number < 0 || number >= ChallengeClass::kIndexedTriggers)
        return Fail(kIllegalInteger, "Illegal integer: " + first);
    TriggerSetClass *set = challenge_->MakeIndexedTrigger(number);
    // For "2,QuestComplete=Grail" the set with index 2 is made and the rest is read as an ordinary
    // trigger list. A bare number still makes the set but adds no triggers to it.
    return comma == std::string::npos ? 0 : TriggerList(*set, value.substr(comma + 1));
}

int ScenarioParserClass::Target(ChallengeTargetClass &target, std::string const &value)
{
    // Goals that are not named keep their earlier values, and a repeated name overrides the one
    // before.
    for (std::string const &field : SplitList(value)) {
        std::string key, item;
        if (!SplitPair(field, '=', key, item))
            return Fail(kIllegalSyntax, "Illegal Syntax: " + field);
        int code = 0;
        switch (FindKeyword(key.c_str())) {
        case kwSeconds: code = StrictInteger(item, target.seconds); break;
        case kwMoves: code = StrictInteger(item, target.moves); break;
        case kwPoints: code = StrictInteger(item, target.points); break;
        case kwEnemyRetinue: code = PieceLetters(target.enemyRetinue, item); break;
        default: return Fail(kIllegalSyntax, "Illegal Syntax: " + key);
        }
        // The helper has already recorded the error text, so just the code is passed on.
        if (code)
            return code;
    }
    return 0;
}

int ScenarioParserClass::Exchange(std::string const &value)
{
    std::string gives, gets;
    // The colon is split off first because each side is a full inventory list with its own equals
    // signs: "Gold=5:Retinue=Q" gives 5 gold for a queen. Without a colon no exchange is added.
    if (!SplitPair(value, ':', gives, gets))
        return Fail(kExchangeSyntax, "Illegal exchange syntax (PlayerGives:PlayerGets is correct): " + value);
    ExchangeClass *exchange = store_->exchanges.Append(new ExchangeClass);
    if (int code = Inventory(exchange->gives, gives))
        return code;
    return Inventory(exchange->gets, gets);
}

int ScenarioParserClass::TimeControl(std::string const &value)
{
    // The fields are read as a sequence: a colour picks the clocks that later fields apply to, a
    // type sets their type, and up to two numbers fill value1 and value2. Both, a type, 5 and 10
    // give each clock that type with the values 5 and 10. Nothing is stored until a colour has
    // been named.
    bool white = false, black = false;
    int count = 0;
    for (std::string const &field : SplitList(value)) {
        int keyword = FindKeyword(field.c_str());
        if (keyword == kwWhite || keyword == kwBlack || keyword == kwBoth) {
            // Both is neither Black nor White, so it passes both tests and selects the two clocks
            // together.
            white = keyword != kwBlack;
            black = keyword != kwWhite;
        } else if (keyword >= kwNone && keyword <= kwSecondsPerMove) {
            if (white)
                game_->whiteTime.type = keyword - kwNone;
            if (black)
                game_->blackTime.type = keyword - kwNone;
            // A type word restarts the numbers, a colour word does not. After two numbers for
            // White, Black therefore needs its own type before its numbers.
            count = 0;
        } else {
            int number = 0;
            if (ReadStrictInteger(field, number))
                return Fail(kIllegalInteger, "Illegal integer: " + field);
            // A third number after one type is refused, as a clock has room for two values.
            if (count >= 2)
                return Fail(kIllegalSyntax, "Illegal Syntax: " + field);
            if (white)
                (count == 0 ? game_->whiteTime.value1 : game_->whiteTime.value2) = number;
            if (black)
                (count == 0 ? game_->blackTime.value1 : game_->blackTime.value2) = number;
            ++count;
        }
    }
    return 0;
}

int ScenarioParserClass::Scoring(ScoringRuleClass &rule, std::string const &value)
{
    // The parts may come in any order and unnamed ones keep their values: Par=10 and OverPar=2
    // leave underPar as it was. A part without an equals sign, or with another key, ends the
    // parse.
    for (std::string const &field : SplitList(value)) {
        std::string key, item;
        if (!SplitPair(field, '=', key, item))
            return Fail(kIllegalSyntax, "Illegal Syntax: " + field);
        int code = 0;
        switch (FindKeyword(key.c_str())) {
        case kwPar: code = StrictInteger(item, rule.par); break;
        case kwOverPar: code = StrictInteger(item, rule.overPar); break;
        case kwUnderPar: code = StrictInteger(item, rule.underPar); break;
        default: return Fail(kIllegalSyntax, "Illegal Syntax: " + key);
        }
        if (code)
            return code;
    }
    return 0;
}

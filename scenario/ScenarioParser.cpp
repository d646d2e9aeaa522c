/*
 * Turns a script into scenario objects, one line at a time. Parse drives the loop: ReadLine
 * delivers trimmed lines, ParseSection creates an object, hands it to the scenario and aims the
 * section pointers at it, and ParseProperty passes key and value to the handlers for that section.
 * Those pointers are the shared state and have to be cleared before another section is set up. A
 * quoted text left open takes over the following lines until it closes. The first non-zero code
 * stops the reading; links are resolved after the last line, when the objects they name exist.
 */
#include "scenario/ScenarioParser.h"

#include "chess/TaggedString.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioKeywords.h"
#include "scenario/ScenarioParserText.h"

#include <cstring>

using scenario_text::Cut;
using scenario_text::IsBlank;

int ScenarioParserClass::FindKeyword(char const *text) { return FindScenarioKeyword(text); }

// ---- Errors -----------------------------------------------------------------------------

int ScenarioParserClass::FailAtLine(int line, int code, std::string const &text)
{
    // A later failure still returns its own code but leaves the first text in place, so code and
    // text belong together as long as callers stop at the first non-zero code.
    if (!errorSet_) {
        errorSet_ = true;
        error_ = Cut("Error detected in line " + std::to_string(line) + ". " + text, kMaxErrorText);
    }
    return code;
}

int ScenarioParserClass::Fail(int code, std::string const &text) { return FailAtLine(line_, code, text); }

int ScenarioParserClass::FailLinking(int code, std::string const &text)
{
    // Gives no line number, because the link pass runs when reading is over. ParseSection also
    // uses it when the scenario refuses another object.
    if (!errorSet_) {
        errorSet_ = true;
        error_ = Cut("Error detected. " + text, kMaxErrorText);
    }
    return code;
}

// ---- Reading ------------------------------------------------------------------------------

int ScenarioParserClass::Parse(ScenarioClass *scenario, CStream *stream, char const *fileName)
{
    line_ = 0;
    error_.clear();
    errorSet_ = false;
    ClearSection();
    continuation_ = nullptr;
    cuts_.clear();
    scenario_ = scenario;
    stream_ = stream;
    if (!scenario || !scenario->IsFresh())
        return Fail(kNotFresh, "Scenario instance is not fresh.");
    // Runs before the stream is opened, so a failed open has already used up the scenario's fresh
    // mark.
    scenario->ClearFresh();
    if (!stream || !stream->Open(fileName, "rt"))
        return Fail(kCannotOpen, std::string("Unable to open file: ") + (fileName ? fileName : ""));

    std::string line;
    while (ReadLine(line)) {
        // Text after the bracket is ignored: "[Quest] old" gives "Quest", while "[Quest" without a
        // bracket goes to ParseProperty. ReadLine returns no empty line, so line[0] exists.
        bool isSection = line[0] == '[' && line.find(']') != std::string::npos;
        int code = isSection ? ParseSection(line.substr(1, line.find(']') - 1)) : ParseProperty(line);
        if (code) {
            stream->Close();
            return code;
        }
    }
    stream->Close();
    // A section line would have caught an open quote; at the end of the script none follows, so it
    // is checked here, before the link pass.
    if (continuation_)
        return UnfinishedText();
    if (int code = ResolveLinks())
        return code;
    scenario->Finalize();
    return 0;
}

bool ScenarioParserClass::ReadLine(std::string &line)
{
    char buffer[CStream::kLineBuffer];
    while (char const *raw = stream_->ReadLine(buffer)) {
        // Counts blank and comment lines too, so that reported numbers match the script.
        ++line_;
        line = raw;
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        line.erase(0, first);
        // The newline goes first because "\r\n" ends with it; with both gone, the loop below can
        // reach blanks at the end of the text.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        while (!line.empty() && IsBlank(line.back()))
            line.pop_back();
        // This also holds inside a quoted text: blank lines and lines starting with a semicolon
        // never reach Continue.
        if (!line.empty() && line[0] != ';')
            return true;
    }
    return false;
}

// A quoted text opened on an earlier line fills its field until a line ends
// with the closing quote.
void ScenarioParserClass::Continue(std::string const &line)
{
    std::string piece = line;
    // Only a quote at the very end of the line closes the text; one in the middle is kept as a
    // character. A line holding nothing but the quote closes it without adding anything.
    bool closed = !piece.empty() && piece.back() == '"';
    if (closed)
        piece.pop_back();
    if (!piece.empty()) {
        const char *held = continuation_->Get();
        // Measured before Append changes the text, since the note reports how much was held before
        // this line.
        const size_t heldLength = held ? std::strlen(held) : 0;
        if (heldLength > size_t(TaggedStringClass::kAppendKeep))
            cuts_.push_back("line " + std::to_string(line_) + ": the text of " + continuationKey_ + " (from line " +
                            std::to_string(continuationLine_) + ") is cut: it holds " + std::to_string(heldLength) +
                            " characters before this line, and only " + std::to_string(TaggedStringClass::kAppendKeep) +
                            " are kept");
        continuation_->Append(piece.c_str(), 1, kMaxValue);
    }
    if (closed)
        continuation_ = nullptr;
}

// A quoted text still open at a section line or at the end of the script.
int ScenarioParserClass::UnfinishedText()
{
    continuation_ = nullptr;
    return FailAtLine(continuationLine_, kIllegalSyntax,
                      "Illegal Syntax: " + continuationValue_ + " (the closing quote is missing)");
}

void ScenarioParserClass::ClearSection()
{
    // Nothing is deleted, as the scenario holds the objects. KindKey chooses by which pointers are
    // set, so a stale one would send keys to an earlier section's object.
    section_ = NoSection;
    object_ = nullptr;
    node_ = nullptr;
    location_ = nullptr;
    artifact_ = nullptr;
    quest_ = nullptr;
    challenge_ = nullptr;
    signpost_ = nullptr;
    drill_ = nullptr;
    boardChallenge_ = nullptr;
    game_ = nullptr;
    multipleChoice_ = nullptr;
    puzzle_ = nullptr;
    tutorial_ = nullptr;
    store_ = nullptr;
}

int ScenarioParserClass::ParseSection(std::string const &rawName)
{
    if (continuation_)
        return UnfinishedText();
    std::string name = Cut(rawName, kMaxName);
    int keyword = FindKeyword(name.c_str());
    switch (keyword) {
    case kwScenario:
        ClearSection();
        section_ = ScenarioSection;
        return 0;
    case kwLocation: {
        ClearSection();
        auto *location = new LocationClass;
        // A refused object is still the parser's to delete; an accepted one is left to the
        // scenario. The other sections follow the same rule.
        if (!scenario_->AddLocation(location)) {
            delete location;
            return FailLinking(kTooManyLocations, "Too many locations.");
        }
        section_ = LocationSection;
        // One object seen at three levels, so that ObjectKey, NodeKey and LocationKey can each
        // fill their own part.
        object_ = node_ = location_ = location;
        return 0;
    }
    case kwArtifact: {
        ClearSection();
        auto *artifact = new ArtifactClass;
        if (!scenario_->AddArtifact(artifact)) {
            delete artifact;
            return FailLinking(kTooManyArtifacts, "Too many artifacts.");
        }
        section_ = ArtifactSection;
        object_ = artifact_ = artifact;
        return 0;
    }
    case kwQuest: {
        ClearSection();
        auto *quest = new QuestClass;
        if (!scenario_->AddQuest(quest)) {
            delete quest;
            return FailLinking(kTooManyQuests, "Too many quests.");
        }
        section_ = QuestSection;
        object_ = quest_ = quest;
        return 0;
    }
    case kwSignpostChallenge: {
        auto *challenge = new SignpostChallengeClass;
        int code = AddChallengeSection(challenge, SignpostSection);
        // After a failure the challenge has already been deleted, so the pointer must not keep its
        // address.
        signpost_ = code ? nullptr : challenge;
        return code;
    }
    case kwDrillChallenge: {
        auto *challenge = new DrillChallengeClass;
        int code = AddChallengeSection(challenge, DrillSection);
        drill_ = code ? nullptr : challenge;
        return code;
    }
    case kwProblemChallenge: {
        auto *challenge = new ProblemChallengeClass;
        int code = AddChallengeSection(challenge, ProblemSection);
        boardChallenge_ = code ? nullptr : challenge;
        return code;
    }
    case kwGameChallenge:
    case kwStudyChallenge: {
        GameChallengeClass *challenge = keyword == kwGameChallenge ? new GameChallengeClass : new StudyChallengeClass;
        int code = AddChallengeSection(challenge, keyword == kwGameChallenge ? GameSection : StudySection);
        // A study shares the game pointer, which gives it both the board keys and the game keys in
        // KindKey.
        boardChallenge_ = game_ = code ? nullptr : challenge;
        return code;
    }
    case kwMultipleChoiceChallenge: {
        auto *challenge = new MultipleChoiceChallengeClass;
        int code = AddChallengeSection(challenge, MultipleChoiceSection);
        boardChallenge_ = multipleChoice_ = code ? nullptr : challenge;
        return code;
    }
    case kwPuzzleChallenge: {
        auto *challenge = new PuzzleChallengeClass;
        int code = AddChallengeSection(challenge, PuzzleSection);
        boardChallenge_ = puzzle_ = code ? nullptr : challenge;
        return code;
    }
    case kwTutorialChallenge: {
        auto *challenge = new TutorialChallengeClass;
        int code = AddChallengeSection(challenge, TutorialSection);
        tutorial_ = code ? nullptr : challenge;
        return code;
    }
    case kwStoreChallenge: {
        auto *challenge = new StoreChallengeClass;
        int code = AddChallengeSection(challenge, StoreSection);
        store_ = code ? nullptr : challenge;
        return code;
    }
    default: return Fail(kIllegalSection, "Illegal Section Name: " + name);
    }
}

int ScenarioParserClass::AddChallengeSection(ChallengeClass *challenge, Section section)
{
    // Clears the kind pointers as well, which is why callers set theirs after this returns.
    ClearSection();
    if (!scenario_->AddChallenge(challenge)) {
        delete challenge;
        return FailLinking(kTooManyChallenges, "Too many challenges.");
    }
    section_ = section;
    object_ = node_ = challenge_ = challenge;
    return 0;
}

int ScenarioParserClass::ParseProperty(std::string const &line)
{
    if (continuation_) {
        Continue(line);
        return 0;
    }
    // Splits at the first equals sign, so "Reward=Gold=5" has the key "Reward" and the value
    // "Gold=5".
    size_t equals = line.find('=');
    if (equals == std::string::npos)
        return Fail(kIllegalSyntax, "Illegal Syntax: " + line);
    std::string key = Cut(line.substr(0, equals), kMaxName);
    std::string value = Cut(line.substr(equals + 1), kMaxValue);
    size_t first = 0;
    while (first < value.size() && IsBlank(value[first]))
        ++first;
    value.erase(0, first);

    int keyword = FindKeyword(key.c_str());
    int code = keyword == kNoKeyword ? kNotAccepted : DispatchKey(keyword, value);
    // The internal -1 becomes a syntax error here, so it does not leave Parse as a result.
    if (code == kNotAccepted)
        return Fail(kIllegalSyntax, "Illegal Syntax: " + key);
    // Text opens the continuation but knows neither key nor line, so they are noted here for later
    // messages.
    if (code == 0 && continuation_) {
        continuationLine_ = line_;
        continuationValue_ = value;
        continuationKey_ = key;
    }
    return code;
}

int ScenarioParserClass::DispatchKey(int keyword, std::string const &value)
{
    int code = kNotAccepted;
    switch (section_) {
    case NoSection: return kNotAccepted;
    case ScenarioSection: return ScenarioKey(keyword, value);
    case LocationSection:
        // Shared keys come first. Any result but kNotAccepted ends the search, so a real error is
        // not hidden by trying the next handler.
        if ((code = ObjectKey(keyword, value)) != kNotAccepted || (code = NodeKey(keyword, value)) != kNotAccepted)
            return code;
        return LocationKey(keyword, value);
    case ArtifactSection:
        if ((code = ObjectKey(keyword, value)) != kNotAccepted)
            return code;
        return ArtifactKey(keyword, value);
    case QuestSection:
        if ((code = ObjectKey(keyword, value)) != kNotAccepted)
            return code;
        return QuestKey(keyword, value);
    default:
        if ((code = ObjectKey(keyword, value)) != kNotAccepted || (code = NodeKey(keyword, value)) != kNotAccepted ||
            (code = ChallengeKey(keyword, value)) != kNotAccepted)
            return code;
        return KindKey(keyword, value);
    }
}

#pragma once

// Reads a scenario script into a fresh ScenarioClass.
//
// A script is a text of [Section] lines and key=value lines: the scenario's
// own keys, then one section per location, artifact, quest and challenge.
// Lines are read one by one; each section creates its object and hands it to
// the scenario at once; after the last line a link pass replaces every
// nickname by the object it names, and the scenario is finalized for play.
// The first error ends the parse: Parse returns its code (ErrorCode) and the error
// text says what and where ("Error detected in line 12. Illegal Syntax: Foo").
// A failed parse leaves a half-built scenario that the caller throws away.

#include "app/Stream.h"

#include <string>
#include <vector>

class ArtifactClass;
class BoardChallengeClass;
class ChallengeClass;
class ChallengeTargetClass;
class ChessBoardClass;
class DrillChallengeClass;
class GameChallengeClass;
class InventoryClass;
class LinkClass;
class LocationClass;
class MultipleChoiceChallengeClass;
class PuzzleChallengeClass;
class QuestClass;
class ScenarioClass;
class ScenarioNodeClass;
class ScenarioObjectClass;
class ScoringRuleClass;
class SignpostChallengeClass;
class StoreChallengeClass;
class TaggedStringClass;
class TriggerSetClass;
class TutorialChallengeClass;

class ScenarioParserClass {
public:
    static constexpr int kMaxErrorText = 399;
    static constexpr int kMaxName = 79;
    static constexpr int kMaxValue = 399;

    // The codes Parse returns (0: none).
    enum ErrorCode : int {
        kNotFresh = 2,
        kCannotOpen = 3,
        kIllegalSyntax = 4,
        kIllegalSection = 5,
        kTooManyChallenges = 7,
        kTooManyLocations = 8,
        kTooManyArtifacts = 9,
        kTooManyQuests = 10,
        kTooManyGraphicEvents = 11,
        kUnknownLocation = 12,
        kIllegalPiece = 13,
        kUnknownArtifact = 14,
        kUnknownChallenge = 15,
        kNoStart = 16,
        kNoNickname = 18,
        kActivateSyntax = 19,
        kActivateLocationUnknown = 20,
        kActivateChallengeUnknown = 21,
        kActivateMismatch = 22,
        kLinkSyntax = 23,
        kLinkLocationUnknown = 24,
        kLinkUnknown = 25,
        kRemoteLocationUnknown = 26,
        kQuestUnknown = 27,
        kRemoteSyntax = 28,
        kExchangeSyntax = 29,
        kFenOutOfRange = 30,
        kFenIllegalPiece = 31,
        kIllegalInteger = 32,
    };

    ScenarioParserClass() = default;

    // 0, or the code of the first error. The stream is opened with the file
    // name (mode "rt") and closed again on every path after it opened.
    int Parse(ScenarioClass *scenario, CStream *stream, char const *fileName);
    char const *GetErrorText() const { return error_.c_str(); }
    int GetLineNumber() const { return line_; }

    // Where the reader cut a quoted text over several lines (it held more
    // than TaggedStringClass::kAppendKeep characters when another line
    // came): one note each, "line N: the text of KEY ...". The script still
    // reads; a checker refuses it. (A line longer than the stream's line
    // buffer is split and fails to parse.)
    const std::vector<std::string> &Cuts() const { return cuts_; }

    // A keyword's position 0-155, or 157 for a text that is none.
    static int FindKeyword(char const *text);

private:
    enum Section {
        NoSection,
        ScenarioSection,
        LocationSection,
        ArtifactSection,
        QuestSection,
        SignpostSection,
        DrillSection,
        ProblemSection,
        GameSection,
        StudySection,
        MultipleChoiceSection,
        PuzzleSection,
        TutorialSection,
        StoreSection,
    };

    bool ReadLine(std::string &line);
    int ParseSection(std::string const &name);
    int ParseProperty(std::string const &line);
    int ResolveLinks();

    int AddChallengeSection(ChallengeClass *challenge, Section section);
    void ClearSection();
    void Continue(std::string const &line);
    int UnfinishedText();

    // Keys by section; each returns kNotAccepted for a key that is not its own.
    int DispatchKey(int keyword, std::string const &value);
    int ScenarioKey(int keyword, std::string const &value);
    int ObjectKey(int keyword, std::string const &value);
    int NodeKey(int keyword, std::string const &value);
    int LocationKey(int keyword, std::string const &value);
    int ArtifactKey(int keyword, std::string const &value);
    int QuestKey(int keyword, std::string const &value);
    int ChallengeKey(int keyword, std::string const &value);
    int KindKey(int keyword, std::string const &value);

    // Value syntaxes.
    int Text(TaggedStringClass &field, std::string const &value);
    int StrictInteger(std::string const &text, int &out);
    int Word(std::string const &value, std::initializer_list<std::pair<int, int>> words, int &out);
    int ByteWord(std::string const &value, std::initializer_list<std::pair<int, int>> words, unsigned char &out);
    int Link(LinkClass &link, std::string const &value);
    int PieceLetters(int counts[7], std::string const &value);
    int Inventory(InventoryClass &inventory, std::string const &value);
    int Fen(ChessBoardClass &board, std::string const &value);
    int TriggerList(TriggerSetClass &set, std::string const &value);
    int IndexedTrigger(std::string const &value);
    int Target(ChallengeTargetClass &target, std::string const &value);
    int Exchange(std::string const &value);
    int TimeControl(std::string const &value);
    int Scoring(ScoringRuleClass &rule, std::string const &value);

    // Link pass.
    int ResolveInventory(ChallengeClass const &challenge, InventoryClass &inventory);
    int ResolveTriggers(ChallengeClass const &challenge, TriggerSetClass &set);

    // Errors: the first one is kept. Reading errors carry the line.
    int Fail(int code, std::string const &text);
    int FailAtLine(int line, int code, std::string const &text);
    int FailLinking(int code, std::string const &text);

    static constexpr int kNotAccepted = -1;

    ScenarioClass *scenario_ = nullptr;
    CStream *stream_ = nullptr;
    int line_ = 0;
    std::string error_;
    bool errorSet_ = false;

    Section section_ = NoSection;
    ScenarioObjectClass *object_ = nullptr;
    ScenarioNodeClass *node_ = nullptr;
    LocationClass *location_ = nullptr;
    ArtifactClass *artifact_ = nullptr;
    QuestClass *quest_ = nullptr;
    ChallengeClass *challenge_ = nullptr;
    SignpostChallengeClass *signpost_ = nullptr;
    DrillChallengeClass *drill_ = nullptr;
    BoardChallengeClass *boardChallenge_ = nullptr;
    GameChallengeClass *game_ = nullptr;
    MultipleChoiceChallengeClass *multipleChoice_ = nullptr;
    PuzzleChallengeClass *puzzle_ = nullptr;
    TutorialChallengeClass *tutorial_ = nullptr;
    StoreChallengeClass *store_ = nullptr;

    // A quoted text still open: the field it fills, where it opened, how it began.
    TaggedStringClass *continuation_ = nullptr;
    int continuationLine_ = 0;
    std::string continuationValue_;
    std::string continuationKey_;
    std::vector<std::string> cuts_;
};

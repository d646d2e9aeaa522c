#pragma once

// One adventure chapter while it is played: its texts and scoring rules, its
// locations, challenges, artifacts, quests and graphic events, the player's
// state, and the bookkeeping the adventure screens need (travel distances,
// visible locations, graphic events to play, the score and a statistics
// report).
//
// A scenario is filled once: by the script parser (objects added, names
// resolved, then Finalize) or by LoadGame from a saved adventure. Everything
// runs on the window thread.

#include "scenario/Inventory.h"
#include "scenario/ScenarioObject.h"

#include <memory>

class ArtifactClass;
class CDebugLog;
class ChallengeClass;
class ChessBoardClass;
class GraphicEventClass;
class LocationClass;
class QuestClass;

// Score from one statistic: (v - Par) * OverPar above par, (Par - v) * UnderPar below.
class ScoringRuleClass {
public:
    int Score(int value) const;

    int par = 0;
    int overPar = 0;
    int underPar = 0;
};

class PlayerStateClass {
public:
    PlayerStateClass(); // one king, nothing else

    InventoryClass inventory;
    int artifactSnapshot[InventoryClass::kArtifacts] = {}; // artifact counts when the current challenge was accepted
    LocationClass *currentLocation = nullptr;
    ChallengeClass *currentChallenge = nullptr; // accepted and being played
    int locationsVisited = 0;
    int challengesEntered = 0;
    int distanceTravelled = 0; // in link units of 100
    int challengesLost = 0;
    int artifactsUsed = 0;
    int loadedLocation = -1; // indices read from a file, made references by Relink
    int loadedChallenge = -1;
};

class ScenarioClass {
public:
    static constexpr int kChallengeSlots = 400;
    static constexpr int kMaxChallenges = 399;
    static constexpr int kLocationSlots = 100;
    static constexpr int kMaxLocations = 99;
    static constexpr int kArtifactSlots = 20;
    static constexpr int kMaxArtifacts = 19;
    static constexpr int kQuestSlots = 20;
    static constexpr int kMaxQuests = 19;
    static constexpr int kMaxGraphicEvents = 100;
    static constexpr int kScoringThreshold = 40;
    static constexpr int kScoringScale = 30;

    enum ScoringRule { LocationsScoring, DistanceScoring, ChallengesScoring, LostScoring, ArtifactsScoring };

    ScenarioClass();
    ~ScenarioClass();
    ScenarioClass(ScenarioClass const &) = delete;
    ScenarioClass &operator=(ScenarioClass const &) = delete;

    // Building. Add refuses (0, nothing changes) when the array is full; else
    // the object takes the next position as its index and 1.
    int AddChallenge(ChallengeClass *challenge);
    int AddLocation(LocationClass *location);
    int AddArtifact(ArtifactClass *artifact);
    int AddQuest(QuestClass *quest);
    // First object whose nickname equals the text without regard to case.
    ChallengeClass *FindChallenge(char const *nickname) const;
    LocationClass *FindLocation(char const *nickname) const;
    ArtifactClass *FindArtifact(char const *nickname) const;
    QuestClass *FindQuest(char const *nickname) const;
    // The event of that name, appended when new and room is left; null and -1 when full.
    GraphicEventClass *FindOrAddGraphicEvent(char const *name, int *index);
    // Ends the building of a parsed scenario: locations reset, the player at
    // the start, its arrival triggers fired, distances and visibility computed.
    void Finalize();

    // Filling happens once; the parser and LoadGame refuse a scenario that is not fresh.
    int IsFresh() const { return fresh_; }
    void ClearFresh() { fresh_ = 0; }

    // Texts and rules.
    char const *GetName() const { return name.Get(); }
    char const *GetMapFile() const { return mapFile.Get(); }
    char const *GetDescription() const { return description.Get(); }
    int GetBaseScore() const { return baseScore; }
    ScoringRuleClass const &GetScoringRule(int rule) const { return scoring[rule]; }
    int GetVersion() const { return version_; }

    // Objects by index; null outside the array.
    int GetChallengeCount() const { return challengeCount_; }
    int GetLocationCount() const { return locationCount_; }
    int GetArtifactCount() const { return artifactCount_; }
    int GetQuestCount() const { return questCount_; }
    int GetGraphicEventCount() const { return graphicEventCount_; }
    ChallengeClass *GetChallenge(int index) const;
    LocationClass *GetLocation(int index) const;
    ArtifactClass *GetArtifact(int index) const;
    QuestClass *GetQuest(int index) const;
    GraphicEventClass *GetGraphicEvent(int index) const;

    // The player.
    PlayerStateClass &GetPlayerState() { return player_; }
    PlayerStateClass const &GetPlayerState() const { return player_; }
    InventoryClass &GetPlayerInventory() { return player_.inventory; }
    InventoryClass const &GetPlayerInventory() const { return player_.inventory; }
    // How many of that artifact the player holds; 0 for an index outside the artifacts.
    int GetArtifactHeld(int index) const;
    LocationClass *GetCurrentLocation() const { return player_.currentLocation; }
    ChallengeClass *GetCurrentChallenge() const { return player_.currentChallenge; }
    // The challenge the player may accept where the player stands; null when none.
    ChallengeClass *GetLocationChallenge() const;
    int CanEnterCurrentChallenge() const;
    int IsCompleted() const { return completed; }
    LinkClass const &GetStart() const { return start; }

    // Play.
    // The player walks onto the location: distance counted, arrival triggers
    // fired, visited, new distances and visibility. 0 for an index outside.
    int EnterLocation(int index);
    int ComputeDistancesFrom(int index);
    // Makes the location and its predecessor chain visible.
    void RevealPathTo(int index);
    void OpenAllLinks();
    // Accepts the current location's challenge: artifact snapshot, entry cost
    // paid, counted as entered (a signpost is not). 0 without a location.
    int AcceptChallenge();
    // Fires the reject triggers of the current location's challenge.
    void DeclineChallenge();
    // Settles the accepted challenge: used artifacts come back as their
    // AutoMulligan says, reward or ante, triggers, completion, losses counted.
    void FinishChallenge(int success);
    // One use of a held artifact; 0 when none is held.
    int UseArtifact(int index);
    // Graphic events: the first pending one (in index order) becomes played
    // and its name is returned; null when none is pending.
    char const *PopPendingGraphicEvent();
    // Replays the played events after loading.
    char const *FirstPlayedGraphicEvent();
    char const *NextPlayedGraphicEvent();

    // Scores: 0 until completed; the player score bends raw scores below 40.
    int GetRawScore() const;
    int GetPlayerScore() const;
    // The statistics report, at level 0.
    void WriteStatistics(CDebugLog &log);
    int GetChallengesBySaveType(int saveType) const;
    int GetDrillsByKind(int drillKind) const;

    // Saved adventures. SaveGame: 0, 2 when the file cannot be opened, 3 when
    // a write or the close failed (the previous file is kept then). LoadGame:
    // 0 or a failure code (SaveChunks.h).
    int SaveGame(CStream &stream, char const *path) const;
    int LoadGame(CStream &stream, char const *path);
    // Indices read from a file become references; 0 or kIndexFailure.
    int Relink();
    // Keeps the version; 1 for 101-103, else 0.
    int SetVersion(int version);

    // Retinue placement: the start position of a game challenge from the
    // opponent's pieces of the challenge board and the player's retinue;
    // returns the danger score of the result for the colour to move.
    static int PlaceRetinue(ChessBoardClass &out, unsigned char humanColour, unsigned char colourToMove,
                            ChessBoardClass const &challengeBoard, int const retinue[7]);
    // The danger score of a position for a colour: lower is better.
    static int ScorePlacement(ChessBoardClass const &board, unsigned char colour);

    // Script fields, set by the parser and by LoadGame.
    TaggedStringClass name;
    TaggedStringClass mapFile;
    TaggedStringClass description;
    int baseScore = 0;
    ScoringRuleClass scoring[5];
    int completed = 0;
    LinkClass start;

private:
    void ComputeDistances(LocationClass *from);
    void UpdateVisibility();
    void CountCategories();
    int WriteGame(CStream &stream, char const *path) const;
    int LoadContent(ChunkReader &in);

    int fresh_ = 1;
    int version_ = 0;
    std::unique_ptr<ChallengeClass> challenges_[kChallengeSlots];
    int challengeCount_ = 0;
    std::unique_ptr<LocationClass> locations_[kLocationSlots];
    int locationCount_ = 0;
    std::unique_ptr<ArtifactClass> artifacts_[kArtifactSlots];
    int artifactCount_ = 0;
    std::unique_ptr<GraphicEventClass> graphicEvents_[kMaxGraphicEvents];
    int graphicEventCount_ = 0;
    int replayCursor_ = -1;
    std::unique_ptr<QuestClass> quests_[kQuestSlots];
    int questCount_ = 0;
    int challengesBySaveType_[9] = {};
    int drillsByKind_[15] = {};
    PlayerStateClass player_;
};

#include "scenario/Scenario.h"

#include "app/AppLog.h"
#include "scenario/Artifact.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"
#include "scenario/Triggers.h"

namespace {

constexpr int kVersion = 103;

template <class T, class Size> int SumOf(std::unique_ptr<T> const *objects, int count, Size size)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += size(*objects[i]);
    return sum;
}

void SaveScoring(ChunkWriter &out, ScoringRuleClass const &rule)
{
    out.Tag("SCRF");
    out.Int(kScoringSize);
    out.Int(rule.par);
    out.Int(rule.overPar);
    out.Int(rule.underPar);
}

int LoadScoring(ChunkReader &in, ScoringRuleClass &rule)
{
    int size = 0;
    if (int code = in.Tag("SCRF"))
        return code;
    for (int *field : {&size, &rule.par, &rule.overPar, &rule.underPar})
        if (int code = in.Int(*field))
            return code;
    return 0;
}

// An array header: tag, size, count (checked against the scenario's room).
int LoadArrayHeader(ChunkReader &in, char const *tag, int &count, int limit)
{
    int size = 0;
    if (int code = in.Tag(tag))
        return code;
    if (int code = in.Int(size))
        return code;
    return in.Count(count, limit);
}

bool IndexValid(int index, int count) { return index == -1 || (index >= 0 && index < count); }

} // namespace

int ScenarioClass::SetVersion(int version)
{
    version_ = version;
    return version >= 101 && version <= kVersion;
}

int ScenarioClass::SaveGame(CStream &stream, char const *path) const
{
    int code = WriteGame(stream, path);
    if (code)
        VC_LOG_ERROR("failed to save the adventure", {"FileName", path}, {"Code", code});
    return code;
}

int ScenarioClass::WriteGame(CStream &stream, char const *path) const
{
    if (!stream.Open(path, "wb"))
        return 2;
    ChunkWriter out(stream);
    out.Tag("ECCA");
    out.Int(0);
    out.Int(kVersion);
    SaveText(out, "NAME", name);
    SaveText(out, "MAPF", mapFile);
    SaveText(out, "DESC", description);
    out.Int(baseScore);
    for (ScoringRuleClass const &rule : scoring)
        SaveScoring(out, rule);

    out.Tag("ACHL");
    out.Int(SumOf(challenges_, challengeCount_, [](ChallengeClass const &c) { return c.ChunkSize(); }));
    out.Int(challengeCount_);
    for (int i = 0; i < challengeCount_; ++i)
        challenges_[i]->SaveChunk(out);
    out.Tag("ALOC");
    out.Int(SumOf(locations_, locationCount_, [](LocationClass const &l) { return l.ChunkSize(); }));
    out.Int(locationCount_);
    for (int i = 0; i < locationCount_; ++i)
        locations_[i]->SaveChunk(out);
    out.Tag("AART");
    out.Int(SumOf(artifacts_, artifactCount_, [](ArtifactClass const &a) { return a.Size(); }));
    out.Int(artifactCount_);
    for (int i = 0; i < artifactCount_; ++i)
        artifacts_[i]->Save(out);
    out.Tag("AQST");
    out.Int(SumOf(quests_, questCount_, [](QuestClass const &q) { return q.Size(); }));
    out.Int(questCount_);
    for (int i = 0; i < questCount_; ++i)
        quests_[i]->Save(out);
    out.Tag("GREV");
    out.Int(SumOf(graphicEvents_, graphicEventCount_, [](GraphicEventClass const &e) { return e.Size(); }));
    out.Int(graphicEventCount_);
    for (int i = 0; i < graphicEventCount_; ++i)
        graphicEvents_[i]->Save(out);

    out.Int(completed);
    start.Save(out);
    out.Tag("PLYR");
    out.Int(kPlayerSize);
    SaveInventory(out, player_.inventory);
    SaveArtifactCounts(out, player_.artifactSnapshot);
    out.Int(IndexOf(player_.currentLocation));
    out.Int(IndexOf(player_.currentChallenge));
    out.Int(player_.locationsVisited);
    out.Int(player_.challengesEntered);
    out.Int(player_.distanceTravelled);
    out.Int(player_.challengesLost);
    out.Int(player_.artifactsUsed);

    bool written = !out.Failed();
    return stream.Close() == 0 && written ? 0 : 3;
}

int ScenarioClass::LoadGame(CStream &stream, char const *path)
{
    if (!fresh_)
        return kNotFreshFailure;
    fresh_ = 0;
    if (!stream.Open(path, "rb")) {
        VC_LOG_ERROR("failed to open the saved adventure", {"FileName", path});
        return kCannotOpenFailure;
    }
    ChunkReader in(stream, 0);
    int code = LoadContent(in);
    stream.Close();
    if (!code)
        code = Relink();
    if (code)
        VC_LOG_ERROR("failed to load the saved adventure", {"FileName", path}, {"Code", code});
    return code;
}

int ScenarioClass::LoadContent(ChunkReader &in)
{
    int size = 0, version = 0, count = 0;
    if (int code = in.Tag("ECCA"))
        return code;
    if (int code = in.Int(size))
        return code;
    if (int code = in.Int(version))
        return code;
    if (!SetVersion(version))
        return kVersionFailure;
    in.SetVersion(version);

    if (int code = LoadText(in, "NAME", name))
        return code + kScenarioTextLevel;
    if (int code = LoadText(in, "MAPF", mapFile))
        return code + kScenarioTextLevel;
    if (int code = LoadText(in, "DESC", description))
        return code + kScenarioTextLevel;
    if (int code = in.Int(baseScore))
        return code + kScoringLevel;
    int rules = version >= 103 ? 5 : 4;
    for (int i = 0; i < rules; ++i)
        if (int code = LoadScoring(in, scoring[i]))
            return code + kScoringLevel + i + 1;

    if (int code = LoadArrayHeader(in, "ACHL", count, kMaxChallenges))
        return code + kChallengeLevel;
    for (int i = 0; i < count; ++i) {
        int saveType = 0;
        if (int code = in.Tag("CHAL"))
            return code + kChallengeLevel + i;
        if (in.Int(size) || in.Int(saveType))
            return kNumberFailure + kChallengeLevel + i;
        ChallengeClass *challenge = CreateChallenge(saveType);
        if (!challenge)
            return kSaveTypeFailure + kChallengeLevel + i;
        AddChallenge(challenge);
        if (int code = challenge->Load(in))
            return code + kChallengeLevel + i;
    }
    if (int code = LoadArrayHeader(in, "ALOC", count, kMaxLocations))
        return code + kLocationLevel;
    for (int i = 0; i < count; ++i) {
        LocationClass *location = new LocationClass;
        AddLocation(location);
        if (int code = location->Load(in))
            return code + kLocationLevel + i;
    }
    if (int code = LoadArrayHeader(in, "AART", count, kMaxArtifacts))
        return code + kArtifactLevel;
    for (int i = 0; i < count; ++i) {
        ArtifactClass *artifact = new ArtifactClass;
        AddArtifact(artifact);
        if (int code = artifact->Load(in))
            return code + kArtifactLevel + i;
    }
    if (int code = LoadArrayHeader(in, "AQST", count, kMaxQuests))
        return code + kQuestLevel;
    for (int i = 0; i < count; ++i) {
        QuestClass *quest = new QuestClass;
        AddQuest(quest);
        if (int code = quest->Load(in))
            return code + kQuestLevel + i;
    }
    if (int code = LoadArrayHeader(in, "GREV", count, kMaxGraphicEvents))
        return code + kGraphicEventLevel;
    for (int i = 0; i < count; ++i) {
        graphicEvents_[graphicEventCount_] = std::make_unique<GraphicEventClass>();
        if (int code = graphicEvents_[graphicEventCount_++]->Load(in))
            return code;
    }

    if (in.Int(completed))
        return kGroupFailure;
    if (int code = start.Load(in))
        return code;
    if (int code = in.Tag("PLYR"))
        return code + kPlayerLevel;
    if (int code = in.Int(size))
        return code + kPlayerLevel;
    if (int code = LoadInventory(in, player_.inventory))
        return code + kPlayerLevel;
    if (int code = LoadArtifactCounts(in, player_.artifactSnapshot))
        return code + kPlayerLevel;
    for (int *field : {&player_.loadedLocation, &player_.loadedChallenge, &player_.locationsVisited,
                       &player_.challengesEntered, &player_.distanceTravelled, &player_.challengesLost})
        if (int code = in.Int(*field))
            return code + kPlayerLevel;
    player_.artifactsUsed = 0;
    if (version >= 103)
        if (int code = in.Int(player_.artifactsUsed))
            return code + kPlayerLevel;
    return 0;
}

int ScenarioClass::Relink()
{
    for (int i = 0; i < challengeCount_; ++i) {
        ChallengeClass *challenge = challenges_[i].get();
        for (TriggerSetClass *set : {&challenge->successTriggers, &challenge->failureTriggers,
                                     &challenge->rejectTriggers, &challenge->locationTriggers})
            if (int code = set->Relink(*this))
                return code + kChallengeLevel + i;
        for (int n = 0; n < ChallengeClass::kIndexedTriggers; ++n)
            if (TriggerSetClass *set = challenge->GetIndexedTrigger(n))
                if (int code = set->Relink(*this))
                    return code + kChallengeLevel + i;
        if (!IndexValid(challenge->location.targetIndex, locationCount_))
            return kIndexFailure + kChallengeLevel + i;
        challenge->location.target = GetLocation(challenge->location.targetIndex);
    }
    for (int i = 0; i < locationCount_; ++i) {
        LocationClass *location = locations_[i].get();
        for (LinkClass *link : location->links) {
            if (!IndexValid(link->targetIndex, locationCount_))
                return kIndexFailure + kLocationLevel + i;
            link->target = GetLocation(link->targetIndex);
        }
        if (!IndexValid(location->defaultChallenge.index, challengeCount_) ||
            !IndexValid(location->loadedCurrentChallenge, challengeCount_) ||
            !IndexValid(location->loadedPredecessor, locationCount_))
            return kIndexFailure + kLocationLevel + i;
        location->defaultChallenge.challenge = GetChallenge(location->defaultChallenge.index);
        location->currentChallenge = GetChallenge(location->loadedCurrentChallenge);
        location->predecessor = GetLocation(location->loadedPredecessor);
    }
    if (!IndexValid(start.targetIndex, locationCount_))
        return kIndexFailure;
    start.target = GetLocation(start.targetIndex);
    player_.currentLocation = GetLocation(player_.loadedLocation);
    if (!player_.currentLocation || !IndexValid(player_.loadedChallenge, challengeCount_))
        return kIndexFailure + kPlayerLevel;
    player_.currentChallenge = GetChallenge(player_.loadedChallenge);

    // Distances, predecessors and visibility are worked out again from where
    // the player stands: what a file says about them is not trusted.
    ComputeDistances(player_.currentLocation);
    UpdateVisibility();
    return 0;
}

// The challenge flow of the adventure screen (ScenarioView.h): from a click
// on a place to a settled challenge.
//
//   click -> the king walks the shortest open way, hop by hop
//   arrival -> the place is entered, its graphic events play
//   offer -> the accept dialog (or at once: AutoEnter, or nothing to read)
//   accept -> the view of the challenge's kind, the store, a story or the
//             placeholder question
//   result -> reward or failure text, graphic events, the next AutoEnter
//             challenge, or the chapter's completion
//
// Distance: the scenario counts the distance of the place entered, which
// the flow would already have recomputed from the destination itself
// (always 0). The screen keeps the journey's length as measured when each
// place was clicked and hands that to the scenario on arrival.

#include "adventure/map/FrameControl.h"
#include "adventure/map/King.h"
#include "adventure/map/MapControl.h"
#include "adventure/map/StoreDialog.h"
#include "adventure/screen/ChapterCompletion.h"
#include "adventure/screen/ScenarioView.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Audio.h"
#include "platform/Paths.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/Location.h"
#include "ui/RootPane.h"
#include "ui/dialogs/MessageBox.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char *kViewFailedText =
    "This challenge cannot be played now: its board could not be set up. Nothing was taken from you.";

const char *Entry(int entry)
{
    const char *text = CDisplay::GetString(entry);
    return text ? text : "";
}

bool IsEmpty(const char *text) { return !text || !*text; }

} // namespace

void CScenarioView::PlayPendingGraphicEvents()
{
    if (!m_scenario)
        return;
    while (const char *name = m_scenario->PopPendingGraphicEvent())
        if (m_map)
            m_map->PlayGraphicEvent(name, 1);
}

namespace {

bool KingWalking(CMapControl *map)
{
    CKing *king = map ? map->King() : nullptr;
    return king && (king->GetState() == CKing::kWalking || !king->Queue().empty());
}

} // namespace

std::string CScenarioView::SoundPath(const char *nickname) const
{
    const std::string sound = m_mapIni ? m_mapIni->GetStringN(nickname, "soundE", 0, "") : "";
    if (sound.empty() || !m_display)
        return {};
    // The map names its sounds from the game's folder ("res\Sounds\..."),
    // or from its own.
    if (sound.size() > 4 && (sound.compare(0, 4, "res\\") == 0 || sound.compare(0, 4, "res/") == 0))
        return platform::JoinPath(m_display->RootDirectory(), sound.substr(4));
    const char *path = m_mapIni->GetPath(nickname, "soundE", 0, nullptr);
    return path ? path : "";
}

// ---- the map's notifications --------------------------------------------------------------------

void CScenarioView::OnMapCommand(int value)
{
    if (!m_map || !m_scenario)
        return;
    const int kind = value & 0xFFFF;
    const int index = (value >> 16) & 0xFFFF;
    switch (kind) {
    case CMapControl::kReportGraphicEventsDone:
        if ((m_currentLocation >= 0 && m_map->IsLocationPlaying(m_currentLocation)) || KingWalking(m_map.get()))
            return;
        if (m_landCheckPending)
            CheckLandCompleted();
        else if (m_entryPending)
            EnterLocationChallenge(m_currentLocation);
        return;
    case CMapControl::kReportEventsDone:
        if (m_map->IsGraphicEventPending() || KingWalking(m_map.get()))
            return;
        if (index == m_currentLocation)
            EnterLocationChallenge(m_currentLocation);
        return;
    case CMapControl::kReportClicked:
        if (index == m_walkTarget && KingWalking(m_map.get())) {
            m_map->PlayLocationEvents(index, 0);
            m_map->King()->JumpToEnd();
        } else {
            OnLocationClicked(index);
        }
        return;
    case CMapControl::kReportArrived:
        if (index != 0)
            OnLocationReached(m_walkTarget);
        return;
    default: return;
    }
}

void CScenarioView::OnLocationClicked(int index)
{
    LocationClass *location = m_scenario ? m_scenario->GetLocation(index) : nullptr;
    if (!location || !m_map)
        return;
    if (location->GetDistance() < 0) {
        ShowBox(Entry(IDS_ADVENTURE_NOROAD), "", CMessageBox::kOk, CMessageBox::kNoNotify);
        return;
    }
    const bool walking = KingWalking(m_map.get());
    int start = walking ? m_walkTarget : m_currentLocation;
    if (start < 0) {
        LocationClass *here = m_scenario->GetCurrentLocation();
        start = here ? here->GetIndex() : -1;
    }
    if (index == start && !walking) {
        EnterLocationChallenge(index);
        return;
    }
    if (m_mapIni && m_display && location->GetNickname()) {
        const std::string path = SoundPath(location->GetNickname());
        if (!path.empty())
            m_display->PlayWav(path.c_str(), platform::SND_ASYNC | platform::SND_NOWAIT | platform::SND_NODEFAULT);
    }
    // The shortest-path tree leads back from the place to where the walk starts.
    std::vector<int> route;
    for (LocationClass *at = location; at && int(route.size()) < kMaxRoute; at = at->GetPredecessor()) {
        if (at->GetIndex() == start)
            break;
        route.push_back(at->GetIndex());
    }
    int from = start;
    for (size_t i = route.size(); i-- > 0;) {
        m_map->SendKing(from, route[i], i == 0 ? kRouteValue : 0);
        from = route[i];
    }
    m_journey += location->GetDistance();
    m_map->PlayLocationEvents(index, 1);
    m_walkTarget = index;
    m_scenario->RevealPathTo(index);
    m_map->Refresh(0);
    m_scenario->ComputeDistancesFrom(index);
}

void CScenarioView::OnLocationReached(int index)
{
    LocationClass *location = m_scenario ? m_scenario->GetLocation(index) : nullptr;
    if (!location)
        return;
    if (index != m_currentLocation) {
        // The scenario counts the place's distance as the way walked.
        location->distance = m_journey;
        m_scenario->EnterLocation(index);
        if (m_frame)
            m_frame->Refresh();
        if (m_map)
            m_map->Refresh(0);
    }
    m_journey = 0;
    m_currentLocation = index;
    // The place reached stands whole in sight while its offer opens.
    if (m_map)
        m_map->ShowLocation(index);
    PlayPendingGraphicEvents();
    if (m_map && m_map->IsGraphicEventPending())
        m_entryPending = 1;
    else if (!m_map || !m_map->IsLocationPlaying(index))
        EnterLocationChallenge(m_currentLocation);
}

// ---- offers -------------------------------------------------------------------------------------

void CScenarioView::EnterLocationChallenge(int index)
{
    m_entryPending = 0;
    if (ChallengeClass *challenge = m_scenario ? m_scenario->GetLocationChallenge() : nullptr)
        EnterChallengeMode(index, challenge);
}

int CScenarioView::EnterChallengeMode(int index, ChallengeClass *challenge)
{
    LocationClass *location = m_scenario ? m_scenario->GetCurrentLocation() : nullptr;
    (void)index;
    if (!challenge || !location || !m_display)
        return 1;
    const int permitted = m_scenario->CanEnterCurrentChallenge();
    const InventoryClass &inventory = m_scenario->GetPlayerInventory();
    const char *description = location->GetDescription(inventory);
    const char *flavour = location->GetFlavorText(inventory);
    const char *rollOver = location->GetRollOverText(inventory);
    if (!m_offer.HasPicture(m_mapIni, location->GetNickname(), false))
        return 0;
    if (permitted) {
        if (challenge->IsAutoEnter() || (IsEmpty(description) && IsEmpty(flavour))) {
            AnswerChallengeOffer(true, challenge);
            return 0;
        }
    } else if (IsEmpty(description) && IsEmpty(flavour)) {
        return 1;
    }
    if (!m_offer.Offer(m_mapIni, location->GetNickname(), permitted, rollOver, flavour, description, m_frame.get()) ||
        !permitted)
        return 1;
    // What the player was offered and went into, for a report read later.
    LogPrintf(kLogError, "adventure: %s offered\n", challenge->GetNickname() ? challenge->GetNickname() : "");
    m_offerMode = challenge->GetKind() == StoreChallengeKind ? kStoreOffered : kChallengeOffered;
    return 0;
}

// ---- answers ------------------------------------------------------------------------------------

int CScenarioView::AnswerChallengeOffer(bool accepted, ChallengeClass *challenge)
{
    if (!m_scenario || !challenge)
        return 1;
    if (!accepted) {
        m_scenario->DeclineChallenge();
        m_offerMode = kNothingOffered;
        PlayPendingGraphicEvents();
        return 1;
    }
    m_offerMode = kChallengeAccepted;
    m_beforeAccept = m_scenario->GetPlayerState();
    m_scenario->AcceptChallenge();
    if (challenge->GetKind() != SignpostChallengeKind) {
        LocationClass *here = m_scenario->GetCurrentLocation();
        if (here && here->GetNickname())
            m_music.EnterChallenge(m_mapIni, here->GetNickname());
    }
    if (CChallengeViews::IdOfKind(challenge->GetKind()))
        return StartView(challenge);
    if (challenge->GetKind() == SignpostChallengeKind)
        EnterStoryChallengeMode(challenge);
    else
        ShowPlaceholderChallenge(challenge);
    return 0;
}

int CScenarioView::AnswerStoreOffer(bool accepted, ChallengeClass *challenge)
{
    if (!m_scenario || !challenge)
        return 1;
    if (!accepted) {
        m_scenario->DeclineChallenge();
        PlayPendingGraphicEvents();
        return 1;
    }
    m_scenario->AcceptChallenge();
    DeleteWindow(m_storeDlg);
    m_storeDlg = MakePane<CStoreDialog>(m_display, this, "StoreDlg", kStoreId);
    CStoreDialog *store = m_storeDlg.get();
    store->CentreOnScreen();
    // Centred in the room above the frame along the bottom, whose counts
    // change as the player trades: the frame stays in sight.
    if (m_frame && m_frame->IsVisible() && store->Y() + store->Height() > m_frame->Y())
        store->MoveTo(store->X(), std::max(0, (m_frame->Y() - store->Height()) / 2));
    m_display->AddPane(store);
    store->Fill(m_scenario.get());
    StartChildView(store, 0);
    if (Root())
        Root()->Activate(store);
    return 0;
}

void CScenarioView::StoreFinished()
{
    if (m_scenario)
        m_scenario->FinishChallenge(1);
}

// ---- starting a view ----------------------------------------------------------------------------

int CScenarioView::StartView(ChallengeClass *challenge)
{
    CPane *view = m_challengeViews.Start(challenge, m_scenario.get(), m_mapIni);
    if (!view) {
        // Accepting is undone: what the entry cost and the counts come back,
        // and no challenge stays current.
        m_scenario->GetPlayerState() = m_beforeAccept;
        m_scenario->GetPlayerState().currentChallenge = nullptr;
        m_offerMode = kNothingOffered;
        m_music.EndChallenge(m_mapIni);
        if (m_frame)
            m_frame->Refresh();
        ShowBox(kViewFailedText, "", CMessageBox::kOk, CMessageBox::kNoNotify);
        return 1;
    }
    StartChildView(view, 1);
    LogPrintf(kLogError, "adventure: %s started\n", challenge->GetNickname() ? challenge->GetNickname() : "");
    return 0;
}

void CScenarioView::EnterStoryChallengeMode(ChallengeClass *challenge)
{
    auto *signpost = dynamic_cast<SignpostChallengeClass *>(challenge);
    LocationClass *location = m_scenario ? m_scenario->GetCurrentLocation() : nullptr;
    const char *text = signpost && !IsEmpty(signpost->text.Get()) ? signpost->text.Get() : "<nothing>";
    LocationClass *place = challenge ? challenge->GetLocation() : nullptr;
    const char *rollOver = place ? place->GetRollOverText(m_scenario->GetPlayerInventory()) : nullptr;
    // Nothing to show: the story is settled at once rather than left current.
    if (!m_offer.Story(m_mapIni, location ? location->GetNickname() : nullptr, rollOver, text, m_frame.get()))
        ChallengeFinished(kStoryRead);
}

void CScenarioView::ShowPlaceholderChallenge(ChallengeClass *)
{
    ShowBox("<Insert challenge here>\r\n\r\nDid you pass the challenge?", "Placeholder Challenge", CMessageBox::kYesNo,
            kPlaceholderAnswer);
}

// ---- results ------------------------------------------------------------------------------------

int CScenarioView::ChallengeFinished(int result)
{
    ChallengeClass *challenge = m_scenario ? m_scenario->GetCurrentChallenge() : nullptr;
    if (!challenge)
        return 1;
    m_resultText.clear();
    m_resultCaption.clear();
    if (result != kStoryRead) {
        const char *text = result == kChallengeWon ? challenge->GetRewardText() : challenge->GetFailureText();
        if (text)
            m_resultText = text;
        // The box is titled with the outcome and the challenge's name.
        const char *outcome =
            CDisplay::GetString(result == kChallengeWon ? IDS_CAPTION_CHALLENGEWON : IDS_CAPTION_CHALLENGELOST);
        m_resultCaption = outcome ? outcome : "";
        if (const char *name = challenge->GetDisplayName(); name && *name)
            m_resultCaption += m_resultCaption.empty() ? name : std::string(": ") + name;
    }
    m_scenario->FinishChallenge(result != kChallengeLost ? 1 : 0);
    m_music.EndChallenge(m_mapIni);
    if (m_map)
        m_map->Refresh(0);
    if (m_frame)
        m_frame->Refresh();
    PlayPendingGraphicEvents();
    if (m_map && m_map->IsGraphicEventPending())
        m_landCheckPending = 1;
    else
        CheckLandCompleted();
    return 0;
}

void CScenarioView::CheckLandCompleted()
{
    m_landCheckPending = 0;
    if (m_scenario && m_scenario->IsCompleted()) {
        RecordChapterCompleted(m_display, m_chapter, m_scenario->GetPlayerScore());
        if (m_map && m_currentLocation >= 0)
            m_map->ShowLocation(m_currentLocation); // the won place in sight under the box
        // The finale: the last result's text and the chapter's score in
        // the box titled with the won challenge, over the map and its
        // fireworks; closing it leaves.
        const std::string score = ChapterScoreText(*m_scenario);
        const std::string text = m_resultText.empty() ? score : m_resultText + "\r\n\r\n" + score;
        ShowBox(text.c_str(), m_resultCaption.c_str(), CMessageBox::kOk, kFinaleClosed);
        return;
    }
    if (!m_resultText.empty())
        ShowBox(m_resultText.c_str(), m_resultCaption.c_str(), CMessageBox::kOk, kAfterResult);
    else
        Post(this, kAfterResult, 0, 0);
}

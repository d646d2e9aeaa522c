/*
 * Checks what trigger sets do to links, quests, challenges and graphic events, and that sets
 * firing one another come to an end. A set is fired by finishing a challenge, by
 * FireIndexedTrigger on a location, or directly through Fire. The tests then drain the queue of
 * pending events and look for warnings in the log file that the fixture gives each test. Draining
 * empties the queue, so each comparison covers just the events since the last one.
 */
#include "app/AppLog.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Quest.h"

#include "scenario/tests/ScenarioTestSupport.h"

#include <gtest/gtest.h>

using namespace adventure_test;

namespace {

using TriggersTest = LoggedTest;

// Joins the names with commas in the order they are popped. Popping removes them, so a second call
// straight away returns an empty string.
std::string Pending(ScenarioClass &s)
{
    std::string names;
    while (char const *name = s.PopPendingGraphicEvent())
        names += (names.empty() ? "" : ",") + std::string(name);
    return names;
}

} // namespace

TEST_F(TriggersTest, ListsFireInOrderAndEventsPlayOnce)
{
    // RemoteTrigger is written first but must run after ActivateChallenge has put G2 in place of
    // G1 at B. Boom and boom differ in case alone and name one event.
    auto s = Parsed("[Scenario]\nStart=A\n"
                    "[Location]\nNickname=A\nLink=B, Closed\nDefaultChallenge=S\n"
                    "[Location]\nNickname=B\nLink=A\nDefaultChallenge=G1\n"
                    "[Quest]\nNickname=Q\n"
                    "[SignpostChallenge]\nNickname=S\nLocation=A\n"
                    // The remote trigger reaches the challenge activated by the same set.
                    "SuccessTrigger=RemoteTrigger=B:0, GraphicEvent=Boom, ActivateChallenge=B:G2, OpenLink=A:B\n"
                    "SuccessTrigger=GraphicEvent=boom, QuestVisible=Q, QuestInvisible=Q, QuestVisible=Q\n"
                    "SuccessTrigger=QuestComplete=Q\n"
                    "[SignpostChallenge]\nNickname=G1\nLocation=B\nIndexedTrigger=0,GraphicEvent=FromG1\n"
                    "[SignpostChallenge]\nNickname=G2\nLocation=B\nIndexedTrigger=0,GraphicEvent=FromG2\n");
    // A's link to B is closed, so B begins unreachable and hidden until the success trigger opens
    // it.
    LocationClass *b = s->FindLocation("B");
    EXPECT_EQ(b->GetDistance(), -1);
    EXPECT_EQ(b->IsVisible(), 0);

    ASSERT_EQ(s->AcceptChallenge(), 1);
    s->FinishChallenge(1);
    EXPECT_EQ(b->GetCurrentChallenge(), s->FindChallenge("G2"));
    // Opening the link through a trigger also renews distance and visibility; the test asks for no
    // computation itself.
    EXPECT_EQ(b->GetDistance(), 100);
    EXPECT_EQ(b->IsVisible(), 1);
    QuestClass const *quest = s->FindQuest("Q");
    // The quest is shown, hidden and shown again, so the last entry decides.
    EXPECT_EQ(quest->visible, 1);
    EXPECT_EQ(quest->complete, 1);
    // In index order, each once, however the entries ordered them.
    EXPECT_EQ(Pending(*s), "Boom,FromG2");
    EXPECT_EQ(Pending(*s), "");
    // The list of played events outlives the draining of the queue; it ends with a null.
    EXPECT_STREQ(s->FirstPlayedGraphicEvent(), "Boom");
    EXPECT_STREQ(s->NextPlayedGraphicEvent(), "FromG2");
    EXPECT_EQ(s->NextPlayedGraphicEvent(), nullptr);

    // A set fires again each time; an event played before becomes pending again.
    s->AcceptChallenge();
    s->FinishChallenge(1);
    EXPECT_EQ(Pending(*s), "Boom,FromG2");
    // Firing the same set again after it has finished is no loop, so nothing is logged.
    EXPECT_EQ(Log(), "");
}

TEST_F(TriggersTest, RemoteTriggersThatFireEachOtherStop)
{
    auto s =
        Parsed("[Scenario]\nStart=A\n"
               "[Location]\nNickname=A\nDefaultChallenge=X\n"
               "[Location]\nNickname=B\nDefaultChallenge=Y\n"
               "[SignpostChallenge]\nNickname=X\nLocation=A\nSuccessTrigger=RemoteTrigger=B:0\n"
               "IndexedTrigger=0,RemoteTrigger=B:0,GraphicEvent=FromX\n"
               "IndexedTrigger=1,RemoteTrigger=A:1\n"
               "[SignpostChallenge]\nNickname=Y\nLocation=B\nIndexedTrigger=0,RemoteTrigger=A:0,GraphicEvent=FromY\n");
    // Success fires B:0, which fires A:0, which asks for B:0 while that is still running. The
    // chain stops there with a warning, and both sets still deliver their events once.
    s->AcceptChallenge();
    s->FinishChallenge(1);
    EXPECT_EQ(Pending(*s), "FromX,FromY");
    EXPECT_NE(Log().find("[WARNING]"), std::string::npos);

    // A set naming itself stops too.
    s->FindLocation("A")->FireIndexedTrigger(1);
    // Remote triggers aimed at a missing set or a location without a challenge do nothing.
    s->FindLocation("A")->FireIndexedTrigger(7);
    // X's set 0 would queue FromX, so the empty queue below shows that nothing fires once A has no
    // challenge.
    s->FindLocation("A")->currentChallenge = nullptr;
    s->FindLocation("A")->FireIndexedTrigger(0);
    EXPECT_EQ(Pending(*s), "");
}

TEST_F(TriggersTest, DeepAndBranchingChainsAreBounded)
{
    // Each challenge fires the next location's set twice: 2^40 firings unbounded.
    std::string script = "[Scenario]\nStart=L0\n";
    // Builds L0 to L39, where set 0 of each location queues its own event and fires the next
    // location's set twice.
    for (int i = 0; i < 40; ++i) {
        std::string here = std::to_string(i), next = std::to_string(i + 1);
        script += "[Location]\nNickname=L" + here + "\nDefaultChallenge=C" + here + "\n";
        script += "[SignpostChallenge]\nNickname=C" + here + "\nLocation=L" + here + "\n";
        script += "IndexedTrigger=0,GraphicEvent=E" + here;
        // The last location has no successor, so it gets no remote trigger; otherwise the script
        // would name a missing L40.
        if (i < 39)
            script += ",RemoteTrigger=L" + next + ":0,RemoteTrigger=L" + next + ":0";
        script += "\n";
    }
    auto s = Parsed(script);
    // The call has to return in reasonable time although the number of firings doubles at each
    // level.
    s->FindLocation("L0")->FireIndexedTrigger(0);
    std::string events = Pending(*s);
    EXPECT_NE(events.find("E0,E1,"), std::string::npos);
    EXPECT_EQ(events.find("E39"), std::string::npos); // beyond the depth limit
    EXPECT_NE(Log().find("[WARNING]"), std::string::npos);
}

TEST_F(TriggersTest, RelinkingChecksIndicesAndLeavesLinksBeyondTheListEmpty)
{
    auto s = Parsed("[Scenario]\nStart=A\n[Location]\nNickname=A\nLink=A\n");
    TriggerSetClass set;
    // The entry is filled in by hand, so the test can give it indices that match nothing in the
    // scenario.
    LinkTriggerClass *entry = set.links.Append(new LinkTriggerClass);
    entry->locationIndex = 0;
    entry->linkIndex = 0;
    // Firing this entry would close the link, which makes it visible later whether it took effect.
    entry->open = 0;
    // Relink returns 0 on success and turns the two indices into a pointer to the link itself.
    EXPECT_EQ(set.Relink(*s), 0);
    EXPECT_EQ(entry->link, s->GetLocation(0)->links.Get(0));
    // A has one link, so 5 is past the end. That is accepted, but the pointer from the previous
    // Relink must be cleared, not kept.
    entry->linkIndex = 5;
    EXPECT_EQ(set.Relink(*s), 0);
    EXPECT_EQ(entry->link, nullptr);
    set.Fire(); // passed over
    // Still open: the entry with the null link changed nothing.
    EXPECT_EQ(s->GetLocation(0)->links.Get(0)->open, 1);
    // A location index past the end is an error, unlike a link index past the end.
    entry->locationIndex = 3;
    EXPECT_EQ(set.Relink(*s), kIndexFailure);
    entry->locationIndex = -1;
    set.quests.Append(new QuestTriggerClass)->questIndex = 0; // there is no quest
    EXPECT_EQ(set.Relink(*s), kIndexFailure);
}

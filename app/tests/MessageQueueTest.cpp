/*
 * Runs CMessageQueue without real panes or a message loop. Posts are filed through Post and
 * PostData, the callback given to SetWindow records in posted what the queue sends to the window,
 * and Dispatch hands the entries to FakeRoot, which answers for liveness and identity and logs
 * deliveries. The tests then compare posted, root.log and Size() to see which entries were
 * delivered, dropped or left waiting. An entry's target is judged at dispatch, so changes made to
 * root between Post and Dispatch decide its fate.
 */
#include "app/MessageQueue.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Stand-in panes: the queue only ever sees their addresses.
CPane *Pane(int n) { return reinterpret_cast<CPane *>(static_cast<intptr_t>(0x1000 * n)); }

struct Delivered {
    CPane *target;
    QueueEvent event;
    std::string payload;
};

class FakeRoot : public IQueueTargets {
public:
    bool IsAlive(const CPane *p) const override { return alive.count(p) != 0; }
    // An unlisted pane has identity 0 both at the post and at the dispatch, so tests that set no
    // identities see their entries match.
    uint64_t Identity(const CPane *p) const override
    {
        auto it = identities.find(p);
        return it == identities.end() ? 0 : it->second;
    }
    void Deliver(CPane *target, const QueueEvent &e) override
    {
        Delivered d{target, e, {}};
        // The payload is read as a C string while the queue's block is still valid, so a post with
        // this message must carry its terminating zero. Afterwards use the copy in payload, not
        // the logged lParam.
        if (e.message == kWithPayload)
            d.payload = reinterpret_cast<const char *>(e.lParam);
        // Logged before the hook runs, so a hook already finds its own event in the log.
        log.push_back(d);
        if (onDeliver)
            onDeliver(target, e);
    }

    static constexpr int kWithPayload = 1200;
    std::set<const CPane *> alive;
    std::map<const CPane *, uint64_t> identities;
    std::vector<Delivered> log;
    std::function<void(CPane *, const QueueEvent &)> onDeliver;
};

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.alive = {Pane(1), Pane(2), Pane(3)};
        queue.SetTargets(&root);
        queue.SetWindow([this](int m, intptr_t w, intptr_t l) {
            posted.push_back({m, w, l});
            return true;
        });
    }
    std::vector<int> Messages() const
    {
        std::vector<int> m;
        for (const Delivered &d : root.log)
            m.push_back(d.event.message);
        return m;
    }

    // Declared before queue, and so destroyed after it: the queue holds this object's address.
    FakeRoot root;
    CMessageQueue queue;
    std::vector<QueueEvent> posted;
};

} // namespace

TEST_F(MessageQueueTest, EveryPostWakesTheWindowAndParametersArePointerSized)
{
    // Needs more than 32 bits, so a parameter narrowed to an int on its way through the queue
    // would come back as 0x56789abc.
    const intptr_t big = static_cast<intptr_t>(0x123456789abcLL);
    EXPECT_EQ(queue.Post(Pane(1), 1129, big, -big), 1);
    const char text[] = "payload";
    EXPECT_EQ(queue.PostData(Pane(2), FakeRoot::kWithPayload, 7, text, sizeof text), 1);
    // Two posts give two wakes; they are not merged into one.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, kQueueWakeMessage);
    EXPECT_EQ(posted[0].wParam, 0);
    queue.Dispatch();
    ASSERT_EQ(root.log.size(), 2u);
    EXPECT_EQ(root.log[0].event.wParam, big);
    EXPECT_EQ(root.log[0].event.lParam, -big);
    EXPECT_EQ(root.log[1].target, Pane(2));
    EXPECT_EQ(root.log[1].payload, "payload"); // a copy, valid during delivery
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(MessageQueueTest, DeadTargetsAreSkippedAndTheRestDelivered)
{
    queue.Post(Pane(1), 1, 0, 0);
    queue.Post(Pane(9), 2, 0, 0); // never registered
    queue.Post(Pane(3), 3, 0, 0);
    queue.Post(Pane(2), 4, 0, 0);
    // Pane 3 was alive when its entry was posted, so only a check made during the pass can skip
    // message 3.
    root.alive.erase(Pane(3)); // deleted before the pass
    queue.Dispatch();
    EXPECT_EQ(Messages(), (std::vector<int>{1, 4}));

    // Without a root pane nothing with a target is delivered.
    queue.SetTargets(nullptr);
    queue.Post(Pane(1), 5, 0, 0);
    queue.Dispatch();
    EXPECT_EQ(Messages(), (std::vector<int>{1, 4}));
}

TEST_F(MessageQueueTest, AnEntryWithoutTargetEndsThePass)
{
    queue.Post(Pane(1), 1, 0, 0);
    queue.Post(nullptr, 1224, 11, 22);
    queue.Post(Pane(2), 2, 0, 0);
    // Drops the wakes of the three posts, so what posted holds next was sent by the pass itself.
    posted.clear();
    queue.Dispatch();
    EXPECT_EQ(Messages(), (std::vector<int>{1}));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 1224);
    EXPECT_EQ(posted[0].wParam, 11);
    EXPECT_EQ(posted[0].lParam, 22);
    // Message 2 is still queued behind the entry that ended the pass.
    EXPECT_EQ(queue.Size(), 1u);
    queue.Dispatch(); // the next wake
    EXPECT_EQ(Messages(), (std::vector<int>{1, 2}));
}

TEST_F(MessageQueueTest, PostsDuringDeliveryJoinThePassAndReentryReturns)
{
    queue.Post(Pane(1), 1, 0, 0);
    queue.Post(Pane(2), 2, 0, 0);
    int nested = 0;
    root.onDeliver = [&](CPane *target, const QueueEvent &e) {
        if (e.message == 1) {
            queue.Post(target, 3, 0, 0); // to itself
            queue.Dispatch();            // re-entry does nothing
            // Still 1 here, as only message 1 has been logged. Had the inner call delivered,
            // messages 2 and 3 would be in the log too and the count would be 3.
            nested = int(root.log.size());
            EXPECT_TRUE(queue.InDispatch());
        }
    };
    queue.Dispatch();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Messages(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(queue.InDispatch());
}

TEST(MessageQueue, BeforeTheWindowIsSetPostsWaitAndTheDestructorFreesThem)
{
    FakeRoot root;
    root.alive = {Pane(1)};
    {
        // The inner scope ends the queue before root, so the log can be examined after the
        // destructor has run.
        CMessageQueue queue;
        queue.SetTargets(&root);
        // The 0 says that no wake went out, not that the entry was refused: Size() below counts
        // it.
        EXPECT_EQ(queue.Post(Pane(1), 1, 0, 0), 0); // nothing to wake yet
        std::string big(100000, 'x');
        queue.PostData(Pane(1), 2, 0, big.data(), big.size());
        EXPECT_EQ(queue.Size(), 2u);
    }
    EXPECT_TRUE(root.log.empty()); // freed undelivered
}

TEST_F(MessageQueueTest, AnEntryReachesOnlyThePaneThatLivedAtItsAddressWhenPosted)
{
    root.identities[Pane(1)] = 7;
    queue.Post(Pane(1), 1129, 1, 0);
    const char text[] = "x";
    queue.PostData(Pane(1), 1129, 2, text, sizeof text);
    // Pane 1 is deleted and a new pane is made at the same address.
    root.identities[Pane(1)] = 8;
    queue.Post(Pane(1), 1129, 3, 0);
    queue.Dispatch();
    ASSERT_EQ(root.log.size(), 1u);
    EXPECT_EQ(root.log[0].event.wParam, 3);
}

TEST_F(MessageQueueTest, PanesPostingToEachOtherForEverCannotHoldAPass)
{
    // Pane 1 answers every event with another one to itself.
    root.onDeliver = [this](CPane *target, const QueueEvent &e) { queue.Post(target, e.message, e.wParam, 0); };
    queue.Post(Pane(1), 1129, 0, 0);
    queue.Dispatch();
    // The 1 is the entry posted before the pass. Each delivery posts one more, and
    // kMaxPostedDuringPass of those are delivered as well; the post made by the last delivery is
    // over the limit and stays queued.
    EXPECT_EQ(root.log.size(), 1 + CMessageQueue::kMaxPostedDuringPass);
    EXPECT_EQ(queue.Size(), 1u) << "the rest waits for the next pass";
    // With the hook gone nothing is posted again, so the next pass can empty the queue.
    root.onDeliver = nullptr;
    queue.Dispatch();
    EXPECT_EQ(queue.Size(), 0u);
}

// The online session, headless, against the development server over the
// loopback: the login, the searches that wait for their last record, the
// tags that match answers to requests, and a connection lost while the
// login waits and once logged in. Every wait is bounded.

#include "online/protocol/OnlineSession.h"

#include "online/protocol/OnlineConnection.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Only MessageId is filled in, since the two tag checks below are meant to judge a message by its
// tag alone.
Message Tagged(const char *tag)
{
    Message message;
    message.MessageId = tag;
    return message;
}

// Each row puts one received tag through both matchers. "os2" must not pass for "os", so a common
// beginning is not enough, while "OS" must pass, so case is ignored. "u:edl" is the profile of a
// player called edl and not the fixed tag "edl". "u:" has no name after the colon and counts as
// neither.
TEST(OnlineSessionTags, FixedTagsMatchInFullAndOnlyAProfileTagNamesAPlayer)
{
    struct Case {
        const char *received;
        const char *fixed;
        bool isFixed;
        bool isProfile;
        const char *player;
    };
    const Case cases[] = {
        {"os", COnlineSession::kTagOnline, true, false, ""},
        {"OS", COnlineSession::kTagOnline, true, false, ""},
        {"os2", COnlineSession::kTagOnline, false, false, ""},
        {"edl", COnlineSession::kTagOwnProfile, true, false, ""},
        {"u:edl", COnlineSession::kTagOwnProfile, false, true, "edl"},
        {"u:anna", COnlineSession::kTagOnline, false, true, "anna"},
        {"u:", COnlineSession::kTagOnline, false, false, ""},
        {"u", COnlineSession::kTagOnline, false, false, ""},
        {"", COnlineSession::kTagOnline, false, false, ""},
    };
    for (const Case &c : cases) {
        const Message message = Tagged(c.received);
        EXPECT_EQ(COnlineSession::TagIs(message, c.fixed), c.isFixed) << c.received;
        // Made anew for each row and expected to stay empty when the tag names no player, so a
        // refused tag must not write to it.
        std::string player;
        EXPECT_EQ(COnlineSession::NameOfProfileTag(message, &player), c.isProfile) << c.received;
        EXPECT_EQ(player, c.player) << c.received;
    }
    // The reverse of NameOfProfileTag: the name read out of "u:anna" above builds the same tag
    // again.
    EXPECT_EQ(COnlineSession::ProfileTag("anna"), "u:anna");
}

// Every test gets its own server and session. Members are destroyed in reverse order, so session_
// goes before the server it talks to.
class OnlineSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        devserver::Options o;
        o.idleSeconds = 0;
        o.botDelayMs = 5;
        server_ = std::make_unique<devserver::DevServer>(o);
        // Start must succeed before Port is asked for. A fatal failure here skips the test body,
        // but TearDown still runs.
        ASSERT_TRUE(server_->Start());
        session_.SetServer("127.0.0.1", server_->Port());
    }
    void TearDown() override
    {
        // The client side is closed first, while the server is still running to see it go.
        session_.Disconnect();
        server_->Stop();
    }

    // Polls until a message passes `wanted` (true) or a few seconds pass.
    bool PollUntil(const std::function<bool(Message &)> &wanted)
    {
        bool seen = false;
        // The steady clock keeps the eight seconds true even if the system time is changed during
        // the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!seen && std::chrono::steady_clock::now() < end) {
            session_.Poll([&](Message &m) {
                // Once a message has matched, `seen` stays true and `wanted` is not called again,
                // even if the same Poll delivers more messages.
                seen = seen || wanted(m);
                return m.message_data != nullptr;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return seen;
    }
    // Leaves the state as the login left it: callers set kViewOperational themselves. False means
    // that Login refused or that no LoginSuccessful came within the time PollUntil allows.
    bool LogIn()
    {
        if (!session_.Login(true, "", ""))
            return false;
        session_.SetLoginAwaited(true);
        return PollUntil([](Message &m) { return m.message_code == Message::LoginSuccessful; });
    }

    std::unique_ptr<devserver::DevServer> server_;
    COnlineSession session_;
};

TEST_F(OnlineSession, AGuestLogsInAndASearchWaitsForItsLastRecordWithItsOwnTag)
{
    // A refused search must not be marked as pending either, or it would block the next one of its
    // kind.
    EXPECT_FALSE(session_.SearchUsers(true)) << "nothing is sent without a connection";
    EXPECT_FALSE(session_.SearchPending(COnlineSession::kUsersPending));
    ASSERT_TRUE(LogIn());
    // The success message alone does not move the session on; whoever handles it sets the next
    // state.
    EXPECT_EQ(session_.State(), kViewLoginSent);
    session_.SetState(kViewOperational);

    ASSERT_TRUE(session_.SearchGames(COnlineSession::kPlayingGames));
    EXPECT_FALSE(session_.SearchGames(COnlineSession::kPlayingGames)) << "one search of a kind at a time";
    EXPECT_TRUE(session_.SearchPending(COnlineSession::kPlayingPending));
    // Goes out while the search for games is still pending, because the limit of one applies to
    // each kind separately.
    ASSERT_TRUE(session_.SearchUsers(true));
    // The list of players ends with a record of no user, under the tag the
    // search was sent with.
    ASSERT_TRUE(PollUntil([](Message &m) {
        // The order matters: the null check guards GetType, and the type check guards the cast to
        // UserData.
        return m.message_data && m.message_data->GetType() == AT_UserData &&
               static_cast<UserData *>(m.message_data)->uid == -1 &&
               COnlineSession::TagIs(m, COnlineSession::kTagOnline);
    }));
    EXPECT_TRUE(session_.SearchPending(COnlineSession::kUsersPending)) << "the handler ends the search";
    session_.EndSearch(COnlineSession::kUsersPending);
    EXPECT_FALSE(session_.SearchPending(COnlineSession::kUsersPending));
    EXPECT_EQ(session_.CheckConnection(), COnlineSession::Check::kNothing);
}

TEST_F(OnlineSession, ALostConnectionFailsAWaitingLoginAndTakesALoggedInSessionOffline)
{
    // While the login waits: told as a failed login, once.
    ASSERT_TRUE(session_.Login(true, "", ""));
    session_.SetLoginAwaited(true);
    // The connection is cut beneath the session, which is not told of it, so CheckConnection has
    // to find the loss by itself.
    session_.Connection()->Disconnect();
    EXPECT_EQ(session_.CheckConnection(), COnlineSession::Check::kLostWhileLoggingIn);
    // Reporting the loss also clears the awaited login, which is why the second check has nothing
    // left to tell.
    EXPECT_FALSE(session_.LoginAwaited());
    EXPECT_EQ(session_.CheckConnection(), COnlineSession::Check::kNothing);

    // The next login connects anew.
    ASSERT_TRUE(LogIn());
    session_.SetState(kViewOperational);
    // Two searches are left open so that the loss finds something pending; it must drop them, or
    // they would still count as running after the next login.
    ASSERT_TRUE(session_.SearchBuddies());
    ASSERT_TRUE(session_.SearchAdvertisements());
    session_.Connection()->Disconnect();
    EXPECT_EQ(session_.CheckConnection(), COnlineSession::Check::kLost);
    EXPECT_EQ(session_.State(), kViewOffline);
    EXPECT_FALSE(session_.SearchPending(COnlineSession::kBuddiesPending));
    EXPECT_FALSE(session_.Poll([](Message &) { return true; })) << "an offline session takes no messages";
}

} // namespace

// The cap on the connections the server holds: below the open-file limit
// whatever is asked, and a share of it for each address, given back as the
// address's connections go.

#include "tools/devserver/ConnectionCap.h"

#include <gtest/gtest.h>

using devserver::ConnectionCap;

TEST(ConnectionCap, StaysBelowTheFileLimitWhateverIsAsked)
{
    struct Case {
        int wanted;
        long fileLimit;
        int cap; // 0: whatever the limit leaves room for
    };
    for (const Case &c : {Case{0, 1024, 0}, Case{5000, 1024, 0}, Case{100, 1024, 100}, Case{0, 40, 0},
                          Case{0, 1L << 40, 0}, Case{0, 1, 0}}) {
        const ConnectionCap cap(c.wanted, 0, c.fileLimit);
        SCOPED_TRACE(std::to_string(c.wanted) + " wanted, file limit " + std::to_string(c.fileLimit));
        EXPECT_GE(cap.Cap(), 1);
        EXPECT_LT(cap.Cap(), std::max(2L, c.fileLimit));
        if (c.fileLimit > 2 * devserver::kSpareFiles) {
            EXPECT_LE(cap.Cap(), c.fileLimit - devserver::kSpareFiles) << "the server keeps files of its own";
        }
        if (c.cap) {
            EXPECT_EQ(cap.Cap(), c.cap);
        }
        EXPECT_GE(cap.PerAddress(), 1);
        EXPECT_LT(cap.PerAddress(), cap.Cap() + 1);
    }
}

TEST(ConnectionCap, AnAddressHoldsItsShareAndGetsItBackAsItsConnectionsGo)
{
    ConnectionCap cap(6, 3, 1024);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cap.Take("127.0.0.2"));
    EXPECT_FALSE(cap.Take("127.0.0.2")) << "its share is taken";
    EXPECT_EQ(cap.From("127.0.0.2"), 3) << "a refusal counts nothing";
    EXPECT_TRUE(cap.Take("127.0.0.3")) << "another address has a share of its own";
    cap.Release("127.0.0.2");
    EXPECT_TRUE(cap.Take("127.0.0.2")) << "a connection gone gives its place back";

    EXPECT_TRUE(cap.Take("127.0.0.3"));
    EXPECT_FALSE(cap.Full());
    EXPECT_TRUE(cap.Take("127.0.0.4"));
    EXPECT_TRUE(cap.Full());
    cap.Release("127.0.0.9"); // holds nothing
    EXPECT_TRUE(cap.Full()) << "an address that holds nothing gives nothing back";
    cap.Release("127.0.0.4");
    EXPECT_FALSE(cap.Full());
    EXPECT_EQ(cap.From("127.0.0.4"), 0);
}

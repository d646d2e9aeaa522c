// The gate before the password checks: an address's attempts at a rate,
// checks waiting capped per address and in all, failures and trust kept per
// address and name.

#include "tools/devserver/LoginGate.h"

#include <gtest/gtest.h>

using devserver::LoginGate;
using Entry = LoginGate::Entry;

namespace {

// Times are offsets from this one instant, so the tests move the gate's clock by hand and never
// sleep.
const auto kStart = LoginGate::Clock::now();

LoginGate::Clock::time_point At(int ms) { return kStart + std::chrono::milliseconds(ms); }

} // namespace

TEST(LoginGate, AnAddressSpendsItsBurstAndWaitsForItsRateAnotherIsServed)
{
    LoginGate gate;
    int admitted = 0;
    for (int i = 0; i < 100; ++i) {
        const Entry e = gate.Admit("10.0.0.1", "n" + std::to_string(i), At(0));
        if (e != Entry::kRefused) {
            ++admitted;
            // Giving the place back at once keeps the cap on waiting checks out of play: only the
            // spent rate can refuse here.
            gate.Done("10.0.0.1", "n" + std::to_string(i), e);
        }
    }
    EXPECT_EQ(admitted, int(devserver::kLoginAttemptBurst));
    EXPECT_EQ(gate.Admit("10.0.0.1", "late", At(10)), Entry::kRefused);
    EXPECT_EQ(gate.Admit("10.0.0.2", "bert", At(10)), Entry::kQueued) << "another address has its own";
    // 10 ms brings back less than one attempt, 300 ms at least one.
    EXPECT_EQ(gate.Admit("10.0.0.1", "later", At(300)), Entry::kQueued) << "the rate brings attempts back";
}

TEST(LoginGate, ChecksWaitingAreCappedPerAddressAndInAll)
{
    LoginGate gate;
    // No Done follows, so these checks stay pending. The burst must exceed kMaxChecksPerAddress,
    // or the rate would refuse first.
    for (int i = 0; i < devserver::kMaxChecksPerAddress; ++i)
        EXPECT_EQ(gate.Admit("10.0.0.1", "anna", At(0)), Entry::kQueued);
    EXPECT_EQ(gate.Admit("10.0.0.1", "anna", At(0)), Entry::kRefused);
    gate.Done("10.0.0.1", "anna", Entry::kQueued);
    EXPECT_EQ(gate.Admit("10.0.0.1", "anna", At(0)), Entry::kQueued) << "a verdict frees a place";

    int address = 2;
    // A fresh address each time meets neither its own cap nor its rate. A refusal must abort,
    // since Pending would stop growing and the loop never end.
    while (gate.Pending() < devserver::kMaxChecks)
        ASSERT_EQ(gate.Admit("10.0.1." + std::to_string(address++), "x", At(0)), Entry::kQueued);
    EXPECT_EQ(gate.Admit("10.0.2.1", "x", At(0)), Entry::kRefused) << "all places taken";
}

TEST(LoginGate, FailuresDelayTheNameFromTheirAddressOnlyAndEndItsTrust)
{
    LoginGate gate;
    gate.Succeeded("10.0.0.1", "Bert", At(0));
    gate.Failed("10.0.0.9", "bert", At(0));
    gate.Failed("10.0.0.9", "bert", At(0));
    // Bert, bert and BERT count as one name.
    EXPECT_EQ(gate.Failures("10.0.0.9", "BERT"), 2);
    EXPECT_EQ(gate.Due("10.0.0.9", "bert"), At(LoginGate::DelayMs(2)));
    EXPECT_EQ(gate.Failures("10.0.0.1", "bert"), 0) << "the owner's address is not delayed";

    // The owner's address is trusted: past a spent rate, one check at a time.
    for (int i = 0; i < 100; ++i)
        gate.Admit("10.0.0.1", "other", At(0));
    EXPECT_EQ(gate.Admit("10.0.0.1", "bert", At(0)), Entry::kTrusted);
    EXPECT_EQ(gate.Admit("10.0.0.1", "bert", At(0)), Entry::kRefused) << "one trusted check at a time";
    gate.Done("10.0.0.1", "bert", Entry::kTrusted);
    EXPECT_EQ(gate.Admit("10.0.0.1", "bert", At(0)), Entry::kTrusted);
    gate.Done("10.0.0.1", "bert", Entry::kTrusted);
    gate.Failed("10.0.0.1", "bert", At(0));
    // The clock still stands at 0, so the rate is still spent and, with trust gone, nothing lets
    // the owner past it.
    EXPECT_EQ(gate.Admit("10.0.0.1", "bert", At(0)), Entry::kRefused) << "a wrong password ends the trust";
}

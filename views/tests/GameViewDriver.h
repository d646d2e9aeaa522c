#pragma once

// Driving a game view in a test: frame steps on the harness's clock, each
// followed by the engine's wake-up (message 1135) for the view and the
// notification queue, and a wait for what an engine process brings (the
// only real wait: the engine runs on its own time).
//
//   void Step() { game_view_test::Step(data_.h, view_, &g_chessNow); }
//   template <class F> bool WaitFor(F done) { return game_view_test::WaitFor([this] { Step(); }, done); }

#include "ui/testing/PaneHarness.h"
#include "views/TacticalView.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace game_view_test {

constexpr std::uint32_t kStepMs = 10;

// One frame: the harness's clock (and `chessNow`, a chess clock's tick
// source, when given) moves on a step, the frame ticks, and `view` (when
// not null) is told the engine has lines.
inline void Step(PaneHarness &h, CPane *view, std::uint32_t *chessNow = nullptr)
{
    h.Advance(kStepMs);
    if (chessNow)
        *chessNow += kStepMs;
    h.Tick();
    if (view)
        h.Send(UM_ENGINE_DATA, reinterpret_cast<intptr_t>(view), CTacticalView::kEngineControlId);
    h.Pump();
}

// Steps until `ms` of the test clock have passed.
template <class S> void Settle(S step, int ms)
{
    for (int t = 0; t < ms; t += int(kStepMs))
        step();
}

// Steps until the condition holds; false after `seconds` of real time.
template <class S, class F> bool WaitFor(S step, F condition, int seconds = 10)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        step();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// The lines of a file (a stand-in engine's log of what it was sent), in order.
inline std::vector<std::string> FileLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// How many of a file's lines are `wanted`.
inline int CountLines(const std::string &path, const std::string &wanted)
{
    const std::vector<std::string> lines = FileLines(path);
    return int(std::count(lines.begin(), lines.end(), wanted));
}

} // namespace game_view_test

/*
 * Keeps the overlay, arrows and answers a tutorial sets as plain fields that a caller can read
 * back. Overlay requests for squares off the board are ignored. ShowAnswerButtons copies the
 * queued answers to the buttons on show, question lines are kept apart, and AnswersOnShow joins
 * the two.
 */
#include "coaching/HeadlessTutorialHost.h"

#include "chess/ChessNotate.h"

namespace {
constexpr size_t kMaxCaption = 99;
constexpr int kMaxStored = 10;
constexpr int kMaxArrowsFromSquare = 8;
} // namespace

void HeadlessTutorialHost::AnimateMove(int from, int to)
{
    slides.emplace_back(from, to);
    // No method of the class sets this back; whoever drives the host clears the field.
    animating = true;
}

void HeadlessTutorialHost::ResetOverlay()
{
    for (int i = 0; i < 64; ++i) {
        colour[i] = 0;
        coloured[i] = marked[i] = false;
    }
    arrows.clear();
}

void HeadlessTutorialHost::ColourSquare(int square, int value)
{
    // The first colour wins until UncolourSquare or ResetOverlay frees the square.
    if (!Valid(square) || coloured[square])
        return;
    coloured[square] = true;
    colour[square] = value;
}

void HeadlessTutorialHost::UncolourSquare(int square)
{
    if (Valid(square))
        coloured[square] = false;
}

void HeadlessTutorialHost::SetMark(int square, bool on)
{
    if (Valid(square))
        marked[square] = on;
}

void HeadlessTutorialHost::AddArrow(int from, int to, int margin)
{
    if (!Valid(from) || !Valid(to))
        return;
    int fromHere = 0;
    for (const Arrow &a : arrows)
        fromHere += a.from == from;
    // Arrow's ordering ignores margin, so a repeated pair keeps its first margin and RemoveArrow
    // can pass 0.
    if (fromHere < kMaxArrowsFromSquare)
        arrows.insert({from, to, margin});
}

void HeadlessTutorialHost::RemoveArrow(int from, int to) { arrows.erase({from, to, 0}); }

int HeadlessTutorialHost::QueueAnswerButton(const std::string &caption, int value)
{
    // A full store drops the button, and the returned count stays at 10.
    if (int(queued.size()) < kMaxStored)
        queued.push_back({caption.substr(0, kMaxCaption), value});
    return int(queued.size());
}

void HeadlessTutorialHost::ClearAnswers()
{
    queued.clear();
    buttons.clear();
    questions.clear();
}

std::vector<HeadlessTutorialHost::Answer> HeadlessTutorialHost::AnswersOnShow() const
{
    std::vector<Answer> all = buttons;
    all.insert(all.end(), questions.begin(), questions.end());
    return all;
}

std::string HeadlessTutorialHost::Fen() const
{
    char buffer[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(position, buffer);
}

#pragma once

// A tutorial host without a window, for tests and tools/tutorial: it keeps
// the position, an overlay record, what the panel would show, a clock that
// moves only when told, and counts of errors and ends. Copyable, so a tool
// can branch a run (TutorialInterpreter.h).

#include "chess/ChessBoard.h"
#include "coaching/TutorialHost.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class HeadlessTutorialHost : public ITutorialHost {
public:
    struct Answer {
        std::string caption; // a question line's answer text
        int value = 0;
    };

    HeadlessTutorialHost() { position.Initialize(); }

    ChessBoardClass &Position() override { return position; }
    void ResetModel() override { ++modelResets; }
    void RefreshBoard() override { ++refreshes; }
    void PlayRefusal() override { ++refusals; }
    void AnimateMove(int from, int to) override;
    bool IsAnimating() override { return animating; }
    bool CanFinishAnimation() override { return canFinishAnimation; }

    void ResetOverlay() override;
    void ColourSquare(int square, int colour) override;
    void UncolourSquare(int square) override;
    void SetMark(int square, bool on) override;
    bool IsMarked(int square) override { return Valid(square) && marked[square]; }
    void AddArrow(int from, int to, int margin) override;
    void RemoveArrow(int from, int to) override;

    void SetText(const std::string &value) override { text = value; }
    int QueueAnswerButton(const std::string &caption, int value) override;
    int QueuedAnswerCount() override { return int(queued.size()); }
    void ShowAnswerButtons() override { buttons = queued; }
    void AddQuestion(const std::string &answer, int value) override { questions.push_back({answer, value}); }
    void ClearAnswers() override;

    uint32_t Ticks() override { return ticks; }
    int Random(int n) override { return n < 1 ? 0 : randomValue % n; }
    void OnScriptError() override { ++errors; }
    void OnScriptEnd() override { ++ends; }

    // Every answer on show: the buttons, then the question lines.
    std::vector<Answer> AnswersOnShow() const;
    // The position as a FEN record (side to move as the position has it).
    std::string Fen() const;
    static bool Valid(int square) { return square >= 0 && square < 64; }

    ChessBoardClass position;
    int modelResets = 0, refreshes = 0, refusals = 0;
    bool animating = false;
    bool canFinishAnimation = true;
    std::vector<std::pair<int, int>> slides; // every AnimateMove

    int colour[64] = {};    // 0x00BBGGRR of a coloured square
    bool coloured[64] = {}; // the square has a colour
    bool marked[64] = {};
    struct Arrow {
        int from, to, margin;
        bool operator<(const Arrow &o) const { return from != o.from ? from < o.from : to < o.to; }
    };
    std::set<Arrow> arrows;

    std::string text;
    std::vector<Answer> queued;    // stored answer buttons
    std::vector<Answer> buttons;   // answer buttons on show
    std::vector<Answer> questions; // question lines on show

    uint32_t ticks = 1;
    int randomValue = 0;
    int errors = 0, ends = 0;
};

/*
 * Runs a lesson script in steps. The host's events (timer, button, move, click) record their
 * result in state_ and call RunScript, which alternates NextCommand and Execute until a WAIT, a
 * slide, a pause, an error or the end of the script. A jump is only a label stored in
 * state_.jumpLabel; the next NextCommand searches for it. Whoever sets state for a step must
 * therefore do so before calling RunScript.
 */
#include "coaching/TutorialInterpreter.h"

#include "chess/ChessBoard.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"

// The line reader, the step loop, control flow, variables and input. The
// board and panel commands are in TutorialCommands.cpp.
//
// The reader keeps no cursor between calls: every call walks the command
// lines from the first, counting them, and takes the first line at or after
// `position` (or, while a jump is pending, the line after the first LABEL
// of that name at or after the section start). Scripts are a few hundred
// lines, and this keeps every jump, section and error number consistent
// with the line numbers a script's author counts.

using Line = TutorialScript::Line;

void TutorialInterpreter::StartScript(const std::string &section)
{
    if (!host_)
        return;
    // Replacing the whole state drops variables, pending input, any pause and the ended flag; with
    // ended still set, RunScript would return at once.
    state_ = State{};
    state_.startSection = section;
    lastError_ = Error{};
    // The position is emptied before ResetModel, because the model starts again from whatever the
    // position holds.
    host_->Position().Initialize();
    host_->ResetOverlay();
    host_->ResetModel();
    host_->RefreshBoard();
    RunScript();
}

// Picks the next line and leaves it in currentLine and currentIndex for RunScript. kStop means the
// step is over, either at a WAIT or because the script has ended; kExecute means currentLine is to
// be run.
TutorialInterpreter::Read TutorialInterpreter::NextCommand()
{
    if (!script_)
        return Read::kStop;
    const std::vector<Line> &lines = script_->Lines();
    if (lines.empty()) {
        EndOfScript();
        return Read::kStop;
    }
    // A step started during a pause executes the PAUSE again.
    if (state_.pauseLength > 0)
        return Read::kExecute;

    int n = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        ++n;
        if (n < state_.sectionStart)
            continue;
        // A pending jump ignores position, which is what lets a script jump backwards and loop.
        if (n < state_.position && state_.jumpLabel.empty())
            continue;

        if (!state_.startSection.empty()) {
            if (line.word != "SECTION" || TutorialScript::SectionName(line.text) != state_.startSection)
                continue;
            state_.startSection.clear();
            // Reading starts on the SECTION line itself, which Execute accepts as doing nothing.
            // If no section matches, the loop runs out and the script ends.
            state_.position = state_.sectionStart = n;
        }

        if (!state_.jumpLabel.empty()) {
            if (line.word == "LABEL" && TutorialScript::LabelName(line.text) == state_.jumpLabel) {
                state_.jumpLabel.clear();
                state_.position = n + 1;
                if (trace_)
                    trace_->OnLabelReached(int(i));
            }
            continue;
        }

        // Between a declaration of input and its WAIT.
        if (state_.buttonsPending || state_.moveInputPending || state_.clickPending) {
            // Here the WAIT is consumed without reaching Execute: position moves past it, so the
            // next event's step starts on the line below. A WAIT with no input pending is executed
            // instead and does nothing.
            if (line.word == "WAIT") {
                if (state_.buttonsPending)
                    host_->ShowAnswerButtons();
                state_.buttonsPending = state_.buttonsAllowed = state_.moveInputPending = false;
                state_.position += 1;
                state_.currentIndex = int(i);
                if (trace_)
                    trace_->OnLine(int(i));
                return Read::kStop;
            }
            if (line.word != "INPUT" && line.word != "BOARDCLICK") {
                // Substituting EXIT makes Execute fail, and RunScript recognises the word and
                // reports kNotInput. currentIndex still points at the real line, so the file line
                // in the error is the offending one.
                state_.currentLine = "EXIT";
                state_.currentIndex = int(i);
                return Read::kExecute;
            }
        }

        if (line.word == "INPUT" && TutorialScript::InputKindAsWritten(line.text) == "MOVE")
            state_.moveInputPending = true;

        // A TEXT right before an answer button is the question.
        if (line.word == "TEXT" && i + 1 < lines.size() && lines[i + 1].word == "INPUT") {
            std::string kind = TutorialScript::InputKindAsWritten(lines[i + 1].text);
            // Set after the pending check above, so the TEXT itself still runs. DoText turns
            // questionTextNext into buttonsAllowed, without which DoInput refuses a BUTTON or
            // QBUTTON; the WAIT takes the permission away again.
            if (kind == "BUTTON" || kind == "QBUTTON")
                state_.questionTextNext = state_.buttonsPending = true;
        }

        state_.position += 1;
        state_.currentLine = line.text;
        state_.currentIndex = int(i);
        if (trace_)
            trace_->OnLine(int(i));
        return Read::kExecute;
    }
    // Reached when no line is left to take, or when the pending section or label was not found.
    EndOfScript();
    return Read::kStop;
}

// Executes lines until something ends the step. Errors are reported here and nowhere else, so the
// Do methods just return false.
void TutorialInterpreter::RunScript()
{
    if (!host_ || !script_ || state_.ended)
        return;
    for (int executed = 0;; ++executed) {
        // Return without touching the host: kStop may come from EndOfScript, after which the panel
        // and board can be gone.
        if (NextCommand() == Read::kStop)
            return;
        // Stops a script that loops without ever waiting. The count is tested after the read, so a
        // script that reaches its WAIT after exactly kMaxLinesPerStep lines still stops normally;
        // one more line to execute is an error.
        if (executed >= kMaxLinesPerStep) {
            ReportError(ErrorKind::kTooManyLines, {});
            return;
        }
        TutorialOpcode op = kOpUnknown;
        TutorialFields fields = TutorialScript::CommandFields(state_.currentLine, &op);
        bool stepEnds = false;
        if (!Execute(fields, op, &stepEnds)) {
            ErrorKind kind = ErrorKind::kCommandFailed;
            if (state_.currentLine == "EXIT")
                kind = ErrorKind::kNotInput;
            else if (op == kOpUnknown || op == kOpButton || op == kOpMove || op == kOpQButton)
                kind = ErrorKind::kUnknownKeyword;
            ReportError(kind, fields.keyword);
            return;
        }
        if (stepEnds)
            return;
    }
}

bool TutorialInterpreter::Execute(const TutorialFields &f, TutorialOpcode op, bool *stepEnds)
{
    const std::string *a = f.args;
    switch (op) {
    case kOpText: return DoText(a[0]);
    case kOpSetupBoard: return DoSetupBoard(a[0]);
    case kOpSetPiece: return DoSetPiece(a[0], a[1], a[2]);
    case kOpRemovePiece: return DoRemovePiece(a[0]);
    case kOpClearBoard: return DoClearBoard(a[0], a[1]);
    // The step ends so that the slide can play. The piece is moved in the position later, when
    // OnTimer finds the slide finished and calls PlayUserMove.
    case kOpMovePiece: *stepEnds = true; return DoMovePiece(a[0], a[1]);
    case kOpHighlight: return DoHighlight(true, a[0], a[1], a[2], a[3]);
    case kOpUnhighlight: return DoHighlight(false, a[0], a[1], a[2], a[3]);
    case kOpGhost: return DoGhost(true, a[0]);
    case kOpUnghost: return DoGhost(false, a[0]);
    case kOpArrow: return DoArrow(true, a[0], a[1]);
    case kOpUnarrow: return DoArrow(false, a[0], a[1]);
    // These lines only mark places or are dealt with by NextCommand while reading, so executing
    // one succeeds without effect.
    case kOpLabel:
    case kOpWait:
    case kOpName:
    case kOpSection: return true;
    case kOpJump: return DoJump(a[0]);
    case kOpGt:
    case kOpEq: return DoCompare(op, a[0], a[1], a[2]);
    case kOpAdd: return DoAdd(a[0], a[1]);
    case kOpRand: return DoRand(a[0], a[1]);
    case kOpInput: return DoInput(f);
    case kOpBoardClick: return DoBoardClick(a[0], a[1]);
    case kOpPause: *stepEnds = true; return DoPause(a[0]);
    // These words are kinds of INPUT. Standing as commands of their own they fail, and RunScript
    // reports them as unknown keywords.
    case kOpButton:
    case kOpMove:
    case kOpQButton:
    case kOpUnknown: return false;
    }
    return false;
}

// Uses host_ and script_ unchecked; RunScript has tested both before it can get here.
void TutorialInterpreter::ReportError(ErrorKind kind, const std::string &keyword)
{
    lastError_.kind = kind;
    lastError_.lineNumber = state_.position - 1;
    lastError_.line = state_.currentLine;
    lastError_.keyword = keyword;
    const std::vector<Line> &lines = script_->Lines();
    int index = state_.currentIndex;
    lastError_.fileLine = index >= 0 && index < int(lines.size()) ? lines[index].fileLine : 0;
    host_->SetText("Error at line number : " + std::to_string(state_.position - 1) + "\r\n" + state_.currentLine);
    host_->OnScriptError();
}

void TutorialInterpreter::EndOfScript()
{
    // Set before the call, because no member may be touched once the host has been told.
    state_.ended = true;
    host_->OnScriptEnd();
}

// ---- flow and variables

bool TutorialInterpreter::DoJump(const std::string &label)
{
    if (label.empty())
        return false;
    // Nothing checks here that the label exists. The next NextCommand looks for it and ends the
    // script if it is not found.
    state_.jumpLabel = TutorialScript::OuterQuotes(label);
    return true;
}

// A variable wins over a number of the same spelling: after ADD "5" "9", the operand "5" reads as
// 9. A name that was never set and is not a number fails.
bool TutorialInterpreter::Operand(const std::string &text, int32_t *out) const
{
    auto it = state_.variables.find(text);
    if (it != state_.variables.end()) {
        *out = it->second;
        return true;
    }
    std::optional<int32_t> number = TutorialScript::ParseNumber(text);
    if (!number)
        return false;
    *out = *number;
    return true;
}

bool TutorialInterpreter::DoCompare(TutorialOpcode op, const std::string &a, const std::string &b,
                                    const std::string &label)
{
    if (a.empty() || b.empty() || label.empty())
        return false;
    std::optional<std::string> left = TutorialScript::StrictQuotes(a);
    std::optional<std::string> right = TutorialScript::StrictQuotes(b);
    std::optional<std::string> target = TutorialScript::StrictQuotes(label);
    if (!left || !right || !target)
        return false;
    int32_t x = 0, y = 0;
    if (!Operand(*left, &x) || !Operand(*right, &y))
        return false;
    // An unmet condition is still a success, and the script goes on with the next line. GT is
    // strict: 3 against 3 does not jump.
    if (op == kOpEq ? x == y : x > y)
        state_.jumpLabel = *target;
    return true;
}

namespace {

// A variable's name and a number, each quoted, as ADD and RAND take them;
// nothing when either is missing, not quoted, or the number is not one.
struct VariableAndNumber {
    std::string variable;
    int32_t number = 0;
};

// The value must be a literal number; unlike Operand, this does not look up variables.
std::optional<VariableAndNumber> ReadVariableAndNumber(const std::string &name, const std::string &value)
{
    if (name.empty() || value.empty())
        return std::nullopt;
    std::optional<std::string> digits = TutorialScript::StrictQuotes(value);
    std::optional<std::string> variable = TutorialScript::StrictQuotes(name);
    if (!digits || !variable)
        return std::nullopt;
    std::optional<int32_t> number = TutorialScript::ParseNumber(*digits);
    if (!number)
        return std::nullopt;
    return VariableAndNumber{*variable, *number};
}

} // namespace

bool TutorialInterpreter::DoAdd(const std::string &name, const std::string &value)
{
    std::optional<VariableAndNumber> read = ReadVariableAndNumber(name, value);
    if (!read)
        return false;
    auto it = state_.variables.find(read->variable);
    // An unset variable counts as 0. The sum is taken in 64 bits so that 2147483647 + 1 is seen as
    // too large and fails before the variable is changed.
    int64_t sum = int64_t(read->number) + (it == state_.variables.end() ? 0 : it->second);
    if (sum > INT32_MAX)
        return false;
    state_.variables[read->variable] = int32_t(sum);
    return true;
}

bool TutorialInterpreter::DoRand(const std::string &name, const std::string &value)
{
    std::optional<VariableAndNumber> read = ReadVariableAndNumber(name, value);
    if (!read)
        return false;
    // The number is an exclusive bound: 6 stores a value from 0 to 5, and anything below 1 stores
    // 0.
    state_.variables[read->variable] = read->number < 1 ? 0 : host_->Random(read->number);
    return true;
}

bool TutorialInterpreter::DoPause(const std::string &ms)
{
    std::optional<int32_t> length = TutorialScript::ParseNumber(ms);
    if (!length)
        return false;
    state_.pauseLength = *length;
    // NextCommand repeats the PAUSE if another event starts a step meanwhile, and the wait then
    // begins afresh: a click 900 ms into a 1000 ms pause makes it last over 1900 ms in all. A jump
    // set by that event stays pending until the pause is over.
    state_.pauseStart = host_->Ticks();
    return true;
}

bool TutorialInterpreter::DoInput(const TutorialFields &f)
{
    const std::string &kind = f.args[0];
    if (kind.empty() || f.args[1].empty() || f.args[2].empty())
        return false;
    if (kind == "BUTTON") {
        if (!state_.buttonsAllowed)
            return false;
        // With the queue full, a further button is dropped but the line still succeeds.
        if (host_->QueuedAnswerCount() >= kMaxAnswerButtons)
            return true;
        // The value doubles as the jump target: OnButton turns it into the name of a label.
        std::optional<int32_t> value = TutorialScript::ParseLeadingInt(TutorialScript::FirstPair(f.args[2]));
        if (!value)
            return false;
        host_->QueueAnswerButton(TutorialScript::FirstPair(f.args[1]), *value);
        return true;
    }
    if (kind == "QBUTTON") {
        if (!state_.buttonsAllowed)
            return false;
        std::optional<int32_t> value = TutorialScript::ParseLeadingInt(TutorialScript::FirstPair(f.args[3]));
        if (!value)
            return false;
        // A QBUTTON takes its answer from the third argument and its value from the fourth; the
        // second only has to be present.
        host_->AddQuestion(TutorialScript::FirstPair(f.args[2]), *value);
        return true;
    }
    if (kind == "MOVE") {
        std::string move = TutorialScript::FirstPair(f.args[1]);
        std::string label = TutorialScript::FirstPair(f.args[2]);
        if (move == "ANYMOVE") {
            state_.anyMoveLabel = label;
            return true;
        }
        if (move.size() < 4)
            return false;
        // The first two characters are the from square and the next two the to square; anything
        // after them is ignored.
        int from = TutorialScript::ParseSquare(std::string_view(move).substr(0, 2));
        int to = TutorialScript::ParseSquare(std::string_view(move).substr(2, 2));
        state_.expectedMoves.push_back({from, to, label});
        return true;
    }
    return true;
}

bool TutorialInterpreter::DoBoardClick(const std::string &square, const std::string &label)
{
    if (square.empty() || label.empty())
        return false;
    if (square == "ANYCLICK") {
        state_.anyClickLabel = TutorialScript::FirstPair(label);
        return true;
    }
    int sq = TutorialScript::ParseSquare(square);
    if (!TutorialScript::IsValidSquare(sq))
        return false;
    state_.boardClicks.push_back({sq, TutorialScript::FirstPair(label)});
    state_.clickPending = true;
    return true;
}

// ---- input

void TutorialInterpreter::OnTimer()
{
    if (!host_ || state_.ended)
        return;
    if (state_.pauseLength > 0) {
        // Unsigned difference: correct across the tick count's wrap.
        if (uint32_t(host_->Ticks() - state_.pauseStart) > uint32_t(state_.pauseLength)) {
            // Cleared before the step, or NextCommand would execute the PAUSE again.
            state_.pauseLength = 0;
            RunScript();
        }
        return;
    }
    if (state_.moveAnimating && !host_->IsAnimating() && host_->CanFinishAnimation()) {
        state_.moveAnimating = false;
        // The piece is put down before the script continues, so the following lines work on the
        // position after the move.
        PlayUserMove(state_.moveFrom, state_.moveTo);
        RunScript();
    }
}

void TutorialInterpreter::OnButton(int value)
{
    if (!host_ || state_.ended)
        return;
    host_->ClearAnswers();
    // The answers are removed for 0 too, but the script stays where it is. A value of 3 jumps to
    // the label named 3.
    if (value == 0)
        return;
    state_.jumpLabel = std::to_string(value);
    RunScript();
}

std::string TutorialInterpreter::MatchExpectedMove(int from, int to) const
{
    std::string label;
    // No early exit: if the same move was declared twice, the later label wins. An empty result
    // means no match.
    for (const ExpectedMove &m : state_.expectedMoves)
        if (m.from == from && m.to == to)
            label = m.label;
    return label;
}

void TutorialInterpreter::OnUserMove(int from, int to)
{
    if (!host_ || state_.ended)
        return;
    std::string label = MatchExpectedMove(from, to);
    // A declared move is accepted without a test of the chess rules, so a lesson can ask for one
    // the generator would not list. Other moves must be made with the player's piece and be
    // possible.
    if (label.empty() && (!IsPlayersPiece(from) || !IsPossibleMove(host_->Position(), from, to))) {
        host_->PlayRefusal();
        host_->RefreshBoard();
        return;
    }
    if (label.empty())
        label = state_.anyMoveLabel;
    if (label.empty()) {
        host_->RefreshBoard();
        return;
    }
    state_.jumpLabel = label;
    // Both kinds of declaration are dropped once a move is accepted, so they cannot match again at
    // a later WAIT.
    state_.anyMoveLabel.clear();
    state_.expectedMoves.clear();
    PlayUserMove(from, to);
    RunScript();
}

// Infers the player's colour from the pieces on the from squares of the declared moves. It is 0,
// meaning either side, when no such piece exists or when the declared moves belong to both
// colours.
int TutorialInterpreter::PlayerSide() const
{
    if (!host_)
        return 0;
    int side = 0;
    for (const ExpectedMove &m : state_.expectedMoves) {
        const int colour = ColourOn(host_->Position(), m.from);
        if (colour == 0)
            continue;
        if (side != 0 && colour != side)
            return 0;
        side = colour;
    }
    return side;
}

// Returns 0 for a square off the board, an empty one or a colour other than white and black, so
// callers can treat 0 as nobody's piece.
int TutorialInterpreter::ColourOn(const ChessBoardClass &position, int square)
{
    if (!TutorialScript::IsValidSquare(square))
        return 0;
    const unsigned char at = chess::MakeSquare(square / 8, square % 8);
    const unsigned char colour = position.GetColor(at);
    if (position.GetPiece(at) == chess::kEmpty || (colour != chess::kWhite && colour != chess::kBlack))
        return 0;
    return colour;
}

bool TutorialInterpreter::IsPlayersPiece(int square) const
{
    const int side = PlayerSide();
    // With no side known this is true even for an empty square; OnUserMove relies on
    // IsPossibleMove to refuse that.
    return side == 0 || (host_ && ColourOn(host_->Position(), square) == side);
}

bool TutorialInterpreter::IsPossibleMove(const ChessBoardClass &position, int from, int to)
{
    const int colour = ColourOn(position, from);
    if (colour == 0 || !TutorialScript::IsValidSquare(to) || from == to)
        return false;
    const unsigned char a = chess::MakeSquare(from / 8, from % 8), b = chess::MakeSquare(to / 8, to % 8);
    const auto side = static_cast<unsigned char>(colour);
    ChessBoardClass board = position;
    // The mover's colour is given the turn on a copy, so either side can move whatever the
    // position says, and the lesson's position stays unchanged.
    board.SetColorToMove(side);
    MoveListClass moves;
    MoveGeneratorClass().Generate(board, side, moves, 1, 0, 0, -1, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        const ChessMoveClass &move = *moves.GetExistingMove(i);
        // Only the two squares are compared, so a promotion matches whichever piece it promotes
        // to.
        if (move.GetFromSquare() == a && move.GetToSquare() == b)
            return true;
    }
    return false;
}

void TutorialInterpreter::OnSquareClick(int square)
{
    if (!host_ || state_.ended)
        return;
    std::string label;
    for (const BoardClick &c : state_.boardClicks)
        if (c.square == square)
            label = c.label;
    // The any-click label is the fallback when no declared square matches.
    if (label.empty())
        label = state_.anyClickLabel;
    if (!label.empty()) {
        state_.jumpLabel = label;
        state_.anyClickLabel.clear();
        state_.clickPending = false;
        state_.boardClicks.clear();
    }
    // The script runs on even when no label applied; it then continues from position instead of
    // jumping.
    RunScript();
}

// Looks up without inserting, so asking for an unset variable does not create it.
int32_t TutorialInterpreter::Variable(const std::string &name, int32_t fallback) const
{
    auto it = state_.variables.find(name);
    return it == state_.variables.end() ? fallback : it->second;
}

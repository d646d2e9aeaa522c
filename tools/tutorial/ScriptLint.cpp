/*
 * Checks a tutorial script for mistakes without running it and returns the findings in file line
 * order, each marked as an error or a warning. Labels are collected first, because the line by
 * line checks that follow look up every jump, button and click target among them and note which
 * names were used. Two further passes look at how lines stand together: input lines with the WAIT
 * after them, and lines that can loop without a stop. Labels that no line named are warned about
 * last, since that needs all the targets. Findings gather in one shared list, and a finding does
 * not stop the later passes.
 */
#include "tools/tutorial/ScriptLint.h"

#include "chess/ChessBoard.h"
#include "chess/ChessNotate.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using Line = TutorialScript::Line;

// Holds the state of one check. It serves for a single Run: a second one would find each label
// already recorded and report it as a duplicate of itself.
class Linter {
public:
    explicit Linter(const TutorialScript &script) : script_(script), lines_(script.Lines()) {}

    std::vector<LintMessage> Run()
    {
        if (script_.UnclosedTextLine())
            Error(script_.UnclosedTextLine(), "multi-line TEXT is never closed: the rest of the file is its text");
        CollectLabels();
        // Needs labels_ complete, since a jump may name a label further down the script. It also
        // fills targeted_, which the warning below reads.
        for (size_t i = 0; i < lines_.size(); ++i)
            CheckLine(int(i));
        CheckInputGroups();
        CheckCycles();
        // Only recorded labels are looked at, so a duplicate or a name with a space gets its error
        // from CollectLabels and no second message here.
        for (const auto &[name, index] : labels_)
            if (!targeted_.count(name))
                Warning(lines_[index].fileLine, "label \"" + name + "\" is never jumped to");
        // The passes append in their own order, so a loop found last may belong near the top. The
        // stable sort keeps messages for the same line in the order they were found.
        std::stable_sort(messages_.begin(), messages_.end(),
                         [](const LintMessage &a, const LintMessage &b) { return a.fileLine < b.fileLine; });
        return messages_;
    }

private:
    void Error(int fileLine, std::string text) { messages_.push_back({fileLine, true, std::move(text)}); }
    void Warning(int fileLine, std::string text) { messages_.push_back({fileLine, false, std::move(text)}); }

    // Takes exactly two characters, the file letter in either case: "e4" and "E4" pass, "e9" and
    // "e2e4" do not.
    static bool IsSquare(const std::string &text)
    {
        return text.size() == 2 && ((text[0] >= 'a' && text[0] <= 'h') || (text[0] >= 'A' && text[0] <= 'H')) &&
               text[1] >= '1' && text[1] <= '8';
    }

    void CollectLabels()
    {
        // The stored value is the index into lines_, not the file line, because CheckCycles uses
        // it as a graph node. Messages turn it back into a file line.
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].word != "LABEL")
                continue;
            std::string name = TutorialScript::LabelName(lines_[i].text);
            if (name.empty()) {
                Error(lines_[i].fileLine, "LABEL without a quoted name");
            } else if (name.find(' ') != std::string::npos) {
                // Such a name stays out of labels_, so a target spelled the same way is reported
                // as missing too.
                Error(lines_[i].fileLine, "label \"" + name + "\" holds a space: no jump can reach it");
            } else if (labels_.count(name)) {
                Error(lines_[i].fileLine, "label \"" + name + "\" is also on line " +
                                              std::to_string(lines_[labels_[name]].fileLine) + " (the first one wins)");
            } else {
                labels_[name] = int(i);
            }
        }
    }

    // A label some input or jump continues at.
    void Target(int fileLine, const std::string &label, const char *what)
    {
        // Noted before the checks, so names that don't exist land here as well. That does no harm,
        // as the set is only asked about recorded labels.
        targeted_.insert(label);
        if (label.empty())
            Error(fileLine, std::string(what) + " names an empty label");
        else if (!labels_.count(label))
            Error(fileLine, std::string(what) + " names label \"" + label + "\", which does not exist");
    }

    void Square(int fileLine, const std::string &text, const char *what)
    {
        if (!IsSquare(text))
            Error(fileLine, std::string(what) + " \"" + text + "\" is not a square (a-h and 1-8)");
    }

    // Returns nothing when the quotes are wrong, so callers skip their further checks. An empty
    // argument is reported here but still returned, so a caller must test for empty before it
    // reads the first character.
    std::optional<std::string> Strict(int fileLine, const std::string &text, const char *keyword)
    {
        std::optional<std::string> inner = TutorialScript::StrictQuotes(text);
        if (!inner || inner->empty())
            Error(fileLine, std::string(keyword) + " needs its arguments in quotes: " + text);
        return inner;
    }

    void Number(int fileLine, const std::string &text, const char *what)
    {
        if (!TutorialScript::ParseNumber(text))
            Error(fileLine, std::string(what) + " \"" + text + "\" is not a number of digits that fits 32 bits");
    }

    // Checks one line on its own. What depends on the neighbouring lines is left to
    // CheckInputGroups and CheckCycles. The switch has no default, so an opcode without a case
    // would pass with no message.
    void CheckLine(int i)
    {
        const Line &line = lines_[i];
        int at = line.fileLine;
        TutorialFields raw = TutorialScript::SplitLine(line.text);
        TutorialOpcode op = kOpUnknown;
        TutorialFields f = TutorialScript::CommandFields(line.text, &op);
        const std::string *a = f.args;

        // A joined line is a multi-line TEXT, which CheckText handles. An odd count doesn't end
        // the checks, so the same line can get further messages.
        if (!line.joined && std::count(line.text.begin(), line.text.end(), '"') % 2)
            Error(at, "unbalanced quotes");
        // Stops here, because messages about the arguments would only follow from the bad keyword.
        if (raw.keyword.find(' ') != std::string::npos) {
            Error(at, "keyword \"" + raw.keyword + "\" holds a space: it is not found when the line runs");
            return;
        }
        switch (op) {
        case kOpUnknown: Error(at, "unknown keyword \"" + raw.keyword + "\""); return;
        case kOpButton:
        case kOpMove:
        case kOpQButton: Error(at, raw.keyword + " is an INPUT kind, not a keyword"); return;
        case kOpText: CheckText(line); return;
        case kOpSetupBoard: CheckSetup(at, TutorialScript::OuterQuotes(a[0])); return;
        case kOpSetPiece:
            if (!TutorialScript::ParsePiece(a[0]))
                Error(at, "unknown piece \"" + a[0] + "\"");
            if (TutorialScript::ParseColor(a[1]) == 3)
                Error(at, "unknown colour \"" + a[1] + "\"");
            Square(at, a[2], "square");
            return;
        case kOpRemovePiece:
        case kOpGhost:
        case kOpUnghost:
        case kOpUnhighlight: Square(at, a[0], "square"); return;
        case kOpClearBoard:
            for (int k = 0; k < 2; ++k)
                if (a[k] != "true" && a[k] != "false")
                    Error(at, "CLEARBOARD flags are true or false, not \"" + a[k] + "\"");
            return;
        case kOpMovePiece:
        case kOpArrow:
        case kOpUnarrow:
            Square(at, a[0], "square");
            Square(at, a[1], "square");
            return;
        // One square, then three colour numbers: 255 passes and 256 is an error.
        case kOpHighlight:
            Square(at, a[0], "square");
            for (int k = 1; k < 4; ++k) {
                std::optional<int32_t> v = TutorialScript::ParseNumber(a[k]);
                if (!v || *v > 255)
                    Error(at, "colour \"" + a[k] + "\" is not a number from 0 to 255");
            }
            return;
        // Nothing to check in the line itself: label names were checked by CollectLabels, and a
        // WAIT matters only through the lines around it.
        case kOpLabel:
        case kOpWait:
        case kOpName:
        case kOpSection: return;
        case kOpJump: Target(at, TutorialScript::OuterQuotes(a[0]), "JUMP"); return;
        case kOpGt:
        case kOpEq: {
            // An operand that starts with a digit must be a valid number. One that starts
            // otherwise, such as "x1", is accepted as it is.
            for (int k = 0; k < 2; ++k)
                if (std::optional<std::string> operand = Strict(at, a[k], raw.keyword.c_str()))
                    if (!operand->empty() && (*operand)[0] >= '0' && (*operand)[0] <= '9')
                        Number(at, *operand, "operand");
            if (std::optional<std::string> label = Strict(at, a[2], raw.keyword.c_str()))
                Target(at, *label, raw.keyword.c_str());
            return;
        }
        case kOpAdd:
        case kOpRand:
            Strict(at, a[0], raw.keyword.c_str());
            if (std::optional<std::string> value = Strict(at, a[1], raw.keyword.c_str()))
                Number(at, *value, "value");
            return;
        case kOpPause:
            Number(at, a[0], "PAUSE length");
            if (a[0] == "0")
                Error(at, "PAUSE,0 never resumes");
            return;
        case kOpInput: CheckInput(line, raw, f); return;
        case kOpBoardClick:
            if (a[0] != "ANYCLICK")
                Square(at, a[0], "BOARDCLICK square");
            Target(at, TutorialScript::FirstPair(a[1]), "BOARDCLICK");
            return;
        }
    }

    void CheckText(const Line &line)
    {
        TutorialFields raw = TutorialScript::SplitLine(line.text);
        const std::string &text = raw.args[0];
        if (text.empty()) {
            Error(line.fileLine, "TEXT without a text");
            return;
        }
        if (line.joined) {
            // Lines swallowed by the open quote that read like commands.
            for (int n = line.fileLine + 1; n < line.lastFileLine; ++n) {
                const std::string &middle = script_.FileLines()[n - 1];
                if (TutorialScript::IsCommentLine(middle))
                    continue;
                // A known keyword counts only when a comma follows it, so ordinary prose is not
                // taken for a command.
                size_t comma = middle.find(',');
                if (comma != std::string::npos && TutorialScript::GetOpcode(middle.substr(0, comma)) != kOpUnknown)
                    Error(n, "a command line inside the multi-line TEXT opened on line " +
                                 std::to_string(line.fileLine) + " (a closing quote is missing)");
            }
            return;
        }
        // Only spaces may follow the last quote: for the text "Hello" there, the part after the
        // quote is reported. A text with no quotes at all is just a warning.
        size_t last = text.rfind('"');
        if (text.find('"') == std::string::npos)
            Warning(line.fileLine, "TEXT without quotes");
        else if (last != std::string::npos && text.find_first_not_of(' ', last + 1) != std::string::npos)
            Error(line.fileLine, "text after the closing quote is not shown: " + text.substr(last + 1));
    }

    void CheckSetup(int at, const std::string &fen)
    {
        if (fen == "INIT_BOARD")
            return;
        if (fen.size() > 99) {
            Error(at, "SETUPBOARD placement longer than 99 characters");
            return;
        }
        // ranks starts at 1 because slashes stand between ranks: "8/8/8/8/8/8/8/8" has seven
        // slashes and eight ranks. Each slash checks the rank before it, and the last rank is
        // checked after the loop. Once false, ok stays false.
        int ranks = 1, files = 0;
        bool ok = true;
        for (char c : fen) {
            if (c == '/') {
                ok = ok && files == 8;
                ++ranks;
                files = 0;
            } else if (c >= '1' && c <= '8') {
                files += c - '0';
            } else if (std::string_view("KQRBNPkqrbnp").find(c) != std::string_view::npos) {
                ++files;
            } else {
                // A space ends up here too, so a full FEN with side to move and castling fields is
                // refused.
                ok = false;
            }
        }
        ok = ok && files == 8 && ranks == 8;
        ChessBoardClass board;
        int error = 0;
        char const *where = nullptr;
        // The placement must pass both the count above and the board converter, so an error from
        // either one is enough.
        ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, where);
        if (!ok || error != ForsytheOK) {
            Error(at, "SETUPBOARD takes INIT_BOARD or one piece placement of eight ranks (white to move): " + fen);
            return;
        }
        // Only a second king is refused; a side without a king passes, so positions with a few
        // pieces can be set up.
        if (std::count(fen.begin(), fen.end(), 'K') > 1 || std::count(fen.begin(), fen.end(), 'k') > 1)
            Error(at, "SETUPBOARD with two kings of one colour");
    }

    void CheckInput(const Line &line, const TutorialFields &raw, const TutorialFields &f)
    {
        int at = line.fileLine;
        std::string kind = TutorialScript::InputKindAsWritten(line.text);
        if (kind != "BUTTON" && kind != "QBUTTON" && kind != "MOVE") {
            Error(at, "INPUT kind \"" + kind + "\" is not BUTTON, QBUTTON or MOVE written without spaces");
            return;
        }
        // Both arguments are needed by all three kinds, so this is tested before they part ways.
        if (f.args[1].empty() || f.args[2].empty()) {
            Error(at, "INPUT " + kind + " lacks an argument");
            return;
        }
        if (kind == "MOVE") {
            std::string move = TutorialScript::FirstPair(f.args[1]);
            if (move != "ANYMOVE") {
                // The length test makes the two substr calls below fit: "e2e4" splits into "e2"
                // and "e4", while a five-character move such as "e7e8q" is an error.
                if (move.size() != 4) {
                    Error(at, "move \"" + move + "\" is not ANYMOVE or two squares (e2e4)");
                } else {
                    Square(at, move.substr(0, 2), "move square");
                    Square(at, move.substr(2, 2), "move square");
                }
            }
            Target(at, TutorialScript::FirstPair(f.args[2]), "INPUT MOVE");
            return;
        }
        std::string caption = TutorialScript::FirstPair(raw.args[1]);
        if (kind == "BUTTON" && caption.find(' ') != std::string::npos)
            Error(at, "button caption \"" + caption + "\" loses its spaces: use one word, or a QBUTTON");
        // A QBUTTON has its answer text in args[2], which moves the value one field on. The value
        // doubles as the name of the label to continue at: 10 needs a label "10". The parsed
        // number is looked up, not the text as written.
        const std::string &valueText = kind == "BUTTON" ? f.args[2] : f.args[3];
        std::optional<int32_t> value = TutorialScript::ParseLeadingInt(TutorialScript::FirstPair(valueText));
        if (!value || *value <= 0)
            Error(at, "button value \"" + valueText + "\" must be a number above 0 that names a label");
        else
            Target(at, std::to_string(*value), "button value");
        if (kind == "QBUTTON" && TutorialScript::FirstPair(f.args[2]).empty())
            Error(at, "question button without an answer text");
    }

    bool IsInputLine(int i) const { return lines_[i].word == "INPUT" || lines_[i].word == "BOARDCLICK"; }
    std::string Kind(int i) const { return TutorialScript::InputKindAsWritten(lines_[i].text); }
    bool IsButtonLine(int i) const
    {
        return lines_[i].word == "INPUT" && (Kind(i) == "BUTTON" || Kind(i) == "QBUTTON");
    }

    // A group is the longest run of INPUT and BOARDCLICK lines. The inner loop moves i to the line
    // after the group, which must be WAIT, so the outer loop has no step of its own.
    void CheckInputGroups()
    {
        int n = int(lines_.size());
        for (int i = 0; i < n;) {
            if (!IsInputLine(i)) {
                ++i;
                continue;
            }
            int first = i;
            while (i < n && IsInputLine(i))
                ++i;
            int at = lines_[first].fileLine;
            // When the script ends with the group there is no next line to blame, so the error
            // goes to the group's first line.
            if (i >= n || lines_[i].word != "WAIT")
                Error(i < n ? lines_[i].fileLine : at,
                      "input declared on line " + std::to_string(at) + " must be followed by WAIT");
            bool buttons = false, squareClick = false, anyClick = false;
            for (int k = first; k < i; ++k) {
                if (IsButtonLine(k)) {
                    buttons = true;
                    // Buttons must form one block at the start of the group: after TEXT, a
                    // BOARDCLICK followed by a BUTTON is an error at the BUTTON. The k != first
                    // test leaves the first line to the check after the loop, which looks at the
                    // line before the group.
                    if (k != first && !IsButtonLine(k - 1))
                        Error(lines_[k].fileLine, "answer buttons must come right after their question's TEXT");
                }
                if (lines_[k].word == "BOARDCLICK") {
                    bool any =
                        TutorialScript::EraseSpaces(TutorialScript::SplitLine(lines_[k].text).args[0]) == "ANYCLICK";
                    (any ? anyClick : squareClick) = true;
                }
            }
            if (buttons && IsButtonLine(first) && (first == 0 || lines_[first - 1].word != "TEXT"))
                Error(at, "answer buttons must come right after their question's TEXT");
            if (squareClick && !anyClick)
                Error(at, "square BOARDCLICKs need a BOARDCLICK,ANYCLICK beside them, or a wrong click stops "
                          "the lesson");
        }
    }

    // Lines that follow each other within one step: a cycle among them
    // would run until the step's line limit.
    void CheckCycles()
    {
        int n = int(lines_.size());
        // next[i] lists the lines that can run straight after line i in the same step. A line that
        // ends the step gets no entry, which is what breaks a loop.
        std::vector<std::vector<int>> next(n);
        for (int i = 0; i < n; ++i) {
            TutorialOpcode op = kOpUnknown;
            TutorialFields f = TutorialScript::CommandFields(lines_[i].text, &op);
            // A missing label adds no edge; Target has already reported it.
            auto jumpTo = [&](const std::string &label) {
                auto it = labels_.find(label);
                if (it != labels_.end())
                    next[i].push_back(it->second);
            };
            switch (op) {
            case kOpJump: jumpTo(TutorialScript::OuterQuotes(f.args[0])); break;
            case kOpGt:
            case kOpEq:
                // Both ways are followed, since the outcome of the comparison isn't known here.
                // Bad quotes become an empty name, which labels_ cannot hold, so only the way to
                // the next line remains.
                jumpTo(TutorialScript::StrictQuotes(f.args[2]).value_or(""));
                next[i].push_back(i + 1);
                break;
            case kOpPause:
            case kOpMovePiece: break;
            case kOpWait:
                // A WAIT stops the step only if an input line stands right before it. Otherwise it
                // is treated as running on, so it doesn't break a loop.
                if (i == 0 || !IsInputLine(i - 1))
                    next[i].push_back(i + 1);
                break;
            default: next[i].push_back(i + 1);
            }
            // The last line's successor would be n, which is no valid index into the arrays below.
            std::erase_if(next[i], [n](int k) { return k >= n; });
        }
        // Tarjan's strongly connected components (recursion as deep as the script is long).
        std::vector<int> index(n, -1), low(n, 0), stack;
        std::vector<bool> onStack(n, false);
        int counter = 0;
        std::function<void(int)> visit = [&](int v) {
            index[v] = low[v] = counter++;
            stack.push_back(v);
            onStack[v] = true;
            for (int w : next[v]) {
                if (index[w] < 0) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
            if (low[v] != index[v])
                return;
            std::vector<int> component;
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[w] = false;
                component.push_back(w);
            } while (w != v);
            // A line outside any loop forms a component of its own, so a single line counts as a
            // loop only if it leads to itself.
            bool selfLoop = std::find(next[v].begin(), next[v].end(), v) != next[v].end();
            if (component.size() > 1 || selfLoop) {
                // Lines are popped in stack order, so sorting is needed to get the first and last.
                // Jumps can skip lines, so the reported range may hold lines that are not part of
                // the loop.
                std::sort(component.begin(), component.end());
                Error(lines_[component.front()].fileLine,
                      "lines " + std::to_string(lines_[component.front()].fileLine) + " to " +
                          std::to_string(lines_[component.back()].fileLine) + " loop without WAIT, PAUSE or MOVEPIECE");
            }
        };
        // Starts from each line not yet visited, so loops in parts that no jump reaches are found
        // too.
        for (int v = 0; v < n; ++v)
            if (index[v] < 0)
                visit(v);
    }

    // Both references point into the caller's script, which must outlive the Linter.
    const TutorialScript &script_;
    const std::vector<Line> &lines_;
    // Label name to the index in lines_ of its first declaration.
    std::map<std::string, int> labels_;
    // Names that some line continues at, whether or not such a label exists.
    std::set<std::string> targeted_;
    std::vector<LintMessage> messages_;
};

} // namespace

// Makes a new Linter for each call, so nothing carries over from one script to the next.
std::vector<LintMessage> LintTutorialScript(const TutorialScript &script) { return Linter(script).Run(); }

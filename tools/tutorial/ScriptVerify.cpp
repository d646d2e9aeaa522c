/*
 * Tests what a tutorial script asserts about its chess positions, using its "; verify:" comments
 * and its expected moves. VerifyScript reads the claims, lets a ScriptExplorer walk the lesson
 * while a hook collects the boards met at each line of interest, then checks legality, claims and
 * answers from those maps. The marks and waits must be ready before the walk, because the hook
 * looks them up. Boards are keyed by FEN text, so a position met on several paths at one line is
 * tested once. Messages from each stage go into one list, in stage order rather than file order.
 */
#include "tools/tutorial/ScriptVerify.h"

#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "tools/tutorial/ScriptExplorer.h"
#include "tools/tutorial/UciEngine.h"

#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int kSearchDepth = 18;
// Mates are searched deeper: a shallow search may report a longer mate.
constexpr int kMateDepth = 24;
constexpr int kWinningCentipawns = 200;
// Applies to a "best" claim when both scores are in centipawns; a best move that mates is compared
// by mate length instead.
constexpr int kBestMarginCentipawns = 30;
// The answers to moves: every position where the lesson waits for a move is
// scored move by move at this depth (one thread, a fresh hash: the same
// scores every run). An accepted move may be this much worse than the best;
// a move answered as a failure must be this much worse than the best
// accepted one.
constexpr int kAnswerDepth = 12;
constexpr int kAnswerMarginCentipawns = 70;
// Both moves at least this good (or mating) both win: neither is "wrong".
constexpr int kDecisiveCentipawns = 300;
// Words that call a move a failure; the answer to a move rejected for the
// lesson's sake uses none of them.
const char *const kFailureWords[] = {"not that", "wrong",     "mistake",  "does not save", "loses",
                                     "blunder",  "not quite", "bad move", "fails"};

// Accepts four characters, or five with a lower-case promotion letter: e2e4 and e7e8q pass, e7e8Q
// and e7-e8 do not. The length is tested first because square() reads up to move[3] without a
// range check of its own.
bool IsMoveText(const std::string &move)
{
    auto square = [&](size_t at) {
        return move[at] >= 'a' && move[at] <= 'h' && move[at + 1] >= '1' && move[at + 1] <= '8';
    };
    return (move.size() == 4 || (move.size() == 5 && std::string("qrbn").find(move[4]) != std::string::npos)) &&
           square(0) && square(2);
}

// Converts a square number from ParseSquare into the chess library's own index: 28 becomes
// MakeSquare(3, 4). Callers that have not validated the number must do so first, as nothing is
// checked here.
unsigned char Index(int square) { return chess::MakeSquare(square / 8, square % 8); }

// Callers use this to leave out diagrams that lack a king, since check, mate and engine scores
// have no meaning there.
bool HasBothKings(const ChessBoardClass &board)
{
    return board.KingSquare(chess::kWhite) != chess::kNoSquare && board.KingSquare(chess::kBlack) != chess::kNoSquare;
}

std::string Fen(const ChessBoardClass &board)
{
    // The halfmove clock and move number are fixed at "0 1", so boards that differ in nothing but
    // those counters give the same text. That matters because the text is both the engine's input
    // and the key that removes duplicate positions.
    char buffer[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, buffer) + std::string(" 0 1");
}

// Whether the colour's move from-to is among its legal moves.
bool IsLegal(ChessBoardClass board, unsigned char colour, int from, int to)
{
    // The board is passed by value, so forcing the turn leaves the caller's position unchanged. It
    // is forced because the mover is taken from the piece being moved, which need not be the side
    // whose turn the position records.
    board.SetColorToMove(colour);
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, moves, 1, 0, 0, -1, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        const ChessMoveClass *m = moves.GetExistingMove(i);
        // The promotion piece is not compared. The four promotions from e7 to e8 share both
        // squares, so finding one of them is enough.
        if (m->GetFromSquare() == Index(from) && m->GetToSquare() == Index(to))
            return true;
    }
    return false;
}

// Zero means checkmate or stalemate; the caller tells them apart by asking whether the king is
// threatened. As in IsLegal, the turn is set on a copy.
int LegalMoveCount(ChessBoardClass board, unsigned char colour)
{
    board.SetColorToMove(colour);
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, moves, 1, 0, 0, -1, 0);
    return moves.GetNumMoves();
}

std::string Describe(const UciEngine::Score &s)
{
    // Validity comes first, because the value of an invalid score must not be shown as a result. A
    // negative mate, printed for example as "mate -3", is one against the mover.
    if (!s.valid)
        return "no answer";
    return s.mate ? "mate " + std::to_string(s.value) : std::to_string(s.value) + " centipawns";
}

// Rank puts mates and centipawns on one scale, so the margin tests below can compare two scores of
// either kind.
long Value(const UciEngine::Score &s) { return s.Rank(); }

bool Decisive(const UciEngine::Score &s) { return s.mate ? s.value > 0 : s.value >= kDecisiveCentipawns; }

// An accepted move is fair when it is near the best or both win.
bool NearBest(const UciEngine::Score &move, const UciEngine::Score &best)
{
    // The second condition forgives a wide gap between two winning moves: with a best of 900
    // centipawns, a move at 310 is 590 behind but still passes because both reach 300. With a best
    // of 250, that exception does not apply and the margin decides.
    return Value(move) >= Value(best) - kAnswerMarginCentipawns || (Decisive(best) && Decisive(move));
}

// A move answered as a failure is fair when it is clearly worse than the
// best accepted one: no mate as short as an accepted mate, else at least
// the margin fewer centipawns.
bool ClearlyWorse(const UciEngine::Score &move, const UciEngine::Score &accepted)
{
    // When the accepted move mates in 2, another mate in 2 or less is not clearly worse, but a
    // mate in 3 is, and so is any score without a mate, however high.
    if (accepted.mate && accepted.value > 0)
        return !(move.mate && move.value > 0 && move.value <= accepted.value);
    // Unlike NearBest, there is no exception for two winning moves here: against an accepted 900,
    // a move at 500 counts as clearly worse although it also wins.
    return Value(move) <= Value(accepted) - kAnswerMarginCentipawns;
}

std::string Lower(std::string text)
{
    // Only A to Z are changed, which suffices for matching the plain lower-case phrases in
    // kFailureWords.
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool IsMoveInput(const TutorialScript::Line &line)
{
    return line.word == "INPUT" && TutorialScript::InputKindAsWritten(line.text) == "MOVE";
}

// One expected move of a wait: the move text ("ANYMOVE" or coordinates)
// and the label it continues at.
struct ExpectedMove {
    // Index into Lines(), not a file line; messages translate it through lines[index].fileLine.
    int index = 0;
    std::string move;
    std::string label;
    bool aside = false, wrong = false;
};

} // namespace

// Scans the raw file lines, since claims are comments, and ties each claim to the next command
// line. Good claims are returned in file order; bad ones become error messages and are dropped, so
// a returned claim has a valid lineIndex that callers may use without checking. The messages
// pointer must not be null.
std::vector<VerifyClaim> ReadClaims(const TutorialScript &script, std::vector<VerifyMessage> *messages)
{
    std::vector<VerifyClaim> claims;
    const auto &fileLines = script.FileLines();
    const auto &lines = script.Lines();
    for (size_t n = 0; n < fileLines.size(); ++n) {
        const std::string &text = fileLines[n];
        size_t semi = text.find_first_not_of(' ');
        if (semi == std::string::npos || text[semi] != ';')
            continue;
        // Nothing but spaces and semicolons may stand between the first semicolon and "verify:",
        // so a comment that merely mentions the word later in a sentence is not taken as a claim.
        size_t at = text.find("verify:", semi);
        if (at == std::string::npos || text.find_first_not_of(" ;", semi) != at)
            continue;
        VerifyClaim claim;
        claim.fileLine = int(n) + 1;
        // Skips the seven characters of "verify:". If a later extraction fails, for example "mate
        // d1h5" with its number missing, the stream stays failed and the claim is refused.
        std::istringstream words(text.substr(at + 7));
        words >> claim.kind;
        bool ok = true;
        if (claim.kind == "mate")
            ok = bool(words >> claim.mateIn >> claim.move) && claim.mateIn > 0 && IsMoveText(claim.move);
        else if (claim.kind == "best" || claim.kind == "wins")
            ok = bool(words >> claim.move) && IsMoveText(claim.move);
        else if (claim.kind == "checkmate" || claim.kind == "stalemate")
            ok = bool(words >> claim.colour) && (claim.colour == "white" || claim.colour == "black");
        else
            ok = claim.kind == "rule" || claim.kind == "aside" || claim.kind == "wrong";
        // Any extra word makes the claim unreadable, so "rule castling" is an error and
        // explanations need a comment line of their own.
        std::string rest;
        if (words >> rest)
            ok = false;
        for (size_t i = 0; i < lines.size() && claim.lineIndex < 0; ++i)
            if (lines[i].fileLine > claim.fileLine)
                claim.lineIndex = int(i);
        // The index is searched for even when the claim is malformed, so a missing command line is
        // the reason reported when both problems apply.
        if (!ok || claim.lineIndex < 0) {
            messages->push_back({claim.fileLine, true,
                                 claim.lineIndex < 0 ? "a claim with no line after it"
                                                     : "a claim that cannot be read: " + text.substr(at)});
            continue;
        }
        claims.push_back(claim);
    }
    return claims;
}

namespace {

// The label's first text, the answer the player reads.
std::string AnswerText(const TutorialScript &script, const std::string &label)
{
    // Uses the first LABEL with this name and returns the first TEXT found before the next WAIT.
    // The search does not stop at another LABEL, so it follows text that runs on into the next
    // section. An empty result means no such label or no text, and then no failure word can match.
    const auto &lines = script.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].word != "LABEL" || TutorialScript::LabelName(lines[i].text) != label)
            continue;
        // What follows the first comma is the caption. If there is no comma, find gives npos,
        // adding one wraps to 0, and the whole text is used.
        for (size_t j = i + 1; j < lines.size() && lines[j].word != "WAIT"; ++j)
            if (lines[j].word == "TEXT")
                return TutorialScript::OuterQuotes(lines[j].text.substr(lines[j].text.find(',') + 1));
        return {};
    }
    return {};
}

std::string Describe(const std::string &move, const UciEngine::Score &s) { return move + " (" + Describe(s) + ")"; }

// Checks how the lesson judges moves at each wait. The wording of aside answers is tested once per
// wait without the engine. Then, for each board collected there, all moves are scored, accepted
// moves are held against the best move, and moves answered as failures are held against the best
// accepted move. Both map arguments use the first INPUT line of a run as key, so they must be
// built with the same rule. Counters are added to total, which must not be null.
void CheckAnswers(const TutorialScript &script, const std::map<int, std::vector<ExpectedMove>> &waits,
                  const std::map<int, std::map<std::string, ChessBoardClass>> &waitPositions,
                  const std::set<int> &ruleLines, UciEngine *engine, std::vector<VerifyMessage> *messages,
                  VerifySummary *total)
{
    const auto &lines = script.Lines();
    for (const auto &[first, moves] : waits) {
        // The map key may be an INPUT of another kind, so messages point to the first MOVE line
        // instead. VerifyScript creates an entry only when it adds a move, so front() exists.
        const int fileLine = lines[moves.front().index].fileLine;
        // A move rejected for the lesson's sake is answered without calling it wrong.
        for (const ExpectedMove &m : moves) {
            if (!m.aside)
                continue;
            std::string answer = Lower(AnswerText(script, m.label));
            for (const char *word : kFailureWords)
                if (answer.find(word) != std::string::npos) {
                    messages->push_back({lines[m.index].fileLine, true,
                                         "a move rejected for the lesson's sake is answered \"" + std::string(word) +
                                             "\" at label " + m.label + ": say it is good, but not this lesson"});
                    // One message per answer is enough, even if several failure words occur in it.
                    break;
                }
        }
        bool rule = false;
        std::vector<const ExpectedMove *> accepted, named;
        const ExpectedMove *anyMove = nullptr;
        for (const ExpectedMove &m : moves) {
            // One expected move covered by a "rule" claim exempts the whole wait from scoring,
            // because the engine would judge a position in which that move may not be legal.
            rule |= ruleLines.count(m.index) > 0;
            if (m.move == "ANYMOVE") {
                anyMove = &m;
                continue;
            }
            // Aside and wrong moves are kept here as well. They must count as named later, or the
            // ANYMOVE answer would be held responsible for them.
            named.push_back(&m);
            if (!m.aside && !m.wrong)
                accepted.push_back(&m);
        }
        auto found = waitPositions.find(first);
        // Without an accepted move there is nothing to measure failures against, and a wait the
        // walk did not reach has no boards.
        if (rule || accepted.empty() || found == waitPositions.end())
            continue;
        for (const auto &[where, position] : found->second) {
            if (!HasBothKings(position))
                continue;
            const std::string &move0 = accepted.front()->move;
            int from = TutorialScript::ParseSquare(move0.substr(0, 2));
            if (move0.size() < 4 || !TutorialScript::IsValidSquare(from) ||
                position.GetPiece(Index(from)) == chess::kEmpty)
                continue; // reported with the expected moves
            ChessBoardClass mover = position;
            // The first accepted move decides who is to move for the whole board, so all scores
            // are seen from that colour's side.
            unsigned char colour = position.GetColor(Index(from));
            mover.SetColorToMove(colour);
            std::string fen = Fen(mover);
            auto fail = [&](int line, const std::string &why) {
                messages->push_back({line, true, why + " in " + fen});
            };
            // 3 - colour gives the opponent, which depends on the library's two colour values
            // adding up to 3. This test precedes the engine check, so such a position is reported
            // even when no engine is available.
            if (mover.KingIsThreatened(static_cast<unsigned char>(3 - colour))) {
                fail(fileLine, "the position cannot arise: the side not to move is in check");
                continue;
            }
            if (!engine) {
                fail(fileLine, "the answers to moves are not checked: stockfish cannot be run");
                continue;
            }
            std::vector<UciEngine::MoveScore> scores = engine->ScoreAll(fen, kAnswerDepth);
            if (scores.empty()) {
                fail(fileLine, "stockfish gave no scores");
                continue;
            }
            ++total->answerPositions;
            // The best score of a coordinate move (any promotion).
            auto scoreOf = [&](const std::string &move) -> const UciEngine::Score * {
                // Only the first four characters are compared and the first hit is returned, so
                // e7e8 gets the score of whichever promotion comes first in the list. The pointer
                // refers into scores and is valid only while this board is being handled.
                for (const UciEngine::MoveScore &s : scores)
                    if (s.move.compare(0, 4, move, 0, 4) == 0)
                        return &s.score;
                return nullptr;
            };
            // Relies on ScoreAll listing the best move first.
            const UciEngine::MoveScore &best = scores.front();
            const UciEngine::Score *bestAccepted = nullptr;
            std::string bestAcceptedMove;
            for (const ExpectedMove *m : accepted) {
                const UciEngine::Score *s = scoreOf(m->move);
                if (!s)
                    continue; // not legal: reported with the expected moves
                if (!NearBest(*s, best.score))
                    fail(lines[m->index].fileLine, "the lesson accepts " + Describe(m->move, *s) +
                                                       ", but stockfish's best is " + Describe(best.move, best.score));
                // The strongest accepted move becomes the yardstick for failures, so adding a
                // better accepted move makes the test on rejected moves easier to pass.
                if (!bestAccepted || s->Rank() > bestAccepted->Rank()) {
                    bestAccepted = s;
                    bestAcceptedMove = m->move;
                }
            }
            // No accepted move is legal on this board, so there is no yardstick and the failures
            // are left alone.
            if (!bestAccepted)
                continue;
            // The failures: moves marked wrong, and every move not named when
            // the fallback answer is not marked as an aside.
            std::vector<std::pair<int, std::string>> failures;
            for (const ExpectedMove *m : named)
                if (m->wrong)
                    failures.push_back({lines[m->index].fileLine, m->move});
            // Without an ANYMOVE line, or with one marked aside, unnamed moves are not judged;
            // only those marked wrong are.
            if (anyMove && !anyMove->aside)
                for (const UciEngine::MoveScore &s : scores) {
                    bool isNamed = false;
                    // Naming one promotion covers the others on the same squares, again through
                    // the four-character comparison.
                    for (const ExpectedMove *m : named)
                        isNamed |= s.move.compare(0, 4, m->move, 0, 4) == 0;
                    if (!isNamed)
                        failures.push_back({lines[anyMove->index].fileLine, s.move});
                }
            // Collects offending moves by file line, so an ANYMOVE answer that is unfair to ten
            // moves yields one message with a list of ten instead of ten messages.
            std::map<int, std::string> unfair;
            for (const auto &[line, move] : failures) {
                const UciEngine::Score *s = scoreOf(move);
                ++total->rejectedMoves;
                if (s && !ClearlyWorse(*s, *bestAccepted))
                    unfair[line] += (unfair[line].empty() ? "" : ", ") + Describe(move, *s);
            }
            for (const auto &[line, list] : unfair)
                fail(line, "answered as a failure, but as good as " + Describe(bestAcceptedMove, *bestAccepted) + ": " +
                               list +
                               " (accept them, answer them on their own, or mark the answer \"; verify: aside\")");
        }
    }
}

} // namespace

// Runs in a fixed order: read claims, sort out rule, aside and wrong marks, group expected moves
// into waits, explore, then check. The script is shared because the explorer receives it too. An
// empty result means no stage found anything to report.
std::vector<VerifyMessage> VerifyScript(std::shared_ptr<const TutorialScript> script, UciEngine *engine,
                                        VerifySummary *summary)
{
    std::vector<VerifyMessage> messages;
    std::vector<VerifyClaim> claims = ReadClaims(*script, &messages);
    const auto &lines = script->Lines();

    // Which lines carry claims, and which expected moves show a rule.
    std::map<int, std::vector<size_t>> claimsAt;
    std::set<int> ruleLines;
    for (size_t c = 0; c < claims.size(); ++c) {
        claimsAt[claims[c].lineIndex].push_back(c);
        if (claims[c].kind == "rule") {
            // A rule before a MOVEPIECE exempts that line alone. Before an INPUT it exempts the
            // run from there to the next command of another kind, so with INPUTs on indexes 5, 6
            // and 7 and the claim at 6, only 6 and 7 are exempt.
            int i = claims[c].lineIndex;
            if (i < int(lines.size()) && lines[i].word == "MOVEPIECE")
                ruleLines.insert(i);
            for (; i < int(lines.size()) && lines[i].word == "INPUT"; ++i)
                ruleLines.insert(i);
        }
    }

    // How the lesson answers its expected moves: marks on single moves.
    std::set<int> asideLines, wrongLines;
    for (const VerifyClaim &claim : claims) {
        if (claim.kind != "aside" && claim.kind != "wrong")
            continue;
        // Marks on other lines are reported and not recorded. Unlike a rule, a mark applies to a
        // single line and does not spread over the run.
        if (!IsMoveInput(lines[claim.lineIndex])) {
            messages.push_back(
                {claim.fileLine, true, "\"" + claim.kind + "\" belongs right before an INPUT,MOVE line"});
            continue;
        }
        (claim.kind == "aside" ? asideLines : wrongLines).insert(claim.lineIndex);
    }
    // The expected moves of one wait, keyed by the first INPUT line of the run.
    std::map<int, std::vector<ExpectedMove>> waits;
    // first remembers where the current run of INPUT lines began and is reset by any other
    // command. With a button at index 10 and moves at 11 and 12, both moves are stored under 10,
    // the same index the hook later looks up.
    for (int i = 0, first = -1; i < int(lines.size()); ++i) {
        if (lines[i].word != "INPUT") {
            first = -1;
            continue;
        }
        if (first < 0)
            first = i;
        if (!IsMoveInput(lines[i]))
            continue;
        TutorialOpcode op = kOpInput;
        TutorialFields f = TutorialScript::CommandFields(lines[i].text, &op);
        ExpectedMove expected{i, TutorialScript::FirstPair(f.args[1]), TutorialScript::FirstPair(f.args[2]),
                              asideLines.count(i) > 0, wrongLines.count(i) > 0};
        waits[first].push_back(expected);
    }
    std::map<int, std::map<std::string, ChessBoardClass>> waitPositions;

    // The positions each claim and each expected move meet, once each.
    std::vector<std::map<std::string, ChessBoardClass>> claimPositions(claims.size());
    std::map<std::pair<int, std::string>, ChessBoardClass> movePositions;
    ScriptExplorer explorer(script);
    // Called as the walk reaches a line. emplace keeps the first board for a FEN and ignores
    // repeats. One line can feed several maps: the first INPUT of a run may start a wait, carry a
    // claim and be an expected move.
    explorer.SetLineHook([&](int index, const HeadlessTutorialHost &host, const std::string &) {
        std::string fen = Fen(host.position);
        if (waits.count(index))
            waitPositions[index].emplace(fen, host.position);
        if (auto it = claimsAt.find(index); it != claimsAt.end())
            for (size_t c : it->second)
                claimPositions[c].emplace(fen, host.position);
        const bool expected =
            lines[index].word == "INPUT" && TutorialScript::InputKindAsWritten(lines[index].text) == "MOVE";
        // Lines under a rule are left out here, which is what spares them the legality check
        // below.
        if ((expected || lines[index].word == "MOVEPIECE") && !ruleLines.count(index))
            movePositions.emplace(std::make_pair(index, fen), host.position);
    });
    explorer.Explore();

    VerifySummary total;
    total.claims = int(claims.size());
    for (const auto &[where, board] : movePositions) {
        const int index = where.first;
        if (!HasBothKings(board))
            continue;
        TutorialOpcode op = kOpInput;
        TutorialFields f = TutorialScript::CommandFields(lines[index].text, &op);
        const bool slide = op == kOpMovePiece;
        // A MOVEPIECE holds its two squares in separate fields, so e2 and e4 are joined into e2e4
        // and both commands can share the code below.
        std::string move = slide ? f.args[0] + f.args[1] : TutorialScript::FirstPair(f.args[1]);
        if (move == "ANYMOVE" || move.size() < 4)
            continue;
        int from = TutorialScript::ParseSquare(move.substr(0, 2)), to = TutorialScript::ParseSquare(move.substr(2, 2));
        // Moves with squares that cannot be parsed are passed over without a message from this
        // check and are not counted, because Index needs valid squares.
        if (!TutorialScript::IsValidSquare(from) || !TutorialScript::IsValidSquare(to))
            continue;
        ++total.expectedMoves;
        // The mover is the colour of the piece on the from square. For an empty square the value
        // is not used, as that case is handled first.
        unsigned char colour = board.GetColor(Index(from));
        const std::string what = slide ? "move shown " : "expected move ";
        if (board.GetPiece(Index(from)) == chess::kEmpty) {
            messages.push_back(
                {lines[index].fileLine, true, what + move + " starts on an empty square in " + where.second});
        } else if (!IsLegal(board, colour, from, to)) {
            messages.push_back({lines[index].fileLine, true,
                                what + move + " is not legal in " + where.second +
                                    " (a \"; verify: rule\" before it when it shows a rule by hand)"});
        }
    }

    for (size_t c = 0; c < claims.size(); ++c) {
        const VerifyClaim &claim = claims[c];
        // These kinds have already taken effect as marks and have nothing of their own to test
        // against a board.
        if (claim.kind == "rule" || claim.kind == "aside" || claim.kind == "wrong")
            continue;
        // A claim on a line the walk did not reach would otherwise pass without being tested, so
        // it is an error.
        if (claimPositions[c].empty()) {
            messages.push_back({claim.fileLine, true, "no path of the lesson reaches this claim"});
            continue;
        }
        for (const auto &[fen, position] : claimPositions[c]) {
            if (!HasBothKings(position))
                continue;
            ++total.checks;
            auto fail = [&](const std::string &why) {
                messages.push_back(
                    {claim.fileLine, true,
                     claim.kind + " " + (claim.move.empty() ? claim.colour : claim.move) + ": " + why + " in " + fen});
            };
            if (claim.kind == "checkmate" || claim.kind == "stalemate") {
                unsigned char colour = claim.colour == "white" ? chess::kWhite : chess::kBlack;
                ChessBoardClass board = position;
                bool inCheck = board.KingIsThreatened(colour) != 0;
                bool noMoves = LegalMoveCount(board, colour) == 0;
                // Checkmate needs both check and no legal move. If the king is in check and the
                // claim still fails, a legal move must exist, hence the first message.
                if (claim.kind == "checkmate" && !(inCheck && noMoves))
                    fail(inCheck ? "the king can still escape" : "the king is not in check");
                if (claim.kind == "stalemate" && !(!inCheck && noMoves))
                    fail(inCheck ? "the king is in check" : "there are legal moves");
                continue;
            }
            int from = TutorialScript::ParseSquare(claim.move.substr(0, 2));
            int to = TutorialScript::ParseSquare(claim.move.substr(2, 2));
            // IsValidSquare is not needed here: ReadClaims has already required well-formed
            // squares through IsMoveText.
            if (position.GetPiece(Index(from)) == chess::kEmpty) {
                fail("no piece on " + claim.move.substr(0, 2));
                continue;
            }
            unsigned char colour = position.GetColor(Index(from));
            if (!IsLegal(position, colour, from, to)) {
                fail("the move is not legal");
                continue;
            }
            if (!engine) {
                fail("not checked: stockfish cannot be run");
                continue;
            }
            ChessBoardClass mover = position;
            mover.SetColorToMove(colour);
            if (mover.KingIsThreatened(static_cast<unsigned char>(3 - colour))) {
                fail("the side not to move is in check");
                continue;
            }
            std::string moverFen = Fen(mover);
            if (claim.kind == "mate") {
                // The depth grows with the length of the mate: mate 2 gives 20, so the minimum of
                // 24 applies, while mate 4 gives 32. The score must equal the claimed number
                // exactly, so a shorter mate than claimed is reported too.
                UciEngine::Score s = engine->Search(moverFen, std::max(kMateDepth, 6 * claim.mateIn + 8), claim.move);
                if (!s.valid || !s.mate || s.value != claim.mateIn)
                    fail("stockfish scores the move " + Describe(s));
            } else if (claim.kind == "wins") {
                UciEngine::Score s = engine->Search(moverFen, kSearchDepth, claim.move);
                // A mate against the mover fails; otherwise 200 centipawns are required, so 199 is
                // reported.
                if (!s.valid || (s.mate ? s.value < 0 : s.value < kWinningCentipawns))
                    fail("stockfish scores the move " + Describe(s));
            } else if (claim.kind == "best") {
                // The first search is free and the second is confined to the claimed move. The
                // claim holds if the engine picks that move, or if the scores are level: the same
                // mate length when the best mates, otherwise at most 30 centipawns less (90
                // against 120 passes, 89 does not) or a mate for the mover.
                UciEngine::Score best = engine->Search(moverFen, kSearchDepth);
                UciEngine::Score s = engine->Search(moverFen, kSearchDepth, claim.move);
                bool ok = best.valid && s.valid &&
                          (best.bestMove == claim.move || (best.mate ? s.mate && s.value == best.value
                                                           : !s.mate ? s.value >= best.value - kBestMarginCentipawns
                                                                     : s.value > 0));
                if (!ok)
                    fail("stockfish prefers " + best.bestMove + " (" + Describe(best) + ") to " + Describe(s));
            }
        }
    }
    // Runs last because it needs the boards from the walk, and before the summary is copied
    // because it adds to the totals.
    CheckAnswers(*script, waits, waitPositions, ruleLines, engine, &messages, &total);
    if (summary)
        *summary = total;
    return messages;
}

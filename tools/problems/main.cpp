// problems: the adventure's problem set and puzzle boards.
//
//   problems --generate OUT.epd --pgn GAMES.pgn [--pgn ...] [--jobs N] [--depth D]
//   problems --check [--problems FILE] [--puzzles FILE] [--scripts DIR|SCRIPT] [--depth D] [--jobs N]
//   problems --mates FEN N
//
// --generate walks every position of the games given (engine games played
// by tools/match against fairymax and phalanx, and the opening lines),
// asks stockfish about those where a problem can be (ProblemJudge: one
// winning move), drops plain recaptures, near-duplicates and more than
// three from one game, and writes the problems by difficulty as EPD.
// Stockfish first looks at every position briefly; only the promising ones
// are searched to the full depth.
//
// --check verifies a problem file again (rules and stockfish, at the depth
// it was made with), the puzzle boards (placements that solve their kind at
// its bound, boards to match that are legal and what their notes say), and
// every ProblemChallenge and PuzzleChallenge of the scenario scripts under
// DIR (or of the one SCRIPT). A mate's one solution is proved by trying
// every move of both sides (MateProof), not by stockfish's depth.
//
// --mates lists every first move that mates within N moves against every
// defence (a problem's author tries a position with it). Exit code 0 when everything holds, 1 otherwise, 2 on bad
// arguments or without stockfish.

#include "app/Stream.h"
#include "coaching/PlacementPuzzle.h"
#include "scenario/BoardChallenges.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"
#include "tools/problems/Candidates.h"
#include "tools/problems/MateProof.h"
#include "tools/problems/ProblemJudge.h"
#include "tools/problems/ProblemSet.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace problems;
namespace fs = std::filesystem;

namespace {

// The first look is shallow and its margin lower than the judge's 200, so a position scored 180
// against 20 still goes on to the full search.
constexpr int kPrefilterDepth = 10;
constexpr int kPrefilterLead = 150;
constexpr int kMostFromOneGame = 3;
// Floors for --check: a set with fewer problems or boards to match fails even when those present
// are sound.
constexpr int kFewestProblems = 60;
constexpr int kFewestBoardsToMatch = 12;
// A problem that wins material has no move that mates this fast.
constexpr int kMatesBesideMaterial = 2;

// One set of options for all three modes. main looks at matesFen first, then at check and
// generate, of which exactly one must be given.
struct Options {
    std::string generate;
    std::vector<std::string> pgns;
    std::string problemFile, puzzleFile, scripts;
    std::string matesFen;
    int mates = 0;
    bool check = false;
    int depth = ProblemJudge::kDepth;
    int jobs = 1;
};

// Runs `work(judge, index)` for every index on `jobs` stockfish processes.
template <class Work> bool OnEveryJudge(int jobs, int depth, size_t count, Work work)
{
    // A shared counter hands out the indices, so a thread with quick positions takes more of them.
    // The order of the work is not fixed and several calls of work run at once: it must write to a
    // slot of its own index or take a lock.
    std::atomic<size_t> next{0};
    std::atomic<bool> started{true};
    std::vector<std::thread> threads;
    for (int j = 0; j < std::max(1, jobs); ++j)
        threads.emplace_back([&, j] {
            (void)j;
            ProblemJudge judge(depth);
            if (!judge.Start()) {
                // One failed start makes the result false, but threads whose stockfish did start
                // still carry the work through. When none starts, nothing is done.
                started = false;
                return;
            }
            for (size_t i = next++; i < count; i = next++)
                work(judge, i);
        });
    // Waiting here lets callers pass lambdas that refer to their own locals, and read the results
    // afterwards without a lock.
    for (std::thread &t : threads)
        t.join();
    return started;
}

// ---- generating ------------------------------------------------------------------------------

struct Found {
    // Kept because the threads finish in no fixed order, and the sort after the search needs the
    // original one.
    size_t index; // of the candidate
    Candidate candidate;
    Judgement judgement;
    Theme theme;
    std::string solution;
};

int Generate(const Options &o)
{
    std::vector<Candidate> candidates;
    std::set<std::string> seen;
    std::vector<std::string> errors;
    for (const std::string &path : o.pgns) {
        bool ok = false;
        const std::string text = ReadFile(path, &ok);
        if (!ok) {
            std::fprintf(stderr, "problems: cannot read %s\n", path.c_str());
            return 2;
        }
        const std::string name = fs::path(path).stem().string();
        // A position met in several games is kept once, from the first game that has it. The list
        // is a temporary, so its entries can be moved out.
        for (Candidate &c : CandidatesFromPgn(text, name, &errors))
            if (seen.insert(c.fen).second)
                candidates.push_back(std::move(c));
    }
    for (const std::string &e : errors)
        std::fprintf(stderr, "problems: %s\n", e.c_str());
    std::fprintf(stderr, "problems: %zu positions to look at\n", candidates.size());

    // A quick look at every position.
    std::vector<char> promising(candidates.size(), 0);
    std::atomic<size_t> done{0};
    const bool started = OnEveryJudge(o.jobs, o.depth, candidates.size(), [&](ProblemJudge &judge, size_t i) {
        const auto top = judge.Lines(candidates[i].fen, kPrefilterDepth);
        if (top.size() >= 2) {
            // Whether another move mates as fast is left to Decide at the full depth.
            const bool mates = top[0].mate && top[0].value > 0 && top[0].value <= ProblemJudge::kMaxMate;
            // Mate values count moves and the others centipawns, so a lead is measured only when
            // neither score is a mate.
            const bool leads = !top[0].mate && !top[1].mate && top[0].value >= kPrefilterLead &&
                               top[0].value - top[1].value >= kPrefilterLead;
            // Threads write to neighbouring elements at the same time. That needs a vector of
            // char: a vector<bool> packs its elements into shared words, and such writes would
            // collide.
            promising[i] = mates || leads;
        }
        // The atomic increment gives a number to one thread only, so one line is printed per
        // thousand positions.
        if (++done % 1000 == 0)
            std::fprintf(stderr, "problems: %zu looked at\n", done.load());
    });
    if (!started) {
        std::fprintf(stderr, "problems: stockfish cannot be started\n");
        return 2;
    }
    // Indices into candidates, in rising order. The second pass counts along this list, so its k
    // must go through deep to reach a position.
    std::vector<size_t> deep;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (promising[i])
            deep.push_back(i);
    std::fprintf(stderr, "problems: %zu promising, searched to depth %d\n", deep.size(), o.depth);

    std::vector<Found> found;
    std::mutex lock;
    // A return inside the lambda drops one candidate and the thread goes on to the next.
    OnEveryJudge(o.jobs, o.depth, deep.size(), [&](ProblemJudge &judge, size_t k) {
        const Candidate &c = candidates[deep[k]];
        Judgement j = judge.Judge(c.fen);
        // The recapture test comes after the search because it needs the winning move.
        if (!j.problem || IsPlainRecapture(c, j.move))
            return;
        const std::string solution = ShortAlgebraic(c.position, j.move);
        // The same rules as in --check, so a problem that would fail them there is not written.
        if (solution.empty() || !CheckProblemRules(c.position, solution).empty())
            return;
        Theme theme = ProblemJudge::Classify(c.position, j);
        if (theme.name.empty())
            return;
        // Taken for the push alone, so that the searches and rule checks before it still run side
        // by side.
        std::lock_guard<std::mutex> hold(lock);
        found.push_back({deep[k], c, j, theme, solution});
    });

    // In the order the games were given, so the set is the same every run.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.index < b.index; });
    std::vector<Found> kept;
    std::map<std::string, int> perGame;
    for (Found &f : found) {
        // Cutting at the last ", move" turns "Ostrel EL=50 - fairymax, game 3, move 23" into a key
        // for the whole game, "Ostrel EL=50 - fairymax, game 3".
        const std::string game = f.candidate.source.substr(0, f.candidate.source.rfind(", move"));
        if (perGame[game] >= kMostFromOneGame)
            continue;
        bool near = false;
        // Compared with the kept ones only, so the earliest of several similar positions stays and
        // a dropped one blocks nothing.
        for (const Found &k : kept)
            near |= SquaresApart(k.candidate.position, f.candidate.position) <= kNearDuplicateSquares;
        if (near)
            continue;
        // Counted after the duplicate test, so a near-duplicate does not use up one of its game's
        // three places.
        ++perGame[game];
        kept.push_back(std::move(f));
    }
    // Easiest first, then by theme name. The sort is stable, so problems equal in both keep the
    // order of the games.
    std::stable_sort(kept.begin(), kept.end(), [](const Found &a, const Found &b) {
        return a.theme.difficulty != b.theme.difficulty ? a.theme.difficulty < b.theme.difficulty
                                                        : a.theme.name < b.theme.name;
    });

    std::ofstream out(o.generate, std::ios::binary);
    // ParseEpdLine passes over these '#' lines. The depth in them is for the reader: --check takes
    // its own from --depth or the default.
    out << "# The adventure's problems: one winning move each, found by tools/problems in games\n"
           "# of Ostrel against fairymax and phalanx and in the opening lines, and checked by\n"
           "# stockfish at depth "
        << o.depth
        << " (`problems --check`). Made anew with the build target problem_set.\n"
           "# bm: the solution as the game writes it (a ProblemChallenge's Solution key);\n"
           "# difficulty: 1 (mate in one) to 5. Chapter scripts copy the FEN to Forsythe and\n"
           "# say ColorToMove=Black for the problems with black to move.\n";
    // Numbered after the last sort, so ids follow the difficulty, and the same problem can get
    // another id when the set changes.
    int number = 0;
    for (const Found &f : kept) {
        Problem p;
        p.fen = f.candidate.fen;
        p.solution = f.solution;
        char id[16];
        // Pads to three digits and grows past them: 7 gives VC007, 1000 gives VC1000.
        std::snprintf(id, sizeof id, "VC%03d", ++number);
        p.id = id;
        p.theme = f.theme.name;
        p.difficulty = f.theme.difficulty;
        p.source = f.candidate.source;
        out << p.ToEpd() << "\n";
    }
    std::fprintf(stderr, "problems: %d problems written to %s\n", number, o.generate.c_str());
    // A failed open or write leaves the stream in error, so one test at the end stands for the
    // steps above.
    return out ? 0 : 2;
}

// ---- checking --------------------------------------------------------------------------------

struct Report {
    // Judge threads report through Fail too, so the lock covers both the count and the printing.
    // failures is read without it only after the threads have been joined.
    std::mutex lock;
    int failures = 0;
    void Fail(const std::string &where, const std::string &why)
    {
        std::lock_guard<std::mutex> hold(lock);
        ++failures;
        std::printf("%s: %s\n", where.c_str(), why.c_str());
    }
};

// The proof that a mate in `moves` has one first move: every legal first
// move tried against every defence. "" when the solution is the only one.
std::string ProveOneMate(const ChessBoardClass &position, const std::string &solution, int moves)
{
    bool solutionMates = false;
    std::string others;
    // MatingFirstMoves takes a mate within the count, so a first move that mates faster is listed
    // too.
    for (const std::string &move : MatingFirstMoves(position, moves)) {
        const std::string written = ShortAlgebraic(position, move);
        if (ChessMoveClass::MoveStringMatch(written.c_str(), solution.c_str()))
            solutionMates = true;
        else
            others += (others.empty() ? "" : ", ") + written;
    }
    const std::string in = " in " + std::to_string(moves);
    // Looked at before the solution's own result: one other mating move is enough to fail the
    // proof.
    if (!others.empty())
        return others + " mate" + in + " as well as " + solution + ": more than one right answer";
    return solutionMates ? "" : solution + " does not mate" + in;
}

// One problem judged: the solution is its one winning move by stockfish,
// and a mate has no other first move, by the full proof (a mate in `n`
// from its theme or from stockfish's line). A problem that wins material
// has no move that mates in two either.
std::string JudgeProblem(ProblemJudge &judge, const ChessBoardClass &position, const std::string &solution,
                         const std::string &theme)
{
    const bool mateTheme = theme.rfind("mate in ", 0) == 0;
    if (mateTheme) {
        // The number follows the 8 characters of "mate in ". Text that is no number reads as 0,
        // for which no mating move is found, so the problem fails. This proof needs no engine and
        // comes first.
        if (std::string why = ProveOneMate(position, solution, std::atoi(theme.c_str() + 8)); !why.empty())
            return why;
    }
    const Judgement j = judge.Judge(FenOf(position));
    if (!j.problem)
        return "not a problem by stockfish: " + j.why;
    const std::string best = ShortAlgebraic(position, j.move);
    if (!ChessMoveClass::MoveStringMatch(best.c_str(), solution.c_str()))
        return "stockfish wins with " + best + ", not " + solution;
    if (!theme.empty()) {
        // Both the kind and the length must agree: "mate in 2" fails against a stockfish mate in
        // 3, and "fork" fails against a mate of any length.
        if (mateTheme != (j.mateIn > 0) || (mateTheme && std::atoi(theme.c_str() + 8) != j.mateIn))
            return "the theme says \"" + theme + "\", stockfish " +
                   (j.mateIn ? "mates in " + std::to_string(j.mateIn) : std::string("wins material"));
    }
    // Reached only with an empty theme, as a script gives it: a named theme that is not a mate has
    // already failed above. The length to prove is then stockfish's.
    if (j.mateIn > 0 && !mateTheme)
        return ProveOneMate(position, solution, j.mateIn);
    // Searched in full because Decide sees only the two lines stockfish gives at its depth.
    if (const auto mates = MatingFirstMoves(position, kMatesBesideMaterial); !mateTheme && !mates.empty())
        return ShortAlgebraic(position, mates[0]) + " mates in " + std::to_string(kMatesBesideMaterial) +
               ", a right answer beside " + solution;
    return "";
}

// Returns the number of problems taken from the file, 0 when it cannot be read and -1 when
// stockfish cannot be started; only -1 makes Check stop.
int CheckProblems(const Options &o, Report &report)
{
    bool ok = false;
    const std::string text = ReadFile(o.problemFile, &ok);
    if (!ok) {
        report.Fail(o.problemFile, "cannot be read");
        return 0;
    }
    std::vector<std::string> errors;
    std::vector<Problem> set;
    for (const EpdRecord &record : ParseEpd(text, &errors)) {
        // A record with bad fields joins the syntax errors, and the others are still checked.
        std::string why;
        if (std::optional<Problem> p = Problem::FromRecord(record, &why))
            set.push_back(*p);
        else
            errors.push_back("line " + std::to_string(record.line) + ": " + why);
    }
    for (const std::string &e : errors)
        report.Fail(o.problemFile, e);

    std::set<std::string> ids;
    // Matched to set by index and filled in the loop below, before the judge threads read it.
    std::vector<ChessBoardClass> boards(set.size());
    int colours[3] = {0, 0, 0};
    for (size_t i = 0; i < set.size(); ++i) {
        const Problem &p = set[i];
        const std::string where = o.problemFile + ":" + std::to_string(p.line) + " " + p.id;
        if (!ids.insert(p.id).second)
            report.Fail(where, "the id is used twice");
        // The normal board takes fewer pieces than the extended one ParseEpdLine tried, so a FEN
        // can parse and still fail here.
        if (!ReadPosition(p.fen, &boards[i], NormalChessBoard))
            report.Fail(where, "the position does not fit a board of the game");
        ++colours[boards[i].GetColorToMove() == chess::kBlack ? 2 : 1];
        if (std::string why = CheckProblemRules(boards[i], p.solution); !why.empty())
            report.Fail(where, why);
        // Looks back only, so a pair is compared once: 60 problems make 1770 comparisons.
        for (size_t k = 0; k < i; ++k)
            if (SquaresApart(boards[k], boards[i]) <= kNearDuplicateSquares)
                report.Fail(where, "a near-duplicate of " + set[k].id);
    }
    if (int(set.size()) < kFewestProblems)
        report.Fail(o.problemFile,
                    std::to_string(set.size()) + " problems, fewer than " + std::to_string(kFewestProblems));
    if (!colours[1] || !colours[2])
        report.Fail(o.problemFile, "the problems do not have both colours to move");

    const bool started = OnEveryJudge(o.jobs, o.depth, set.size(), [&](ProblemJudge &judge, size_t i) {
        const Problem &p = set[i];
        if (std::string why = JudgeProblem(judge, boards[i], p.solution, p.theme); !why.empty())
            report.Fail(o.problemFile + ":" + std::to_string(p.line) + " " + p.id, why);
    });
    if (!started)
        return -1;
    return int(set.size());
}

int CheckPuzzles(const Options &o, Report &report)
{
    bool ok = false;
    const std::string text = ReadFile(o.puzzleFile, &ok);
    if (!ok) {
        report.Fail(o.puzzleFile, "cannot be read");
        return 0;
    }
    std::vector<std::string> errors;
    const std::vector<EpdRecord> records = ParseEpd(text, &errors);
    for (const std::string &e : errors)
        report.Fail(o.puzzleFile, e);
    // Counts sound boards only, so a kind whose one board is broken is reported as missing as
    // well.
    int kinds[9] = {};
    for (const EpdRecord &record : records) {
        const std::string *puzzle = record.Operation("puzzle");
        // An empty reason means that the puzzle operation is there and names a known kind, which
        // the dereference and the index below depend on.
        if (std::string why = CheckPuzzleBoard(record); !why.empty())
            report.Fail(o.puzzleFile + ":" + std::to_string(record.line), why);
        else
            ++kinds[PuzzleKindOf(*puzzle)];
    }
    for (int kind = 0; kind < 8; ++kind)
        if (!kinds[kind])
            report.Fail(o.puzzleFile, "no arrangement for placement kind " + std::to_string(kind));
    if (kinds[MatchBoardPuzzle] < kFewestBoardsToMatch)
        report.Fail(o.puzzleFile, std::to_string(kinds[MatchBoardPuzzle]) + " boards to match, fewer than " +
                                      std::to_string(kFewestBoardsToMatch));
    return int(records.size());
}

// Every ProblemChallenge and PuzzleChallenge of the scenario scripts.
int CheckScripts(const Options &o, Report &report)
{
    struct Task {
        std::string where;
        ChessBoardClass position;
        std::string solution;
    };
    // Problems are gathered from all the scripts first and judged together at the end, so the
    // stockfish processes are not started anew for each script.
    std::vector<Task> tasks;
    int checked = 0;
    std::error_code ec;
    std::vector<fs::path> files;
    // A folder's scripts, or one script (a chapter's own test).
    if (fs::is_regular_file(o.scripts, ec))
        files.push_back(o.scripts);
    // Given a single script, the iterator cannot open it as a folder: ec is set and the loop does
    // not run.
    for (fs::recursive_directory_iterator it(o.scripts, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".txt")
            files.push_back(it->path());
    // Folders are walked in no fixed order; sorting gives the threads the same list from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        const std::string text = ReadFile(file.string());
        if (text.find("[Scenario]") == std::string::npos)
            continue;
        ScenarioClass scenario;
        CByteStream stream(text.data(), text.size());
        ScenarioParserClass parser;
        if (parser.Parse(&scenario, &stream, file.filename().string().c_str()) != 0) {
            report.Fail(file.string(), std::string("the script does not parse: ") + parser.GetErrorText());
            continue;
        }
        for (int i = 0; i < scenario.GetChallengeCount(); ++i) {
            ChallengeClass *challenge = scenario.GetChallenge(i);
            const char *nickname = challenge->GetNickname();
            const std::string where = file.string() + " [" + (nickname ? nickname : "?") + "]";
            if (auto *problem = dynamic_cast<ProblemChallengeClass *>(challenge)) {
                ++checked;
                // A missing solution becomes an empty one, which CheckProblemRules then refuses.
                Task task{where, {}, problem->solution.Get() ? problem->solution.Get() : ""};
                // The challenge sets up its own board, so the position judged is the one it gives,
                // not a second reading of the script.
                problem->SetUpBoard(task.position);
                if (std::string why = CheckProblemRules(task.position, task.solution); !why.empty())
                    report.Fail(where, why);
                else
                    tasks.push_back(std::move(task));
            } else if (auto *puzzle = dynamic_cast<PuzzleChallengeClass *>(challenge)) {
                ++checked;
                // The range is tested first, and the later tests then part the boards to match
                // from the placements. One challenge gets at most one of these reports.
                if (puzzle->puzzleKind < 0 || puzzle->puzzleKind > MatchBoardPuzzle)
                    report.Fail(where, "no puzzle kind");
                else if (puzzle->puzzleKind == MatchBoardPuzzle && !puzzle->targetBoard.IsLegalChessPosition())
                    report.Fail(where, "the target board is not a legal position");
                else if (puzzle->puzzleKind != MatchBoardPuzzle && puzzle->humanColor != chess::kWhite)
                    report.Fail(where, "the palette offers white pieces only: the puzzle must be white's");
            }
        }
    }
    const bool started = OnEveryJudge(o.jobs, o.depth, tasks.size(), [&](ProblemJudge &judge, size_t i) {
        if (std::string why = JudgeProblem(judge, tasks[i].position, tasks[i].solution, ""); !why.empty())
            report.Fail(tasks[i].where, why);
    });
    return started ? checked : -1;
}

int Check(const Options &o)
{
    Report report;
    int problems = 0, puzzles = 0, challenges = 0;
    // A part whose file was not given keeps its count at 0. A negative count ends the run before
    // the summary, with exit code 2 even when failures were already printed.
    if (!o.problemFile.empty() && (problems = CheckProblems(o, report)) < 0) {
        std::fprintf(stderr, "problems: stockfish cannot be started\n");
        return 2;
    }
    if (!o.puzzleFile.empty())
        puzzles = CheckPuzzles(o, report);
    if (!o.scripts.empty() && (challenges = CheckScripts(o, report)) < 0) {
        std::fprintf(stderr, "problems: stockfish cannot be started\n");
        return 2;
    }
    std::printf("%d problems, %d puzzle boards, %d challenges of scenario scripts: %s\n", problems, puzzles, challenges,
                report.failures ? "FAILED" : "all sound");
    return report.failures ? 1 : 0;
}

int ListMates(const Options &o)
{
    ChessBoardClass position;
    if (!ReadPosition(o.matesFen, &position, NormalChessBoard)) {
        std::fprintf(stderr, "problems: not a position: %s\n", o.matesFen.c_str());
        return 2;
    }
    // Mates faster than N are listed too. An empty list is an answer and not a failure, so the
    // exit code stays 0.
    const std::vector<std::string> mates = MatingFirstMoves(position, o.mates);
    for (const std::string &move : mates)
        std::printf("%s\n", ShortAlgebraic(position, move).c_str());
    std::printf("%zu first moves mate in %d\n", mates.size(), o.mates);
    return 0;
}

// Returns the exit code for bad arguments, so main can return the call itself.
int Usage()
{
    std::fprintf(stderr,
                 "usage: problems --generate OUT.epd --pgn FILE [--pgn FILE...] [--jobs N] [--depth D]\n"
                 "       problems --check [--problems FILE] [--puzzles FILE] [--scripts DIR|SCRIPT] [--depth D] "
                 "[--jobs N]\n"
                 "       problems --mates FEN N\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value it takes. A missing value gives an empty string: a --depth at the
        // very end becomes 0 and is refused by the range test below.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--generate")
            o.generate = next();
        else if (a == "--pgn")
            o.pgns.push_back(next());
        else if (a == "--check")
            o.check = true;
        else if (a == "--problems")
            o.problemFile = next();
        else if (a == "--puzzles")
            o.puzzleFile = next();
        else if (a == "--scripts")
            o.scripts = next();
        else if (a == "--mates") {
            // The FEN has spaces and must come as one argument, quoted in the shell, with N as the
            // next.
            o.matesFen = next();
            o.mates = std::atoi(next().c_str());
        } else if (a == "--depth")
            o.depth = std::atoi(next().c_str());
        else if (a == "--jobs")
            o.jobs = std::atoi(next().c_str());
        else
            return Usage();
    }
    // A FEN here settles the mode, and the other options are not looked at. N is held to 1 to 4,
    // since the proof tries the moves of both sides and its work multiplies with each further
    // move.
    if (!o.matesFen.empty())
        return o.mates < 1 || o.mates > 4 ? Usage() : ListMates(o);
    // The two sides are equal when both modes are asked for or neither is, so exactly one gets
    // past.
    if (o.depth < 1 || o.jobs < 1 || o.check == !o.generate.empty())
        return Usage();
    if (o.check)
        return o.problemFile.empty() && o.puzzleFile.empty() && o.scripts.empty() ? Usage() : Check(o);
    return o.pgns.empty() ? Usage() : Generate(o);
}

// drillgen: makes drill positions with the game's generators.
//
//   drillgen --kind K [--colour C] [--piece P] [--count N] [--seed S] [--check] [--stockfish]
//       prints N drills, one a line, in the drill cache's entry form
//       "kind,colour,piece,FEN,from,to,promotion"; progress and the steps
//       each position took go to standard error.
//   drillgen --cache FILE [--per-section N] [--kinds 1,2,...] [--colours 1,2]
//            [--pieces 0,2,3,4,5] [--seed S]
//       writes a whole drill cache: N checked drills in every section.
//   drillgen --verify FILE [--kinds 1,2,...] [--stockfish]
//       checks every drill of a cache file (of the kinds given).
//
// With --check every drill is proved by the independent checker before it
// is printed (cache files are always checked); --stockfish also has
// stockfish confirm every drill with both kings. A drill that fails stops
// the run with exit code 1.

#include "app/IniFile.h"
#include "chess/ChessNotate.h"
#include "coaching/DrillCacheFormat.h"
#include "coaching/DrillFactory.h"
#include "tools/drillgen/DrillChecker.h"
#include "tools/drillgen/StockfishOracle.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// "e2e4", with the promotion letter ("e7e8q").
std::string MoveCoordinate(int fromSquare, int toSquare, int promotion)
{
    // Each name is a file letter, a rank digit and the closing zero. Squares count 16 to a row
    // from the eighth rank down, so 112 and 0 give "a1a8".
    char from[3], to[3];
    ChessNotateClass::SquareName(static_cast<unsigned char>(fromSquare), from);
    ChessNotateClass::SquareName(static_cast<unsigned char>(toSquare), to);
    std::string move = std::string(from) + to;
    // Zero means no promotion. The 0x20 bit makes an ASCII letter lower case ('Q' 0x51 becomes 'q'
    // 0x71), the form UCI moves use.
    if (promotion)
        move += static_cast<char>(ChessNotateClass::PieceChar(static_cast<unsigned char>(promotion)) | 0x20);
    return move;
}

// A kind of 0 means that none was given, and an empty file name that its mode was not asked for;
// ParseOptions and main choose the mode by these.
struct Options {
    int kind = 0;
    int colour = 1;
    int piece = 0;
    int count = 1;
    // -1 means not given. The command line accepts only 0 and up, so main can tell the two apart
    // and take the clock instead.
    long long seed = -1;
    bool check = false;
    bool stockfish = false;
    long long maxSteps = 20'000'000; // per position
    std::string cache;
    std::string verify;
    int perSection = 10;
    // An empty `kinds` is filled with the whole range once all arguments are read; the other two
    // lists keep these defaults unless ParseList replaces them.
    std::vector<int> kinds, colours{1, 2}, pieces{0, 2, 3, 4, 5};
};

void Usage()
{
    std::fprintf(stderr, "usage: drillgen --kind K [--colour 1|2] [--piece 0-5] [--count N] [--seed S] [--check]\n"
                         "                [--stockfish]\n"
                         "       drillgen --cache FILE [--per-section N] [--kinds LIST] [--colours LIST]\n"
                         "                [--pieces LIST] [--seed S]\n"
                         "       drillgen --verify FILE [--kinds LIST] [--stockfish]\n");
}

// Accepts a decimal number within low to high and nothing after it. An empty text and trailing
// letters ("12x") are refused, and an overflowing one is clamped by strtoll to a limit outside
// every range used here. On failure `out` keeps its old value.
bool ParseNumber(char const *text, long long low, long long high, long long &out)
{
    char *end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Replaces `out` with the numbers of a comma-separated list, in the order given. One bad item
// refuses the whole list, and `out` may then hold the items before it, so a caller must not use it
// after false.
bool ParseList(char const *text, int low, int high, std::vector<int> &out)
{
    out.clear();
    std::string s = text;
    size_t start = 0;
    // Equality is let through so that a comma at the end gives one more, empty item, which
    // ParseNumber refuses: for "1," the second item starts at 2, the size of the text.
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long long v;
        if (!ParseNumber(item.c_str(), low, high, v))
            return false;
        out.push_back(static_cast<int>(v));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !out.empty();
}

bool ParseOptions(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves on to the option's value and reads it. `i` stays on the value even when it is
        // refused, so for "--kind 99" no later branch matches `a` and the error message names
        // "99"; an option with no value after it is named itself.
        auto value = [&](long long low, long long high, long long &out) {
            return i + 1 < argc && ParseNumber(argv[++i], low, high, out);
        };
        long long v = 0;
        if (a == "--check") {
            o.check = true;
        } else if (a == "--stockfish") {
            o.stockfish = true;
        } else if (a == "--kind" && value(1, 15, v)) {
            o.kind = static_cast<int>(v);
        } else if ((a == "--colour" || a == "--color") && value(1, 2, v)) {
            o.colour = static_cast<int>(v);
        } else if (a == "--piece" && value(0, 5, v)) {
            o.piece = static_cast<int>(v);
        } else if (a == "--count" && value(1, 1'000'000, v)) {
            o.count = static_cast<int>(v);
        } else if (a == "--per-section" && value(1, 10'000, v)) {
            o.perSection = static_cast<int>(v);
        } else if (a == "--seed" && value(0, 0x7FFFFFFF, v)) {
            o.seed = v;
        } else if (a == "--max-steps" && value(1, 1'000'000'000'000LL, v)) {
            o.maxSteps = v;
        } else if (a == "--cache" && i + 1 < argc) {
            o.cache = argv[++i];
        } else if (a == "--verify" && i + 1 < argc) {
            o.verify = argv[++i];
        } else if (a == "--kinds" && i + 1 < argc && ParseList(argv[++i], 1, 15, o.kinds)) {
        } else if (a == "--colours" && i + 1 < argc && ParseList(argv[++i], 1, 2, o.colours)) {
        } else if (a == "--pieces" && i + 1 < argc && ParseList(argv[++i], 0, 5, o.pieces)) {
        } else {
            std::fprintf(stderr, "drillgen: bad or incomplete argument \"%s\"\n", argv[i]);
            return false;
        }
    }
    // Done after the loop, so that a list given anywhere on the command line counts.
    if (o.kinds.empty()) {
        for (int k = drill::kFirstKind; k <= drill::kLastKind; ++k)
            o.kinds.push_back(k);
    }
    // Some mode must have been chosen: printing needs a kind, the other two a file.
    return o.kind || !o.cache.empty() || !o.verify.empty();
}

// Makes drills of one combination, each new; reports on standard error.
class Maker {
public:
    // The generator is seeded once, here, so that each call of Next carries on from the last drill
    // instead of starting the run again. The options are held by reference and must outlive the
    // Maker; the oracle is borrowed and may be null, for no second opinion.
    Maker(int kind, int colour, int piece, int seed, Options const &options, StockfishOracle *oracle)
        : kind_(kind), colour_(static_cast<unsigned char>(colour)), piece_(static_cast<unsigned char>(piece)),
          options_(options), generator_(CreateDrillGenerator(kind)), oracle_(oracle)
    {
        generator_->Seed(seed);
    }

    // The next drill's entry; empty when none was found within the step
    // budget, or when a drill failed its check (with `failed` set).
    std::string Next(bool &failed)
    {
        // Both ways to fail return an empty entry; this flag alone tells a refused drill (exit
        // code 1) from a spent budget (exit code 2).
        failed = false;
        while (true) {
            // The budget counts from zero for each position, also after a repeated one was thrown
            // away.
            long long steps = 0;
            while (steps < options_.maxSteps) {
                ++steps;
                // Step comes before the IsDone test because the generator is still done from the
                // drill before; testing first would hand out that drill again.
                generator_->Step(colour_, piece_);
                if (generator_->IsDone())
                    break;
            }
            // Added before either outcome is known, so the total, and the average RunPrint
            // reports, include the steps spent on repeated positions.
            totalSteps_ += steps;
            // Asks the generator and not the step count, since the very last step allowed may have
            // finished a position.
            if (!generator_->IsDone())
                return {};
            std::string entry =
                FormatDrillEntry(kind_, colour_, piece_, generator_->GetBoard(), generator_->GetSolutionFrom(),
                                 generator_->GetSolutionTo(), generator_->GetSolutionPromotion());
            char fen[ChessNotateClass::kForsytheSize];
            ChessNotateClass::GenerateForsytheString(generator_->GetBoard(), fen);
            // Positions are compared by FEN alone, whatever their answers. The set belongs to this
            // Maker, so drills differ within one section, not necessarily between sections.
            if (!seen_.insert(fen).second)
                continue; // the same position again: look for another
            std::fprintf(stderr, "drillgen: %s #%zu after %lld steps\n",
                         DrillSectionName(kind_, colour_, piece_).c_str(), seen_.size(), steps);
            if (options_.check || !options_.cache.empty()) {
                // The checker is given the piece the generator settled on, which can differ from
                // the requested `piece_` that the entry records.
                DrillVerdict verdict =
                    CheckDrill(kind_, generator_->GetBoard(), generator_->GetPiece(), generator_->GetSolutionFrom(),
                               generator_->GetSolutionTo(), generator_->GetSolutionPromotion());
                if (!verdict.ok) {
                    std::fprintf(stderr, "drillgen: CHECK FAILED (%s): %s\n", verdict.reason.c_str(), entry.c_str());
                    failed = true;
                    return {};
                }
            }
            // Comes after our own checker, so with both in use stockfish is asked only about
            // drills that passed. An empty answer means no objection, which is also what kinds
            // without kings give.
            if (oracle_) {
                std::string seen = oracle_->CrossCheck(kind_, fen, Coordinate());
                if (!seen.empty()) {
                    std::fprintf(stderr, "drillgen: STOCKFISH DISAGREES (%s): %s\n", seen.c_str(), entry.c_str());
                    failed = true;
                    return {};
                }
            }
            return entry;
        }
    }

    long long TotalSteps() const { return totalSteps_; }

private:
    // The answer in coordinate form, "e7e8q".
    std::string Coordinate() const
    {
        return MoveCoordinate(generator_->GetSolutionFrom(), generator_->GetSolutionTo(),
                              generator_->GetSolutionPromotion());
    }

    int kind_;
    unsigned char colour_, piece_;
    Options const &options_;
    std::unique_ptr<DrillClass> generator_;
    StockfishOracle *oracle_;
    std::set<std::string> seen_;
    long long totalSteps_ = 0;
};

// Returns the exit code: 0 when all drills were printed, 1 when one failed its check, 2 when the
// step budget ran out. Drills printed before a failure stay printed.
int RunPrint(Options const &o, int seed, StockfishOracle *oracle)
{
    Maker maker(o.kind, o.colour, o.piece, seed, o, oracle);
    for (int i = 0; i < o.count; ++i) {
        bool failed = false;
        std::string entry = maker.Next(failed);
        if (failed)
            return 1;
        if (entry.empty()) {
            std::fprintf(stderr, "drillgen: no position within %lld steps\n", o.maxSteps);
            return 2;
        }
        std::printf("%s\n", entry.c_str());
        // Output to a pipe or file is buffered in blocks; flushing lets a reader have each drill
        // as soon as it is found.
        std::fflush(stdout);
    }
    // The count is at least 1 by ParseOptions, so the average never divides by zero.
    std::fprintf(stderr, "drillgen: %d drills in %lld steps (%.0f steps a drill), seed %d\n", o.count,
                 maker.TotalSteps(), static_cast<double>(maker.TotalSteps()) / o.count, seed);
    return 0;
}

// Collects every section in memory before it touches the file, so a failed check or a spent budget
// leaves an existing cache as it was. Exit codes are those of RunPrint, with 3 for a file that
// cannot be written.
int RunCache(Options const &o, int seed, StockfishOracle *oracle)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    for (int kind : o.kinds)
        for (int colour : o.colours)
            for (int piece : o.pieces) {
                // A section is appended only when full, so the size is the index of the one being
                // made and gives it a seed of its own. With seed 100, two colours and five pieces,
                // the first kind uses 100 to 109 and the second starts at 110; other lists
                // therefore shift the seeds.
                Maker maker(kind, colour, piece, seed + static_cast<int>(sections.size()), o, oracle);
                std::string section = DrillSectionName(kind, colour, piece);
                std::vector<std::string> entries;
                for (int n = 1; n <= o.perSection; ++n) {
                    bool failed = false;
                    std::string entry = maker.Next(failed);
                    if (failed)
                        return 1;
                    if (entry.empty()) {
                        std::fprintf(stderr, "drillgen: %s: no position within %lld steps\n", section.c_str(),
                                     o.maxSteps);
                        return 2;
                    }
                    entries.push_back(entry);
                }
                sections.emplace_back(section, entries);
            }
    // The INI object lists what was set last first: set everything in
    // reverse, so that the file reads in order.
    CIniFile ini;
    ini.Clear();
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
        auto const &[section, entries] = *s;
        for (int n = static_cast<int>(entries.size()); n >= 1; --n)
            ini.SetValue(section.c_str(), std::to_string(n).c_str(), entries[n - 1].c_str());
        // Set last, so that it stands first in its section, ahead of entry 1.
        ini.SetValue(section.c_str(), "count", std::to_string(entries.size()).c_str());
    }
    // A new file with a note on where it comes from; Save keeps comments.
    if (std::FILE *header = std::fopen(o.cache.c_str(), "wb")) {
        std::fprintf(header,
                     "; Drill positions made by tools/drillgen --cache (seed %d), %d checked drills a section:\r\n"
                     "; kind,colour,piece,FEN,from,to,promotion (0x88 squares). The game copies this file\r\n"
                     "; beside User.ini on first use and plays from that copy.\r\n",
                     seed, o.perSection);
        // The note must be in the file before Save runs on the same path, or there would be no
        // comment for it to keep.
        std::fclose(header);
    }
    if (!ini.Save(nullptr, o.cache.c_str())) {
        std::fprintf(stderr, "drillgen: cannot write %s\n", o.cache.c_str());
        return 3;
    }
    std::fprintf(stderr, "drillgen: wrote %zu sections of %d drills to %s (seed %d)\n", sections.size(), o.perSection,
                 o.cache.c_str(), seed);
    return 0;
}

// Unlike the making modes it does not stop at a bad drill: each one is reported and counted, and
// the exit code is 1 if there were any, or 3 when the file cannot be read.
int RunVerify(Options const &o, StockfishOracle *oracle)
{
    CIniFile ini;
    if (!ini.Load(nullptr, o.verify.c_str(), "", 1)) {
        std::fprintf(stderr, "drillgen: cannot read %s\n", o.verify.c_str());
        return 3;
    }
    int checked = 0, failures = 0;
    for (CIniNode *section = ini.Root()->firstChild; section; section = section->next) {
        int count = ini.GetInt(section->name.c_str(), "count", 0);
        // Entries are stored under the keys "1" to the section's count, so a gap in the numbers
        // shows up as a missing entry.
        for (int n = 1; n <= count; ++n) {
            char const *line = ini.GetValue(section->name.c_str(), std::to_string(n).c_str());
            DrillRecord record;
            std::string error;
            // The order of the tests matters: an entry must parse before its kind is known, so an
            // unreadable one counts as a failure whatever --kinds says. An entry of a kind not
            // asked for is skipped without being counted. The section name is then rebuilt from
            // the entry's own fields, so a sound drill filed in the wrong place still fails.
            DrillVerdict verdict;
            if (!line || !ParseDrillRecord(line, record, error))
                verdict = {false, line ? error : "missing entry"};
            else if (!o.kinds.empty() && std::find(o.kinds.begin(), o.kinds.end(), record.kind) == o.kinds.end())
                continue;
            else if (DrillSectionName(record.kind, record.colour, record.piece) != section->name)
                verdict = {false, "entry in another combination's section"};
            else
                verdict = CheckDrillRecord(record);
            // Only a drill that has passed so far goes to stockfish, which also keeps a record
            // that did not parse away from it.
            if (verdict.ok && oracle) {
                std::string seen = oracle->CrossCheck(record.kind, record.fen,
                                                      MoveCoordinate(record.from, record.to, record.promotion));
                if (!seen.empty())
                    verdict = {false, "stockfish disagrees: " + seen};
            }
            ++checked;
            if (!verdict.ok) {
                ++failures;
                std::fprintf(stderr, "drillgen: [%s] %d: %s\n", section->name.c_str(), n, verdict.reason.c_str());
            }
        }
    }
    std::fprintf(stderr, "drillgen: %d drills checked, %d failed\n", checked, failures);
    return failures ? 1 : 0;
}

} // namespace

// Exit codes: 0 for success, 1 for a drill that failed, 2 for no position found, 3 for a file or a
// stockfish that cannot be used, 64 for a bad command line.
int main(int argc, char **argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 64;
    }
    // Both sources fit a non-negative int: ParseOptions caps the option at 0x7FFFFFFF and the
    // clock is masked to 31 bits. The making modes report the seed, so a run started from the
    // clock can be repeated with --seed.
    int seed = options.seed >= 0 ? static_cast<int>(options.seed) : static_cast<int>(std::time(nullptr) & 0x7FFFFFFF);
    StockfishOracle oracle;
    if (options.stockfish) {
        std::string program = StockfishOracle::FindProgram();
        if (program.empty() || !oracle.Start(program)) {
            std::fprintf(stderr, "drillgen: stockfish cannot be started (scripts/install-deps.sh installs it)\n");
            return 3;
        }
    }
    // A null pointer is how the modes learn that no second opinion is wanted; the object itself
    // exists either way, without a started engine.
    StockfishOracle *second = options.stockfish ? &oracle : nullptr;
    // When several modes are given, verifying wins over writing a cache, and that over printing.
    // Printing is reached only with a kind set, as ParseOptions refuses a command line without any
    // mode.
    if (!options.verify.empty())
        return RunVerify(options, second);
    if (!options.cache.empty())
        return RunCache(options, seed, second);
    return RunPrint(options, seed, second);
}

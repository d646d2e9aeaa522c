// advise: the move advisor on the console.
//
//   advise [--db BASE] [--rules] FEN MOVES [SCORE] [BOOK]
//       Explains the first of MOVES (a line in coordinate form "e2e4" or
//       short algebraic "e4", separated by blanks) on the position, with the
//       engine's SCORE in pawns and a BOOK text when given.
//   advise --corpus FILE... [--out REVIEW] [--depth N] [--every K] [--db BASE]
//          [--golden GOLDEN] [--stockfish [--margin CP]] [--freeze LIST]
//          [--threat-depth M]
//       Explains positions and writes every explanation to the review file
//       (default advice_review.txt) with a count of the rules that spoke.
//       From a PGN file (FILE.pgn) it takes every K-th position of every
//       game with stockfish's principal variation and score at depth N. Any
//       other file is a list of positions, one a line:
//           theme | FEN | line | score
//       where the line (short algebraic or coordinate moves) and its score
//       ("+0.35" pawns, "#3" or "#-2" moves to mate) are stockfish's, asked
//       for when missing; --freeze writes the list back with every line
//       filled in. Faults, and the exit status 1: a text that is empty,
//       holds an empty sentence or a percent sign, or starts a sentence in
//       lower case; a sentence naming a threat or a gain that the position
//       does not hold (ClaimCheck.h); with --golden, an entry that differs
//       from that review, which a person has read; with --stockfish, a
//       listed line whose first move stockfish at depth N (one thread, a
//       fresh hash for every search) rates more than CP centipawns (default
//       30) below its best move, unless both win. Where stockfish is at
//       hand (a PGN file, or --stockfish), every threat a text names is held
//       to it (ThreatCheck.h): at depth N, or for a PGN file's lines at
//       depth M when --threat-depth is given.
//   advise --claims FILE [--depth N] [--margin CP] [--db BASE]
//       Checks a table of claims against stockfish at depth N (20 for the
//       suite), one a line:
//           where | FEN | line | claim
//       best: the line's first move is stockfish's best or within the margin
//       of it (or keeps a win as the best does), as a lesson that asks for
//       it says; worse: it scores at least a pawn below the best, as a
//       lesson that refuses it says; warns: besides, the advisor says first
//       that it loses, whether given the line with stockfish's score of the
//       move, the move alone with the score 0 the game passes when the
//       engine gave no line, or the move alone with no score; praises: the
//       move is within the margin and the advisor, fed those three ways,
//       does not. Every threat the advisor names of a move holds
//       (ThreatCheck.h), and for warns and praises every claim it makes
//       (ClaimCheck.h).
//   advise --play-games N --out FILE.pgn [--depth N] [--seed S] FROM.pgn
//       Plays N games of stockfish against itself, each from the end of a
//       line of FROM.pgn, choosing at random among moves that lose little, to
//       the end of the game or 200 plies, and writes them as PGN: the engine
//       games of the corpus.
//
// The message database is "LanguageData.DAT" of the working folder, else
// the one the build put in the game folder; --db names another base name.

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "chess/PGNImpEx.h"
#include "coaching/AdviceExplainer.h"
#include "platform/Paths.h"
#include "tools/advise/ClaimCheck.h"
#include "tools/advise/ThreatCheck.h"
#include "tools/advise/UciEngine.h"
#include "tools/drillgen/StockfishOracle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTextSize = 4096;
constexpr int kMaxGamePlies = 200;

struct Options {
    std::string database;
    std::string out;
    int depth = 10;
    int threatDepth = 0;
    int every = 5;
    int games = 0;
    int seed = 1;
    bool rules = false;
    bool stockfish = false;
    int margin = 30;
    std::string golden;
    std::string freeze;
    std::vector<std::string> arguments;
};

int Usage()
{
    std::fprintf(stderr, "usage: advise [--db BASE] [--rules] FEN MOVES [SCORE] [BOOK]\n"
                         "       advise --corpus FILE... [--out REVIEW] [--depth N] [--every K] [--db BASE]\n"
                         "              [--golden GOLDEN] [--stockfish [--margin CP]] [--freeze LIST]\n"
                         "              [--threat-depth M]\n"
                         "       advise --claims FILE [--depth N] [--margin CP] [--db BASE]\n"
                         "       advise --play-games N --out FILE.pgn [--depth N] [--seed S] FROM.pgn\n");
    return 2;
}

std::string DatabaseName(Options const &options)
{
    if (!options.database.empty())
        return options.database;
    if (platform::FileExists("LanguageData.DAT"))
        return "LanguageData";
    return VC_GAME_DIR "/LanguageData";
}

bool ReadBoard(std::string const &fen, ChessBoardClass &board)
{
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, at);
    return error == 0;
}

// A legal move of the board from coordinate or short algebraic text; false
// when the text is neither.
bool ReadMove(ChessBoardClass &board, std::string const &text, ChessMoveClass &out)
{
    MoveListClass legal;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), legal, 1, 1, 1, -1, 0);
    ChessMoveClass wanted;
    ChessNotateClass::ConvSimpleStringToMove(text.c_str(), wanted);
    if (ChessMoveClass *found = legal.FindMoveInList(wanted)) {
        out = *found;
        return true;
    }
    for (int i = 0; i < legal.GetNumMoves(); ++i) {
        ChessMoveClass candidate = *legal.GetExistingMove(i);
        char const *notation = ChessNotateClass::Notate(ShortAlgebraicNotation, candidate, board);
        if (notation && ChessMoveClass::MoveStringMatch(notation, text.c_str())) {
            out = *legal.GetExistingMove(i);
            return true;
        }
    }
    return false;
}

// The line's legal beginning; `stopped` names the first move that was not.
MoveListClass ReadLine(ChessBoardClass const &board, std::vector<std::string> const &moves, std::string *stopped)
{
    MoveListClass line;
    ChessBoardClass copy = board;
    for (std::string const &text : moves) {
        ChessMoveClass move;
        if (!ReadMove(copy, text, move) || !line.GetNextAvailMove()) {
            if (stopped)
                *stopped = text;
            break;
        }
        *line.GetNextAvailMove() = move;
        line.IncNumMoves();
        copy.MakeMove(move);
    }
    return line;
}

std::vector<std::string> Words(std::string const &text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string RuleList(std::vector<int> const &rules)
{
    std::string text;
    for (int rule : rules)
        text += (text.empty() ? "" : " ") + std::to_string(rule);
    return text;
}

int ExplainOne(Options const &options)
{
    if (options.arguments.size() < 2 || options.arguments.size() > 4)
        return Usage();
    ChessBoardClass board;
    if (!ReadBoard(options.arguments[0], board)) {
        std::fprintf(stderr, "advise: not a position: %s\n", options.arguments[0].c_str());
        return 2;
    }
    std::string stopped;
    MoveListClass line = ReadLine(board, Words(options.arguments[1]), &stopped);
    if (!stopped.empty())
        std::fprintf(stderr, "advise: '%s' is no legal move there; the line stops before it\n", stopped.c_str());
    if (line.GetNumMoves() == 0)
        return 1;
    std::string const database = DatabaseName(options);
    AdviceExplainerClass explainer(database.c_str());
    if (!explainer.language.IsOpen())
        std::fprintf(stderr, "advise: no message database %s.DAT\n", database.c_str());
    char text[kTextSize];
    char const *book = options.arguments.size() > 3 ? options.arguments[3].c_str() : "";
    if (options.arguments.size() > 2)
        explainer.ExplainMoveWithScore(board, line, std::strtof(options.arguments[2].c_str(), nullptr), book, text,
                                       sizeof text);
    else
        explainer.ExplainMove(board, line, book, text, sizeof text);
    std::printf("%s\n", text);
    if (options.rules)
        std::printf("rules: %s\n", RuleList(explainer.ChosenRules()).c_str());
    return 0;
}

// ---- The corpus

// What is wrong with an explanation, or "".
std::string Fault(std::string const &text)
{
    if (text.empty())
        return "empty explanation";
    if (text.find('%') != std::string::npos)
        return "a percent sign";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            return "an empty sentence";
        if (std::islower(static_cast<unsigned char>(line[0])))
            return "a sentence in lower case";
        for (size_t at = line.find(". "); at != std::string::npos; at = line.find(". ", at + 1))
            if (at + 2 < line.size() && std::islower(static_cast<unsigned char>(line[at + 2])))
                return "a sentence in lower case";
        if (line.find("  ") != std::string::npos)
            return "two blanks in a row";
    }
    return "";
}

std::string ReadText(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Fen(ChessBoardClass const &board)
{
    char fen[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, fen);
}

struct CorpusTotals {
    int positions = 0;
    int faults = 0;
    int skipped = 0;
    std::map<int, int> rules;
};

// One position of a position list: "theme | FEN [| line | score]".
struct ListedPosition {
    std::string where;
    std::string fen;
    std::string line;  // short algebraic or coordinate moves, or empty
    std::string score; // "+0.35" pawns, "#3" or "#-2" moves to mate, or empty
};

std::string Trim(std::string text)
{
    size_t first = text.find_first_not_of(" \t\r");
    size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The positions of a list; a line that is no position is reported and
// skipped, so the review counts it as a fault.
std::vector<ListedPosition> ReadPositions(std::string const &path, int &faults)
{
    std::vector<ListedPosition> positions;
    std::istringstream lines(ReadText(path));
    int number = 0;
    for (std::string text; std::getline(lines, text);) {
        ++number;
        text = Trim(text);
        if (text.empty() || text[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(text);
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(Trim(field));
        ChessBoardClass board;
        if (fields.size() < 2 || fields.size() > 4 || !ReadBoard(fields[1], board)) {
            std::fprintf(stderr, "advise: %s:%d: not \"theme | FEN [| line | score]\"\n", path.c_str(), number);
            ++faults;
            continue;
        }
        fields.resize(4);
        positions.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return positions;
}

// The engine's score as a list writes it, and in pawns for the explainer.
std::string ScoreText(UciEngine::Analysis const &analysis)
{
    if (analysis.mate)
        return "#" + std::to_string(analysis.score);
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", analysis.score * 0.01);
    return text;
}

float ScorePawns(std::string const &text)
{
    if (!text.empty() && text[0] == '#')
        return std::atoi(text.c_str() + 1) > 0 ? 100.0f : -100.0f;
    return std::strtof(text.c_str(), nullptr);
}

using advise::Comparable;
using advise::Coordinates;
using advise::ScoreMove;

std::string ShortLine(ChessBoardClass const &board, MoveListClass const &line)
{
    std::string text;
    ChessBoardClass copy = board;
    for (int i = 0; i < line.GetNumMoves(); ++i) {
        ChessMoveClass move = *line.GetExistingMove(i);
        char const *notation = ChessNotateClass::Notate(ShortAlgebraicNotation, move, copy);
        text += (i ? " " : "") + std::string(notation ? notation : "?");
        copy.MakeMove(move);
    }
    return text;
}

// Explains the line's first move and writes the review's entry; every
// sentence that names a threat or a gain is checked against the position,
// and with an engine and its scores of the move every threat named is held
// to it (ThreatCheck.h).
void Review(AdviceExplainerClass &explainer, ChessBoardClass const &position, MoveListClass const &line,
            std::string const &scoreText, std::string const &where, std::ofstream &review, CorpusTotals &totals,
            UciEngine *engine = nullptr, int depth = 0, advise::MoveScores const *scores = nullptr)
{
    std::string const fen = Fen(position);
    ChessBoardClass board = position;
    char text[kTextSize];
    // The same wording for the same position, whatever was explained before.
    explainer.language.Random().Seed(1);
    if (scoreText.empty())
        explainer.ExplainMove(board, line, "", text, sizeof text);
    else
        explainer.ExplainMoveWithScore(board, line, ScorePawns(scoreText), "", text, sizeof text);
    ++totals.positions;
    for (int rule : explainer.ChosenRules())
        ++totals.rules[rule];
    std::vector<std::string> faults;
    if (Fen(board) != fen)
        faults.push_back("the board changed");
    if (std::string fault = Fault(text); !fault.empty())
        faults.push_back(fault);
    for (std::string const &claim : advise::CheckClaims(explainer, position, line))
        faults.push_back("a false claim: " + claim);
    if (engine)
        for (std::string const &threat : advise::CheckThreats(explainer, position, line, *engine, depth, scores))
            faults.push_back("a false threat: " + threat);
    review << "## " << where << "\n"
           << fen << "\nline: " << ShortLine(position, line) << "  (" << (scoreText.empty() ? "no score" : scoreText)
           << ")  rules: " << RuleList(explainer.ChosenRules()) << "\n";
    for (std::string const &fault : faults) {
        ++totals.faults;
        review << "FAULT: " << fault << "\n";
        std::fprintf(stderr, "advise: %s: %s\n", where.c_str(), fault.c_str());
    }
    review << text << "\n\n";
}

void ReviewPosition(Options const &options, UciEngine &engine, AdviceExplainerClass &explainer,
                    ChessBoardClass const &position, std::string const &where, std::ofstream &review,
                    CorpusTotals &totals)
{
    engine.NewGame();
    std::vector<UciEngine::Analysis> analysis = engine.Analyse(Fen(position), options.depth);
    if (analysis.empty() || !analysis[0].ok) {
        ++totals.skipped;
        return;
    }
    MoveListClass line = ReadLine(position, analysis[0].pv, nullptr);
    if (line.GetNumMoves() == 0) {
        ++totals.skipped;
        return;
    }
    // The line is stockfish's best: its score is the move's. With
    // --threat-depth the threats named are held to a deeper search.
    advise::MoveScores const scores{analysis[0], analysis[0]};
    if (options.threatDepth > 0)
        Review(explainer, position, line, ScoreText(analysis[0]), where, review, totals, &engine, options.threatDepth);
    else
        Review(explainer, position, line, ScoreText(analysis[0]), where, review, totals, &engine, options.depth,
               &scores);
}

// The games of a PGN file, every K-th position explained from stockfish's
// line.
void ReviewGames(Options const &options, UciEngine &engine, AdviceExplainerClass &explainer, std::string const &file,
                 std::ofstream &review, CorpusTotals &totals)
{
    std::string const text = ReadText(file);
    int const games = CountPGNGamesInText(text.c_str(), -1);
    ResetPGNReader();
    for (int n = 0; n < games; ++n) {
        CChessModel game;
        PGNHeaderClass header;
        if (LoadPGNGameFromText(text.c_str(), game, header, n, 1) != 0)
            continue;
        CChessModel replay;
        replay.Reset(game.GetInitialBoard());
        for (int ply = 1; ply <= game.GetMoveCount(); ++ply) {
            HistoryMoveClass move;
            if (!game.GetMove(move, ply) || !replay.AddMove(move))
                break;
            if (ply % options.every == 0 && !CChessModel::IsGameOver(replay.GetGameStatus()))
                ReviewPosition(options, engine, explainer, replay.GetBoard(),
                               file + ", game " + std::to_string(n + 1) + ", ply " + std::to_string(ply), review,
                               totals);
        }
    }
}

// With --stockfish: the listed line's first move is stockfish's best, or
// within the margin of it, or keeps a win as the best does.
std::string MarginFault(Options const &options, advise::MoveScores const &scores)
{
    UciEngine::Analysis const &best = scores.best, &chosen = scores.chosen;
    int const top = Comparable(best), mine = Comparable(chosen);
    if (top - mine <= options.margin || (top >= advise::kWinning && mine >= advise::kWinning && !best.mate) ||
        (best.mate && best.score > 0 && chosen.mate && chosen.score > 0))
        return "";
    return "the advised move scores " + ScoreText(chosen) + ", the best (" + best.pv[0] + ") " + ScoreText(best);
}

// A list of positions; a position without a line is given stockfish's.
void ReviewList(Options const &options, UciEngine *engine, AdviceExplainerClass &explainer, std::string const &file,
                std::ofstream &review, CorpusTotals &totals, std::string &frozen)
{
    for (ListedPosition listed : ReadPositions(file, totals.faults)) {
        ChessBoardClass board;
        ReadBoard(listed.fen, board);
        std::string const fen = Fen(board);
        if (listed.line.empty() && engine) {
            engine->NewGame();
            std::vector<UciEngine::Analysis> analysis = engine->Analyse(fen, options.depth);
            if (!analysis.empty() && analysis[0].ok) {
                listed.line.clear();
                for (std::string const &move : analysis[0].pv)
                    listed.line += (listed.line.empty() ? "" : " ") + move;
                listed.score = ScoreText(analysis[0]);
            }
        }
        std::string stopped;
        MoveListClass line = ReadLine(board, Words(listed.line), &stopped);
        if (line.GetNumMoves() == 0 || !stopped.empty()) {
            ++totals.faults;
            review << "## " << listed.where << "\nFAULT: no legal line" << (stopped.empty() ? "" : " at " + stopped)
                   << "\n\n";
            std::fprintf(stderr, "advise: %s: no legal line\n", listed.where.c_str());
            continue;
        }
        frozen += listed.where + " | " + fen + " | " + ShortLine(board, line) + " | " + listed.score + "\n";
        advise::MoveScores scores;
        bool scored = false;
        if (options.stockfish && engine) {
            scored = ScoreMove(*engine, fen, *line.GetExistingMove(0), options.depth, scores);
            std::string fault = scored ? MarginFault(options, scores) : "stockfish gave no answer";
            if (!fault.empty()) {
                ++totals.faults;
                std::fprintf(stderr, "advise: %s: %s\n", listed.where.c_str(), fault.c_str());
            }
        }
        Review(explainer, board, line, listed.score, listed.where, review, totals, scored ? engine : nullptr,
               options.depth, &scores);
    }
}

// ---- The claims table

// What the advisor says of the line's first move, fed each way the game
// may feed it: the engine's line with its score of the move, the move alone
// with the score 0 the game passes when the engine gave no line, and the
// move alone with no score (as the command line does). Faults: a warning
// that the move loses missing where `loses`, or given where not, and any
// claim the position does not hold (ClaimCheck.h).
std::vector<std::string> FedEveryWay(AdviceExplainerClass &explainer, ChessBoardClass const &position,
                                     MoveListClass const &line, float score, bool loses)
{
    MoveListClass lone;
    *lone.GetNextAvailMove() = *line.GetExistingMove(0);
    lone.IncNumMoves();
    struct Feed {
        char const *name;
        MoveListClass const *moves;
        bool scored;
        float score;
    } const feeds[] = {
        {"with the engine's line", &line, true, score},
        {"alone, scored 0", &lone, true, 0.0f},
        {"alone, with no score", &lone, false, 0.0f},
    };
    std::vector<std::string> faults;
    for (Feed const &feed : feeds) {
        ChessBoardClass board = position;
        char text[kTextSize];
        if (feed.scored)
            explainer.ExplainMoveWithScore(board, *feed.moves, feed.score, "", text, sizeof text);
        else
            explainer.ExplainMove(board, *feed.moves, "", text, sizeof text);
        std::string const how = std::string(" (the move ") + feed.name + "): " + text;
        if (loses && !explainer.WarnedOfLoss())
            faults.push_back("the advisor does not say first that it loses" + how);
        if (!loses && explainer.WarnedOfLoss())
            faults.push_back("the advisor calls a good move losing" + how);
        for (std::string const &claim : advise::CheckClaims(explainer, position, *feed.moves))
            faults.push_back("a false claim: " + claim + how);
    }
    return faults;
}

int Claims(Options const &options)
{
    if (options.arguments.size() != 1)
        return Usage();
    UciEngine engine;
    if (!engine.Start(StockfishOracle::FindProgram())) {
        std::fprintf(stderr, "advise: stockfish cannot be started\n");
        return 2;
    }
    std::string const database = DatabaseName(options);
    AdviceExplainerClass explainer(database.c_str());
    if (!explainer.language.IsOpen()) {
        std::fprintf(stderr, "advise: no message database %s.DAT\n", database.c_str());
        return 2;
    }
    int faults = 0, claims = 0;
    for (ListedPosition const &listed : ReadPositions(options.arguments[0], faults)) {
        // The fourth field of the table is the claim (the score's place in
        // the corpus list).
        std::string const claim = Trim(listed.score);
        ChessBoardClass board;
        ReadBoard(listed.fen, board);
        std::string const fen = Fen(board);
        std::string stopped;
        MoveListClass line = ReadLine(board, Words(listed.line), &stopped);
        auto fail = [&](std::string const &why) {
            ++faults;
            std::printf("%s: %s\n", listed.where.c_str(), why.c_str());
        };
        if (line.GetNumMoves() == 0 || !stopped.empty()) {
            fail("no legal line" + (stopped.empty() ? std::string() : " at " + stopped));
            continue;
        }
        ++claims;
        ChessMoveClass const first = *line.GetExistingMove(0);
        advise::MoveScores scored;
        if (!ScoreMove(engine, fen, first, options.depth, scored)) {
            fail("stockfish gave no answer");
            continue;
        }
        UciEngine::Analysis const &best = scored.best, &chosen = scored.chosen;
        int const top = Comparable(best), mine = Comparable(chosen);
        constexpr int kWorse = 100;
        bool const near = MarginFault(options, scored).empty();
        std::string const scores = ShortLine(board, line) + " scores " + ScoreText(chosen) + ", the best (" +
                                   best.pv[0] + ") " + ScoreText(best);
        char text[kTextSize];
        explainer.ExplainMoveWithScore(board, line, ScorePawns(ScoreText(chosen)), "", text, sizeof text);
        // Every threat the explanation names holds.
        for (std::string const &threat : advise::CheckThreats(explainer, board, line, engine, options.depth, &scored))
            fail("a false threat: " + threat + ", in: " + text);
        if (claim == "warns" || claim == "praises")
            for (std::string const &fault :
                 FedEveryWay(explainer, board, line, ScorePawns(ScoreText(chosen)), claim == "warns"))
                fail(fault);
        if (claim == "best" || claim == "praises") {
            if (!near)
                fail("not the best: " + scores);
        } else if (claim == "worse" || claim == "warns") {
            if (top - mine < kWorse)
                fail("not a pawn worse: " + scores);
        } else {
            fail("no claim \"" + claim + "\" (best, worse, warns, praises)");
        }
    }
    std::printf("%d claims at depth %d: %s\n", claims, options.depth, faults ? "FAILED" : "all true");
    return faults ? 1 : 0;
}

bool IsPgn(std::string const &file) { return file.size() > 4 && file.compare(file.size() - 4, 4, ".pgn") == 0; }

// The entries ("## ..." paragraphs) of two reviews that differ.
std::vector<std::string> Differences(std::string const &review, std::string const &golden)
{
    auto entries = [](std::string const &text) {
        std::map<std::string, std::string> byTitle;
        std::vector<std::string> order;
        std::istringstream in(text);
        std::string title, body;
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 3, "## ") == 0 || line.compare(0, 2, "# ") == 0) {
                if (!title.empty())
                    byTitle[title] = body;
                title = line, body.clear();
                order.push_back(title);
            } else {
                body += line + "\n";
            }
        }
        if (!title.empty())
            byTitle[title] = body;
        return std::make_pair(byTitle, order);
    };
    auto [mine, mineOrder] = entries(review);
    auto [theirs, theirOrder] = entries(golden);
    std::vector<std::string> differ;
    for (std::string const &title : theirOrder)
        if (!mine.count(title))
            differ.push_back(title + " (missing)");
        else if (mine[title] != theirs[title])
            differ.push_back(title);
    for (std::string const &title : mineOrder)
        if (!theirs.count(title))
            differ.push_back(title + " (new)");
    return differ;
}

int Corpus(Options const &options)
{
    if (options.arguments.empty())
        return Usage();
    bool needsEngine = options.stockfish;
    for (std::string const &file : options.arguments)
        needsEngine |= IsPgn(file) || [&] {
            int ignored = 0;
            for (ListedPosition const &listed : ReadPositions(file, ignored))
                if (listed.line.empty())
                    return true;
            return false;
        }();
    UciEngine engine;
    std::string const program = needsEngine ? StockfishOracle::FindProgram() : "";
    if (needsEngine && (program.empty() || !engine.Start(program))) {
        std::fprintf(stderr, "advise: stockfish cannot be started\n");
        return 2;
    }
    std::string const database = DatabaseName(options);
    AdviceExplainerClass explainer(database.c_str());
    if (!explainer.language.IsOpen()) {
        std::fprintf(stderr, "advise: no message database %s.DAT\n", database.c_str());
        return 2;
    }
    std::string const out = options.out.empty() ? "advice_review.txt" : options.out;
    std::ofstream review(out);
    CorpusTotals totals;
    std::string frozen;
    for (std::string const &file : options.arguments) {
        if (IsPgn(file))
            ReviewGames(options, engine, explainer, file, review, totals);
        else
            ReviewList(options, needsEngine ? &engine : nullptr, explainer, file, review, totals, frozen);
    }
    review << "# " << totals.positions << " positions explained, " << totals.skipped << " skipped, " << totals.faults
           << " faults\n# rules spoken:";
    for (auto const &[rule, count] : totals.rules)
        review << " " << rule << ":" << count;
    review << "\n";
    review.close();
    if (!options.freeze.empty()) {
        std::string const header = [&] {
            std::string kept;
            std::istringstream in(ReadText(options.freeze));
            for (std::string line; std::getline(in, line) && !line.empty() && line[0] == '#';)
                kept += line + "\n";
            return kept;
        }();
        std::ofstream(options.freeze, std::ios::binary) << header << frozen;
    }
    if (!options.golden.empty()) {
        std::vector<std::string> differ = Differences(ReadText(out), ReadText(options.golden));
        for (std::string const &title : differ)
            std::fprintf(stderr, "advise: the review differs from %s at %s\n", options.golden.c_str(), title.c_str());
        if (!differ.empty())
            std::fprintf(stderr,
                         "advise: compare %s with %s; when the new text is right, read it whole and copy it "
                         "over the golden review\n",
                         out.c_str(), options.golden.c_str());
        totals.faults += static_cast<int>(differ.size());
    }
    std::printf("%s: %d positions explained, %d skipped, %d faults\n", out.c_str(), totals.positions, totals.skipped,
                totals.faults);
    return totals.faults == 0 && totals.positions > 0 ? 0 : 1;
}

// ---- Engine games

int PlayGames(Options const &options)
{
    if (options.arguments.size() != 1 || options.out.empty() || options.games <= 0)
        return Usage();
    std::string const program = StockfishOracle::FindProgram();
    UciEngine engine;
    if (program.empty() || !engine.Start(program)) {
        std::fprintf(stderr, "advise: stockfish cannot be started\n");
        return 2;
    }
    std::string const text = ReadText(options.arguments[0]);
    int const lines = CountPGNGamesInText(text.c_str(), -1);
    if (lines <= 0)
        return Usage();
    std::mt19937 random(static_cast<unsigned>(options.seed));
    std::string pgn;
    for (int g = 0; g < options.games; ++g) {
        CChessModel game;
        PGNHeaderClass header;
        ResetPGNReader();
        if (LoadPGNGameFromText(text.c_str(), game, header, static_cast<int>(random() % lines), 1) != 0)
            continue;
        while (game.GetMoveCount() < kMaxGamePlies && !CChessModel::IsGameOver(game.GetGameStatus())) {
            std::vector<UciEngine::Analysis> choices = engine.Analyse(Fen(game.GetBoard()), options.depth, 3);
            if (choices.empty() || !choices[0].ok)
                break;
            // Moves within a quarter of a pawn of the best keep the games apart.
            size_t pick = 0;
            size_t usable = 1;
            while (usable < choices.size() && choices[usable].ok && !choices[usable].mate && !choices[0].mate &&
                   choices[0].score - choices[usable].score <= 25)
                ++usable;
            pick = random() % usable;
            ChessBoardClass board = game.GetBoard();
            ChessMoveClass move;
            if (!ReadMove(board, choices[pick].pv[0], move) || !game.AddMove(HistoryMoveClass(move)))
                break;
        }
        header.white.name = "Stockfish";
        header.black.name = "Stockfish";
        header.result = "*";
        pgn += WritePGNGame(game, header);
        pgn += "\r\n";
        std::fprintf(stderr, "game %d: %d plies\n", g + 1, game.GetMoveCount());
    }
    std::ofstream(options.out, std::ios::binary) << pgn;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    enum class Mode { Explain, Corpus, Play, Claims } mode = Mode::Explain;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--corpus")
            mode = Mode::Corpus;
        else if (a == "--claims")
            mode = Mode::Claims;
        else if (a == "--play-games")
            mode = Mode::Play, options.games = std::atoi(value().c_str());
        else if (a == "--db")
            options.database = value();
        else if (a == "--out")
            options.out = value();
        else if (a == "--depth")
            options.depth = std::atoi(value().c_str());
        else if (a == "--threat-depth")
            options.threatDepth = std::atoi(value().c_str());
        else if (a == "--every")
            options.every = std::max(1, std::atoi(value().c_str()));
        else if (a == "--seed")
            options.seed = std::atoi(value().c_str());
        else if (a == "--rules")
            options.rules = true;
        else if (a == "--stockfish")
            options.stockfish = true;
        else if (a == "--margin")
            options.margin = std::atoi(value().c_str());
        else if (a == "--golden")
            options.golden = value();
        else if (a == "--freeze")
            options.freeze = value();
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            return Usage();
        else
            options.arguments.push_back(a);
    }
    switch (mode) {
    case Mode::Corpus: return Corpus(options);
    case Mode::Play: return PlayGames(options);
    case Mode::Claims: return Claims(options);
    default: return ExplainOne(options);
    }
}

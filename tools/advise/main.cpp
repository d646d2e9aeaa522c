// advise: the move advisor on the console.
//
//   advise [--db BASE] [--rules] FEN MOVES [SCORE] [BOOK]
//       Explains the first of MOVES (a line in coordinate form "e2e4" or
//       short algebraic "e4", separated by blanks) on the position, with the
//       engine's SCORE in pawns and a BOOK text when given.
//   advise --corpus FILE.pgn... [--out REVIEW] [--depth N] [--every K] [--db BASE]
//       Takes every K-th position of every game of the files, asks stockfish
//       for its principal variation and score at depth N, explains the first
//       move and writes every explanation to the review file (default
//       advice_review.txt) with a count of the rules that spoke. A text that
//       is empty, holds an empty sentence or a percent sign, or starts a
//       sentence in lower case is a fault; the exit status is 1 when there
//       was one.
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
#include "platform/Paths.h"
#include "tools/advise/UciEngine.h"
#include "tools/drillgen/StockfishOracle.h"
#include "training/core/AdviceExplainer.h"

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
    int every = 5;
    int games = 0;
    int seed = 1;
    bool rules = false;
    std::vector<std::string> arguments;
};

int Usage()
{
    std::fprintf(stderr, "usage: advise [--db BASE] [--rules] FEN MOVES [SCORE] [BOOK]\n"
                         "       advise --corpus FILE.pgn... [--out REVIEW] [--depth N] [--every K] [--db BASE]\n"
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

void ReviewPosition(Options const &options, UciEngine &engine, AdviceExplainerClass &explainer,
                    ChessBoardClass const &position, std::string const &where, std::ofstream &review,
                    CorpusTotals &totals)
{
    std::string const fen = Fen(position);
    std::vector<UciEngine::Analysis> analysis = engine.Analyse(fen, options.depth);
    if (analysis.empty() || !analysis[0].ok) {
        ++totals.skipped;
        return;
    }
    ChessBoardClass board = position;
    MoveListClass line = ReadLine(board, analysis[0].pv, nullptr);
    if (line.GetNumMoves() == 0) {
        ++totals.skipped;
        return;
    }
    float const score = analysis[0].mate ? (analysis[0].score > 0 ? 100.0f : -100.0f) : analysis[0].score * 0.01f;
    char text[kTextSize];
    explainer.ExplainMoveWithScore(board, line, score, "", text, sizeof text);
    ++totals.positions;
    for (int rule : explainer.ChosenRules())
        ++totals.rules[rule];
    std::string const fault = Fault(text);
    if (Fen(board) != fen)
        totals.faults++, review << "FAULT: the board changed\n";
    review << "## " << where << "\n" << fen << "\nline:";
    ChessBoardClass copy = board;
    for (int i = 0; i < line.GetNumMoves(); ++i) {
        ChessMoveClass move = *line.GetExistingMove(i);
        char const *notation = ChessNotateClass::Notate(ShortAlgebraicNotation, move, copy);
        review << " " << (notation ? notation : "?");
        copy.MakeMove(move);
    }
    review << (analysis[0].mate ? "  (mate " : "  (") << analysis[0].score
           << ")  rules: " << RuleList(explainer.ChosenRules()) << "\n";
    if (!fault.empty()) {
        ++totals.faults;
        review << "FAULT: " << fault << "\n";
        std::fprintf(stderr, "advise: %s: %s\n", where.c_str(), fault.c_str());
    }
    review << text << "\n\n";
}

int Corpus(Options const &options)
{
    if (options.arguments.empty())
        return Usage();
    std::string const program = StockfishOracle::FindProgram();
    UciEngine engine;
    if (program.empty() || !engine.Start(program)) {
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
    for (std::string const &file : options.arguments) {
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
    review << "# " << totals.positions << " positions explained, " << totals.skipped << " skipped, " << totals.faults
           << " faults\n# rules spoken:";
    for (auto const &[rule, count] : totals.rules)
        review << " " << rule << ":" << count;
    review << "\n";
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
    enum class Mode { Explain, Corpus, Play } mode = Mode::Explain;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--corpus")
            mode = Mode::Corpus;
        else if (a == "--play-games")
            mode = Mode::Play, options.games = std::atoi(value().c_str());
        else if (a == "--db")
            options.database = value();
        else if (a == "--out")
            options.out = value();
        else if (a == "--depth")
            options.depth = std::atoi(value().c_str());
        else if (a == "--every")
            options.every = std::max(1, std::atoi(value().c_str()));
        else if (a == "--seed")
            options.seed = std::atoi(value().c_str());
        else if (a == "--rules")
            options.rules = true;
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            return Usage();
        else
            options.arguments.push_back(a);
    }
    switch (mode) {
    case Mode::Corpus: return Corpus(options);
    case Mode::Play: return PlayGames(options);
    default: return ExplainOne(options);
    }
}

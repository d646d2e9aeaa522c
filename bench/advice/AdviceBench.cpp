// What one advice request costs on the window thread: the explanation of
// positions from the engine games of the advisor's corpus, each with the
// next six moves of its game as the line. Prints the mean and the longest
// time of an explanation and of the position analysis alone, and of the
// mate proof an explanation runs when the engine's line ends in mate, taken
// at its worst: a mate in five sought with no line to follow, cut at the
// advisor's limit (every tenth position).
//
//   bench_advice [GAMES.pgn] [--every K]

#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"
#include "chess/PGNImpEx.h"
#include "coaching/AdviceExplainer.h"
#include "coaching/MateProof.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Sample {
    ChessBoardClass board;
    MoveListClass line;
};

std::vector<Sample> Samples(std::string const &path, int every)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string const pgn = text.str();
    std::vector<Sample> samples;
    int const games = CountPGNGamesInText(pgn.c_str(), -1);
    ResetPGNReader();
    for (int n = 0; n < games; ++n) {
        CChessModel game;
        PGNHeaderClass header;
        if (LoadPGNGameFromText(pgn.c_str(), game, header, n, 1) != 0)
            continue;
        std::vector<HistoryMoveClass> moves(static_cast<size_t>(game.GetMoveCount()));
        for (int ply = 1; ply <= game.GetMoveCount(); ++ply)
            game.GetMove(moves[static_cast<size_t>(ply - 1)], ply);
        ChessBoardClass board = game.GetInitialBoard();
        for (size_t ply = 0; ply < moves.size(); ++ply) {
            if (ply % static_cast<size_t>(every) == 0 && ply + 1 < moves.size()) {
                Sample sample;
                sample.board = board;
                for (size_t i = ply; i < moves.size() && i < ply + 6; ++i) {
                    *sample.line.GetNextAvailMove() = moves[i];
                    sample.line.IncNumMoves();
                }
                samples.push_back(sample);
            }
            ChessMoveClass made = moves[ply];
            board.MakeMove(made);
        }
    }
    return samples;
}

} // namespace

int main(int argc, char **argv)
{
    std::string path = VC_SOURCE_DIR "/tools/advise/corpus/EngineGames.pgn";
    int every = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--every" && i + 1 < argc)
            every = std::max(1, std::atoi(argv[++i]));
        else
            path = a;
    }
    std::vector<Sample> samples = Samples(path, every);
    if (samples.empty()) {
        std::fprintf(stderr, "bench_advice: no positions in %s\n", path.c_str());
        return 1;
    }
    AdviceExplainerClass explainer(VC_GAME_DIR "/LanguageData");
    if (!explainer.language.IsOpen())
        std::fprintf(stderr, "bench_advice: no LanguageData.DAT in the game folder; texts will be empty\n");

    // One untimed explanation first: the first call pays for the file's
    // buffer and the move lists' first growth.
    char warm[4096];
    explainer.ExplainMoveWithScore(samples[0].board, samples[0].line, 0.3f, "", warm, sizeof warm);

    double total = 0, longest = 0, analysisTotal = 0, analysisLongest = 0;
    ChessBoardClass slowest;
    size_t characters = 0;
    char text[4096];
    for (Sample &sample : samples) {
        auto start = Clock::now();
        explainer.ExplainMoveWithScore(sample.board, sample.line, 0.3f, "", text, sizeof text);
        double ms = Ms(Clock::now() - start);
        total += ms;
        if (ms > longest)
            slowest = sample.board;
        longest = std::max(longest, ms);
        characters += std::char_traits<char>::length(text);

        PositionAnalysisClass analysis;
        start = Clock::now();
        analysis.SetPosition(sample.board);
        analysis.Analyse();
        ms = Ms(Clock::now() - start);
        analysisTotal += ms;
        analysisLongest = std::max(analysisLongest, ms);
    }
    double proofTotal = 0, proofLongest = 0;
    int proofs = 0;
    for (size_t i = 0; i < samples.size(); i += 10, ++proofs) {
        auto start = Clock::now();
        mateproof::ProveMate(samples[i].board, 5, {nullptr, 0, AdviceExplainerClass::kMateProofPositions});
        double const ms = Ms(Clock::now() - start);
        proofTotal += ms;
        proofLongest = std::max(proofLongest, ms);
    }
    double const n = static_cast<double>(samples.size());
    std::printf("positions            %zu\n", samples.size());
    std::printf("explanation          mean %.3f ms, longest %.3f ms\n", total / n, longest);
    std::printf("one analysis         mean %.3f ms, longest %.3f ms\n", analysisTotal / n, analysisLongest);
    std::printf("mate proof, cut      mean %.3f ms, longest %.3f ms (%d positions)\n", proofTotal / proofs,
                proofLongest, proofs);
    std::printf("text                 mean %.0f characters\n", static_cast<double>(characters) / n);
    char fen[ChessNotateClass::kForsytheSize];
    std::printf("slowest position     %s\n", ChessNotateClass::GenerateForsytheString(slowest, fen));
    return 0;
}

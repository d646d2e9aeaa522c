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
constexpr int kBestMarginCentipawns = 30;

bool IsMoveText(const std::string &move)
{
    auto square = [&](size_t at) {
        return move[at] >= 'a' && move[at] <= 'h' && move[at + 1] >= '1' && move[at + 1] <= '8';
    };
    return (move.size() == 4 || (move.size() == 5 && std::string("qrbn").find(move[4]) != std::string::npos)) &&
           square(0) && square(2);
}

unsigned char Index(int square) { return chess::MakeSquare(square / 8, square % 8); }

bool HasBothKings(const ChessBoardClass &board)
{
    return board.KingSquare(chess::kWhite) != chess::kNoSquare && board.KingSquare(chess::kBlack) != chess::kNoSquare;
}

std::string Fen(const ChessBoardClass &board)
{
    char buffer[ChessNotateClass::kForsytheSize];
    return ChessNotateClass::GenerateForsytheString(board, buffer) + std::string(" 0 1");
}

// Whether the colour's move from-to is among its legal moves.
bool IsLegal(ChessBoardClass board, unsigned char colour, int from, int to)
{
    board.SetColorToMove(colour);
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(board, colour, moves, 1, 0, 0, -1, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        const ChessMoveClass *m = moves.GetExistingMove(i);
        if (m->GetFromSquare() == Index(from) && m->GetToSquare() == Index(to))
            return true;
    }
    return false;
}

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
    if (!s.valid)
        return "no answer";
    return s.mate ? "mate " + std::to_string(s.value) : std::to_string(s.value) + " centipawns";
}

} // namespace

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
        size_t at = text.find("verify:", semi);
        if (at == std::string::npos || text.find_first_not_of(" ;", semi) != at)
            continue;
        VerifyClaim claim;
        claim.fileLine = int(n) + 1;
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
            ok = claim.kind == "rule";
        std::string rest;
        if (words >> rest)
            ok = false;
        for (size_t i = 0; i < lines.size() && claim.lineIndex < 0; ++i)
            if (lines[i].fileLine > claim.fileLine)
                claim.lineIndex = int(i);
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
            int i = claims[c].lineIndex;
            if (i < int(lines.size()) && lines[i].word == "MOVEPIECE")
                ruleLines.insert(i);
            for (; i < int(lines.size()) && lines[i].word == "INPUT"; ++i)
                ruleLines.insert(i);
        }
    }

    // The positions each claim and each expected move meet, once each.
    std::vector<std::map<std::string, ChessBoardClass>> claimPositions(claims.size());
    std::map<std::pair<int, std::string>, ChessBoardClass> movePositions;
    ScriptExplorer explorer(script);
    explorer.SetLineHook([&](int index, const HeadlessTutorialHost &host, const std::string &) {
        std::string fen = Fen(host.position);
        if (auto it = claimsAt.find(index); it != claimsAt.end())
            for (size_t c : it->second)
                claimPositions[c].emplace(fen, host.position);
        const bool expected =
            lines[index].word == "INPUT" && TutorialScript::InputKindAsWritten(lines[index].text) == "MOVE";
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
        std::string move = slide ? f.args[0] + f.args[1] : TutorialScript::FirstPair(f.args[1]);
        if (move == "ANYMOVE" || move.size() < 4)
            continue;
        int from = TutorialScript::ParseSquare(move.substr(0, 2)), to = TutorialScript::ParseSquare(move.substr(2, 2));
        if (!TutorialScript::IsValidSquare(from) || !TutorialScript::IsValidSquare(to))
            continue;
        ++total.expectedMoves;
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
        if (claim.kind == "rule")
            continue;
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
                if (claim.kind == "checkmate" && !(inCheck && noMoves))
                    fail(inCheck ? "the king can still escape" : "the king is not in check");
                if (claim.kind == "stalemate" && !(!inCheck && noMoves))
                    fail(inCheck ? "the king is in check" : "there are legal moves");
                continue;
            }
            int from = TutorialScript::ParseSquare(claim.move.substr(0, 2));
            int to = TutorialScript::ParseSquare(claim.move.substr(2, 2));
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
                UciEngine::Score s = engine->Search(moverFen, std::max(kMateDepth, 6 * claim.mateIn + 8), claim.move);
                if (!s.valid || !s.mate || s.value != claim.mateIn)
                    fail("stockfish scores the move " + Describe(s));
            } else if (claim.kind == "wins") {
                UciEngine::Score s = engine->Search(moverFen, kSearchDepth, claim.move);
                if (!s.valid || (s.mate ? s.value < 0 : s.value < kWinningCentipawns))
                    fail("stockfish scores the move " + Describe(s));
            } else if (claim.kind == "best") {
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
    if (summary)
        *summary = total;
    return messages;
}

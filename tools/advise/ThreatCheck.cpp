/*
 * Holds the threats an explanation named to what the rules and the engine say. CheckThreats gets
 * two scores, the best move's and the explained move's, and hands them to a Checker, which plays
 * the move on its own board. Named turns the explainer's chosen rules into Threat records. Run
 * faults them all when a reply that wins material refutes the move, else passes each to Works,
 * which settles pins and mates with legal moves and asks the engine only about captures.
 */
#include "tools/advise/ThreatCheck.h"

#include "chess/ChessNotate.h"
#include "coaching/AdviceRules.h"
#include "coaching/PositionAnalysis.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace chess;

namespace advise {

// Puts mates and centipawns on one scale. A mate in 3 gives 99997 and a mate in 5 gives 99995;
// being mated in 2 (score -2) gives -99998, below being mated in 5 at -99995. A mate score of 0
// gives -100000.
int Comparable(UciEngine::Analysis const &analysis)
{
    if (!analysis.mate)
        return analysis.score;
    return analysis.score > 0 ? 100000 - analysis.score : -100000 - analysis.score;
}

std::string Coordinates(ChessMoveClass const &move)
{
    char from[3] = {}, to[3] = {};
    std::string text = std::string(ChessNotateClass::SquareName(move.GetFromSquare(), from)) +
                       ChessNotateClass::SquareName(move.GetToSquare(), to);
    static char const promotions[] = " kqrbnp";
    if (move.GetPiecePromotedTo() > 1 && move.GetPiecePromotedTo() < 6)
        text += promotions[move.GetPiecePromotedTo()];
    return text;
}

namespace {

std::string Name(unsigned char square)
{
    char name[3] = {};
    return ChessNotateClass::SquareName(square, name);
}

std::string Short(ChessMoveClass move, ChessBoardClass board)
{
    char const *text = ChessNotateClass::Notate(ShortAlgebraicNotation, move, board);
    return text ? text : "?";
}

std::string Pawns(UciEngine::Analysis const &analysis)
{
    if (analysis.mate)
        return "#" + std::to_string(analysis.score);
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", analysis.score * 0.01);
    return text;
}

// The position as stockfish reads it; with `noEnPassant` the en passant
// field is "-" (a passed move leaves no capture en passant).
std::string Fen(ChessBoardClass const &board, bool noEnPassant = false)
{
    char text[ChessNotateClass::kForsytheSize];
    std::string fen = ChessNotateClass::GenerateForsytheString(board, text);
    if (!noEnPassant)
        return fen;
    std::istringstream fields(fen);
    std::string placement, side, castling, passant, rest;
    fields >> placement >> side >> castling >> passant;
    // The rest keeps its leading blank, so the return below adds none after the dash.
    std::getline(fields, rest);
    return placement + " " + side + " " + castling + " -" + rest;
}

// The check test tells mate from stalemate, since both leave no legal move.
bool Mated(ChessBoardClass &board, unsigned char colour)
{
    return board.KingIsThreatened(colour) && LegalMoves(board, colour).empty();
}

// One threat a sentence names: a mating move, pieces to be won, or of a
// pin the piece behind, lost when the pinned one moves.
struct Threat {
    std::string what;
    std::string mate;                   // the mating move's text, or empty
    std::vector<unsigned char> targets; // squares of the pieces to be won
    unsigned char pinned = kNoSquare;   // a pin: the pinned piece; targets holds the one behind
};

class Checker {
public:
    // Reads the line's first move without a test, so the line must hold one; CheckThreats makes
    // sure of that. The threats are judged from after_, the position once it is played.
    Checker(AdviceExplainerClass &explainer, ChessBoardClass const &board, MoveListClass const &line, UciEngine &engine,
            int depth, MoveScores const &scores)
        : e_(explainer), engine_(engine), depth_(depth), scores_(scores), before_(board)
    {
        move_ = *line.GetExistingMove(0);
        mover_ = board.GetColorToMove();
        after_ = board;
        ChessMoveClass made = move_;
        after_.MakeMove(made);
    }

    bool Names() { return !Named().empty(); }

    std::vector<std::string> Run()
    {
        std::vector<Threat> threats = Named();
        if (threats.empty())
            return {};
        int const top = Comparable(scores_.best), mine = Comparable(scores_.chosen);
        // Also true when both moves lose by 300 or more; in either case the gap between them is
        // not held against the move.
        bool const bothWin = (top >= kWinning && mine >= kWinning) || (top <= -kWinning && mine <= -kWinning);
        std::string const reply = scores_.chosen.pv.size() > 1 ? scores_.chosen.pv[1] : "";
        ChessMoveClass answer;
        ChessBoardClass replied = after_;
        // The reply wins material: it takes, and the exchange on that
        // square gains for the opponent.
        bool const takes = !reply.empty() && Find(replied, reply, answer) && answer.GetCapture() &&
                           ExchangeGain(replied, answer.GetToSquare(), Opponent()) > 0;
        // With the best at +120 and the move at +10, the gap of 110 passes kRefuted, and a gaining
        // capture as the reply then faults each named threat. The early return keeps Works from
        // faulting them again.
        if (top - mine > kRefuted && !bothWin && takes) {
            for (Threat const &threat : threats)
                Fault(threat.what + " is named, but " + ReplyText(reply) + " refutes the move: it scores " +
                      Pawns(scores_.chosen) + ", the best (" + (scores_.best.pv.empty() ? "?" : scores_.best.pv[0]) +
                      ") " + Pawns(scores_.best));
            return faults_;
        }
        for (Threat const &threat : threats)
            Works(threat, mine, reply);
        return faults_;
    }

private:
    void Fault(std::string text) { faults_.push_back(std::move(text)); }
    unsigned char Opponent() const { return static_cast<unsigned char>(3 - mover_); }

    std::string ReplyText(std::string const &reply)
    {
        ChessMoveClass move;
        return Find(after_, reply, move) ? Short(move, after_) : reply;
    }

    // The legal move of the side to move written `text` (coordinates or
    // short algebraic).
    static bool Find(ChessBoardClass &board, std::string const &text, ChessMoveClass &out)
    {
        // Looks only at moves of the side the board has to move, so callers set that first; out is
        // left alone when nothing matches.
        for (ChessMoveClass const &move : LegalMoves(board, board.GetColorToMove()))
            if (Coordinates(move) == text ||
                ChessMoveClass::MoveStringMatch(Short(move, board).c_str(), text.c_str())) {
                out = move;
                return true;
            }
        return false;
    }

    std::string Pieces(std::vector<unsigned char> const &squares)
    {
        std::string text;
        for (unsigned char square : squares)
            text += (text.empty() ? "" : ", ") + std::string(1, " KQRBNP"[after_.GetPiece(square)]) + Name(square);
        return text;
    }

    // The enemy pieces on the list other than the king (a check is told,
    // not threatened).
    std::vector<unsigned char> Winnable(PieceOnSquareListClass const &list)
    {
        std::vector<unsigned char> squares;
        for (int i = 0; i < list.count; ++i)
            if (after_.GetPiece(list.squares[i]) != kKing)
                squares.push_back(list.squares[i]);
        return squares;
    }

    // Reads the rules and effects of the explainer's last explanation, so it must run before
    // another move is explained. Chosen rules are numbered from 1, while Rule counts from 0.
    std::vector<Threat> Named()
    {
        std::vector<Threat> threats;
        MoveEffectsClass const &effects = e_.effects;
        auto add = [&](std::string what, std::vector<unsigned char> targets) {
            if (!targets.empty())
                threats.push_back({what + " (" + Pieces(targets) + ")", "", targets});
        };
        for (int number : e_.ChosenRules()) {
            AdviceRuleClass *rule = e_.Rule(number - 1);
            if (dynamic_cast<MateThreatRule *>(rule)) {
                threats.push_back({"the mate threat " + std::string(effects.mateThreat), effects.mateThreat, {}});
            } else if (dynamic_cast<AttackPieceRule *>(rule)) {
                // The sentence "puts pressure" (no piece of the mover wins
                // the target) names no threat.
                PieceOnSquareListClass winners;
                unsigned char const square = effects.enemyNewlyEnPrise.squares[0];
                e_.after.FindWinningAttackers(e_.after.GetPiece(square), square, Opponent(), winners, 0);
                if (winners.count > 0)
                    add("the attack", Winnable(effects.enemyNewlyEnPrise));
            } else if (dynamic_cast<AttackPiecesRule *>(rule)) {
                add("the attack", Winnable(effects.enemyNewlyEnPrise));
            } else if (dynamic_cast<ForkRule *>(rule)) {
                add("the fork", Winnable(effects.forkedPieces));
            } else if (dynamic_cast<PinRule *>(rule)) {
                // A pin to the king is a rule of chess; to another piece it
                // says that moving the pinned one loses it.
                for (int i = 0; i < effects.enemyNewlyPinned.count; ++i) {
                    unsigned char const pinned = effects.enemyNewlyPinned.squares[i];
                    unsigned char const behind = e_.after.PinnedTo(pinned);
                    if (behind != kNoSquare && after_.GetPiece(behind) != kKing)
                        threats.push_back({"the pin (" + Pieces({pinned}) + " against " + Pieces({behind}) + ")",
                                           "",
                                           {behind},
                                           pinned});
                }
            } else if (dynamic_cast<SkewerRule *>(rule)) {
                // A king in front is dropped here, but the piece behind it is still added below,
                // so a skewer through the king keeps its target.
                std::vector<unsigned char> targets = Winnable(effects.enemyNewlySkewered);
                for (int i = 0; i < effects.enemyNewlySkewered.count; ++i)
                    if (unsigned char behind = e_.after.SkewerTarget(effects.enemyNewlySkewered.squares[i]);
                        behind != kNoSquare)
                        targets.push_back(behind);
                add("the skewer", targets);
            }
        }
        return threats;
    }

    // The threat carried out where the opponent does not parry it: after a
    // pass, or after a check the reply stockfish chose.
    // Every move of the pinned piece off the line leaves the piece behind
    // it to be won.
    void PinHolds(Threat const &threat)
    {
        // Plays each legal move of the pinned piece that opens the line and asks whether the mover
        // then gains on the square behind. With no such move the pin stands.
        unsigned char const behind = threat.targets[0];
        unsigned char const pinner = e_.after.PinAttacker(threat.pinned);
        ChessBoardClass board = after_;
        for (ChessMoveClass step : LegalMoves(board, Opponent())) {
            // Taking the pinner, or staying between it and the piece behind, does not open the
            // line. With a rook on e1 pinning a rook on e5 to a queen on e8, a move to e3 still
            // shields the queen and is passed over; one to a5 is tried.
            if (step.GetFromSquare() != threat.pinned || step.GetToSquare() == pinner ||
                (pinner != kNoSquare && SameDirection(pinner, step.GetToSquare(), behind) &&
                 KingSteps(pinner, step.GetToSquare()) < KingSteps(pinner, behind)))
                continue;
            ChessBoardClass moved = board;
            moved.MakeMove(step);
            // An even exchange is no gain. One escape refutes the pin, so the first is reported
            // and the rest are not tried.
            if (ExchangeGain(moved, behind, mover_) <= 0) {
                Fault(threat.what + ": after " + Short(step, board) + " nothing wins " + Name(behind));
                return;
            }
        }
    }

    // Lets the mover carry out one threat and adds at most one fault. Pins leave first, then
    // mates, both without a search; the rest are captures the engine scores. Here mine is the
    // move's Comparable score, and reply may be empty.
    void Works(Threat const &threat, int mine, std::string const &reply)
    {
        if (threat.pinned != kNoSquare) {
            PinHolds(threat);
            return;
        }
        ChessBoardClass position = after_;
        bool const check = after_.KingIsThreatened(Opponent());
        std::string how = "a pass";
        if (check) {
            ChessMoveClass answer;
            if (reply.empty() || !Find(position, reply, answer))
                return; // mate, or no reply to hold it to
            how = Short(answer, position);
            position.MakeMove(answer);
        } else {
            // Handing the move back is the pass; it is possible only because the opponent is not
            // in check here.
            position.SetColorToMove(mover_);
        }
        if (!threat.mate.empty()) {
            ChessMoveClass mate;
            ChessBoardClass mated = position;
            // The tests run left to right: a checking move faults at once, and Find must fill mate
            // before MakeMove plays it on the copy.
            if (check || !Find(mated, threat.mate, mate) || (mated.MakeMove(mate), !Mated(mated, Opponent())))
                Fault(threat.what + ": after " + how + " it is no mate");
            return;
        }
        std::string moves;
        // The reply may have moved a target away, so its square counts only while it still holds
        // an enemy piece.
        for (ChessMoveClass const &capture : LegalMoves(position, mover_))
            if (std::find(threat.targets.begin(), threat.targets.end(), capture.GetToSquare()) !=
                    threat.targets.end() &&
                position.GetPiece(capture.GetToSquare()) != kEmpty &&
                position.GetColor(capture.GetToSquare()) == Opponent())
                moves += (moves.empty() ? "" : " ") + Coordinates(capture);
        // This return also guards the search below: Analyse takes an empty move list as no
        // restriction and would score any move.
        if (moves.empty()) {
            Fault(threat.what + ": after " + how + " nothing takes them");
            return;
        }
        std::vector<UciEngine::Analysis> taken;
        // The captures go in as one blank-separated list, so the engine picks the best of them.
        // After a pass the en passant field is cleared, because it could only name a square behind
        // the mover's own pawn.
        if (!engine_.NewGame() || (taken = engine_.Analyse(Fen(position, !check), depth_, 1, moves)).empty() ||
            !taken[0].ok) {
            Fault(threat.what + ": stockfish gave no answer");
            return;
        }
        // The mover is to move again here, so this score is seen from the same side as mine and
        // needs no change of sign.
        int const gain = Comparable(taken[0]);
        bool const decided = (gain >= kWinning && mine >= kWinning) || (gain <= -kWinning && mine <= -kWinning);
        // With the move at +40, taking must score at least -35. With the move at +420 and taking
        // at +310, the drop of 110 is too large, but both reach kWinning, so no fault is raised.
        if (gain < mine - kThreatMargin && !decided)
            Fault(threat.what + ": after " + how + ", taking (" + taken[0].pv[0] + ") scores " + Pawns(taken[0]) +
                  ", the move " + Pawns(scores_.chosen));
    }

    // The explainer, engine and scores are held by reference and must outlive the checker; the
    // boards are its own copies.
    AdviceExplainerClass &e_;
    UciEngine &engine_;
    int depth_;
    MoveScores const &scores_;
    ChessBoardClass before_;
    ChessBoardClass after_;
    ChessMoveClass move_;
    unsigned char mover_ = kWhite;
    std::vector<std::string> faults_;
};

} // namespace

// The hash is cleared before each search so that the first cannot influence the second. The tests
// stop at the first failure, and scores is written only when both searches answered.
bool ScoreMove(UciEngine &engine, std::string const &fen, ChessMoveClass const &move, int depth, MoveScores &scores)
{
    std::vector<UciEngine::Analysis> best, chosen;
    if (!engine.NewGame() || (best = engine.Analyse(fen, depth)).empty() || !best[0].ok || !engine.NewGame() ||
        (chosen = engine.Analyse(fen, depth, 1, Coordinates(move))).empty() || !chosen[0].ok)
        return false;
    scores.best = best[0];
    scores.chosen = chosen[0];
    return true;
}

std::vector<std::string> CheckThreats(AdviceExplainerClass &explainer, ChessBoardClass const &board,
                                      MoveListClass const &line, UciEngine &engine, int depth, MoveScores const *scores)
{
    if (line.GetNumMoves() == 0 || explainer.WarnedOfLoss())
        return {};
    MoveScores own;
    if (!scores) {
        // This first checker only looks for named threats, which spares two searches when there
        // are none.
        if (!Checker(explainer, board, line, engine, depth, own).Names())
            return {};
        if (!ScoreMove(engine, Fen(board), *line.GetExistingMove(0), depth, own))
            return {"stockfish gave no answer"};
        scores = &own;
    }
    // Scores from the caller that hold no answer end the check without a fault, while a failed
    // search above is reported.
    if (!scores->best.ok || !scores->chosen.ok)
        return {};
    return Checker(explainer, board, line, engine, depth, *scores).Run();
}

} // namespace advise

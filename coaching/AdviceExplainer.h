#pragma once

// AdviceExplainerClass: explains an advised move in words.
//
// Given a position and the engine's principal variation (the advised move
// first), it writes an opening sentence naming the move and then a few
// sentences on what the move does: mates, wins or attacks material,
// rescues a piece, pins, skewers, forks, makes passed pawns, takes an
// outpost, castles, improves a piece, changes the balance. The sentences
// come from a table of 32 rules (AdviceRules.h), each with a condition, a
// writer and three numbers: while the cost of the rules chosen so far is at
// most a rule's `maxPriorCost` (-1: always) and its condition holds, the
// rule is chosen, its `cost` is taken from the budget, and the budget drops
// to its `budgetCap` when that is lower (-1: no cap). The book text, a mate
// or a forced mate (cap 0) end the explanation; the general remark closes
// every explanation that has said little. Sentences appear in table order,
// one per line, each told its place (first, second, inner, last) so the
// wording reads as one paragraph. Every word comes from the message
// database (LanguageData.h); without it the text holds only line feeds,
// the book text and the digits of numbers.
//
// The engine's line is trusted no further than the rules of chess: it is
// replayed move by move against the legal moves and cut at the first move
// that is not legal, and an empty line gives an empty text. The board
// handed in is the same position again when a call returns. Texts are
// written within the caller's buffer and cut at its end. Window thread
// only; build one explainer per request.

#include "chess/ChessBoard.h"
#include "chess/MoveGenerator.h"
#include "chess/MoveList.h"
#include "chess/PieceOnSquareList.h"
#include "coaching/ForcingSearch.h"
#include "coaching/LanguageData.h"
#include "coaching/MessageText.h"
#include "coaching/MoveEffects.h"
#include "coaching/PositionAnalysis.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class AdviceExplainerClass;

// A rule of the explanation: when it has something to say and what it says.
class AdviceRuleClass {
public:
    AdviceRuleClass(int maxPriorCost, int budgetCap, int cost)
        : maxPriorCost(maxPriorCost), budgetCap(budgetCap), cost(cost)
    {}
    virtual ~AdviceRuleClass() = default;

    // Non-zero when the rule has something to say; changes nothing.
    virtual int Applies(AdviceExplainerClass &explainer) = 0;
    // Appends the rule's sentence(s); `position` is the sentence's place.
    virtual void Write(AdviceExplainerClass &explainer, int position, BoundedText &out) = 0;

    int maxPriorCost;
    int budgetCap;
    int cost;
};

class AdviceExplainerClass {
public:
    static constexpr int kPhraseSize = 600;
    static constexpr int kMaxRules = 50;
    static constexpr int kMaxBookText = 1000;
    static constexpr int kMoveTextSize = ChessMoveClass::kTextSize;
    // Piece phrase forms of DescribeOnePiece.
    enum PieceForm { kNameForm = 0, kPlainForm = 1, kOwnForm = 2, kColouredForm = 3 };

    // Opens the message database "LanguageData.DAT" of the working folder
    // (or the given base name); without it the explainer still runs.
    AdviceExplainerClass();
    explicit AdviceExplainerClass(char const *languageFileName);
    ~AdviceExplainerClass();
    AdviceExplainerClass(AdviceExplainerClass const &) = delete;
    AdviceExplainerClass &operator=(AdviceExplainerClass const &) = delete;

    // Writes the explanation of line's first move on the board into out
    // (outSize bytes; the game uses 4096) and returns out. The book text (a
    // comment of the opening book on the position, may be null or empty)
    // becomes the whole explanation after the opening sentence.
    char *ExplainMove(ChessBoardClass &board, MoveListClass const &line, char const *bookText, char *out, int outSize);
    // The same with the engine's score in pawns, from the mover's side.
    char *ExplainMoveWithScore(ChessBoardClass &board, MoveListClass const &line, float score, char const *bookText,
                               char *out, int outSize);

    // Phrase helpers; each appends to out.
    void DescribeOnePiece(unsigned char kind, int form, unsigned char colour, unsigned char square, BoundedText &out);
    void DescribePieceList(PieceOnSquareListClass const &list, int form, unsigned char colour, int andFlag,
                           BoundedText &out);
    void DescribeSquareList(PieceOnSquareListClass const &list, int andFlag, BoundedText &out);
    void DescribeNumber(int n, BoundedText &out);
    // Counts per kind (index 1-6), signs ignored.
    void DescribeCounts(int const counts[7], int andFlag, BoundedText &out);
    // What the colour has more than the other, or nothing when material is
    // equal kind by kind or the difference goes both ways.
    void DescribeMaterialDifference(ChessBoardClass const &board, unsigned char colour, BoundedText &out);
    void DescribeLine(unsigned char a, unsigned char b, BoundedText &out);
    // The line's moves from index `first` on, in short algebraic notation,
    // played from `board` (which is not changed).
    void FormatLine(MoveListClass const &line, int first, ChessBoardClass const &board, BoundedText &out);
    void ListSeparator(int index, int count, int andFlag, BoundedText &out);

    // The same helpers as texts of at most kPhraseSize - 1 characters.
    std::string Own(unsigned char kind, unsigned char square = 255);
    std::string Enemy(unsigned char kind, unsigned char square = 255);
    std::string Coloured(unsigned char kind, unsigned char colour, unsigned char square);
    std::string Plain(unsigned char kind, unsigned char square);
    std::string SquareName(unsigned char square);
    std::string PieceList(PieceOnSquareListClass const &list, int form, unsigned char colour, int andFlag);
    std::string SquareList(PieceOnSquareListClass const &list, int andFlag);
    std::string Number(int n);
    std::string Counts(int const counts[7], int andFlag);
    std::string MaterialDifference(ChessBoardClass const &board, unsigned char colour);
    std::string Line(unsigned char a, unsigned char b);
    std::string Moves(MoveListClass const &line, int first, ChessBoardClass const &board);
    // The line's move at index in short algebraic notation, on the position
    // it is played from.
    std::string LineMoveText(int index);
    // A message with no values, as a text.
    std::string Message(int id, int c1 = 0, int c2 = 0, int c3 = 0);

    // Appends message id (conditions c1-c3) with its placeholders filled.
    void Say(BoundedText &out, int id, int c1, int c2, int c3, std::initializer_list<std::string> values = {});
    void SayNumbers(BoundedText &out, int id, std::initializer_list<int> numbers);

    // What the rules read about the explanation in progress.
    unsigned char Mover() const { return mover; }
    unsigned char Opponent() const { return static_cast<unsigned char>(3 - mover); }
    unsigned char Origin() const { return move->GetFromSquare(); }
    unsigned char Destination() const { return move->GetToSquare(); }
    // The square of the piece the advised move takes (behind the
    // destination for en passant), 255 for no capture.
    unsigned char CapturedSquare() const;
    unsigned char CapturedKind() const;
    int LineLength() const { return line ? line->GetNumMoves() : 0; }
    ChessMoveClass const &LineMove(int i) const { return *line->GetExistingMove(i); }

    // The rules chosen by the last explanation (numbers 1-32 of the table)
    // and the place each one was told.
    std::vector<int> const &ChosenRules() const { return chosenRules; }
    std::vector<int> const &ChosenPositions() const { return chosenPositions; }
    int RuleCount() const { return ruleCount; }
    AdviceRuleClass *Rule(int i) const { return (i >= 0 && i < ruleCount) ? rules[i] : nullptr; }
    // The sentence's place among n chosen sentences (j from 1).
    static int PositionCode(int j, int n);

    // The state of the explanation in progress, read by the rules.
    ChessBoardClass lineEndBoard;
    LanguageDataClass language;
    PositionAnalysisClass before;
    PositionAnalysisClass after;
    MoveEffectsClass effects;
    ChessMoveClass const *move = nullptr;
    MoveListClass const *line = nullptr;
    int hasScore = 0;
    float score = 0;
    char const *moveText = "";
    char const *bookText = "";
    char format[kPhraseSize];
    MoveListClass scratchMoves;
    MoveGeneratorClass generator;

    // The warning that ends the explanation of a move that loses: the
    // opponent mates at once although another move avoids it, or the
    // opponent's forcing play (ForcingSearch.h, seen through within its
    // limit) wins at least kLosingMaterial pawns more than another move
    // would let it (a check is not weighed: after its answer the search
    // lets the mover stand pat, blind to what the answer threatens). The
    // engine's word is asked where it gave one: its score of the move at
    // most kLosingScore, or without a score its line answering as the
    // advisor's count does. A lone move with no score, or the score 0 the
    // game passes when the engine gave no line, is no word: the advisor's
    // count alone decides. Empty when the move does not lose. `board` is
    // the position before the move; it is not changed.
    std::string LossWarning(ChessBoardClass &board);
    // The last explanation was that warning.
    bool WarnedOfLoss() const { return warnedOfLoss; }
    // The moved piece can be won at once: the opponent's best exchange on
    // its square gains, and a capture there leaves the mover no mate in
    // one. Its threats are no threats, for the opponent parries them by
    // taking it (the attack, fork, skewer and mate-threat rules say nothing
    // of them).
    bool MovedPieceHangs() const { return movedPieceHangs; }
    // The move threatens mate, but the moved piece hangs and taking it
    // leaves no mate in one.
    bool MateThreatParried() const { return mateThreatParried; }
    // Whatever the opponent answers, the mover wins one of the forked
    // pieces (or, of a skewer, the front piece or the one behind it): an
    // exchange on its square gains. A fork the opponent parries with one
    // move (taking the forking piece, a king's step that guards the other
    // piece) is no fork, and a skewer whose pieces one move saves no skewer.
    bool ForkHolds() const { return forkHolds; }
    bool SkewerHolds() const { return skewerHolds; }
    // The opponent answers the move with forcing play (ForcingSearch.h)
    // that leaves the mover at least a pawn worse off than before the move:
    // the move is refuted, and what it seemed to threaten is no threat (the
    // mate-threat, attack, fork, pin and skewer rules say nothing).
    bool ThreatsRefuted() const { return threatsRefuted; }
    // The mover, moving again as if the opponent passed, wins at least a
    // pawn by taking the piece on `target` of the position after the move,
    // with the forcing play that follows counted (ForcingSearch.h). After a
    // check, which cannot be passed, true.
    bool CaptureGains(unsigned char target);
    // The line ends in mate, and the mate is proved (coaching/MateProof.h):
    // the mover's against every defence, the opponent's against every move
    // the mover has. A proof looks at no more than kMateProofPositions
    // positions (some 30 ms at most); past them, or where a defence
    // escapes, the line's mate is only the engine's expectation, and the
    // advisor speaks of an attack, not of mate.
    bool LineMateProved() const { return lineMateProved; }
    static constexpr long kMateProofPositions = 10000;
    // The mover's piece on `from`, taking the piece on `target` of the
    // position after the move as if the opponent passed, wins no more than
    // the opponent then wins back elsewhere (it was the only guard of
    // another piece, say): its attack on the target threatens nothing.
    bool CaptureUndone(unsigned char from, unsigned char target);
    // The piece on `pinned`, pinned in the position after the move, loses
    // the piece behind it with every move off the line (an exchange there
    // gains for the mover); always true of a pin to the king.
    bool PinHolds(unsigned char pinned);
    static constexpr int kLosingMaterial = 2;
    static constexpr float kLosingScore = -1.0f;
    // The forcing searches that judge a loss: the advised move's, and each
    // other move's it is weighed against (smaller: one cut short is not
    // weighed, and there may be forty of them).
    static constexpr forcing::Limits kLossSearch{7, 12, 20000};
    static constexpr forcing::Limits kOtherMoveSearch{7, 12, 4000};

private:
    // What the opponent's forcing play wins after the advised move: its
    // first move, and the piece of the mover's it wins for good (kind, and
    // the square it is taken on).
    struct MaterialLoss {
        bool found = false;
        ChessMoveClass reply;
        unsigned char kind = 0;
        unsigned char square = 255;
    };

    void CreateRules();
    // The pawns `played` costs the mover against the position before it,
    // once the opponent's forcing play is done; none when the search did not
    // see it through. The forcing play itself goes to `outcome`.
    std::optional<int> ForcedLoss(ChessBoardClass &board, ChessMoveClass const &played, forcing::Limits const &limits,
                                  forcing::Outcome *outcome);
    // The advised move loses by force, and some other move loses at least
    // kLosingMaterial pawns less.
    MaterialLoss FindMaterialLoss(ChessBoardClass &board);
    bool AnotherMoveLosesLess(ChessBoardClass &board, int lost);
    bool EngineAgreesOnLoss(MaterialLoss const &loss) const;
    // The engine's line after the advised move wins a piece of the mover's
    // for good (its kind and square), and its score, where given, says the
    // move loses. `board` is the position before the move. A line cut short
    // in an exchange may name a piece taken back later: the caller holds it
    // to the forcing search's.
    bool LineLosesPiece(ChessBoardClass const &board, unsigned char &kind, unsigned char &square) const;
    char *Explain(ChessBoardClass &board, MoveListClass const &givenLine, char const *givenBookText, char *out,
                  int outSize);
    // Copies the given line while its moves are legal, with their flags.
    void CheckLine(ChessBoardClass const &board, MoveListClass const &givenLine);
    // Every reply of the opponent on the board (after the move) leaves one
    // of the pieces on `squares` (kings left out) to be won by the mover.
    bool WinsAfterEveryReply(ChessBoardClass &board, std::vector<unsigned char> const &squares);
    // Whether the line's last move mates and the mate is forced (see
    // LineMateProved); `board` is the position before the move.
    bool ProveLineMate(ChessBoardClass const &board);
    // One pass over the rules; with out, writes the chosen ones. Returns the
    // number chosen.
    int SelectRules(int chosenCount, BoundedText *out);

    AdviceRuleClass *rules[kMaxRules] = {};
    int ruleCount = 0;
    char const *languageFileName = "LanguageData";
    unsigned char mover = 1;
    MoveListClass checkedLine;
    ChessMoveClass madeMove;
    char moveTextBuffer[kMoveTextSize] = {};
    std::vector<int> chosenRules;
    std::vector<int> chosenPositions;
    bool warnedOfLoss = false;
    bool movedPieceHangs = false;
    bool mateThreatParried = false;
    bool forkHolds = false;
    bool skewerHolds = false;
    bool lineMateProved = false;
    bool threatsRefuted = false;
};

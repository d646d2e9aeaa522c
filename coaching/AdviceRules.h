#pragma once

// The 32 rules of the move advisor, in the order of its table
// (AdviceExplainerClass::CreateRules holds their three numbers). Each says
// when it applies and writes its sentences from the message database; the
// message ids and the values each fills in are listed in AdviceMessages.h.
// "Own" pieces are the mover's, "enemy" pieces the opponent's.
//
//  1 BookMoveRule          the opening book's comment on the move
//  2 MateRule              the move mates: who checks, why nothing takes or
//                          blocks the checker, where the king cannot go
//  3 ForcedMateRule        the line ends in mate, for either side: a mate
//                          when proved, else an attack
//  4 OnlyMoveRule          the only legal move (or way out of check)
//  5 EnPassantRule         an en passant capture
//  6 MateThreatRule        the move threatens mate next move
//  7 AttackPieceRule       one enemy piece can now be won
//  8 AttackPiecesRule      several enemy pieces can now be won
//  9 EscapeRule            a threatened piece moves to safety
// 10 RescueRule            a threatened piece is saved another way
// 11 RescuePiecesRule      several threatened pieces are safe again
// 12 ForkRule              the moved piece attacks two or more pieces
// 13 PinRule               enemy pieces newly pinned
// 14 SkewerRule            enemy pieces newly skewered
// 15 CaptureRule           a capture and the exchanges that follow
// 16 OutpostRule           new outposts for the mover
// 17 EnemyOutpostRule      outposts the opponent no longer has
// 18 OutpostOccupiedRule   a piece settles on an outpost
// 19 UnpinRule             own pieces no longer pinned
// 20 PassedPawnPushRule    a passed pawn moves on
// 21 NewPassedPawnRule     new passed pawns
// 22 IsolateEnemyPawnRule  enemy pawns left isolated
// 23 ConnectPawnRule       own pawns no longer isolated
// 24 BlockadeRule          a piece stops an enemy passed pawn
// 25 CastleRule            castling
// 26 ImprovePieceRule      the moved piece gains scope
// 27 FreePiecesRule        other own pieces gain scope
// 28 RestrictPiecesRule    enemy pieces lose scope
// 29 MaterialRule          the material balance after the move
// 30 OppositionRule        in a pawn ending the king takes the opposition
// 31 EndgameRule           an ending where one side has mating material
// 32 GeneralRemarkRule     a general remark on a quiet move

#include "coaching/AdviceExplainer.h"

// Every rule has the same shape: the base's numbers, a condition, a writer.
#define VC_ADVICE_RULE(Name)                                                                                           \
    class Name : public AdviceRuleClass {                                                                              \
    public:                                                                                                            \
        using AdviceRuleClass::AdviceRuleClass;                                                                        \
        int Applies(AdviceExplainerClass &explainer) override;                                                         \
        void Write(AdviceExplainerClass &explainer, int position, BoundedText &out) override;                          \
    }

VC_ADVICE_RULE(BookMoveRule);
VC_ADVICE_RULE(MateRule);
VC_ADVICE_RULE(ForcedMateRule);
VC_ADVICE_RULE(OnlyMoveRule);
VC_ADVICE_RULE(EnPassantRule);
VC_ADVICE_RULE(MateThreatRule);
VC_ADVICE_RULE(AttackPieceRule);
VC_ADVICE_RULE(AttackPiecesRule);
VC_ADVICE_RULE(EscapeRule);
VC_ADVICE_RULE(RescueRule);
VC_ADVICE_RULE(RescuePiecesRule);
VC_ADVICE_RULE(ForkRule);
VC_ADVICE_RULE(PinRule);
VC_ADVICE_RULE(SkewerRule);
VC_ADVICE_RULE(CaptureRule);
VC_ADVICE_RULE(OutpostRule);
VC_ADVICE_RULE(EnemyOutpostRule);
VC_ADVICE_RULE(OutpostOccupiedRule);
VC_ADVICE_RULE(UnpinRule);
VC_ADVICE_RULE(PassedPawnPushRule);
VC_ADVICE_RULE(NewPassedPawnRule);
VC_ADVICE_RULE(IsolateEnemyPawnRule);
VC_ADVICE_RULE(ConnectPawnRule);
VC_ADVICE_RULE(BlockadeRule);
VC_ADVICE_RULE(CastleRule);
VC_ADVICE_RULE(ImprovePieceRule);
VC_ADVICE_RULE(FreePiecesRule);
VC_ADVICE_RULE(RestrictPiecesRule);
VC_ADVICE_RULE(MaterialRule);
VC_ADVICE_RULE(OppositionRule);
VC_ADVICE_RULE(EndgameRule);
VC_ADVICE_RULE(GeneralRemarkRule);

#undef VC_ADVICE_RULE

// What EscapeRule tells of the moved piece's new square: true when an enemy
// piece can take it there with a legal move.
bool EscapeSquareAttacked(AdviceExplainerClass &explainer);

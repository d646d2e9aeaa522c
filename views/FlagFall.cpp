// The flag of a person's clock.

#include "views/FlagFall.h"

#include "chess/GameTimer.h"

uint32_t CFlagFall::s_lastCheck = 0;

EGameStatus CFlagFall::Check(CChessModel &model, bool personToMove, int timeControlKind, uint32_t now)
{
    // The unsigned difference stays right when the tick count wraps past zero. With the last check
    // at 1000, a call at 1400 is still skipped and one at 1401 goes on.
    if (now - s_lastCheck <= kCheckMs)
        return GameStatusInPlay;
    // The stamp is static and taken before the other tests, so a check that ends early below also
    // uses up the interval, for every CFlagFall.
    s_lastCheck = now;
    if (model.GetGameStatus() != GameStatusInPlay || !personToMove || timeControlKind == TimeNone ||
        timeControlKind == TimeSecondsPerMove)
        return GameStatusInPlay;
    const int white = model.GetBoard().IsWhiteTurn();
    const int left = model.GetGameTimer()->GetTimeLeft(white, model.GetMoveCount(white));
    int &armed = m_armed[white ? 0 : 1];
    if (left > 0) {
        armed = 1;
        return GameStatusInPlay;
    }
    // Both entries start at 0, so a clock first seen at zero does not fall without Arm.
    if (!armed)
        return GameStatusInPlay;
    armed = 0;
    const unsigned char opponent = white ? chess::kBlack : chess::kWhite;
    return model.GetBoard().CountPiecesOfColor(opponent) <= 1 ? GameStatusDrawMaterial
           : white                                            ? GameStatusWhiteOutOfTime
                                                              : GameStatusBlackOutOfTime;
}

#pragma once

// A move as kept in a game record: the move and two texts it owns, an
// annotation and free user data (each null when absent).

#include "chess/ChessMove.h"

class HistoryMoveClass : public ChessMoveClass {
public:
    HistoryMoveClass() { Init(); }
    HistoryMoveClass(ChessMoveClass const &move);
    HistoryMoveClass(HistoryMoveClass const &other);
    ~HistoryMoveClass();

    HistoryMoveClass &operator=(HistoryMoveClass const &other);
    HistoryMoveClass &operator=(ChessMoveClass const &move);

    void SetAnnotation(char const *text);
    void SetUserData(char const *text);
    char const *GetAnnotation() const { return annotation_; }
    char const *GetUserData() const { return userData_; }

private:
    void Init();

    char *annotation_ = nullptr;
    char *userData_ = nullptr;
};

/*
 * Manages the two texts attached to a recorded move, giving each object its own heap copies so
 * that copies can be destroyed independently. The constructors and assignments copy the move part
 * through the base class and the texts through CopyText.
 */
#include "chess/HistoryMove.h"

#include <cstring>

namespace {

char *CopyText(char const *text)
{
    if (!text)
        return nullptr;
    std::size_t n = std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace

void HistoryMoveClass::Init()
{
    annotation_ = nullptr;
    userData_ = nullptr;
    ZeroMoveData();
}

HistoryMoveClass::HistoryMoveClass(ChessMoveClass const &move)
{
    // The pointers must be null before anything else, because the destructor deletes them.
    Init();
    ChessMoveClass::operator=(move);
}

HistoryMoveClass::HistoryMoveClass(HistoryMoveClass const &other) : ChessMoveClass(other)
{
    annotation_ = CopyText(other.annotation_);
    userData_ = CopyText(other.userData_);
}

HistoryMoveClass::~HistoryMoveClass()
{
    delete[] annotation_;
    delete[] userData_;
}

HistoryMoveClass &HistoryMoveClass::operator=(HistoryMoveClass const &other)
{
    if (this == &other)
        return *this;
    ChessMoveClass::operator=(other);
    SetAnnotation(other.annotation_);
    SetUserData(other.userData_);
    return *this;
}

// A plain move carries no texts, so those held from the previous move are dropped.
HistoryMoveClass &HistoryMoveClass::operator=(ChessMoveClass const &move)
{
    ChessMoveClass::operator=(move);
    SetAnnotation(nullptr);
    SetUserData(nullptr);
    return *this;
}

void HistoryMoveClass::SetAnnotation(char const *text)
{
    // Copying before deleting lets a caller pass the text this object already holds.
    char *copy = CopyText(text);
    delete[] annotation_;
    annotation_ = copy;
}

void HistoryMoveClass::SetUserData(char const *text)
{
    char *copy = CopyText(text);
    delete[] userData_;
    userData_ = copy;
}

#pragma once

// The moves of a game as a tree: the main line (the thread now selected)
// and, at every ply, any number of alternatives, each with its own
// continuation. Playing another move after a takeback keeps the old
// continuation as an alternative; selecting an alternative makes it the
// main line. Nodes are handed to callers as opaque handles.
//
// A line can end before the moves stored after it (a game that ended
// there): a mark without a move stands first at the ply after its end, and
// the moves that followed are its alternatives, as a move played there
// would leave them. A move added there takes the mark's place.

#include "chess/HistoryMove.h"

struct CMoveListNode {
    HistoryMoveClass *move = nullptr; // owned; made zeroed on first access
    CMoveListNode *sibling = nullptr; // next alternative at the same ply
    CMoveListNode *child = nullptr;   // first node of the next ply
    bool endsLine = false;            // no move: the line ends before this ply

    ~CMoveListNode();
};

class CThreadedMoveList {
public:
    CThreadedMoveList() = default;
    CThreadedMoveList(CThreadedMoveList const &other) { *this = other; }
    ~CThreadedMoveList() { ResetList(); }
    CThreadedMoveList &operator=(CThreadedMoveList const &other);

    void ResetList();

    int GetNumMoves() const { return depth_; }
    int IsExistingIndex(int i) const { return i >= 0 && i < depth_; }
    int IsPossibleIndex(int i) const { return i >= 0 && i <= depth_; }
    HistoryMoveClass const *GetExistingMove(int i);
    HistoryMoveClass *GetMovePointer(int i);
    HistoryMoveClass *GetLastMove() { return nullptr; }
    int GetPossibleMoves(int ply);

    void *GetMoveHandle(int ply, int alternative) { return GetNode(ply, alternative); }
    // Null at the end of the node's line.
    void *GetNextMove(void *handle);
    void *GetAlternateMove(void *handle) { return handle ? static_cast<CMoveListNode *>(handle)->sibling : nullptr; }
    HistoryMoveClass *GetExistingMove(void *handle);

    // Adds a move at a ply of the main line; an existing move with the same
    // squares and promotion is selected instead. 0 when ply is outside 0 .. depth.
    int AddMove(HistoryMoveClass &move, int ply, int annotationMode);
    // Makes an alternative the main line; 0 when the ply or alternative does not exist.
    int SelectThread(int ply, int alternative);
    // The main line ends after `ply` moves; the moves stored after them stay
    // as the alternatives at that ply. 0 when ply is outside 0 .. depth.
    int EndLineAt(int ply);
    int DeleteLastMove();
    HistoryMoveClass *GetNextAvailMove() { return InternalAddMove(depth_); }
    void IncNumMoves() { ++depth_; }
    int FindMove(HistoryMoveClass &move, int ply);

    // Writes the tree to the debug output, one move per line, indented by depth.
    void Dump(CMoveListNode *node, int level);

protected:
    HistoryMoveClass const *InternalGetMove(int i) { return GetExistingMove(i); }
    HistoryMoveClass *InternalAddMove(int i);

private:
    CMoveListNode *GetNode(int ply, int alternative);
    static CMoveListNode *GetSibling(CMoveListNode *node, int k);
    CMoveListNode *GetSibling(CMoveListNode *node) { return node ? node->sibling : root_; }
    CMoveListNode *GetChild(CMoveListNode *node) { return node ? node->child : root_; }
    void SetChild(CMoveListNode *node, CMoveListNode *child);
    static void SetSibling(CMoveListNode *node, CMoveListNode *sibling) { node->sibling = sibling; }
    void RecalculateDepth();
    // Takes away a line end at the ply after node `parent` (the root's
    // ply for null): the moves left there follow it again. The first node
    // of that ply.
    CMoveListNode *DropLineEnd(CMoveListNode *parent);
    static CMoveListNode *FindMove(HistoryMoveClass const &move, CMoveListNode *first);
    static int NodePosition(CMoveListNode *first, CMoveListNode *node);
    static void ChangeMove(HistoryMoveClass *existing, HistoryMoveClass const &move, int annotationMode);
    static HistoryMoveClass *NodeMove(CMoveListNode *node);
    static CMoveListNode *CopyTree(CMoveListNode const *node);

    CMoveListNode *root_ = nullptr;
    int depth_ = 0;
};

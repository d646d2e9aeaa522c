/*
 * Holds the lines of a game as nodes linked by child and sibling: following child from root_ gives
 * the main line, and the sibling chain at a ply holds its alternatives. Choosing a line moves a
 * node to the front of its chain, after which depth_ is counted again. A null parent stands for
 * the place before the first move, so root_ is treated like any other child. A mark that ends a
 * line has to stand first in its chain, so it is taken away before a move goes in at that ply.
 */
#include "chess/ThreadedMoveList.h"

#include "chess/DebugOutput.h"

#include <string>

CMoveListNode::~CMoveListNode()
{
    delete move;
    // Siblings can be long chains (one per alternative): free them in a loop so
    // only the depth of the tree recurses.
    CMoveListNode *next = sibling;
    while (next) {
        CMoveListNode *after = next->sibling;
        // Cut off first, or deleting next would also free the rest of the chain, and after would
        // point to freed memory.
        next->sibling = nullptr;
        delete next;
        next = after;
    }
    delete child;
}

// Copies a whole sibling chain in order; link is the place where the next copy is hung. As in the
// destructor, only the depth of the tree recurses.
CMoveListNode *CThreadedMoveList::CopyTree(CMoveListNode const *node)
{
    CMoveListNode *first = nullptr, **link = &first;
    for (; node; node = node->sibling) {
        auto *copy = new CMoveListNode;
        copy->endsLine = node->endsLine;
        if (node->move)
            copy->move = new HistoryMoveClass(*node->move);
        copy->child = CopyTree(node->child);
        *link = copy;
        link = &copy->sibling;
    }
    return first;
}

CThreadedMoveList &CThreadedMoveList::operator=(CThreadedMoveList const &other)
{
    // Without this check ResetList would free the tree that is about to be copied.
    if (this == &other)
        return *this;
    ResetList();
    root_ = CopyTree(other.root_);
    depth_ = other.depth_;
    return *this;
}

void CThreadedMoveList::ResetList()
{
    delete root_;
    root_ = nullptr;
    depth_ = 0;
}

// Gives the node's move, made on first access and owned by the node. Even a plain read can
// therefore allocate.
HistoryMoveClass *CThreadedMoveList::NodeMove(CMoveListNode *node)
{
    if (!node)
        return nullptr;
    if (!node->move)
        node->move = new HistoryMoveClass;
    return node->move;
}

CMoveListNode *CThreadedMoveList::GetSibling(CMoveListNode *node, int k)
{
    if (k < 0)
        return nullptr;
    while (node && k-- > 0)
        node = node->sibling;
    return node;
}

// Walks the main line down to ply, then sideways. A ply at or past depth_ gives null even when
// moves are stored there behind a line's end.
CMoveListNode *CThreadedMoveList::GetNode(int ply, int alternative)
{
    if (ply < 0 || ply >= depth_)
        return nullptr;
    CMoveListNode *node = root_;
    for (int i = 0; i < ply && node; ++i)
        node = node->child;
    return GetSibling(node, alternative);
}

void CThreadedMoveList::SetChild(CMoveListNode *node, CMoveListNode *child)
{
    if (node)
        node->child = child;
    else
        root_ = child;
}

// Counts the nodes of the main line up to its end or to a mark. Needed after each change that puts
// another node first.
void CThreadedMoveList::RecalculateDepth()
{
    depth_ = 0;
    for (CMoveListNode *node = root_; node && !node->endsLine; node = node->child)
        ++depth_;
}

CMoveListNode *CThreadedMoveList::DropLineEnd(CMoveListNode *parent)
{
    CMoveListNode *first = GetChild(parent);
    if (!first || !first->endsLine)
        return first;
    SetChild(parent, first->sibling);
    // The destructor frees siblings too, so the mark is detached before it is deleted; otherwise
    // the moves left there would go with it.
    first->sibling = nullptr;
    delete first;
    return GetChild(parent);
}

void *CThreadedMoveList::GetNextMove(void *handle)
{
    CMoveListNode *next = handle ? static_cast<CMoveListNode *>(handle)->child : nullptr;
    return next && !next->endsLine ? next : nullptr;
}

HistoryMoveClass const *CThreadedMoveList::GetExistingMove(int i) { return NodeMove(GetNode(i, 0)); }

HistoryMoveClass *CThreadedMoveList::GetMovePointer(int i)
{
    if (i < 0 || i >= depth_)
        return nullptr;
    return InternalAddMove(i);
}

HistoryMoveClass *CThreadedMoveList::GetExistingMove(void *handle)
{
    return NodeMove(static_cast<CMoveListNode *>(handle));
}

// At the end of the line GetNode gives null and the count is 0, so a mark is not counted as a
// move.
int CThreadedMoveList::GetPossibleMoves(int ply)
{
    int count = 0;
    for (CMoveListNode *node = GetNode(ply, 0); node; node = node->sibling)
        ++count;
    return count;
}

// Finds or makes the first node at ply i, which needs nodes at all plies before it. For i = 3 the
// loop takes two steps from root_ to reach the parent at ply 2. depth_ is left alone, so after
// GetNextAvailMove the caller has to count the move with IncNumMoves.
HistoryMoveClass *CThreadedMoveList::InternalAddMove(int i)
{
    if (i < 0)
        return nullptr;
    CMoveListNode *parent = nullptr;
    if (i > 0) {
        parent = root_;
        for (int k = 1; k < i && parent; ++k)
            parent = parent->child;
        if (!parent)
            return nullptr;
    }
    CMoveListNode *node = GetChild(parent);
    if (!node || node->endsLine) {
        // Appended after a line's end, the move goes ahead of the moves
        // left there.
        CMoveListNode *left = DropLineEnd(parent);
        node = new CMoveListNode;
        node->sibling = left;
        SetChild(parent, node);
    }
    return NodeMove(node);
}

CMoveListNode *CThreadedMoveList::FindMove(HistoryMoveClass const &move, CMoveListNode *first)
{
    // Nodes whose move was not made yet, marks among them, are passed over.
    for (CMoveListNode *node = first; node; node = node->sibling)
        if (node->move && node->move->MoveMatches(move, 1))
            return node;
    return nullptr;
}

// A null node, as FindMove gives when nothing matches, is never met in the loop and yields -1.
int CThreadedMoveList::NodePosition(CMoveListNode *first, CMoveListNode *node)
{
    int index = 0;
    for (CMoveListNode *n = first; n; n = n->sibling, ++index)
        if (n == node)
            return index;
    return -1;
}

int CThreadedMoveList::FindMove(HistoryMoveClass &move, int ply)
{
    CMoveListNode *first = GetNode(ply, 0);
    return NodePosition(first, FindMove(move, first));
}

// Only the annotation of the existing move can change: mode 0 keeps it, mode 1 replaces it even
// with none, and other modes add the new text after a space.
void CThreadedMoveList::ChangeMove(HistoryMoveClass *existing, HistoryMoveClass const &move, int annotationMode)
{
    if (annotationMode == 0)
        return;
    if (annotationMode == 1) {
        existing->SetAnnotation(move.GetAnnotation());
        return;
    }
    if (!move.GetAnnotation())
        return;
    if (!existing->GetAnnotation()) {
        existing->SetAnnotation(move.GetAnnotation());
        return;
    }
    std::string joined = std::string(existing->GetAnnotation()) + " " + move.GetAnnotation();
    existing->SetAnnotation(joined.c_str());
}

int CThreadedMoveList::AddMove(HistoryMoveClass &move, int ply, int annotationMode)
{
    if (ply < 0 || ply > depth_)
        return 0;
    CMoveListNode *parent = ply == 0 ? nullptr : GetNode(ply - 1, 0);
    // A move at the end of a line that ended before the moves stored after
    // it meets them as a move played before them would.
    if (ply == depth_ && GetChild(parent) && GetChild(parent)->endsLine) {
        DropLineEnd(parent);
        // The stored moves count again. If a line of five moves was ended at ply 2, depth_ goes
        // from 2 back to 5, and SelectThread below can accept ply 2.
        RecalculateDepth();
    }
    CMoveListNode *first = GetChild(parent);
    if (CMoveListNode *existing = FindMove(move, first)) {
        ChangeMove(NodeMove(existing), move, annotationMode);
        SelectThread(ply, NodePosition(first, existing));
        return 1;
    }
    auto *node = new CMoveListNode;
    node->move = new HistoryMoveClass(move);
    node->sibling = first;
    SetChild(parent, node);
    // The new node has no continuation, so placed before stored moves it cuts the main line to ply
    // + 1 moves.
    if (first)
        RecalculateDepth();
    else
        ++depth_;
    return 1;
}

int CThreadedMoveList::SelectThread(int ply, int alternative)
{
    if (!root_ || ply < 0 || ply >= depth_ || alternative < 0)
        return 0;
    // The main line is already first, and it has no previous sibling for the relinking below.
    if (alternative == 0)
        return 1;
    CMoveListNode *parent = ply == 0 ? nullptr : GetNode(ply - 1, 0);
    CMoveListNode *first = GetChild(parent);
    CMoveListNode *prev = GetSibling(first, alternative - 1);
    CMoveListNode *chosen = prev ? prev->sibling : nullptr;
    if (!chosen)
        return 0;
    // Takes the chosen node out of the chain and puts it first, the others keeping their order: of
    // A, B, C, alternative 2 gives C, A, B.
    SetSibling(prev, chosen->sibling);
    SetSibling(chosen, first);
    SetChild(parent, chosen);
    RecalculateDepth();
    return 1;
}

int CThreadedMoveList::EndLineAt(int ply)
{
    if (ply < 0 || ply > depth_)
        return 0;
    // The line already ends here, so no mark is needed.
    if (ply == depth_)
        return 1;
    CMoveListNode *parent = ply == 0 ? nullptr : GetNode(ply - 1, 0);
    auto *end = new CMoveListNode;
    end->endsLine = true;
    end->sibling = GetChild(parent);
    SetChild(parent, end);
    depth_ = ply;
    return 1;
}

// Removes the last move of the main line with all that is stored after it. The next alternative
// takes its place with its own continuation, so depth_ can grow; the result is 1 if there was one.
int CThreadedMoveList::DeleteLastMove()
{
    if (!root_ || depth_ == 0)
        return 0;
    CMoveListNode *parent = depth_ == 1 ? nullptr : GetNode(depth_ - 2, 0);
    CMoveListNode *last = GetChild(parent);
    CMoveListNode *alternative = last->sibling;
    SetChild(parent, alternative);
    last->sibling = nullptr;
    delete last;
    RecalculateDepth();
    return alternative != nullptr;
}

// A null node means the whole tree. Continuations are written before alternatives, and a node
// without short algebraic notation leaves a blank line.
void CThreadedMoveList::Dump(CMoveListNode *node, int level)
{
    if (!node) {
        ChessDebugOutput("\n----\n");
        if (!root_) {
            ChessDebugOutput("<empty>\n");
            return;
        }
        node = root_;
    }
    std::string line(3 * level, ' ');
    if (node->move && node->move->GetNotationType() == ShortAlgebraicNotation)
        line += node->move->GetNotationString();
    line += "\n";
    ChessDebugOutput(line.c_str());
    if (node->child)
        Dump(node->child, level + 1);
    if (node->sibling)
        Dump(node->sibling, level);
}

#pragma once

// What a board shows on its squares besides the pieces.
//
// Per square: a highlight (an outline, with a value: its colour on the flat
// board), a ghost (the square covered, with a value), a mark (the square's
// piece drawn faint) and up to eight arrows to other squares. Views and the
// tutorial interpreter set and clear these through the board's GetOverlay
// and then call the board's Refresh; the boards themselves highlight the
// last move and the squares of a dragged piece.
//
// CBoardOverlay keeps the state and draws nothing; the 3D board shows it
// with its own markers and clears `changed` once it has. The flat board's
// CBoardOverlay2d (BoardOverlay2d.h) adds the drawing elements. Squares are
// 0-63 (row * 8 + col, model orientation); every operation refuses any
// other number.

class CBoardOverlay {
public:
    enum SquareFlags { kHighlighted = 1, kGhost = 2, kMarked = 4 };
    static constexpr int kMaxArrows = 8;

    struct SquareMarks {
        int flags = 0;
        int highlightValue = 0; // kept when the highlight is cleared
        int ghostValue = 0;     // kept when the ghost is cleared
        int arrowTargets[kMaxArrows] = {-1, -1, -1, -1, -1, -1, -1, -1};
        int arrowCount = 0;
    };

    CBoardOverlay() { CBoardOverlay::Reset(); }
    virtual ~CBoardOverlay() = default;
    CBoardOverlay(const CBoardOverlay &) = delete;
    CBoardOverlay &operator=(const CBoardOverlay &) = delete;

    // Every square back to nothing (values 0, no arrows).
    virtual void Reset();
    // 0 when refused: the square is already highlighted (its value stays).
    virtual int SetHighlight(int square, int value);
    virtual int ClearHighlight(int square);
    virtual void ClearHighlightsWithValue(int value);
    virtual void ClearAllHighlights();
    // 0 when refused: the square is already a ghost.
    virtual int SetGhost(int square, int value);
    virtual int ClearGhost(int square);
    virtual void ClearAllGhosts();
    // 0 when refused: the from square has eight arrows, or this one exists.
    // The margin (pixels the head stops short of the target's centre) is
    // used by the flat board only.
    virtual int AddArrow(int from, int to, int margin);
    // Later targets move down one place.
    virtual int RemoveArrow(int from, int to);
    virtual void ClearArrows();
    virtual void SetMark(int square);
    virtual void ClearMark(int square);
    // Rebuilds whatever shows the state (the flat board's elements, after
    // its orientation changed).
    virtual void Rebuild() {}

    int GetHighlightValue(int square) const { return Valid(square) ? m_squares[square].highlightValue : 0; }
    int GetGhostValue(int square) const { return Valid(square) ? m_squares[square].ghostValue : 0; }
    int GetArrowCount(int square) const { return Valid(square) ? m_squares[square].arrowCount : -1; }
    // -1 outside 0-63 and for i not below the square's arrow count.
    int GetArrowTarget(int square, int i) const;
    int IsHighlighted(int square) const { return Has(square, kHighlighted); }
    int IsGhost(int square) const { return Has(square, kGhost); }
    int IsMarked(int square) const { return Has(square, kMarked); }
    const SquareMarks &Square(int square) const { return m_squares[Valid(square) ? square : 0]; }

    // Set by every change; the 3D board clears it once it has shown them.
    int IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = 0; }

    static bool Valid(int square) { return square >= 0 && square < 64; }

protected:
    int Has(int square, int flag) const { return Valid(square) && (m_squares[square].flags & flag) ? 1 : 0; }

    int m_changed = 1;
    SquareMarks m_squares[64];
};

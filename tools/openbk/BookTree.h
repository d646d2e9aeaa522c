#pragma once

// The engine book's tree, as the builder assembles it and writes it.
//
// A book is a tree of moves from the standard start position. Lines are
// added in order of preference: the first line added through a node gives
// that node's first child, so the best line comes first at every node. The
// file is the tree in preorder, one 16-bit little-endian word per node:
// to-square in bits 0-2 and 4-6, from-square in bits 8-10 and 12-14 (0x88
// numbering, a8 = 0x00), 0x0800 when another sibling follows the node's
// subtree, 0x8000 when the node has no children.
//
// This header needs nothing but the standard library, so the engine's tests
// can make small books with it.

#include <cstdint>
#include <string>
#include <vector>

namespace openbk {

// Limits of the format as the engine reads it.
inline constexpr int kMaxLinePlies = 79; // deeper plies are never found by position
inline constexpr int kMaxChildren = 35;  // candidates the engine keeps per node
inline constexpr std::uint16_t kSibling = 0x0800;
inline constexpr std::uint16_t kLeaf = 0x8000;
inline constexpr std::uint16_t kSquares = 0x7777;

// A move of a line: from << 8 | to, 0x88 squares.
inline std::uint16_t BookMove(int from, int to)
{
    return static_cast<std::uint16_t>(((from & 0x77) << 8) | (to & 0x77));
}

class BookTree {
public:
    // Adds a line; merges it with the lines already added. False (and the
    // tree unchanged) when it breaks a limit; `why` says which.
    bool AddLine(const std::vector<std::uint16_t> &moves, std::string *why = nullptr)
    {
        if (moves.empty())
            return Fail(why, "empty line");
        if (static_cast<int>(moves.size()) > kMaxLinePlies)
            return Fail(why, "line longer than " + std::to_string(kMaxLinePlies) + " plies");
        // Check first, change after: a refused line leaves no partial branch.
        int node = 0;
        std::size_t i = 0;
        for (; i < moves.size(); ++i) {
            int child = FindChild(node, moves[i]);
            if (child < 0)
                break;
            node = child;
        }
        if (i < moves.size() && static_cast<int>(nodes_[node].Children.size()) >= kMaxChildren)
            return Fail(why, "more than " + std::to_string(kMaxChildren) + " moves at one node");
        for (; i < moves.size(); ++i) {
            nodes_.push_back(Node{static_cast<std::uint16_t>(moves[i] & kSquares), {}});
            int child = static_cast<int>(nodes_.size()) - 1;
            nodes_[node].Children.push_back(child);
            node = child;
        }
        return true;
    }

    // The file's words in preorder.
    std::vector<std::uint16_t> Words() const
    {
        std::vector<std::uint16_t> out;
        if (!nodes_[0].Children.empty())
            WriteList(0, out);
        return out;
    }

    // The file's bytes (little-endian words).
    std::string Bytes() const
    {
        std::string bytes;
        for (std::uint16_t w : Words()) {
            bytes.push_back(static_cast<char>(w & 0xFF));
            bytes.push_back(static_cast<char>(w >> 8));
        }
        return bytes;
    }

    int NodeCount() const { return static_cast<int>(nodes_.size()) - 1; }

private:
    struct Node {
        std::uint16_t Move;
        std::vector<int> Children;
    };

    static bool Fail(std::string *why, const std::string &text)
    {
        if (why)
            *why = text;
        return false;
    }

    int FindChild(int node, std::uint16_t move) const
    {
        for (int c : nodes_[node].Children)
            if (nodes_[c].Move == (move & kSquares))
                return c;
        return -1;
    }

    // Writes the children of `parent` and their subtrees, depth-first with
    // an explicit stack (lines are short, but the writer needs no limit).
    void WriteList(int parent, std::vector<std::uint16_t> &out) const
    {
        struct Step {
            int Parent;
            std::size_t Next;
        };
        std::vector<Step> stack{{parent, 0}};
        while (!stack.empty()) {
            Step &top = stack.back();
            const std::vector<int> &kids = nodes_[top.Parent].Children;
            if (top.Next >= kids.size()) {
                stack.pop_back();
                continue;
            }
            const int c = kids[top.Next++];
            std::uint16_t w = nodes_[c].Move;
            if (top.Next < kids.size())
                w |= kSibling;
            if (nodes_[c].Children.empty())
                w |= kLeaf;
            out.push_back(w);
            if (!nodes_[c].Children.empty())
                stack.push_back({c, 0});
        }
    }

    std::vector<Node> nodes_{Node{0, {}}}; // node 0 is the start position
};

} // namespace openbk

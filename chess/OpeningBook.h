#pragma once

// The game's own opening book: a random-access file ("book.bin") of 32-byte
// move records forming a tree, each with a short code (the ECO code), a
// comment, the names of the line (the opening's name) and a weight.
//
// File layout, little-endian: a root record at offset 0 whose child is the
// first of the first moves; then records appended as they are written.
//   0  4  the move: from file, from rank, to file, to rank ("e2e4")
//   4  1  promotion letter from " KQRBNP" (blank for none)
//   5  3  code, zero-padded
//   8  4  zero
//  12  4  weight (at least 1 when written by the builder)
//  16  4  offset of the next sibling, -1 for none
//  20  4  offset of the first child, -1 for none
//  24  4  comment length with its NUL, 0 for none
//  28  4  names length with its NUL, 0 for none
//  32  .. the names text, then the comment text
//
// The builder writes every record before its children and siblings, so
// links always point further into the file. Open checks the whole file
// against that rule (offsets in range and forward, texts of bounded length
// inside the file) and refuses a file that breaks it, with a log line.
//
// Building: Create the file, BuildFromPGN one or more PGN texts into the
// in-memory tree (the base class), WriteTree.

#include "chess/ChessModel.h"
#include "chess/ThreadedMoveList.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct BookNode {
    int valid = 0;
    int fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
    char promotion = ' ';
    char code[4] = {};
    int weight = 0;
    std::string comment;
    std::string names;
};

class OpeningBookClass : public CThreadedMoveList {
public:
    enum PickMode { PickFirst = 0, PickHeaviest = 1, PickLightest = 2, PickRandom = 3 };
    static constexpr int kRecordSize = 32;
    static constexpr int kMaxText = 4096; // longest comment or names text, NUL included

    OpeningBookClass() = default;
    OpeningBookClass(OpeningBookClass const &) = delete;
    OpeningBookClass &operator=(OpeningBookClass const &) = delete;
    ~OpeningBookClass();

    int Open(char const *fileName, int readOnly);
    int Create(char const *fileName, int readOnly);
    void Close();
    int IsOpen() const { return file_ != nullptr; }

    // The record of the n-th move of the model's game after following its
    // first n moves; invalid when the line leaves the book.
    BookNode const &FollowLine(CChessModel &model, int moves);
    // A reply to the first n moves (n 0: one of the first moves).
    BookNode const &PickReply(CChessModel &model, int moves, int mode);

    // Merges every game of a PGN text into the tree; false without an open
    // book file or without a text. `games`, when given, receives the number
    // of games read that add to the book (broken games left out and games
    // without a move are not counted).
    bool BuildFromPGNText(char const *text, int *games = nullptr);
    template <class FileSet> bool BuildFromPGN(FileSet *files, char const *fileName, int *games = nullptr)
    {
        if (!file_ || !files || !fileName)
            return false;
        size_t size = 0;
        auto text = files->LoadFile(fileName, &size);
        return text && BuildFromPGNText(text.get(), games);
    }
    // Writes a node with its continuation and alternatives (the whole tree
    // for null); the offset of the node's record, -1 on failure.
    int32_t WriteTree(void *node);
    void DumpTree(int32_t offset);

    int ReadNodeAt(int32_t offset);
    int MatchLine(CChessModel &model, int moves);
    int CountSiblings(int32_t offset);
    int PatchLinks(int32_t offset, int32_t child, int32_t sibling);
    int32_t WriteNode(HistoryMoveClass const &move, int32_t child, int32_t sibling);
    BookNode const &CurrentNode() const { return node_; }

    static void SplitAnnotation(char const *annotation, std::string &comment, std::string &code, std::string &names,
                                std::string &weight);

private:
    struct Record {
        char move[4] = {};
        char promotion = 0;
        char code[3] = {};
        int32_t weight = 0;
        int32_t sibling = -1;
        int32_t child = -1;
        int32_t commentLength = 0;
        int32_t namesLength = 0;
    };

    bool ReadRecord(int32_t offset, Record &record);
    bool WriteRecord(int32_t offset, Record const &record);
    bool Validate();
    int32_t EndOffset();
    bool RecordMatches(Record const &record, HistoryMoveClass const &move) const;
    int32_t WriteTreeAt(void *node, int depth);
    void DumpTreeAt(int32_t offset, int depth);
    void Invalidate() { node_.valid = 0; }

    std::FILE *file_ = nullptr;
    int64_t fileSize_ = 0;
    int32_t offset_ = -1;
    int32_t parentOffset_ = -1;
    Record record_;
    BookNode node_;
};

std::string JoinAnnotation(std::string const &comment, std::string const &code, std::string const &names,
                           std::string const &weight);
std::string ReplaceAll(std::string text, std::string const &pattern, std::string const &replacement);

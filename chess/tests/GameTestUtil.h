#pragma once

// Helpers for the game-record tests: playing moves by their text, capturing
// the chess log, and a file set over a map of texts.

#include "chess/ChessLog.h"
#include "chess/ChessModel.h"
#include "chess/ChessNotate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Plays short algebraic moves; fails the test at the first one that is not legal.
inline ::testing::AssertionResult Play(CChessModel &model, std::initializer_list<char const *> moves)
{
    for (char const *text : moves) {
        ChessMoveClass move;
        if (!model.MakeMoveFromString(ShortAlgebraicNotation, text, move))
            return ::testing::AssertionFailure() << "no move " << text;
        HistoryMoveClass history(move);
        if (!model.AddMove(history))
            return ::testing::AssertionFailure() << "refused " << text;
    }
    return ::testing::AssertionSuccess();
}

inline ChessBoardClass BoardOf(char const *fen)
{
    ChessBoardClass board;
    int error = -1;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
    EXPECT_EQ(error, 0) << fen;
    return board;
}

// Collects the chess log's reports while alive.
class LogCapture {
public:
    struct Entry {
        std::string source;
        int line;
        std::string text;
    };
    LogCapture()
    {
        Entries().clear();
        SetChessLogSink([](char const *source, int line, char const *text) {
            Entries().push_back({source, line, text});
        });
    }
    ~LogCapture() { SetChessLogSink(nullptr); }
    static std::vector<Entry> &Entries()
    {
        static std::vector<Entry> entries;
        return entries;
    }
    std::vector<int> Lines() const
    {
        std::vector<int> lines;
        for (auto const &e : Entries())
            lines.push_back(e.line);
        return lines;
    }
};

// A file set over texts held in memory, with files on disk as a fallback.
struct TextFileSet {
    std::map<std::string, std::string> files;

    std::unique_ptr<char[]> LoadFile(std::string const &name, size_t *size)
    {
        std::string text;
        auto it = files.find(name);
        if (it != files.end()) {
            text = it->second;
        } else {
            std::ifstream in(name, std::ios::binary);
            if (!in)
                return nullptr;
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
        }
        std::unique_ptr<char[]> data(new char[text.size() + 1]);
        std::memcpy(data.get(), text.data(), text.size());
        data[text.size()] = 0;
        if (size)
            *size = text.size();
        return data;
    }
};

#pragma once

// Helpers shared by the adventure rules' tests: scripts parsed from text,
// scenarios saved to and loaded from bytes, and the test chapter.

#include "app/AppLog.h"
#include "app/Stream.h"
#include "chess/ChessNotate.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace adventure_test {

struct ParseResult {
    int code;
    std::string text;
};

inline ParseResult Parse(ScenarioClass &scenario, std::string const &script)
{
    CByteStream stream(script.data(), script.size());
    ScenarioParserClass parser;
    int code = parser.Parse(&scenario, &stream, "script.txt");
    return {code, parser.GetErrorText()};
}

// A scenario from a script that must parse.
inline std::unique_ptr<ScenarioClass> Parsed(std::string const &script)
{
    auto scenario = std::make_unique<ScenarioClass>();
    ParseResult result = Parse(*scenario, script);
    if (result.code)
        ADD_FAILURE() << result.code << " " << result.text;
    return scenario;
}

inline std::vector<uint8_t> Saved(ScenarioClass const &scenario)
{
    CByteStream stream;
    EXPECT_EQ(scenario.SaveGame(stream, "saved.vcg"), 0);
    return stream.Bytes();
}

inline int Load(ScenarioClass &scenario, std::vector<uint8_t> const &bytes)
{
    CByteStream stream(bytes);
    return scenario.LoadGame(stream, "saved.vcg");
}

inline std::string DataPath(std::string const &name)
{
    return std::string(VC_SOURCE_DIR) + "/scenario/tests/data/" + name;
}

inline std::string ReadText(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> ReadBytes(std::string const &path)
{
    std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A position from FEN, on the extended board when asked (placement puzzles).
inline ChessBoardClass Board(char const *fen, bool extended = false)
{
    ChessBoardClass board;
    if (extended)
        board.SetChessBoardKind(ExtendedChessBoard);
    int error = 0;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(fen, board, error, at);
    EXPECT_EQ(error, 0) << fen;
    return board;
}

inline std::unique_ptr<ScenarioClass> TestChapter() { return Parsed(ReadText(DataPath("TestChapter.txt"))); }

// A test whose log entries go to a file of its own, read back by Log().
class LoggedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logPath_ = std::filesystem::temp_directory_path() /
                   ("vc_adventure_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        std::filesystem::remove(logPath_);
        CAppLog::SetLogFileName(logPath_.string());
    }
    void TearDown() override
    {
        CAppLog::SetLogFileName("");
        std::filesystem::remove(logPath_);
    }
    std::string Log() const { return ReadText(logPath_.string()); }

    std::filesystem::path logPath_;
};

} // namespace adventure_test

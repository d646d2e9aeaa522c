// The opening data the game ships: every line of the PGN files replays with
// legal moves, and the book built from them knows the main openings.

#include "chess/OpeningBook.h"
#include "chess/PGNImpEx.h"
#include "chess/tests/GameTestUtil.h"

#include <sys/stat.h>

namespace {

// The path is built from VC_SOURCE_DIR and not from the working directory of the test run.
// VC_BINARY_DIR plays the same part for the built book further down.
std::string Source(char const *relative) { return std::string(VC_SOURCE_DIR) + "/" + relative; }

bool Exists(std::string const &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// An empty string stands for a file that could not be loaded as well as for one with nothing in
// it; the replay test turns either into a failure. The size is passed on so that a zero byte would
// not cut the text short.
std::string Load(std::string const &path)
{
    TextFileSet files;
    size_t size = 0;
    auto text = files.LoadFile(path, &size);
    return text ? std::string(text.get(), size) : std::string();
}

struct Opening {
    std::vector<char const *> moves;
    char volume;
};

// Main lines of each ECO volume; the book must know them.
std::vector<Opening> const kOpenings = {
    {{"c4"}, 'A'},
    {{"e4", "c5"}, 'B'},
    {{"e4", "c6"}, 'B'},
    {{"e4", "e5", "Nf3", "Nc6", "Bb5"}, 'C'},
    {{"e4", "e6"}, 'C'},
    {{"d4", "d5", "c4"}, 'D'},
    {{"d4", "Nf6", "c4", "g6", "Nc3", "Bg7", "e4"}, 'E'},
    {{"d4", "Nf6", "c4", "e6", "Nc3", "Bb4"}, 'E'},
};

// Each move is parsed in the position left by the moves before it, so the list must be in playing
// order. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
CChessModel LineOf(Opening const &opening)
{
    CChessModel model;
    for (char const *text : opening.moves) {
        ChessMoveClass move;
        EXPECT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, text, move)) << text;
        model.AddMove(HistoryMoveClass(move));
    }
    return model;
}

class OpeningDataTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running at all.
    void SetUp() override
    {
        if (!Exists(Source("res/eco.pgn")))
            GTEST_SKIP() << "res/eco.pgn is not there yet";
    }
};

TEST_F(OpeningDataTest, EveryLineReplaysWithLegalMoves)
{
    for (char const *file : {"res/eco.pgn", "res/OpeningAnnotations.pgn", "tools/openbk/lines.pgn"}) {
        std::string path = Source(file);
        if (!Exists(path))
            continue;
        std::string text = Load(path);
        ASSERT_FALSE(text.empty()) << file;
        // Finding "res/" at position 0 is a starts-with test, so tools/openbk/lines.pgn is not
        // held to CRLF.
        if (std::string(file).rfind("res/", 0) == 0) {
            // The game's data files use CRLF line ends throughout.
            for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << file << " has a bare line feed at " << at;
        }
        int games = CountPGNGamesInText(text.c_str(), -1);
        ASSERT_GT(games, 0) << file;
        // One capture spans all games of a file, so the check after the loop covers each read.
        LogCapture log;
        ResetPGNReader();
        for (int i = 0; i < games; ++i) {
            CChessModel model;
            PGNHeaderClass header;
            // Null means success. Otherwise the pointer marks the place in the text where reading
            // stopped, and LineOfPosition turns it into a line number.
            char const *error = ReadPGNGame(text.c_str(), model, header, i, 1);
            EXPECT_EQ(error, nullptr) << file << " game " << i << " (" << header.white.name << ", " << header.black.name
                                      << ") line " << LineOfPosition(text.c_str(), error);
            EXPECT_GT(model.GetMoveCount(), 0) << file << " game " << i;
            if (std::string(file) == "res/eco.pgn") {
                EXPECT_FALSE(header.white.name.empty()) << "game " << i;
                // Here the Site tag holds the ECO code, such as "B20". The size is tested first,
                // so the indexing stays in range.
                EXPECT_TRUE(header.site.size() == 3 && header.site[0] >= 'A' && header.site[0] <= 'E' &&
                            isdigit(static_cast<unsigned char>(header.site[1])) &&
                            isdigit(static_cast<unsigned char>(header.site[2])))
                    << "game " << i << " has the code \"" << header.site << "\"";
            }
        }
        EXPECT_TRUE(LogCapture::Entries().empty()) << file;
        if (std::string(file) == "res/eco.pgn") {
            EXPECT_GE(games, 300);
        }
    }
}

TEST_F(OpeningDataTest, BuiltBookKnowsTheMainOpenings)
{
    std::string path = ::testing::TempDir() + "opening_data_book.bin";
    OpeningBookClass book;
    ASSERT_TRUE(book.Create(path.c_str(), 0));
    TextFileSet files;
    // Both files go into the same book, and WriteTree must come after the last of them.
    ASSERT_TRUE(book.BuildFromPGN(&files, Source("res/eco.pgn").c_str()));
    if (Exists(Source("res/OpeningAnnotations.pgn"))) {
        ASSERT_TRUE(book.BuildFromPGN(&files, Source("res/OpeningAnnotations.pgn").c_str()));
    }
    ASSERT_GT(book.WriteTree(nullptr), 0);
    ASSERT_TRUE(book.Open(path.c_str(), 1));
    for (Opening const &opening : kOpenings) {
        CChessModel model = LineOf(opening);
        BookNode node = book.FollowLine(model, static_cast<int>(opening.moves.size()));
        ASSERT_TRUE(node.valid) << opening.moves.back();
        EXPECT_EQ(node.code[0], opening.volume) << node.code << " after " << opening.moves.back();
        EXPECT_FALSE(node.names.empty()) << opening.moves.back();
        // One ply fewer asks for a reply before the line's last move: for the one-move line "c4"
        // that is ply 0, the starting position.
        EXPECT_TRUE(book.PickReply(model, static_cast<int>(opening.moves.size()) - 1, 3).valid);
    }
    // The book is closed before its file is removed, and the same object is opened again below.
    book.Close();
    std::remove(path.c_str());

    // The book the build made, when it has been made.
    std::string built = std::string(VC_BINARY_DIR) + "/game/res/book.bin";
    if (Exists(built)) {
        ASSERT_TRUE(book.Open(built.c_str(), 1));
        // Entry 1 is "e4 c5", hence the 2 plies asked for below.
        CChessModel model = LineOf(kOpenings[1]);
        EXPECT_TRUE(book.FollowLine(model, 2).valid);
    }
}

} // namespace

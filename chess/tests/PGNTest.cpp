// PGN text: what the writer produces, write/read round trips, every error
// of the reader, and the standard syntax it passes over (glyphs, judgement
// suffixes, variations).

#include "chess/PGNImpEx.h"
#include "chess/tests/GameTestUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The fake clock stands still until a test moves it, so elapsed times come out exact: adding 4000
// here must show as 4000 in the game's timer.
uint32_t g_tick = 1000;
uint32_t FakeTick() { return g_tick; }

// A line counts when its CRLF is found, so text after the last CRLF is dropped and a bare line
// feed does not split. "a\r\n\r\nb" gives "a" and an empty line.
std::vector<std::string> Lines(std::string const &text)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The key includes the space and the opening quote, so "White" does not match the WhiteType tag.
// The value comes back raw, with its escapes still in it. An absent tag gives "<missing>", which
// lets a test assert absence with the same comparison it uses for values.
std::string Tag(std::string const &text, std::string const &name)
{
    std::string key = "[" + name + " \"";
    size_t at = text.find(key);
    if (at == std::string::npos)
        return "<missing>";
    at += key.size();
    return text.substr(at, text.find("\"]", at) - at);
}

// Moves are numbered from 1, so the loop includes GetMoveCount itself. The spelling is the model's
// own and differs from the written PGN: a promotion has no "=" and an en passant capture ends in
// "ep". Expected lines in these tests must use that spelling.
std::string MainLine(CChessModel &model)
{
    std::string line;
    for (int i = 1; i <= model.GetMoveCount(); ++i) {
        char text[16] = "";
        model.GetMoveString(ShortAlgebraicNotation, i, text, sizeof text);
        line += (i > 1 ? " " : "") + std::string(text);
    }
    return line;
}

TEST(PGNWriter, DefaultPlayersAndTags)
{
    CChessModel model;
    PGNHeaderClass header;
    std::string text = WritePGNGame(model, header);
    EXPECT_EQ(Tag(text, "White"), "Player");
    EXPECT_EQ(Tag(text, "WhiteType"), "human");
    EXPECT_EQ(Tag(text, "VCTimeControl"), "SecondsPerMove,1,0,1,0");
    EXPECT_EQ(Tag(text, "Event"), "Vornal Chess");
    EXPECT_EQ(Tag(text, "Result"), "*");
    EXPECT_EQ(Tag(text, "FEN"), "<missing>");
    // Ten characters are the line end before the moves (2), "1. *" (4) and the two closing line
    // ends (4). A game without moves still gets its first number and its result.
    EXPECT_EQ(text.substr(text.size() - 10), "\r\n1. *\r\n\r\n");
    // Tags in their order.
    std::vector<std::string> lines = Lines(text);
    char const *order[] = {"Event",  "Site", "Date",          "Round",     "White",    "Black",
                           "Result", "Time", "VCTimeControl", "WhiteType", "BlackType"};
    // Each line is cut at its first space, so [Event "Vornal Chess"] is compared as "[Event". The
    // order counts from the very first line; an extra tag in between would shift the rest and
    // fail.
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), std::string("[") + order[i]);
}

TEST(PGNWriter, ResultsFromStatus)
{
    // An end set over a position that ends the game by itself never
    // contradicts it: the position gives the result.
    std::vector<char const *> const mate = {"f3", "e5", "g4", "Qh4"};
    // Rows that name no moves play "e4" and stay in play, so the set status decides their result.
    // The last two rows play a mate by Black first. Black resigned would give "1-0" on its own,
    // but over that position the result has to stay "0-1".
    struct Case {
        EGameStatus status;
        char const *result;
        std::vector<char const *> moves = {"e4"};
    } const cases[] = {{GameStatusWhiteMated, "0-1"},
                       {GameStatusBlackOutOfTime, "1-0"},
                       {GameStatusWhiteResigned, "0-1"},
                       {GameStatusDrawRepetition, "1/2-1/2"},
                       {GameStatusDrawAgreed, "1/2-1/2"},
                       {GameStatusAdventureEnded, "*"},
                       {GameStatusInPlay, "*"},
                       {GameStatusBlackResigned, "0-1", mate},
                       {GameStatusAdventureEnded, "0-1", mate}};
    for (auto const &c : cases) {
        CChessModel model;
        for (char const *move : c.moves)
            ASSERT_TRUE(Play(model, {move})) << move;
        model.SetGameStatus(c.status);
        std::string text = WritePGNGame(model, PGNHeaderClass());
        EXPECT_EQ(Tag(text, "Result"), c.result) << c.status;
        // The result must also close the move text. The leading space and the blank line after it
        // keep the search from being satisfied by the Result tag, where the value stands between
        // quotes.
        EXPECT_NE(text.find(std::string(" ") + c.result + "\r\n\r\n"), std::string::npos);
    }
}

TEST(PGNWriter, LongGameWrapsBelowEightyColumns)
{
    CChessModel model;
    // Eight plies bring all the knights home, so 15 rounds give 120 plies and repeat the position
    // many times. Play may therefore report failure once the game counts as drawn. That is
    // accepted here, and the count below proves that all the moves went in.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(Play(model, {"Nf3", "Nf6", "Nc3", "Nc6", "Nb1", "Nb8", "Ng1", "Ng8"}) ||
                    model.GetGameStatus() != GameStatusInPlay);
    ASSERT_EQ(model.GetMoveCount(), 120);
    std::string text = WritePGNGame(model, PGNHeaderClass());
    // Only the move text is measured. It begins after the first blank line, and the 4 steps over
    // the two line ends that make it.
    std::string moves = text.substr(text.find("\r\n\r\n") + 4);
    for (std::string const &line : Lines(moves))
        EXPECT_LT(line.size(), 80u) << line;
    EXPECT_EQ(moves.substr(0, 9), "1. Nf3 Nf");
}

// The time is given in seconds and written as h:mm:ss: 3725 is 1 hour, 2 minutes and 5 seconds. A
// time of 0 leaves the command out, and without an annotation as well the result is empty, with no
// empty pair of braces.
TEST(PGNWriter, MoveTimeComments)
{
    EXPECT_EQ(MoveTimeComment(65, nullptr), "{[%emt 0:01:05]}");
    EXPECT_EQ(MoveTimeComment(65, "Good"), "{[%emt 0:01:05] Good}");
    EXPECT_EQ(MoveTimeComment(3725, ""), "{[%emt 1:02:05]}");
    EXPECT_EQ(MoveTimeComment(0, "Good"), "{Good}");
    EXPECT_EQ(MoveTimeComment(0, nullptr), "");
    // A PGN brace comment ends at the first closing brace, so one inside the annotation is
    // replaced by a parenthesis. Left as it was, the "b" would be read as move text.
    EXPECT_EQ(MoveTimeComment(0, "a}b"), "{a)b}");
}

TEST(PGNWriter, WritingNeverMovesTheGameOrItsClock)
{
    g_tick = 1000;
    CGameTimer::SetTickSource(FakeTick);
    CChessModel model;
    ASSERT_TRUE(Play(model, {"e4", "e5", "Nf3", "Nc6"}));
    // Two moves back from four leaves the current move at 2 while the record still holds 4. The
    // writer has to go through all four, as "2. Nf3 Nc6" shows, and leave the game standing at 2.
    ASSERT_TRUE(model.Takeback());
    ASSERT_TRUE(model.Takeback());
    model.StartClock(1);
    g_tick += 4000;
    std::string text = WritePGNGame(model, PGNHeaderClass());
    EXPECT_NE(text.find("2. Nf3 Nc6"), std::string::npos);
    EXPECT_EQ(model.GetMoveCurrent(), 2);
    EXPECT_EQ(model.GetGameTimer()->GetTimeOnTheMove(), 4000);
    // The tick source is set on the class and not on this model's timer, so it has to be taken off
    // again before other tests use a timer.
    CGameTimer::SetTickSource(nullptr);
}

// The moves are what is played and expectLine is how the model spells them after reading. The two
// differ on purpose: "b8=N" is expected back as "b8N", and "exd6" as "exd6ep".
struct RoundTrip {
    char const *name;
    char const *fen; // null: the standard start
    std::vector<char const *> moves;
    char const *expectLine;
};

TEST(PGNRoundTrip, GamesReadBackAsWritten)
{
    RoundTrip const cases[] = {
        {"castling",
         nullptr,
         {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "O-O"},
         "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 O-O"},
        {"promotion", "4k3/1P6/8/8/8/8/6p1/4K3 w - -", {"b8=N", "g1=Q+", "Kd2"}, "b8N g1Q+ Kd2"},
        {"black first", "4k3/8/8/8/8/8/4P3/R3K3 b Q -", {"Kd7", "O-O-O+", "Ke6", "e4"}, "Kd7 O-O-O+ Ke6 e4"},
        {"en passant", nullptr, {"e4", "a6", "e5", "d5", "exd6"}, "e4 a6 e5 d5 exd6ep"},
        // The standard placement with no right to castle is no standard
        // start: without its FEN it would read back with all four rights.
        {"the start without castling", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", {"Nf3", "Nf6"}, "Nf3 Nf6"},
    };
    for (auto const &c : cases) {
        CChessModel model;
        if (c.fen)
            model.Reset(BoardOf(c.fen));
        for (char const *m : c.moves) {
            std::string token = m;
            ChessMoveClass move;
            std::string text = token;
            // The "=" is taken out before parsing, so "g1=Q+" is played as "g1Q+". The test with
            // pgn-extract passes the same kind of move with its "=", so between them both
            // spellings reach the parser.
            size_t eq = text.find('=');
            if (eq != std::string::npos)
                text.erase(eq, 1);
            ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, text.c_str(), move)) << c.name << " " << m;
            HistoryMoveClass history(move);
            // 65000 milliseconds are a whole number of seconds and are written as 0:01:05. A time
            // with a fraction of a second could not come back exactly from that form.
            history.SetMoveTime(65000);
            ASSERT_TRUE(model.AddMove(history)) << c.name << " " << m;
        }
        PGNHeaderClass header;
        // Quotes inside a tag value have to be escaped by the writer and restored by the reader,
        // or the value would end at the first of them.
        header.white.name = "Ann \"A\" Lee";
        header.black.isComputer = 1;
        // The kind is set for White alone, yet both sides are expected to read back as Fischer.
        // The tag holds one kind for the game, followed by White's two values and then Black's
        // two, here 5, 3, 7 and 2.
        header.white.timeControlKind = TimeFischer;
        header.white.timeValue1 = 5;
        header.white.timeValue2 = 3;
        header.black.timeValue1 = 7;
        header.black.timeValue2 = 2;
        std::string text = WritePGNGame(model, header);
        EXPECT_EQ(Tag(text, "SetUp"), c.fen ? "1" : "<missing>") << c.name;

        CChessModel read;
        PGNHeaderClass back;
        // The last two arguments are the index of the game, counted from 0, and whether its moves
        // are read too. The result is 0 on success and otherwise the negated number of the text
        // line where reading failed.
        ASSERT_EQ(LoadPGNGameFromText(text.c_str(), read, back, 0, 1), 0) << c.name << "\n" << text;
        EXPECT_EQ(MainLine(read), c.expectLine) << c.name << "\n" << text;
        EXPECT_EQ(back.white.name, "Ann \"A\" Lee");
        EXPECT_EQ(back.black.isComputer, 1);
        EXPECT_EQ(back.white.isComputer, 0);
        EXPECT_EQ(back.white.timeControlKind, TimeFischer);
        EXPECT_EQ(back.black.timeControlKind, TimeFischer);
        EXPECT_EQ(back.white.timeValue2, 3);
        EXPECT_EQ(back.black.timeValue1, 7);
        HistoryMoveClass first;
        ASSERT_TRUE(read.GetMove(first, 1));
        EXPECT_EQ(first.GetMoveTime(), 65000);
        // The starting boards are compared as FEN strings, so the side to move and the castling
        // rights have to match as well as the pieces. The start without castling differs from the
        // standard one in nothing but those rights.
        char fenBack[ChessNotateClass::kForsytheSize], fenWritten[ChessNotateClass::kForsytheSize];
        ChessNotateClass::GenerateForsytheString(read.GetInitialBoard(), fenBack);
        ChessNotateClass::GenerateForsytheString(model.GetInitialBoard(), fenWritten);
        EXPECT_STREQ(fenBack, fenWritten) << c.name;
    }
}

TEST(PGNRoundTrip, AGameEndedByItsRecordReadsBackFinishedAndOthersKeepTheirOwnEnd)
{
    // The status set and the status read back differ for an adventure's end: PGN has no result for
    // it, so it is written as "*" and comes back as a game in play. Where the set status is
    // GameStatusNotComputed, nothing is set and the moves alone decide.
    struct Case {
        char const *name;
        std::vector<char const *> moves;
        EGameStatus set; // GameStatusNotComputed: the moves' own status
        char const *result;
        EGameStatus back;
        int behind = 0; // moves taken back before the end is set
        // Moves gone back over once the end is set, then forward one at a
        // time to the end, the status asked at each (as the status line
        // asks it) before the game is written.
        int walked = 0;
    } const cases[] = {
        {"a draw agreed", {"e4", "e5", "Qh5", "Nc6"}, GameStatusDrawAgreed, "1/2-1/2", GameStatusDrawAgreed},
        {"a game in play", {"e4", "e5", "Qh5", "Nc6"}, GameStatusNotComputed, "*", GameStatusInPlay},
        {"a mate", {"f3", "e5", "g4", "Qh4"}, GameStatusNotComputed, "0-1", GameStatusWhiteMated},
        {"a repetition",
         {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"},
         GameStatusNotComputed,
         "1/2-1/2",
         GameStatusDrawRepetition},
        {"an adventure's end", {"e4"}, GameStatusAdventureEnded, "*", GameStatusInPlay},
        {"white resigned", {"e4", "e5", "Qh5", "Nc6"}, GameStatusWhiteResigned, "0-1", GameStatusWhiteResigned},
        {"black resigned", {"e4", "e5", "Qh5"}, GameStatusBlackResigned, "1-0", GameStatusBlackResigned},
        {"white's flag fell", {"e4", "e5", "Qh5", "Nc6"}, GameStatusWhiteOutOfTime, "0-1", GameStatusWhiteOutOfTime},
        {"black's flag fell", {"e4", "e5", "Qh5"}, GameStatusBlackOutOfTime, "1-0", GameStatusBlackOutOfTime},
        {"a flag fell against a bare king", {"e4", "e5"}, GameStatusDrawMaterial, "1/2-1/2", GameStatusDrawMaterial},
        {"white resigned where play was taken up, behind a mate",
         {"e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6", "Qxf7"},
         GameStatusWhiteResigned,
         "0-1",
         GameStatusWhiteResigned,
         2},
        {"white resigned after a repetition gone through",
         {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "e4", "e5", "Nf3", "Nc6"},
         GameStatusWhiteResigned,
         "0-1",
         GameStatusWhiteResigned,
         0,
         12},
    };
    // The text without the tags of the moment it was written.
    auto game = [](std::string text) {
        // The whole tag line goes, its CRLF included. Two saves may fall on either side of a
        // second or of midnight, and these tags would then differ between texts that hold the same
        // game.
        for (char const *tag : {"[Date ", "[Time "})
            if (size_t at = text.find(tag); at != std::string::npos)
                text.erase(at, text.find("\r\n", at) + 2 - at);
        return text;
    };
    for (auto const &c : cases) {
        CChessModel model;
        for (char const *move : c.moves)
            ASSERT_TRUE(Play(model, {move})) << c.name << " " << move;
        // Taking back 2 of the 7 moves leaves the game standing before the mate, with the later
        // moves still in the record. White then resigns there, and the count after reading must be
        // 7 - 2 = 5: the moves behind the end are not written.
        for (int i = 0; i < c.behind; ++i)
            ASSERT_TRUE(model.Takeback()) << c.name;
        // A resignation goes through ResignPlayer, whose argument is true when White is the one
        // who resigns. The other ends are set directly as a status.
        if (c.set == GameStatusWhiteResigned || c.set == GameStatusBlackResigned)
            model.ResignPlayer(c.set == GameStatusWhiteResigned);
        else if (c.set != GameStatusNotComputed)
            model.SetGameStatus(c.set);
        for (int i = 0; i < c.walked; ++i)
            ASSERT_TRUE(model.Takeback()) << c.name;
        // The walk passes the repetition that stands after the eighth move. Asking for the status
        // at each step makes the model judge positions in the middle of the record, and none of
        // those answers may replace the resignation that belongs to the twelfth move.
        for (int i = 0; i < c.walked; ++i) {
            model.GetGameStatus();
            ASSERT_TRUE(model.Forward()) << c.name;
        }
        std::string text = WritePGNGame(model, PGNHeaderClass());
        EXPECT_EQ(Tag(text, "Result"), c.result) << c.name;
        // A draw by material counts as an end on time in this table, because its row is a flag
        // that fell while the opponent had a bare king. The Termination tag is what tells it from
        // other draws when the game is read back.
        bool const onTime =
            c.set == GameStatusWhiteOutOfTime || c.set == GameStatusBlackOutOfTime || c.set == GameStatusDrawMaterial;
        EXPECT_EQ(Tag(text, "Termination"), onTime ? "time forfeit" : "<missing>") << c.name;
        CChessModel read;
        PGNHeaderClass header;
        ASSERT_EQ(LoadPGNGameFromText(text.c_str(), read, header, 0, 1), 0) << c.name << "\n" << text;
        EXPECT_EQ(read.GetMoveCount(), int(c.moves.size()) - c.behind) << c.name << ": the game up to its end\n"
                                                                       << text;
        EXPECT_EQ(read.GetGameStatus(), c.back) << c.name;
        // Saving what was read must give the same text again, apart from the date and the time.
        // Anything the reader loses or changes shows up here, even where no single check above
        // looks for it.
        EXPECT_EQ(game(WritePGNGame(read, header)), game(text)) << c.name << ": saved again, the same game";

        // An end stands at its last move: a move back, the position speaks
        // for itself (in every game here, one in play, also before a mate or
        // a repetition); forward again, the end.
        bool const ofRecord = c.back != GameStatusInPlay && c.set != GameStatusNotComputed;
        // The end is one of record when it was set and survived the reading. A mate or a
        // repetition follows from the moves themselves and gives 0, and so does the adventure's
        // end, which came back as "*".
        EXPECT_EQ(read.IsEndOfRecord(), ofRecord ? 1 : 0) << c.name;
        ASSERT_TRUE(read.Takeback()) << c.name;
        EXPECT_EQ(read.GetGameStatus(), GameStatusInPlay) << c.name << ": a move back";
        EXPECT_EQ(read.IsEndOfRecord(), 0) << c.name << ": a move back";
        ASSERT_TRUE(read.Forward()) << c.name;
        EXPECT_EQ(read.GetGameStatus(), c.back) << c.name << ": forward to the end";
        EXPECT_EQ(read.IsEndOfRecord(), ofRecord ? 1 : 0) << c.name << ": forward to the end";
        // Another move from the move before: a new line, played on.
        ASSERT_TRUE(read.Takeback()) << c.name;
        // The stored status is cleared before another move is tried, so that the end of the old
        // line is not carried over to the new one.
        read.SetGameStatus(GameStatusNotComputed);
        HistoryMoveClass last, other;
        // After the step back the record still holds its last move, so GetMoveCount is its number
        // although the game now stands one move before it.
        ASSERT_TRUE(read.GetMove(last, read.GetMoveCount()));
        // The loop stops at the first legal move with a different start or target square and
        // leaves it in "other". Only the squares are compared, so the same pawn step with another
        // promotion piece would count as the same move.
        for (int i = 0; i < read.GetLegalMoveCount(); ++i)
            if (read.GetLegalMove(i, other) &&
                !(other.GetFromSquare() == last.GetFromSquare() && other.GetToSquare() == last.GetToSquare()))
                break;
        ASSERT_TRUE(read.AddMove(other)) << c.name;
        EXPECT_EQ(read.GetGameStatus(), GameStatusInPlay) << c.name << ": another move";
        EXPECT_EQ(Tag(WritePGNGame(read, header), "Result"), "*") << c.name << ": another move";
    }

    // Another program's draw, with its result only after the moves, and a
    // game of the same text read with its tags alone.
    char const *other = "[Event \"x\"]\r\n\r\n1. d4 d5 1/2-1/2\r\n\r\n[Event \"y\"]\r\n\r\n1. c4 *\r\n";
    CChessModel read;
    PGNHeaderClass header;
    // The first game has no Result tag, so its draw can come from nothing but the "1/2-1/2" after
    // the moves. The position after 1. d4 d5 is no draw by itself, hence a draw agreed.
    ASSERT_EQ(LoadPGNGameFromText(other, read, header, 0, 1), 0);
    EXPECT_EQ(read.GetGameStatus(), GameStatusDrawAgreed);
    ASSERT_EQ(LoadPGNGameFromText(other, read, header, 1, 1), 0);
    EXPECT_EQ(read.GetGameStatus(), GameStatusInPlay) << "the next game's result is its own";
}

// A record may play on past a draw nobody claimed: read and gone through,
// it keeps every move and is in play up to the draw. Gone back to the move
// before the draw and played on with its own next move, the game ends at
// the draw: written, it is drawn and stops there, and read back it is that
// game. Its own move played a move earlier ends nothing: written, it is the
// whole record, still in play.
TEST(PGNRoundTrip, ARecordPlayedOnPastADrawEndsThereOnlyWhenTheDrawIsPlayed)
{
    // The plies are the length of the whole record and drawAt is the ply that completes the draw.
    // The knights repeat the start at plies 0, 4 and 8. In the rook game the placement after ply 2
    // returns at 6 and 10, but with fewer castling rights, so the third true repetition is that of
    // plies 4, 8 and 12. The king moves reach 50 for each side at ply 100.
    struct Case {
        char const *name;
        char const *text;
        int plies;
        int drawAt;
        EGameStatus draw;
        char const *writtenEnd;
    } const cases[] = {
        {"a repetition", "[White \"Anna\"]\n\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. e4 e5 *\n", 10, 8,
         GameStatusDrawRepetition, "4. Ng1 Ng8 1/2-1/2"},
        {"a repetition once both sides have lost the right to castle short",
         "[White \"Anna\"]\n\n1. Nf3 Nf6 2. Rg1 Rg8 3. Rh1 Rh8 4. Rg1 Rg8 5. Rh1 Rh8 6. Rg1 Rg8 7. e4 e5 *\n", 14, 12,
         GameStatusDrawRepetition, "6. Rg1 Rg8 1/2-1/2"},
        {"fifty moves",
         "[White \"Anna\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/7P/4K3 w - - 0 1\"]\n\n"
         "1. Kd1 Kf8 2. Kc1 Kg8 3. Kb1 Kh8 4. Ka1 Kh7 5. Ka2 Kh6 6. Ka3 Kg6 7. Kb3 Kg7\n"
         "8. Kb2 Kf7 9. Kc2 Kf6 10. Kc3 Ke6 11. Kd3 Ke7 12. Kd2 Kd7 13. Ke2 Kd6 14. Ke3\n"
         "Kc6 15. Kf3 Kc7 16. Kf2 Kb7 17. Kg3 Kb6 18. Kh3 Ka6 19. Kg2 Ka7 20. Kh1 Ka8\n"
         "21. Kg1 Kb8 22. Kf1 Kc8 23. Ke1 Kd8 24. Kd1 Ke8 25. Kc1 Kf8 26. Kb1 Kg8 27.\n"
         "Ka1 Kh8 28. Ka2 Kh7 29. Ka3 Kh6 30. Kb3 Kg6 31. Kb2 Kg7 32. Kc2 Kf7 33. Kc3\n"
         "Kf6 34. Kd3 Ke6 35. Kd2 Ke7 36. Ke2 Kd7 37. Ke3 Kd6 38. Kf3 Kc6 39. Kf2 Kc7\n"
         "40. Kg3 Kb7 41. Kh3 Kb6 42. Kg2 Ka6 43. Kh1 Ka7 44. Kg1 Ka8 45. Kf1 Kb8 46.\n"
         "Ke1 Kc8 47. Kd1 Kd8 48. Kc1 Ke8 49. Kb1 Kf8 50. Ka1 Kg8 51. Ka2 Kh8 52. h3 Kh7\n"
         "*\n",
         104, 100, GameStatusDraw50Moves, "50. Ka1 Kg8 1/2-1/2"},
    };
    auto oneLine = [](std::string text) {
        // Line breaks become spaces and trailing blanks are trimmed, so the expected ending is
        // found wherever the writer happened to wrap the line.
        std::string out;
        for (char c : text)
            if (c != '\r')
                out += c == '\n' ? ' ' : c;
        return out.substr(0, out.find_last_not_of(' ') + 1);
    };
    auto check = [&](Case const &c) {
        CChessModel model;
        PGNHeaderClass header;
        ASSERT_EQ(LoadPGNGameFromText(c.text, model, header, 0, 1), 0);
        EXPECT_EQ(model.GetMoveCount(), c.plies) << "every move read";
        // Takeback reports failure at the start of the game, which ends the loop. The empty body
        // is intended.
        while (model.Takeback()) {
        }
        // The status is asked at each ply before the draw and must be in play, so a draw that is
        // recognised too early fails here with its ply number.
        while (model.GetMoveCurrent() < c.drawAt) {
            EXPECT_EQ(model.GetGameStatus(), GameStatusInPlay) << "at ply " << model.GetMoveCurrent();
            ASSERT_TRUE(model.Forward());
        }
        EXPECT_EQ(model.GetGameStatus(), c.draw);
        EXPECT_EQ(model.GetMoveCount(), c.plies) << "gone through, every move stays";
        // The model stands at the draw, but the record has moves after it. Writing must not take
        // the draw for the game's result, so the text ends in "*".
        EXPECT_EQ(Tag(WritePGNGame(model, header), "Result"), "*") << "the record as it stands goes on";

        ASSERT_TRUE(model.Takeback());
        model.SetGameStatus(GameStatusNotComputed);
        HistoryMoveClass next;
        // One ply back from drawAt, the move numbered drawAt is the next one of the record. Added
        // as a new move, it is played rather than stepped over, and that makes the draw the end of
        // the game.
        ASSERT_TRUE(model.GetMove(next, c.drawAt));
        ASSERT_TRUE(model.AddMove(next));
        std::string const text = WritePGNGame(model, header);
        EXPECT_EQ(Tag(text, "Result"), "1/2-1/2");
        std::string const moves = oneLine(text);
        // The smaller of the two lengths is subtracted, so a text shorter than the expected ending
        // gives a plain mismatch. Without it the unsigned subtraction would wrap around and substr
        // would throw.
        EXPECT_EQ(moves.substr(moves.size() - std::min(moves.size(), std::strlen(c.writtenEnd))), c.writtenEnd) << text;
        CChessModel back;
        ASSERT_EQ(LoadPGNGameFromText(text.c_str(), back, header, 0, 1), 0);
        EXPECT_EQ(back.GetMoveCount(), c.drawAt) << "the game up to the draw";
        EXPECT_EQ(back.GetGameStatus(), c.draw);

        CChessModel earlier;
        ASSERT_EQ(LoadPGNGameFromText(c.text, earlier, header, 0, 1), 0);
        // With the draw at ply 8 this goes back to ply 5, and the record's own move 6 is played
        // from there. The position after it is no draw yet, and since the move is the one already
        // recorded, the moves behind it are kept.
        while (earlier.GetMoveCurrent() > c.drawAt - 3)
            ASSERT_TRUE(earlier.Takeback());
        HistoryMoveClass own;
        ASSERT_TRUE(earlier.GetMove(own, c.drawAt - 2));
        ASSERT_TRUE(earlier.AddMove(own));
        EXPECT_EQ(earlier.GetGameStatus(), GameStatusInPlay) << "a move before the draw";
        std::string const whole = WritePGNGame(earlier, header);
        EXPECT_EQ(Tag(whole, "Result"), "*") << whole;
        CChessModel wholeBack;
        ASSERT_EQ(LoadPGNGameFromText(whole.c_str(), wholeBack, header, 0, 1), 0);
        EXPECT_EQ(wholeBack.GetMoveCount(), c.plies) << "the whole record";
    };
    for (Case const &c : cases) {
        // A failed ASSERT inside the lambda leaves the lambda alone, so the remaining cases still
        // run. The trace adds the case's name to each failure message.
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// pgn-extract, the standard PGN tool, as an independent reader.
std::string PgnExtract()
{
    // The first path that can be executed is used; an empty result tells the caller that the tool
    // is not installed.
    for (char const *path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
        if (access(path, X_OK) == 0)
            return path;
    return "";
}

// Binary mode keeps the CRLF line ends as they were written, on platforms that would otherwise
// translate them.
std::string ReadAll(std::filesystem::path const &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PGNWriter, OtherProgramsReadEveryGameItWrites)
{
    // Each case is checked in two ways: the tokens must stand in the written text as standard SAN,
    // and the uci line is what another reader must make of the same moves. A promotion such as
    // "e8=Q+" is "e7e8q" there, and castling is the king's move, "e1g1".
    struct Case {
        char const *name;
        char const *fen; // null: the standard start
        std::vector<char const *> moves;
        std::vector<char const *> tokens; // standard SAN the text must hold
        char const *uci;                  // the moves as pgn-extract reads them
        char const *comment;              // on the first move, or null
    };
    Case const cases[] = {
        {"castling both ways",
         nullptr,
         {"e4", "d5", "Nf3", "Nc6", "Bc4", "Bf5", "O-O", "Qd7", "d3", "O-O-O"},
         {"O-O", "O-O-O"},
         "e2e4 d7d5 g1f3 b8c6 f1c4 c8f5 e1g1 d8d7 d2d3 e8c8",
         "a plain note"},
        {"a set-up position, en passant and a black promotion with check",
         "4k3/8/8/8/3p4/8/4P1p1/4K3 w - -",
         {"e4", "dxe3", "Kd1", "g1=Q+", "Kc2"},
         {"dxe3", "g1=Q+"},
         "e2e4 d4e3 e1d1 g2g1q d1c2",
         "braces {inside} a note"},
        {"white promotes to every piece",
         "k7/4PPPP/8/8/8/8/8/7K w - -",
         {"e8=Q+", "Ka7", "f8=R", "Kb7", "g8=B", "Kc7", "h8=N", "Kd6"},
         {"e8=Q+", "f8=R", "g8=B", "h8=N"},
         "e7e8q a8a7 f7f8r a7b7 g7g8b b7c7 h7h8n c7d6",
         nullptr},
        {"white en passant and a promotion that captures",
         nullptr,
         {"e4", "a6", "e5", "d5", "exd6", "Nc6", "dxc7", "Nf6", "cxd8=Q+", "Kxd8"},
         {"exd6", "cxd8=Q+"},
         "e2e4 a7a6 e4e5 d7d5 e5d6 b8c6 d6c7 g8f6 c7d8q e8d8",
         nullptr},
        {"a mate and its result", nullptr, {"f3", "e5", "g4", "Qh4#"}, {"Qh4#", "0-1"}, "f2f3 e7e5 g2g4 d8h4", nullptr},
    };

    // The process id in the name keeps test runs at the same time apart. The file itself is
    // removed first because saving appends: games left from before would shift the indexes used
    // below.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vc_pgn_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path const file = folder / "games.pgn";
    std::filesystem::remove(file);
    for (Case const &c : cases) {
        CChessModel model;
        if (c.fen)
            model.Reset(BoardOf(c.fen));
        for (char const *m : c.moves) {
            ChessMoveClass move;
            ASSERT_TRUE(model.MakeMoveFromString(ShortAlgebraicNotation, m, move)) << c.name << " " << m;
            HistoryMoveClass history(move);
            // The move count is still 0 here because the move has not been added yet, so this
            // picks the first move. It gets a comment and a time together, which puts both into
            // one pair of braces.
            if (c.comment && model.GetMoveCount() == 0) {
                history.SetAnnotation(c.comment);
                history.SetMoveTime(65000);
            }
            ASSERT_TRUE(model.AddMove(history)) << c.name << " " << m;
        }
        PGNHeaderClass header;
        header.white.name = "Ann \"A\" Lee";
        header.black.name = "Grandmaster";
        header.black.isComputer = 1;
        std::string const text = WritePGNGame(model, header);
        if (c.fen) {
            EXPECT_EQ(Tag(text, "SetUp"), "1") << c.name;
            // The cases give four FEN fields, and the writer has to add the halfmove clock and the
            // move number. The standard asks for all six.
            EXPECT_EQ(Tag(text, "FEN"), std::string(c.fen) + " 0 1") << "all six fields: " << c.name;
        } else {
            EXPECT_EQ(Tag(text, "FEN"), "<missing>") << c.name;
        }
        std::string moves = " " + text.substr(text.find("\r\n\r\n") + 4);
        // Wrapped lines are joined with spaces, and one space was put in front. A token can then
        // be searched with a space on both sides, so that "O-O" is not found inside "O-O-O".
        for (size_t wrap; (wrap = moves.find("\r\n")) != std::string::npos;)
            moves.replace(wrap, 2, " ");
        for (char const *token : c.tokens)
            EXPECT_NE(moves.find(std::string(" ") + token + " "), std::string::npos) << c.name << ": " << token << "\n"
                                                                                     << text;
        // The "ep" suffix belongs to the model's own spelling and not to standard SAN. The search
        // covers the comments too, so a case's comment must not contain these two letters.
        EXPECT_EQ(moves.find("ep"), std::string::npos) << c.name;
        ASSERT_EQ(SavePGNGame(file.c_str(), model, header), 1);
    }

    // The game's own reader takes every game back, move for move.
    std::string const written = ReadAll(file);
    // The cases were saved one after another into one file, so the index of a case is also the
    // index of its game.
    for (size_t i = 0; i < std::size(cases); ++i) {
        CChessModel read;
        PGNHeaderClass back;
        ASSERT_EQ(LoadPGNGameFromText(written.c_str(), read, back, int(i), 1), 0) << cases[i].name;
        EXPECT_EQ(read.GetMoveCount(), int(cases[i].moves.size())) << cases[i].name;
        EXPECT_EQ(back.white.name, "Ann \"A\" Lee");
    }

    std::string const tool = PgnExtract();
    // The checks with the game's own reader have already run at this point. The skip marks the
    // missing part of the test without hiding a failure found before it.
    if (tool.empty())
        GTEST_SKIP() << "pgn-extract is not installed (scripts/install-deps.sh installs it); "
                        "the games were not checked by another reader";
    std::filesystem::path const out = folder / "extracted.txt", log = folder / "extract.log";
    // The wide line limit keeps each game's moves on one line, since the search below looks for
    // them as one string. Complaints go to the log file and the moves to the output file, so
    // either can be checked alone.
    std::string const command = tool + " -s -Wuci --nomovenumbers --notags --nocomments -w1000 -l'" + log.string() +
                                "' -o'" + out.string() + "' '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The tool can complain about a text and still exit with 0, so the log has to be empty as
    // well.
    EXPECT_EQ(ReadAll(log), "") << "pgn-extract complained about the text:\n" << written;
    std::string extracted = ReadAll(out);
    for (char &ch : extracted) // its versions differ in the case of promotion letters
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // Each search starts where the last game was found, so the games must also come out in the
    // order in which they were saved. After a miss the position stays put, and the next case is
    // still looked for.
    size_t at = 0;
    for (Case const &c : cases) {
        size_t found = extracted.find(c.uci, at);
        EXPECT_NE(found, std::string::npos) << c.name << ": pgn-extract read\n" << extracted;
        if (found != std::string::npos)
            at = found;
    }
    std::filesystem::remove_all(folder);
}

TEST(PGNReader, FormsOfEarlierVersionsStillRead)
{
    // Saved games of earlier versions: "Setup", a four-field FEN, "ep" and
    // promotions without "=".
    char const *text = "[White \"a\"]\r\n[Setup \"1\"]\r\n[FEN \"4k3/1P6/8/8/3p4/8/4P3/4K3 w - -\"]\r\n\r\n"
                       "1. e4 dxe3ep 2. b8Q+ Ke7 *\r\n\r\n";
    CChessModel model;
    PGNHeaderClass header;
    ASSERT_EQ(LoadPGNGameFromText(text, model, header, 0, 1), 0);
    // The old spelling is also the one the model gives back, so the moves compare equal just as
    // they stand in the text.
    EXPECT_EQ(MainLine(model), "e4 dxe3ep b8Q+ Ke7");
}

TEST(PGNReader, MoveTimesAnnotationsAndZeroCastling)
{
    char const *text = "[White \"a\"]\r\n[Black \"b\"]\r\n\r\n"
                       "1. e4 {[%emt 0:01:05]} e5 {[%emt 0:01:05] Good} 2. Nf3 {Just a note} Nc6 3. Bc4 Bc5 "
                       "4. 0-0 Nf6 5. d3 0-0 1/2-1/2\r\n\r\n";
    CChessModel model;
    PGNHeaderClass header;
    ASSERT_EQ(LoadPGNGameFromText(text, model, header, 0, 1), 0);
    EXPECT_EQ(MainLine(model), "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O Nf6 d3 O-O");
    HistoryMoveClass move;
    ASSERT_TRUE(model.GetMove(move, 1));
    EXPECT_EQ(move.GetMoveTime(), 65000);
    // A comment that holds nothing but a time leaves no annotation: the pointer is null and does
    // not point to an empty string.
    EXPECT_EQ(move.GetAnnotation(), nullptr);
    ASSERT_TRUE(model.GetMove(move, 2));
    // Only the bracketed command is cut out of the comment, so the blank that followed it stays at
    // the front of the annotation.
    EXPECT_STREQ(move.GetAnnotation(), " Good");
    ASSERT_TRUE(model.GetMove(move, 3));
    EXPECT_STREQ(move.GetAnnotation(), "Just a note");
    EXPECT_EQ(move.GetMoveTime(), 0);
    // Ply 7 is White's fourth move, written with zeros in the text. It has to be recognised as
    // castling and is spelled "O-O" by the model.
    ASSERT_TRUE(model.GetMove(move, 7));
    EXPECT_TRUE(move.GetOO());
}

TEST(PGNReader, TimeControlNames)
{
    // The value lists the kind, White's two numbers and Black's two. Each row checks White's first
    // and Black's second, the two ends of the list, so "Hourglass,30,0,40,5" gives 30 and 5.
    struct Case {
        char const *value;
        int kind, white1, black2;
    } const cases[] = {
        {"MinutesPerGame,10,0,20,0", TimeMinutesPerGame, 10, 0},
        {"Hourglass,30,0,40,5", TimeHourglass, 30, 5},
        {"Blitz,3,2,3,2", TimeNone, 3, 2},     // unknown kind: no time control
        {"Fischer", TimeSecondsPerMove, 1, 0}, // no comma: ignored (defaults stay)
    };
    for (auto const &c : cases) {
        std::string text = std::string("[VCTimeControl \"") + c.value + "\"]\r\n\r\n1. e4 *\r\n";
        CChessModel model;
        PGNHeaderClass header;
        // The kind is set beforehand to show that the reader resets the header. In the row without
        // a comma the tag is ignored and the kind ends as TimeNone. The kind and numbers which
        // that row lists are not compared.
        header.white.timeControlKind = TimeSecondsPerMove;
        ASSERT_EQ(LoadPGNGameFromText(text.c_str(), model, header, 0, 1), 0) << c.value;
        if (std::strchr(c.value, ',')) {
            EXPECT_EQ(header.white.timeControlKind, c.kind) << c.value;
            EXPECT_EQ(header.black.timeControlKind, c.kind) << c.value;
            EXPECT_EQ(header.white.timeValue1, c.white1) << c.value;
            EXPECT_EQ(header.black.timeValue2, c.black2) << c.value;
        } else {
            EXPECT_EQ(header.white.timeControlKind, TimeNone); // the reader's reset
        }
    }
}

TEST(PGNReader, EveryErrorWithItsLogLineAndTextLine)
{
    struct Case {
        char const *name;
        char const *text;
        int logLine;
        int result;
    } const cases[] = {
        {"illegal move", "[White \"a\"]\r\n\r\n1. e4 e5\r\n2. Ke3 Nc6 *\r\n", PGNErrorMakeMove, -4},
        {"refused move", "\r\n1. d4 d5 2. =Qd3 *\r\n", PGNErrorAddMove, -2},
        {"unclosed tag", "[White \"a\"\r\n1. e4 *\r\n", PGNErrorEndOfTag, -2},
        {"bad FEN", "[Setup \"1\"]\r\n[FEN \"rnbqkbnr/ppppppppp/9/8 w - -\"]\r\n\r\n1. e4 *\r\n", PGNErrorForsythe, -2},
        {"skipped number", "1. e4 e5 3. Nf3 *\r\n", PGNErrorSequence, -1},
        {"two periods", "1.. e4 *\r\n", PGNErrorPeriods, -1},
        {"move before number", "[White \"a\"]\r\n\r\ne4 e5 *\r\n", PGNErrorUnexpectedMove, -3},
        {"third move", "1. e4 e5 Nf3 *\r\n", PGNErrorUnexpectedMove, -1},
        {"open variation", "1. e4 e5 (1... c5 2. Nf3\r\n", PGNErrorVariation, -1},
    };
    for (auto const &c : cases) {
        LogCapture log;
        CChessModel model;
        PGNHeaderClass header;
        EXPECT_EQ(LoadPGNGameFromText(c.text, model, header, 0, 1), c.result) << c.name;
        // The whole list of log lines is compared, so a read must log its error once and nothing
        // besides it.
        ASSERT_EQ(log.Lines(), std::vector<int>{c.logLine}) << c.name;
        EXPECT_EQ(LogCapture::Entries()[0].source, "PGNImpEx");
    }
    LogCapture log;
    CChessModel model;
    PGNHeaderClass header;
    EXPECT_EQ(LoadPGNGameFromText("1. e4 e5 3. Nf3 *", model, header, 0, 1), -1);
    EXPECT_EQ(LogCapture::Entries()[0].text, "Move out of sequence.\r\n");
}

TEST(PGNReader, ANumberMayRepeatButNotJump)
{
    CChessModel model;
    PGNHeaderClass header;
    // The number 1 comes twice here, the second time with the three periods that introduce a Black
    // move. Two periods are an error in the test above. The three moves counted below show that
    // the repeated number neither drops nor adds a move.
    EXPECT_EQ(LoadPGNGameFromText("1. e4 1... e5 2. Nf3 *", model, header, 0, 1), 0);
    EXPECT_EQ(model.GetMoveCount(), 3);
    LogCapture log;
    EXPECT_EQ(LoadPGNGameFromText("1. e4 e5 1. Nf3 *", model, header, 0, 1), 0); // a number may repeat
    EXPECT_EQ(LoadPGNGameFromText("1. e4 e5 3. Nf3 *", model, header, 0, 1), -1);
}

TEST(PGNReader, LoadingTellsAMissingFileFromAnErrorOnLineOne)
{
    TextFileSet files;
    files.files["bad.pgn"] = "1. e4 e5 3. Nf3 *\r\n";
    files.files["good.pgn"] = "1. e4 e5 *\r\n\r\n1. d4 *\r\n";
    CChessModel model;
    PGNHeaderClass header;
    LogCapture log;
    EXPECT_EQ(LoadPGNGame(&files, "missing.pgn", model, header, 0, 1), kPGNNoFile);
    EXPECT_EQ(LoadPGNGame(&files, "bad.pgn", model, header, 0, 1), -1);
    EXPECT_EQ(LoadPGNGame(static_cast<TextFileSet *>(nullptr), "good.pgn", model, header, 0, 1), kPGNNoFile);
    EXPECT_EQ(LoadPGNGame(&files, "good.pgn", model, header, 1, 1), 0);
    EXPECT_EQ(MainLine(model), "d4");
    // A negative game index is answered with -1 and not with the code for a missing file, since
    // the file itself was found.
    EXPECT_EQ(LoadPGNGame(&files, "good.pgn", model, header, -1, 1), -1);
    EXPECT_EQ(CountPGNGames(&files, "good.pgn", -1), 2);
    // The last argument is the index of the game at which counting stops, so 0 gives 1 although
    // the file holds two games. With -1 the whole text is counted.
    EXPECT_EQ(CountPGNGames(&files, "good.pgn", 0), 1);
    EXPECT_EQ(CountPGNGames(&files, "missing.pgn", -1), 0);
}

// Standard PGN from elsewhere: glyphs, judgement suffixes, variations,
// comments everywhere, a stray line before the first game, "%" lines.
char const kForeignFile[] =
    "% written by another program\r\n"
    "Downloaded games follow\r\n"
    "[Event \"One\"]\r\n[White \"Ann\"]\r\n[Black \"Bob\"]\r\n[Result \"1-0\"]\r\n\r\n"
    "1. e4 $1 c5!? 2. Nf3 (2. c3 d5 (2... Nf6) 3. exd5) 2... d6 !! 3. d4 cxd4 4. Nxd4?! Nf6 \r\n"
    "; a line comment (with a parenthesis\r\n"
    "5. Nc3 {the main line (still a comment)} a6 $14 1-0\r\n"
    "\r\n"
    "[Event \"Two\"]\r\n[White \"Cy\"]\r\n[Black \"Di\"]\r\n\r\n"
    "1.d4 d5 2.c4 e6 3.Nc3 Nf6 4.Bg5 Be7 5.e3 O-O 6.Nf3 h6 7.Bh4 b6 *\r\n"
    "\r\n"
    "[Event \"Three\"]\r\n[White \"Ed\"]\r\n[Black \"Flo\"]\r\n\r\n"
    "1. c4 e5 2. Nc3 Nf6 3. Nf3 Nc6 4. g3 (4. e3 Bb4 5. Qc2) 4... d5 5. cxd5 Nxd5 6. Bg2 Nb6 7. O-O Be7 "
    "8. d3 O-O 9. a3 Be6 10. b4 a5 11. b5 Nd4 12. Nxe5 0-1\r\n";

TEST(PGNReader, ForeignFileReadsItsMainLines)
{
    // The capture covers the whole test: nothing in this foreign text may be logged as an error,
    // including the read past the last game.
    LogCapture log;
    EXPECT_EQ(CountPGNGamesInText(kForeignFile, -1), 3);
    struct Expect {
        char const *white;
        // The lines hold the main moves alone. Glyphs, suffixes such as "!?", nested variations
        // and the numbers that resume after them are gone. The parentheses in the line comment and
        // in the braces must not open a variation, or the moves behind them would be lost. The
        // second game has no blank after its move numbers.
        char const *line;
    } const games[] = {
        {"Ann", "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6"},
        {"Cy", "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6"},
        {"Ed", "c4 e5 Nc3 Nf6 Nf3 Nc6 g3 d5 cxd5 Nxd5 Bg2 Nb6 O-O Be7 d3 O-O a3 Be6 b4 a5 b5 Nd4 Nxe5"},
    };
    ResetPGNReader();
    for (int i = 0; i < 3; ++i) {
        CChessModel model;
        PGNHeaderClass header;
        EXPECT_EQ(ReadPGNGame(kForeignFile, model, header, i, 1), nullptr) << i;
        EXPECT_EQ(header.white.name, games[i].white);
        EXPECT_EQ(MainLine(model), games[i].line) << i;
    }
    CChessModel model;
    PGNHeaderClass header;
    // There are three games, so index 3 is past the end. The reader then returns a pointer to the
    // terminating zero and not null, which keeps "no such game" apart from a game read without
    // error.
    char const *end = ReadPGNGame(kForeignFile, model, header, 3, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(*end, 0);
    // Going back to an earlier game rescans from the start.
    EXPECT_EQ(ReadPGNGame(kForeignFile, model, header, 1, 1), nullptr);
    EXPECT_EQ(header.white.name, "Cy");
    EXPECT_TRUE(LogCapture::Entries().empty());
}

TEST(PGNReader, ShortenedGameIsAnError)
{
    // The game breaks off at an illegal move: the read fails there, even
    // though the moves before it are in the model.
    char const *text = "1. e4 e5 2. Nf3 Nf3 3. Bc4 *\r\n";
    LogCapture log;
    CChessModel model;
    PGNHeaderClass header;
    ResetPGNReader();
    char const *error = ReadPGNGame(text, model, header, 0, 1);
    ASSERT_NE(error, nullptr);
    // The pointer stands on the refused move itself, the second "Nf3", and not behind it. The
    // three moves before it have been played and stay in the model.
    EXPECT_EQ(std::string(error).substr(0, 3), "Nf3");
    EXPECT_EQ(model.GetMoveCount(), 3);
}

TEST(PGNReader, OverlongTextIsCutNeverOverrun)
{
    std::string longName(5000, 'n');
    std::string longComment(20000, 'c');
    std::string text = "[White \"" + longName + "\"]\r\n{" + longComment + "}\r\n\r\n1. e4 {[%emt " +
                       std::string(300, '9') + ":99:99" + std::string(400, 'x') + "] " + longComment + "} e5 {" +
                       longComment + "} 2. " + std::string(3000, 'Q') + " *\r\n";
    LogCapture log;
    CChessModel model;
    PGNHeaderClass header;
    EXPECT_EQ(LoadPGNGameFromText(text.c_str(), model, header, 0, 1), -4);
    // The name and the comment are cut at exactly their limits. The text behind the cut has to be
    // skipped and not read as something new, or the moves would not be reached.
    EXPECT_EQ(header.white.name.size(), size_t(kPGNTokenMax));
    EXPECT_EQ(header.comment.size(), size_t(kPGNCommentMax));
    HistoryMoveClass move;
    ASSERT_TRUE(model.GetMove(move, 1));
    // The command is a long run of nines. Whatever number the reader makes of it must stay
    // positive, so an overflow that turned the time negative would show here.
    EXPECT_GT(move.GetMoveTime(), 0);
    EXPECT_LE(std::strlen(move.GetAnnotation()), size_t(kPGNCommentMax));
}

// The result is in seconds, while the move itself stores milliseconds. Fields that are missing
// count as zero, so "1" alone is one hour, 3600. Empty text gives -1, and a command other than
// %emt gives 0.
TEST(PGNReader, MoveTimeCommands)
{
    EXPECT_EQ(ParseMoveTime(""), -1);
    EXPECT_EQ(ParseMoveTime("%emt 0:01:05"), 65);
    EXPECT_EQ(ParseMoveTime("%emt 2:00:00"), 7200);
    EXPECT_EQ(ParseMoveTime("%emt 1"), 3600);
    EXPECT_EQ(ParseMoveTime("%clk 0:10:00"), 0);
}

TEST(PGNReader, HeadersOnlyAndGamesAfterJunk)
{
    char const *text = "garbage line\r\nmore garbage\r\n[White \"x\"]\r\n[Site \"Here\"]\r\n{About it}\r\n\r\n"
                       "1. e4 e5 *\r\n";
    CChessModel model;
    PGNHeaderClass header;
    // The last argument of 0 asks for the tags alone: the header is filled, the comment between
    // the tags and the moves included, but the model keeps no moves.
    EXPECT_EQ(LoadPGNGameFromText(text, model, header, 0, 0), 0);
    EXPECT_EQ(header.white.name, "x");
    EXPECT_EQ(header.site, "Here");
    EXPECT_EQ(header.comment, "About it");
    EXPECT_EQ(model.GetMoveCount(), 0);
    EXPECT_EQ(CountPGNGamesInText("", -1), 0);
    // Blank lines alone make no game, so text with nothing but spaces and line ends counts as 0
    // just like empty text.
    EXPECT_EQ(CountPGNGamesInText("\r\n\r\n  \r\n", -1), 0);
}

TEST(PGNFile, SaveAppendsGamesAndHonoursDoNotSave)
{
    std::string folder = ::testing::TempDir() + "pgn_save_test";
    std::string name = folder + "/games.pgn";
    // Saving appends, so a file left by an earlier run would raise the count at the end. The
    // folder goes too, because the first save has to create it.
    std::remove(name.c_str());
    ::rmdir(folder.c_str());
    CChessModel model;
    ASSERT_TRUE(Play(model, {"e4", "e5"}));
    PGNHeaderClass header;
    EXPECT_EQ(SavePGNGame(name.c_str(), model, header), 1); // creates the folder
    EXPECT_EQ(SavePGNGame(name.c_str(), model, header), 1);
    header.saveMode = PGNHeaderClass::kDoNotSave;
    // With kDoNotSave the call returns 0 and writes nothing, which is why the count below is 2
    // after three calls.
    EXPECT_EQ(SavePGNGame(name.c_str(), model, header), 0);
    TextFileSet files;
    EXPECT_EQ(CountPGNGames(&files, name.c_str(), -1), 2);
    std::remove(name.c_str());
    ::rmdir(folder.c_str());
}

} // namespace

namespace {

TEST(PGNReader, SetUpGameMayStartAtAnyMoveNumber)
{
    // The game starts with Black at move 30, and the tag FEN stands alone, without SetUp. The
    // set-up position is what allows a first number other than 1.
    char const *text = "[FEN \"4k3/8/8/8/8/8/4P3/R3K3 b Q - 0 30\"]\r\n\r\n30... Kd7 31. O-O-O+ Ke6 32. e4 *\r\n";
    CChessModel model;
    PGNHeaderClass header;
    EXPECT_EQ(LoadPGNGameFromText(text, model, header, 0, 1), 0);
    EXPECT_EQ(MainLine(model), "Kd7 O-O-O+ Ke6 e4");
    EXPECT_TRUE(model.NonDefaultStartingPosition());
    LogCapture log;
    EXPECT_EQ(LoadPGNGameFromText("30. e4 *", model, header, 0, 1), -1); // not without a set-up position
}

} // namespace

namespace {

TEST(PGNScan, StepsOfTheReader)
{
    char command[kPGNCommandMax + 1] = "";
    std::string comment;
    char const *text = "  {one [%emt 0:00:03] two}{three} e4";
    // The command is cut out of the first comment and copied without its brackets. The blanks on
    // both sides of it remain, hence the two spaces between "one" and "two".
    char const *after = SkipBlanksAndComments(text, command, &comment);
    EXPECT_STREQ(command, "%emt 0:00:03");
    EXPECT_EQ(comment, "one  two");
    EXPECT_STREQ(after, "{three} e4"); // a command ends the joining
    comment.clear();
    // Without a command the comments are joined directly, giving "ab". The rest of the line after
    // ";" and the whole line that starts with "%" are skipped and do not become part of the
    // comment.
    EXPECT_STREQ(SkipBlanksAndComments("{a}{b} ; rest\r\n% line\r\nNf3", nullptr, &comment), "Nf3");
    EXPECT_EQ(comment, "ab");
    // The start is the bracket itself, found behind lines of other text and the blanks that indent
    // it.
    EXPECT_STREQ(FindGameStart("junk\r\nmore\r\n  [Event"), "[Event");
    char const *two = "[A \"1\"]\r\n[B \"2\"]\r\n\r\n1. e4 {x} e5 1-0 {after}\r\n\r\n[C \"3\"]";
    // The two tags at the top belong to one game. SkipGame has to pass them, the moves, the result
    // and the comment behind it, so that the next start found is the tag C.
    EXPECT_STREQ(FindGameStart(SkipGame(two)), "[C \"3\"]");
    char token[kPGNTokenMax + 1];
    // The count covers everything consumed: 2 blanks and the 11 characters of the quoted string
    // with its quotes and backslashes. The token itself comes without the outer quotes and with
    // the inner ones restored.
    EXPECT_EQ(ReadPGNToken("  \"a \\\"b\\\" c\" d", token), 13);
    EXPECT_STREQ(token, "a \"b\" c");
    EXPECT_TRUE(IsResultToken("1/2-1/2"));
    EXPECT_FALSE(IsResultToken("1/2"));
    EXPECT_EQ(LineOfPosition(two, std::strstr(two, "1.")), 4);
}

} // namespace

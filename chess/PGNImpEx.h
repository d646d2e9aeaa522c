#pragma once

// Games as Portable Game Notation text, with the program's private tags
// "WhiteType", "BlackType" and "VCTimeControl" and "%emt" move-time
// comments. The writer formats a model and its header in text other
// programs read: standard SAN ("exd6", "e8=Q"), and for a game from a set-up
// position [SetUp "1"] with a six-field [FEN]. The reader finds game n of a
// text and replays it into a model; it also takes the forms earlier versions
// wrote ("exd6ep", "e8Q", [Setup], a four-field FEN).
//
// Files are read whole through a file set: any object with
// LoadFile(name, size_t *size) returning an owning char buffer (the game's
// CFileSet), so the library itself needs no file layer. Reading errors go
// to the chess log (chess/ChessLog.h) under the source name "PGNImpEx".
//
// The reader remembers where the last game it found starts, so reading
// games 0, 1, 2 ... of one text in turn scans the text once. Every entry
// point that loads a text resets that memory (ResetPGNReader).

#include "chess/ChessModel.h"
#include "chess/PGNHeader.h"

#include <climits>
#include <cstddef>
#include <string>

// LoadPGNGame's result when there is no file set or no such file; a read
// error gives minus the 1-based line of the error instead.
constexpr int kPGNNoFile = INT_MIN;

// The lines the reader's errors are reported under.
enum PGNErrorLine {
    PGNErrorMakeMove = 579,       // "Couldn't make move from string.\r\n"
    PGNErrorAddMove = 594,        // "Couldn't add move to board.\r\n"
    PGNErrorEndOfTag = 703,       // "Couldn't find end of tag.\r\n"
    PGNErrorForsythe = 746,       // "Couldn't convert Forsythe string to board.\r\n"
    PGNErrorSequence = 815,       // "Move out of sequence.\r\n"
    PGNErrorPeriods = 840,        // "Unexpected text after period.\r\n"
    PGNErrorUnexpectedMove = 852, // "Unexpected move.\r\n"
    PGNErrorVariation = 870,      // "Couldn't find end of variation.\r\n"
};

// Bounds of the reader's buffers; longer text from a file is cut.
constexpr int kPGNTokenMax = 499;
constexpr int kPGNCommandMax = 127;
constexpr int kPGNCommentMax = 2000;
// The longest time one move may have (a day); longer ones are cut.
constexpr int kPGNMaxMoveSeconds = 24 * 3600;

// The game as PGN text (tags, moves from ply firstPly on, result), lines
// ending in "\r\n". Works on a copy: the model keeps its ply and clock.
// The result follows the status: a win, a loss or any draw, an agreed one
// too; "*" for a game in play or ended by the adventure's screen. A game a
// clock ended also has [Termination "time forfeit"]. A last position that
// ends the game by itself (a mate, stalemate, a drawn position) always
// gives its own result.
std::string WritePGNGame(CChessModel const &model, PGNHeaderClass const &header, int firstPly = 1);
// Appends one game to a file (created, with its folder, when missing).
// 0 when the header says not to save or the file cannot be written.
int SavePGNGame(char const *fileName, CChessModel const &model, PGNHeaderClass const &header);

// Reads game n (from 0) of a NUL-terminated text into model and header;
// without readMoves only the tags are read. Null on success, else where
// reading stopped (the end of the text when there is no game n). A game
// recorded as ended whose last position is still in play ends there as its
// record says: "1/2-1/2" a draw agreed, "1-0" or "0-1" the loser resigned,
// or ran out of time with [Termination "time forfeit"] (a draw, then, by
// a clock that fell against a bare king).
char const *ReadPGNGame(char const *text, CChessModel &model, PGNHeaderClass &header, int n, int readMoves);
void ResetPGNReader();

// The same over a text already loaded: 0, minus the error's line, or -1 for n < 0.
int LoadPGNGameFromText(char const *text, CChessModel &model, PGNHeaderClass &header, int n, int readMoves);
// Games in a text, counting no further than index last when last >= 0.
int CountPGNGamesInText(char const *text, int last);

template <class FileSet>
int LoadPGNGame(FileSet *files, char const *fileName, CChessModel &model, PGNHeaderClass &header, int n, int readMoves)
{
    if (!files || !fileName)
        return kPGNNoFile;
    size_t size = 0;
    auto text = files->LoadFile(fileName, &size);
    if (!text)
        return kPGNNoFile;
    return LoadPGNGameFromText(text.get(), model, header, n, readMoves);
}

// 0 when the file does not exist.
template <class FileSet> int CountPGNGames(FileSet *files, char const *fileName, int last)
{
    if (!files || !fileName)
        return 0;
    size_t size = 0;
    auto text = files->LoadFile(fileName, &size);
    if (!text)
        return 0;
    return CountPGNGamesInText(text.get(), last);
}

// ---- pieces of the reader and writer, shared with the opening book ----------

// "{[%emt h:mm:ss] annotation}", "{annotation}" or empty.
std::string MoveTimeComment(int seconds, char const *annotation);
// Appends a token, breaking the line before it would reach 80 characters.
void AppendWrapped(std::string &text, char const *token, int &lineLength, int withBlank);
// Reads one token (a quoted one without its quotes) into buf (kPGNTokenMax + 1
// bytes); returns the characters consumed.
int ReadPGNToken(char const *text, char *buf);
// The scanning steps of the reader, from a position at the start of a line.
// Blanks, ";" and "%" lines and brace comments; command (kPGNCommandMax + 1
// bytes) receives the last "[%...]" inside them, comment the other text.
char const *SkipBlanksAndComments(char const *text, char *command, std::string *comment);
// The next line that begins with a tag or a digit (or the end).
char const *FindGameStart(char const *text);
// Past the game that starts here: its tags, its moves and its result.
char const *SkipGame(char const *text);
int IsResultToken(char const *token);
// Replays one move token; 0 (with a log line) when it is no legal move.
int AddPGNMove(char const *token, CChessModel &model, int seconds, char const *annotation);
// Seconds of a "%emt h:mm:ss" command; -1 for an empty one.
int ParseMoveTime(char const *command);
int LineOfPosition(char const *text, char const *position);

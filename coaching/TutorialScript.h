#pragma once

// A tutorial script: the text of a lesson, read into its command lines.
//
// The language, in short (res/Tutorials/Sample.txt uses every command):
//
//   ; a comment (blank lines too are skipped everywhere)
//   SETUPBOARD,"INIT_BOARD"               or a FEN piece placement
//   TEXT,"Which piece moved?"            a question: INPUT BUTTON lines follow
//   INPUT,BUTTON,"Knight","10"
//   INPUT,BUTTON,"Bishop","20"
//   WAIT
//   LABEL,"10"
//   ADD,"score","1"
//
// A line is a keyword and up to four arguments separated by commas; a comma
// inside double quotes does not split. Keywords are exact and
// case-sensitive. Every space of an argument is removed before the command
// runs, except in the text of TEXT and NAME and the answer of a QBUTTON.
// A TEXT line with one double quote runs on over the following lines until
// a line with a double quote closes it; the parts are joined with spaces.
//
// The reader keeps the command lines in order, numbered from 1 (a joined
// text counts once); those numbers are what error messages show. The text
// helpers below are the quote and value rules every command uses.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CFileSet;

enum TutorialOpcode : int {
    kOpText = 0,
    kOpSetupBoard = 1,
    kOpSetPiece = 2,
    kOpRemovePiece = 3,
    kOpClearBoard = 4,
    kOpMovePiece = 5,
    kOpHighlight = 6,
    kOpUnhighlight = 7,
    kOpGhost = 8,
    kOpUnghost = 9,
    kOpArrow = 10,
    kOpUnarrow = 11,
    kOpLabel = 12,
    kOpJump = 13,
    kOpInput = 14,
    kOpButton = 15,
    kOpMove = 16,
    kOpQButton = 17,
    kOpWait = 18,
    kOpName = 19,
    kOpSection = 20,
    kOpAdd = 21,
    kOpRand = 22,
    kOpBoardClick = 23,
    kOpGt = 24,
    kOpEq = 25,
    kOpPause = 26,
    kOpUnknown = 27,
};

// A command line split at its commas: the keyword and four arguments
// (missing ones empty).
struct TutorialFields {
    std::string keyword;
    std::string args[4];
};

class TutorialScript {
public:
    struct Line {
        std::string text;     // as read, carriage returns removed; a joined text whole
        std::string word;     // the text before the first comma, spaces removed
        int fileLine = 0;     // 1-based line of the file where it starts
        bool joined = false;  // a TEXT joined from several lines
        int lastFileLine = 0; // where it ends
    };

    TutorialScript() = default;
    // Reads the text (8-bit, used as it is; a NUL ends it).
    explicit TutorialScript(std::string_view text);

    // The script at `path` through the file set (a loose file first, then
    // the archives); null, with an error block naming the path in the log,
    // when it cannot be read.
    static std::shared_ptr<TutorialScript> LoadFile(CFileSet &files, const std::string &path);

    const std::vector<Line> &Lines() const { return lines_; }
    int LineCount() const { return int(lines_.size()); }
    // The raw lines of the file (carriage returns removed), for tools.
    const std::vector<std::string> &FileLines() const { return fileLines_; }
    // A multi-line text still open at the end of the file: the file line
    // where it began, else 0. Its lines are not commands.
    int UnclosedTextLine() const { return unclosedTextLine_; }

    // ---- the reader's rules
    // Blank (only spaces) or a comment (";" first after spaces).
    static bool IsCommentLine(std::string_view line);
    // Keyword and up to four arguments; a fifth and beyond are dropped.
    static TutorialFields SplitLine(std::string_view line);
    static TutorialOpcode GetOpcode(std::string_view word);
    // The fields as a command sees them: split, every space removed from
    // the arguments except in the text of TEXT and NAME and the answer of a
    // QBUTTON; the opcode of the keyword as written.
    static TutorialFields CommandFields(std::string_view line, TutorialOpcode *op);
    static const char *OpcodeName(TutorialOpcode op);
    // Every space removed.
    static std::string EraseSpaces(std::string_view text);
    // The kind of an INPUT line as written: between the first and the
    // second comma (the rest of the line when there is no second one).
    static std::string InputKindAsWritten(std::string_view line);

    // ---- quote rules
    // Between the first and the last quote; all without a quote; after the
    // quote when there is only one.
    static std::string OuterQuotes(std::string_view text);
    // From after the first quote to the next quote at least two characters
    // on; all without a quote; the rest after an unmatched opening quote.
    static std::string FirstPair(std::string_view text);
    // Like FirstPair, but both quotes are required.
    static std::optional<std::string> StrictQuotes(std::string_view text);
    // The name of a LABEL line: between its first quote and the next;
    // empty when there is none.
    static std::string LabelName(std::string_view line);
    // The name of a SECTION line: between its first and last quote.
    static std::string SectionName(std::string_view line);

    // ---- values
    // One or more digits and nothing else.
    static bool IsNumeric(std::string_view text);
    // A numeric text that fits a signed 32-bit integer.
    static std::optional<int32_t> ParseNumber(std::string_view text);
    // An optional sign and the leading digits (0 without digits); nothing
    // when those digits do not fit 32 bits.
    static std::optional<int32_t> ParseLeadingInt(std::string_view text);
    // 0-63 (row 0 = rank 8) for a valid square: a file letter (either case)
    // and a rank digit, anything after them ignored; -1 for a text shorter
    // than two characters. Letters past H run into the next row, so the
    // result may lie outside 0-63.
    static int ParseSquare(std::string_view text);
    static bool IsValidSquare(int square) { return square >= 0 && square < 64; }
    // "KING" .. "PAWN" -> 1-6, else 0.
    static int ParsePiece(std::string_view name);
    // "WHITE_COLOR" 1, "BLACK_COLOR" 2, else 3.
    static int ParseColor(std::string_view name);
    // "e4" for 0-63, "??" otherwise.
    static std::string SquareName(int square);

private:
    void Read(std::string_view text);

    std::vector<Line> lines_;
    std::vector<std::string> fileLines_;
    int unclosedTextLine_ = 0;
};

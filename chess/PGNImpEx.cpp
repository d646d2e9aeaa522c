#include "chess/PGNImpEx.h"

#include "chess/ChessLog.h"
#include "chess/ChessNotate.h"
#include "chess/StringUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

char const kSource[] = "PGNImpEx";
char const kPieceLetters[] = " KQRBNP";
// The standard [Termination] of a game a clock ended.
char const kTimeForfeit[] = "time forfeit";

void Report(int line, char const *text) { ChessLogError(kSource, line, text); }

// Where the last game found starts, so the next index continues from there.
struct ReaderState {
    char const *text = nullptr;
    int index = 0;
    char const *position = nullptr;
};
thread_local ReaderState g_reader;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsWith(char const *p, char const *prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }
bool AtBlankLine(char const *p) { return StartsWith(p, "\r\n\r\n") || StartsWith(p, "\n\n"); }

char const *SkipLine(char const *p)
{
    while (*p && *p != '\n')
        ++p;
    return *p ? p + 1 : p;
}

// A text being scanned: knows its start, so "%" can be recognised as the
// first character of a line.
struct Scan {
    char const *start;
    char const *p;

    bool AtLineStart() const { return p == start || p[-1] == '\n'; }
};

// Passes blanks, ";" and "%" lines and brace comments. With command, the
// last "[%...]" inside a comment is copied there (cut to kPGNCommandMax);
// with comment, the other comment characters are appended (cut to
// kPGNCommentMax). Consecutive comments join unless a command was found or
// a blank line follows.
void SkipBlanksAndComments(Scan &s, char *command, std::string *comment)
{
    for (;;) {
        char c = *s.p;
        if (c == 0)
            return;
        if (c == ';' || (c == '%' && s.AtLineStart())) {
            while (*s.p && *s.p != '\n')
                ++s.p;
            continue;
        }
        if (IsBlank(c)) {
            ++s.p;
            continue;
        }
        if (c != '{')
            return;
        ++s.p;
        bool gotCommand = false;
        while (*s.p && *s.p != '}') {
            if (command && s.p[0] == '[' && s.p[1] == '%') {
                char const *from = s.p + 1;
                char const *end = from;
                while (*end && *end != ']' && *end != '}')
                    ++end;
                int length = static_cast<int>(end - from);
                if (length > kPGNCommandMax)
                    length = kPGNCommandMax;
                std::memcpy(command, from, length);
                command[length] = 0;
                gotCommand = true;
                s.p = *end == ']' ? end + 1 : end;
                continue;
            }
            if (comment && *s.p != '{' && static_cast<int>(comment->size()) < kPGNCommentMax)
                comment->push_back(*s.p);
            ++s.p;
        }
        if (*s.p == '}')
            ++s.p;
        if (gotCommand || AtBlankLine(s.p))
            return;
    }
}

// One token into buf (kPGNTokenMax + 1 bytes): a quoted value without its
// quotes ("\" takes the next character literally), else a run up to a blank.
void ReadToken(Scan &s, char *buf)
{
    SkipBlanksAndComments(s, nullptr, nullptr);
    int n = 0;
    auto put = [&](char c) {
        if (n < kPGNTokenMax)
            buf[n++] = c;
    };
    if (*s.p == '"') {
        ++s.p;
        while (*s.p && *s.p != '"') {
            if (*s.p == '\\' && s.p[1])
                ++s.p;
            put(*s.p++);
        }
        if (*s.p == '"')
            ++s.p;
    } else {
        while (*s.p && !IsBlank(*s.p))
            put(*s.p++);
    }
    buf[n] = 0;
}

// The next line that may begin a game: one starting with a tag or a digit.
void FindGameStart(Scan &s)
{
    for (;;) {
        SkipBlanksAndComments(s, nullptr, nullptr);
        if (*s.p == 0 || *s.p == '[' || IsDigit(*s.p))
            return;
        s.p = SkipLine(s.p);
    }
}

void SkipGame(Scan &s)
{
    FindGameStart(s);
    while (*s.p == '[')
        s.p = SkipLine(s.p);
    SkipBlanksAndComments(s, nullptr, nullptr);
    char token[kPGNTokenMax + 1];
    while (*s.p) {
        ReadToken(s, token);
        if (IsResultToken(token)) {
            SkipBlanksAndComments(s, nullptr, nullptr);
            return;
        }
        if (AtBlankLine(s.p))
            return;
    }
}

// Passes a parenthesised variation (nested ones and comments inside);
// false when the text ends first.
bool SkipVariation(Scan &s)
{
    int depth = 0;
    while (*s.p) {
        SkipBlanksAndComments(s, nullptr, nullptr);
        char c = *s.p;
        if (c == 0)
            break;
        ++s.p;
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return true;
    }
    return false;
}

bool IsSuffixToken(char const *token)
{
    if (!*token)
        return false;
    for (char const *p = token; *p; ++p)
        if (*p != '!' && *p != '?')
            return false;
    return true;
}

// Reads up to four comma-separated numbers, each clamped to +-10^6.
int ReadNumbers(char const *text, int *out, int count)
{
    int read = 0;
    char const *p = text;
    while (read < count) {
        while (*p == ' ')
            ++p;
        int sign = 1;
        if (*p == '-' || *p == '+')
            sign = *p++ == '-' ? -1 : 1;
        if (!IsDigit(*p))
            break;
        long value = 0;
        while (IsDigit(*p)) {
            if (value < 1000000)
                value = value * 10 + (*p - '0');
            ++p;
        }
        out[read++] = static_cast<int>(sign * (value > 1000000 ? 1000000 : value));
        if (*p != ',' && *p != ':')
            break;
        ++p;
    }
    return read;
}

void ReadTimeControl(char const *value, PGNHeaderClass &header)
{
    char const *comma = std::strchr(value, ',');
    if (!comma)
        return;
    std::string name(value, comma);
    int kind = PlayerSetup::TimeControlKind(name.c_str());
    if (kind < 0)
        kind = TimeNone; // an unknown kind is no time control, never one that runs out at once
    int numbers[4] = {0, 0, 0, 0};
    ReadNumbers(comma + 1, numbers, 4);
    header.white.timeControlKind = header.black.timeControlKind = kind;
    header.white.timeValue1 = numbers[0];
    header.white.timeValue2 = numbers[1];
    header.black.timeValue1 = numbers[2];
    header.black.timeValue2 = numbers[3];
}

bool ReadStartPosition(char const *value, CChessModel &model)
{
    ChessBoardClass board;
    int error = -1;
    char const *at = nullptr;
    ChessNotateClass::ConvertForsytheStringToBoard(value, board, error, at);
    if (error != 0)
        return false;
    if (char const *blank = std::strchr(value, ' ')) {
        for (char const *p = blank; *p; ++p) {
            switch (*p) {
            case 'K': board.SetCastleFlag(1, 1, 1); break;
            case 'Q': board.SetCastleFlag(1, 0, 1); break;
            case 'k': board.SetCastleFlag(0, 1, 1); break;
            case 'q': board.SetCastleFlag(0, 0, 1); break;
            default: break;
            }
        }
    }
    model.Reset(board);
    return true;
}

struct GameReader {
    Scan s;
    CChessModel &model;
    PGNHeaderClass &header;
    int readMoves;
    bool inHeader = true;
    bool startedFromFen = false;
    int lastMoveNumber = 0;
    int movesAllowed = 0;
    char token[kPGNTokenMax + 1] = {};
    // The game's result: its closing token, else its Result tag; and
    // whether a clock ended it ([Termination "time forfeit"]).
    std::string result;
    bool onTime = false;

    GameReader(Scan scan, CChessModel &m, PGNHeaderClass &h, int moves) : s(scan), model(m), header(h), readMoves(moves)
    {}

    // Null when the game ended well; else the error position.
    char const *Run();
    enum Step { Continue, Done, Failed };
    Step Tag(char const *&error);
    Step MoveNumber(char const *&error);
    Step Periods(char const *&error);
    Step Move(char const *&error);
    // A game recorded as ended whose last position is still in play ended
    // there as its record says: drawn by agreement, lost by resignation or
    // lost on time (a clock that fell against a bare king draws).
    void TakeResult();
};

void GameReader::TakeResult()
{
    // A position that ends the game (a mate, stalemate, a drawn position)
    // is its own end.
    if (model.GetGameStatus() != GameStatusInPlay)
        return;
    if (result == "1/2-1/2")
        model.SetGameStatus(onTime ? GameStatusDrawMaterial : GameStatusDrawAgreed);
    else if (result == "1-0" && onTime)
        model.SetGameStatus(GameStatusBlackOutOfTime);
    else if (result == "0-1" && onTime)
        model.SetGameStatus(GameStatusWhiteOutOfTime);
    else if (result == "1-0" || result == "0-1")
        model.ResignPlayer(result == "0-1");
}

GameReader::Step GameReader::Tag(char const *&error)
{
    if (!inHeader)
        return Done; // the next game's header
    char const *tagStart = s.p;
    ++s.p;
    char name[kPGNTokenMax + 1];
    ReadToken(s, name);
    // A name glued to its closing bracket ("[Round]") has no value.
    ReadToken(s, token);
    SkipBlanksAndComments(s, nullptr, nullptr);
    if (*s.p != ']') {
        Report(PGNErrorEndOfTag, "Couldn't find end of tag.\r\n");
        error = s.p;
        return Failed;
    }
    ++s.p;
    std::string comment;
    SkipBlanksAndComments(s, nullptr, &comment);
    if (!comment.empty())
        header.comment = comment;
    char const *value = token;
    if (!std::strcmp(name, "White"))
        header.white.name = value;
    else if (!std::strcmp(name, "Black"))
        header.black.name = value;
    else if (!std::strcmp(name, "Site"))
        header.site = value;
    else if (!std::strcmp(name, "Result"))
        header.result = result = value;
    else if (!std::strcmp(name, "Termination"))
        onTime = StringUtilClass::StringsMatchNoCase(value, kTimeForfeit) != 0;
    else if (!std::strcmp(name, "Date"))
        header.date = value;
    else if (!std::strcmp(name, "Time"))
        header.time = value;
    else if (!std::strcmp(name, "WhiteType"))
        header.white.isComputer = std::strcmp(value, "human") != 0;
    else if (!std::strcmp(name, "BlackType"))
        header.black.isComputer = std::strcmp(value, "human") != 0;
    else if (!std::strcmp(name, "VCTimeControl"))
        ReadTimeControl(value, header);
    else if (!std::strcmp(name, "FEN") && *value) {
        if (!ReadStartPosition(value, model)) {
            Report(PGNErrorForsythe, "Couldn't convert Forsythe string to board.\r\n");
            error = tagStart;
            return Failed;
        }
        startedFromFen = true;
    }
    return Continue;
}

GameReader::Step GameReader::MoveNumber(char const *&error)
{
    inHeader = false;
    if (!readMoves)
        return Done;
    char const *start = s.p;
    long number = 0;
    while (IsDigit(*s.p)) {
        if (number < 100000000)
            number = number * 10 + (*s.p - '0');
        ++s.p;
    }
    // A game set up from a position may start at any move number.
    bool first = startedFromFen && model.GetMoveCount() == 0 && lastMoveNumber == 0;
    if (!first && (number < lastMoveNumber || number > lastMoveNumber + 1)) {
        Report(PGNErrorSequence, "Move out of sequence.\r\n");
        error = start;
        return Failed;
    }
    lastMoveNumber = static_cast<int>(number);
    movesAllowed = 2;
    return Continue;
}

GameReader::Step GameReader::Periods(char const *&error)
{
    char const *start = s.p;
    while (*s.p == '.')
        ++s.p;
    long run = s.p - start;
    if (run == 3)
        movesAllowed = 1;
    else if (run != 1) {
        Report(PGNErrorPeriods, "Unexpected text after period.\r\n");
        error = start;
        return Failed;
    }
    return Continue;
}

GameReader::Step GameReader::Move(char const *&error)
{
    char const *start = s.p;
    if (movesAllowed < 1) {
        Report(PGNErrorUnexpectedMove, "Unexpected move.\r\n");
        error = start;
        return Failed;
    }
    ReadToken(s, token);
    if (StartsWith(token, "0-0-0"))
        std::memcpy(token, "O-O-O", 5);
    else if (StartsWith(token, "0-0"))
        std::memcpy(token, "O-O", 3);
    char command[kPGNCommandMax + 1] = "";
    std::string comment;
    SkipBlanksAndComments(s, command, &comment);
    int seconds = ParseMoveTime(command);
    if (!AddPGNMove(token, model, seconds, comment.empty() ? nullptr : comment.c_str())) {
        error = start;
        return Failed;
    }
    --movesAllowed;
    return Continue;
}

char const *GameReader::Run()
{
    for (;;) {
        SkipBlanksAndComments(s, nullptr, nullptr);
        char c = *s.p;
        if (c == 0)
            return nullptr;
        if (c == '*' || c == '0' || c == '1') {
            Scan peek = s;
            ReadToken(peek, token);
            if (IsResultToken(token)) {
                result = token;
                return nullptr;
            }
        }
        char const *error = nullptr;
        Step step = Continue;
        if (c == '[') {
            step = Tag(error);
        } else if (IsDigit(c) && s.p[1] != '-') {
            step = MoveNumber(error);
        } else if (c == '.') {
            step = Periods(error);
        } else if (c == '$') {
            ReadToken(s, token); // a numeric annotation glyph: passed over
        } else if (c == '(') {
            char const *start = s.p;
            if (!SkipVariation(s)) {
                Report(PGNErrorVariation, "Couldn't find end of variation.\r\n");
                return start;
            }
        } else {
            Scan peek = s;
            ReadToken(peek, token);
            if (IsSuffixToken(token))
                s = peek; // "!?" written apart from its move
            else
                step = Move(error);
        }
        if (step == Done)
            return nullptr;
        if (step == Failed)
            return error;
    }
}

} // namespace

// ---- writing ---------------------------------------------------------------------

std::string MoveTimeComment(int seconds, char const *annotation)
{
    std::string note = annotation ? annotation : "";
    // A brace would end the comment early when the game is read back.
    for (char &c : note)
        if (c == '}')
            c = ')';
    if (seconds > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "{[%%emt %d:%02d:%02d]", seconds / 3600, seconds / 60 % 60, seconds % 60);
        std::string out = text;
        if (!note.empty())
            out += " " + note;
        return out + "}";
    }
    if (!note.empty())
        return "{" + note + "}";
    return "";
}

void AppendWrapped(std::string &text, char const *token, int &lineLength, int withBlank)
{
    int length = static_cast<int>(std::strlen(token));
    int blank = withBlank ? 1 : 0;
    if (blank + lineLength + length < 80) {
        if (blank)
            text += ' ';
        text += token;
        lineLength += blank + length;
    } else {
        text += "\r\n";
        text += token;
        lineLength = length;
    }
}

namespace {

char const *ResultText(EGameStatus status)
{
    switch (status) {
    case GameStatusWhiteMated:
    case GameStatusWhiteOutOfTime:
    case GameStatusWhiteResigned: return "0-1";
    case GameStatusBlackMated:
    case GameStatusBlackOutOfTime:
    case GameStatusBlackResigned: return "1-0";
    default: break;
    }
    // A game ended by the adventure's screen has no result of its own.
    return status >= GameStatusStalemate && status <= GameStatusDrawAgreed ? "1/2-1/2" : "*";
}

// How the record ends, at the game's last position: a position that ends
// the game by itself (a mate, stalemate, a drawn position) gives its own
// result, whatever end was set on the game, so that the result never
// contradicts the moves; else the game's status. onTime: a clock ended it,
// a flag fell, or fell against a bare king (a draw the position alone does
// not give).
struct RecordEnd {
    EGameStatus status;
    bool onTime;
};

RecordEnd EndOfRecord(CChessModel &model)
{
    EGameStatus const own = model.GetPositionStatus();
    if (CChessModel::IsGameOver(own))
        return {own, false};
    EGameStatus const status = model.GetGameStatus();
    return {status, status == GameStatusWhiteOutOfTime || status == GameStatusBlackOutOfTime ||
                        status == GameStatusDrawMaterial};
}

void AppendTag(std::string &text, char const *name, std::string const &value)
{
    text += "[";
    text += name;
    text += " \"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    text += "\"]\r\n";
}

// The game's short notation writes "exd6ep" and "e8Q"; other programs read
// only standard SAN, "exd6" and "e8=Q". A promotion is always a pawn move,
// so the upper-case letter in its text is the promotion letter.
std::string StandardSAN(char const *text, ChessMoveClass const &move)
{
    std::string san = text;
    if (move.GetEnPassant())
        if (size_t ep = san.find("ep"); ep != std::string::npos)
            san.erase(ep, 2);
    if (move.GetPiecePromotedTo() && san.find('=') == std::string::npos)
        if (size_t letter = san.find_first_of("QRBN"); letter != std::string::npos)
            san.insert(letter, "=");
    return san;
}

} // namespace

std::string WritePGNGame(CChessModel const &original, PGNHeaderClass const &header, int firstPly)
{
    CChessModel model = original;
    while (model.Takeback()) {
    }
    int whiteFirst = model.GetWhiteFirstToMove();
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(model.GetBoard(), fen);
    bool standard = whiteFirst && ChessNotateClass::IsStandardStart(model.GetBoard());
    while (model.Forward()) {
    }

    RecordEnd const end = EndOfRecord(model);
    char const *result = ResultText(end.status);
    std::string text;
    AppendTag(text, "Event", "Vornal Chess");
    AppendTag(text, "Site", "Vornal Chess");
    AppendTag(text, "Date", PGNDateNow());
    AppendTag(text, "Round", "?");
    AppendTag(text, "White", header.white.name);
    AppendTag(text, "Black", header.black.name);
    AppendTag(text, "Result", result);
    AppendTag(text, "Time", PGNTimeNow());
    // The result alone does not tell a game lost on time from one resigned.
    if (end.onTime)
        AppendTag(text, "Termination", kTimeForfeit);
    if (!standard) {
        // Standard PGN: the set-up flag is spelt "SetUp" and the FEN has all
        // six fields (the game's own record starts its clocks at 0 and 1).
        AppendTag(text, "SetUp", "1");
        AppendTag(text, "FEN", std::string(fen) + " 0 1");
    }
    char const *kindName = PlayerSetup::TimeControlName(header.white.timeControlKind);
    char control[160];
    std::snprintf(control, sizeof control, "%s,%d,%d,%d,%d", kindName ? kindName : "None", header.white.timeValue1,
                  header.white.timeValue2, header.black.timeValue1, header.black.timeValue2);
    AppendTag(text, "VCTimeControl", control);
    AppendTag(text, "WhiteType", header.white.isComputer ? "program" : "human");
    AppendTag(text, "BlackType", header.black.isComputer ? "program" : "human");
    text += "\r\n";

    int lineLength = 0;
    bool firstToken = true;
    auto append = [&](char const *token) {
        AppendWrapped(text, token, lineLength, firstToken ? 0 : 1);
        firstToken = false;
    };
    int count = model.GetMoveCount();
    int blackFirst = whiteFirst ? 0 : 1;
    if (firstPly < 1)
        firstPly = 1;
    for (int ply = firstPly; ply <= count; ++ply) {
        bool whiteMoves = ((ply - 1 + blackFirst) & 1) == 0;
        int moveNumber = (ply + blackFirst + 1) / 2;
        char number[24];
        if (whiteMoves) {
            std::snprintf(number, sizeof number, "%d.", moveNumber);
            append(number);
        } else if (ply == firstPly) {
            std::snprintf(number, sizeof number, "%d...", moveNumber);
            append(number);
        }
        char move[ChessMoveClass::kTextSize] = "";
        model.GetMoveString(ShortAlgebraicNotation, ply, move, sizeof move);
        HistoryMoveClass stored;
        bool known = model.GetMove(stored, ply);
        append(known ? StandardSAN(move, stored).c_str() : move);
        if (known) {
            std::string comment = MoveTimeComment(stored.GetMoveTime() / 1000, stored.GetAnnotation());
            if (!comment.empty())
                append(comment.c_str());
        }
    }
    if (firstPly > count)
        append("1.");
    append(result);
    text += "\r\n\r\n";
    return text;
}

int SavePGNGame(char const *fileName, CChessModel const &model, PGNHeaderClass const &header)
{
    if (!fileName || header.saveMode == PGNHeaderClass::kDoNotSave)
        return 0;
    std::string path = fileName;
    for (char &c : path)
        if (c == '\\')
            c = '/';
    std::FILE *file = std::fopen(path.c_str(), "ab");
    if (!file) {
        size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0)
            ::mkdir(path.substr(0, slash).c_str(), 0755);
        file = std::fopen(path.c_str(), "ab");
        if (!file)
            return 0;
    }
    std::string text = WritePGNGame(model, header, 1);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

// ---- reading ---------------------------------------------------------------------

int ReadPGNToken(char const *text, char *buf)
{
    if (!text || !buf)
        return 0;
    Scan s{text, text};
    ReadToken(s, buf);
    return static_cast<int>(s.p - text);
}

char const *SkipBlanksAndComments(char const *text, char *command, std::string *comment)
{
    if (!text)
        return text;
    Scan s{text, text};
    SkipBlanksAndComments(s, command, comment);
    return s.p;
}

char const *FindGameStart(char const *text)
{
    if (!text)
        return text;
    Scan s{text, text};
    FindGameStart(s);
    return s.p;
}

char const *SkipGame(char const *text)
{
    if (!text)
        return text;
    Scan s{text, text};
    SkipGame(s);
    return s.p;
}

int IsResultToken(char const *token)
{
    return token && (!std::strcmp(token, "*") || !std::strcmp(token, "1-0") || !std::strcmp(token, "0-1") ||
                     !std::strcmp(token, "1/2-1/2"));
}

int ParseMoveTime(char const *command)
{
    if (!command || !*command)
        return -1;
    if (!StartsWith(command, "%emt "))
        return 0;
    int fields[3] = {0, 0, 0};
    ReadNumbers(command + 5, fields, 3);
    long long seconds = fields[0] * 3600LL + fields[1] * 60LL + fields[2];
    // A move's time is kept in milliseconds in an int.
    if (seconds > kPGNMaxMoveSeconds)
        seconds = kPGNMaxMoveSeconds;
    if (seconds < -kPGNMaxMoveSeconds)
        seconds = -kPGNMaxMoveSeconds;
    return static_cast<int>(seconds);
}

int AddPGNMove(char const *token, CChessModel &model, int seconds, char const *annotation)
{
    char text[kPGNTokenMax + 1];
    StringUtilClass::StrCpy(text, token ? token : "", kPGNTokenMax);
    int promotion = 0;
    if (char *equals = std::strchr(text, '=')) {
        char letter = equals[1];
        char const *found = letter && letter != ' ' ? std::strchr(kPieceLetters, letter) : nullptr;
        promotion = found ? static_cast<int>(found - kPieceLetters) : 2;
        equals[0] = kPieceLetters[promotion];
        std::memmove(equals + 1, equals + (letter ? 2 : 1), std::strlen(equals + (letter ? 2 : 1)) + 1);
    }
    // Judgement suffixes ("!", "?", "!?", "!!") are not part of the move.
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '!' || text[length - 1] == '?'))
        text[--length] = 0;

    ChessMoveClass move;
    if (!model.MakeMoveFromString(ShortAlgebraicNotation, text, move)) {
        Report(PGNErrorMakeMove, "Couldn't make move from string.\r\n");
        return 0;
    }
    if (promotion)
        move.SetPiecePromotedTo(static_cast<unsigned char>(promotion));
    HistoryMoveClass history(move);
    history.SetMoveTime(seconds > 0 ? (seconds > kPGNMaxMoveSeconds ? kPGNMaxMoveSeconds : seconds) * 1000 : 0);
    history.SetAnnotation(annotation);
    if (!model.AddMove(history)) {
        Report(PGNErrorAddMove, "Couldn't add move to board.\r\n");
        return 0;
    }
    return 1;
}

int LineOfPosition(char const *text, char const *position)
{
    int line = 1;
    if (!text || !position)
        return line;
    for (char const *p = text; p < position && *p; ++p)
        if (*p == '\n')
            ++line;
    return line;
}

void ResetPGNReader() { g_reader = ReaderState{}; }

char const *ReadPGNGame(char const *text, CChessModel &model, PGNHeaderClass &header, int n, int readMoves)
{
    header.white.isComputer = header.black.isComputer = 0;
    header.white.timeControlKind = header.black.timeControlKind = 0;
    header.white.name.clear();
    header.black.name.clear();
    header.time.clear();
    header.comment.clear();
    model.Reset();
    if (!text)
        return nullptr;

    char const *begin = text;
    if (*begin == '%')
        begin = SkipLine(begin);
    if (g_reader.text != text || n < g_reader.index || !g_reader.position) {
        g_reader.text = text;
        g_reader.index = 0;
        g_reader.position = begin;
    }
    Scan s{text, g_reader.position};
    while (g_reader.index < n) {
        FindGameStart(s);
        if (!*s.p)
            return s.p;
        SkipGame(s);
        if (!*s.p)
            return s.p;
        ++g_reader.index;
        g_reader.position = s.p;
    }
    FindGameStart(s);
    if (!*s.p)
        return s.p; // no game n
    g_reader.position = s.p;

    GameReader reader{s, model, header, readMoves};
    char const *error = reader.Run();
    if (!error && readMoves)
        reader.TakeResult();
    return error;
}

int LoadPGNGameFromText(char const *text, CChessModel &model, PGNHeaderClass &header, int n, int readMoves)
{
    ResetPGNReader();
    if (n < 0)
        return -1;
    char const *error = ReadPGNGame(text, model, header, n, readMoves);
    ResetPGNReader();
    return error ? -LineOfPosition(text, error) : 0;
}

int CountPGNGamesInText(char const *text, int last)
{
    ResetPGNReader();
    CChessModel scratch;
    PGNHeaderClass header;
    int index = 0;
    for (;; ++index) {
        if (ReadPGNGame(text, scratch, header, index, 0))
            break;
        if (last >= 0 && index == last) {
            ++index;
            break;
        }
    }
    ResetPGNReader();
    return index;
}

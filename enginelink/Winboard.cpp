/*
 * Drives a chess engine that runs as a child process and talks in lines of text. Start launches it
 * with this object as observer; OnRead then queues output on the reading thread and posts a
 * message, and the window thread takes whole lines with GetLine and sorts them with ReadReply. In
 * the other direction the command builders go through Send, which returns 0 when there is no live
 * engine. Builders such as Force, Analyze and OfferDraw change their flag after Send has reported
 * success, so the flags follow what the engine was really told.
 */
#include "enginelink/Winboard.h"

#include "app/AppLog.h"
#include "chess/ChessBoard.h"
#include "chess/ChessMove.h"
#include "chess/ChessNotate.h"
#include "chess/HistoryMove.h"
#include "chess/PlayerSetup.h"
#include "display/Display.h"
#include "enginelink/Personality.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/Window.h"

#include <algorithm>
#include <cctype>
#include <cstring>

CWinboard::CWinboard() = default;

CWinboard::~CWinboard()
{
    if (process_) {
        platform::Trace("msg to eng:(quit)\n");
        // The farewell goes through Stop and not Send, so it is passed on even when engineGone_ is
        // set.
        process_->Stop("quit\n\n");
    }
    // OnRead and HandleError use this object's members, so the process is released before those
    // are destroyed.
    StopProcess();
}

void CWinboard::StopProcess()
{
    if (!process_)
        return;
    process_->Stop();
    process_.reset();
}

int CWinboard::Start(CDisplay *display, CPane *parent, int paneId, const char *programPath)
{
    display_ = display;
    parentPane_ = parent;
    paneId_ = paneId;
    drawOffered_ = false;
    if (process_) {
        // A replaced engine is not asked to quit: it is ended at once.
        process_->SetStopWaitMs(0);
        StopProcess();
    }
    window_ = display ? display->Window() : nullptr;
    // The old process is released by now, so its leftover lines and its error flag can go. This
    // has to come before the new process starts, because OnRead may be called from then on.
    lines_.Clear();
    engineGone_ = false;
    auto process = std::make_unique<CChildProcess>();
    if (!process->Start(programPath, arguments_.empty() ? nullptr : arguments_.c_str(), this))
        return 0;
    // After a failed start process_ stays null, so Send returns 0.
    process_ = std::move(process);
    return 1;
}

int CWinboard::Send(const char *text)
{
    // Nothing goes to an engine known to be gone: its input can still take
    // a line for a moment after its output has ended, while it exits.
    if (!process_ || !text || engineGone_)
        return 0;
    platform::Trace("msg to eng:(%s)\n", text);
    const int written = process_->Write(text, static_cast<int>(std::strlen(text)));
    // Line feeds are counted, not calls: a raw text of two lines adds 2.
    if (written > 0)
        linesSent_ += static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
    return written;
}

int CWinboard::GetLine(const char **line)
{
    if (!line)
        return 0;
    *line = lines_.GetLine();
    // Taking the count resets it, so a loss is logged once, even when this call has no line to
    // give.
    if (size_t dropped = lines_.TakeDroppedCount())
        VC_LOG_WARNING("CWinboard::GetLine, engine output came faster than it was read; oldest lines dropped",
                       {"Lines", static_cast<unsigned long>(dropped)});
    return *line ? 1 : 0;
}

// ---- Observer operations (reading thread) ----

void CWinboard::OnRead(const char *text, int length)
{
    if (!text || length <= 0)
        return;
    // The text is queued before the message goes out, so the receiver finds it there. One chunk
    // posts one message but may complete several lines or none, so the receiver should call
    // GetLine until it returns 0.
    lines_.AddText(std::string_view(text, static_cast<size_t>(length)));
    const auto first = reinterpret_cast<std::uintptr_t>(parentPane_);
    // When notify_ is set it replaces the post to the window; with neither, the lines just wait in
    // the queue.
    if (notify_)
        notify_(platform::UM_ENGINE_DATA, first, paneId_);
    else if (window_)
        window_->Post(platform::UM_ENGINE_DATA, first, paneId_);
}

void CWinboard::HandleError(int code)
{
    // From here on Send refuses every line, until Start clears the flag for a new process.
    engineGone_ = true;
    CAppLog log;
    log.Printf(kLogError, "[Error]\ndescription = CWinboard::HandleError()\nuErrorValue = %u\n",
               static_cast<unsigned>(code));
}

// ---- Command builders ----

int CWinboard::ProtocolVersion()
{
    int n = Send("protover 2\n");
    if (n)
        drawOffered_ = false;
    return n;
}

int CWinboard::NewGame()
{
    int n = Send("new\n");
    // In the Winboard protocol "new" also ends force mode, so both flags fall together.
    if (n)
        drawOffered_ = forceMode_ = false;
    return n;
}

int CWinboard::SendRaw(const char *text) { return Send(text); }

int CWinboard::SetTimeDelay() { return Send("tdelay=1\n"); }

// Sends a numbered marker; IsFenceAnswer recognizes the reply that carries the same number.
int CWinboard::Fence(int serial) { return Send(("QUORLIX " + std::to_string(serial) + "\n").c_str()); }

bool CWinboard::IsFenceAnswer(const char *line, int serial)
{
    // A line with "SK=" is the engine's challenge, which ReadReply handles, whatever its last word
    // is.
    if (!line || std::strncmp(line, "QUORLIX", 7) != 0 || std::strstr(line, "SK="))
        return false;
    // The serial is the answer's last word.
    std::string text = line;
    // The line queue leaves a carriage return in the line, so it is trimmed here. "QUORLIX 12\r"
    // then ends in the word "12", which matches serial 12 but not 2.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    const size_t blank = text.find_last_of(" \t");
    return blank != std::string::npos && text.substr(blank + 1) == std::to_string(serial);
}

int CWinboard::SetPersonality(const CPersonality *personality, std::uint32_t challenge)
{
    // Having no personality to send counts as success, unlike a null position in SetBoard.
    if (!personality)
        return 1;
    return Send(personality->FormatEngineLine(challenge).c_str());
}

std::string CWinboard::LevelLine(const PlayerSetup &setup)
{
    const int value1 = std::max(0, setup.timeValue1);
    const int value2 = std::max(0, setup.timeValue2);
    auto minutesAndSeconds = [&](const char *moves) {
        // The first value is in seconds here: 90 gives "level 0 1:30 0" for an hourglass, and 120
        // gives "level 1 2 0" for seconds per move.
        const int m = value1 / 60, s = value1 % 60;
        return std::string("level ") + moves + " " + std::to_string(m) + (s > 0 ? ":" + std::to_string(s) : "") + " 0";
    };
    switch (setup.timeControlKind) {
    // The second value is the number of moves and the first the minutes: 40 and 90 give "level 40
    // 90 0".
    case TimeMovesInMinutes: return "level " + std::to_string(value2) + " " + std::to_string(value1) + " 0";
    case TimeMinutesPerGame: return "level 0 " + std::to_string(value1) + " 0";
    case TimeFischer: return "level 0 " + std::to_string(value1) + " " + std::to_string(value2);
    case TimeHourglass: return minutesAndSeconds("0");
    case TimeSecondsPerMove: return minutesAndSeconds("1");
    default: return "level 1 0:01 0";
    }
}

int CWinboard::SetLevel(const PlayerSetup &setup) { return Send((LevelLine(setup) + "\n").c_str()); }

int CWinboard::SetPonder(int on)
{
    if (!on)
        return Send("easy\n");
    Send("allpvs\n");
    // In the Winboard protocol "hard" turns thinking on the opponent's time on and "easy" turns it
    // off. The result returned is that of this line alone.
    return Send("hard\n");
}

int CWinboard::SetLearning(int on) { return Send(on ? "learnon\n" : "learnoff\n"); }

int CWinboard::SetPost(int on) { return Send(on ? "post\n" : "nopost\n"); }

int CWinboard::SetBoard(const ChessBoardClass *position)
{
    if (!position)
        return 0;
    char fen[ChessNotateClass::kForsytheSize];
    ChessNotateClass::GenerateForsytheString(*position, fen);
    return Send((std::string("setboard ") + fen + "\n").c_str());
}

int CWinboard::Force()
{
    int n = Send("force\n");
    if (n)
        forceMode_ = true;
    return n;
}

int CWinboard::Go()
{
    int n = Send("go\n");
    if (n)
        forceMode_ = false;
    return n;
}

int CWinboard::PlayOther()
{
    int n = Send("playother\n");
    if (n)
        forceMode_ = false;
    return n;
}

std::string CWinboard::MoveText(const ChessMoveClass &move)
{
    char fromFile = 0, toFile = 0;
    int fromRank = 0, toRank = 0;
    move.GetSourceFileRank(fromFile, fromRank);
    move.GetDestinationFileRank(toFile, toRank);
    std::string text;
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(fromFile)));
    text += std::to_string(fromRank);
    text += static_cast<char>(std::tolower(static_cast<unsigned char>(toFile)));
    text += std::to_string(toRank);
    // The promotion letter is lower case, as in "e7e8q"; a move without one of these four pieces
    // gets no letter.
    switch (move.GetPiecePromotedTo()) {
    case chess::kQueen: text += 'q'; break;
    case chess::kRook: text += 'r'; break;
    case chess::kBishop: text += 'b'; break;
    case chess::kKnight: text += 'n'; break;
    default: break;
    }
    return text;
}

int CWinboard::SendMove(const ChessMoveClass &move)
{
    // A draw offer stands over the moves: the engine answers it with or
    // before its next move.
    return Send((MoveText(move) + "\n").c_str());
}

// The time goes out in hundredths of a second: 3000 with opponent set gives "otim 3000", meaning
// 30 seconds.
int CWinboard::SetTime(int opponent, int centiseconds)
{
    // The engine is told the time the clock shows, never a part of it: it
    // plans its moves on what it is told.
    std::string line = (opponent ? "otim " : "time ") + std::to_string(centiseconds) + "\n";
    return Send(line.c_str());
}

int CWinboard::MoveNow() { return Send("?\n"); }

int CWinboard::OfferDraw()
{
    int n = Send("draw\n");
    // The flag stays set while moves are sent; NewGame, Undo, ProtocolVersion and Start clear it.
    if (n)
        drawOffered_ = true;
    return n;
}

int CWinboard::Undo()
{
    int n = Send("undo\n");
    if (n)
        drawOffered_ = false;
    return n;
}

int CWinboard::Analyze()
{
    // While analysis runs, 0 means that no second "analyze" was needed, not that sending failed.
    if (analyzing_)
        return 0;
    int n = Send("analyze\n");
    if (n)
        analyzing_ = true;
    return n;
}

int CWinboard::AnalyzeUpdate() { return analyzing_ ? Send(".\n") : 0; }

int CWinboard::ExitAnalyze()
{
    int n = Send("exit\n");
    if (n)
        analyzing_ = false;
    return n;
}

int CWinboard::StartDefault()
{
    // Force mode comes first, so the engine does not move while it is being set up. Each later
    // line goes out only if the one before it did, so "go" never follows a level that was not
    // sent.
    int n = Force();
    if (n)
        n = Send("QUORLIX DE\n");
    if (n)
        n = Send("level 1 0:01 0\n");
    if (n)
        n = Go();
    forceMode_ = false;
    return n;
}

CWinboard::ReplyKind CWinboard::ReadReply(const char *line, ChessMoveClass *move, std::uint32_t *challenge)
{
    if (!line)
        return kReplyOther;
    // Reading into a local leaves the caller's move untouched when the text is unreadable.
    ChessMoveClass read;
    if (const char *dots = std::strstr(line, "...")) {
        // Skips the three dots and one blank: in "1. ... e7e5" the dots start at 3, so the move is
        // read from 7. When the line ends with the dots, the offset lies past its terminator,
        // hence the length test.
        const size_t offset = size_t(dots - line) + 4;
        if (offset > std::strlen(line) || !ChessNotateClass::ReadCoordinateMove(line + offset, read))
            return kReplyUnreadableMove;
        if (move)
            *move = read;
        return kReplyMove;
    }
    if (std::strncmp(line, "move ", 5) == 0) {
        if (!ChessNotateClass::ReadCoordinateMove(line + 5, read))
            return kReplyUnreadableMove;
        if (move)
            *move = read;
        return kReplyMove;
    }
    if (const char *hint = std::strstr(line, "Hint: ")) {
        if (!ChessNotateClass::ReadCoordinateMove(hint + 6, read))
            return kReplyUnreadableHint;
        if (move)
            *move = read;
        return kReplyHint;
    }
    if (std::strstr(line, "feature"))
        return kReplyProtocol;
    if (std::strstr(line, "QUORLIX")) {
        // A fence answer also lands here as a protocol line; whoever waits for one must ask
        // IsFenceAnswer.
        if (!std::strstr(line, "SK="))
            return kReplyProtocol;
        std::uint32_t value = 0;
        if (!ReadChallenge(line, &value))
            value = 0; // set up all the same: the engine plays, without the personality
        if (challenge)
            *challenge = value;
        return kReplyHandshake;
    }
    return kReplyOther;
}

bool CWinboard::ReadChallenge(const char *line, std::uint32_t *challenge)
{
    const char *field = line ? std::strstr(line, "SK=") : nullptr;
    std::string digits;
    if (field) {
        for (const char *p = field + 3; *p && !std::isspace(static_cast<unsigned char>(*p)) && digits.size() < 15; ++p)
            digits += *p;
    }
    // Fifteen decimal digits fit 64 bits; the value must be one the engine
    // can have drawn.
    std::int64_t value = 0;
    bool number = !digits.empty();
    for (char c : digits) {
        // One character that is no digit spoils the whole field, so "12x" and "-5" are refused,
        // not read in part.
        number = number && std::isdigit(static_cast<unsigned char>(c));
        if (number)
            value = value * 10 + (c - '0');
    }
    // The range is tested in 64 bits, before the cast: 2147483647 passes and 2147483648 does not.
    // Zero is refused because FormatEngineLine takes it to mean no challenge.
    if (number && value >= 1 && value <= 0x7FFFFFFF) {
        if (challenge)
            *challenge = static_cast<std::uint32_t>(value);
        return true;
    }
    VC_LOG_WARNING("CWinboard::ReadChallenge, the engine's challenge cannot be read; it will refuse the opponent's "
                   "settings",
                   {"Line", line ? line : "(null)"});
    return false;
}

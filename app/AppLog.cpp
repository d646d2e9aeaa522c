/*
 * Writes the program's log: text is formatted, cut to a fixed entry length and appended to a file
 * descriptor. CLogFile does the formatting and writing, and CAppLog adds the choice of file name
 * and the reports of system errors and result codes. The free helpers each make a short-lived
 * CAppLog, which opens the file, appends and closes it again, so callers need no shared log
 * object. The one state they share is the name override, kept under a mutex.
 */
#include "app/AppLog.h"

#include "app/ResultCodes.h"
#include "platform/Paths.h"
#include "platform/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// Guards g_nameOverride, which is read each time a log is opened and may be set from another
// thread.
std::mutex g_nameMutex;
std::string g_nameOverride;

std::string ProgramPath()
{
    char buffer[4096];
    // readlink adds no terminator, so one byte is held back for it. If the link can't be read, a
    // fixed name stands in.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "VornalChess";
    buffer[n] = 0;
    return buffer;
}

// Returns -1 when the name resolves to no path or the file can't be opened. The descriptor is
// closed on exec, so programs started from here don't inherit the log.
int OpenForAppend(const char *name, bool truncate)
{
    std::string path = platform::ResolvePath(name ? name : "");
    if (path.empty())
        return -1;
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    return ::open(path.c_str(), flags, 0644);
}

} // namespace

// ---- CLogFile ---------------------------------------------------------------

CLogFile::~CLogFile() { Close(); }

int CLogFile::Open(const char *name, int /*append*/)
{
    // Every write lands at the current end of the file (O_APPEND), so logs
    // opened on the same file at the same time never overwrite each other.
    Close();
    m_fd = OpenForAppend(name, false);
    m_open = 1;
    return 1;
}

// May be called repeatedly: the descriptor is set to -1, so a second call closes nothing.
void CLogFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_open = 0;
}

void CLogFile::Emit(std::string_view text)
{
    // The echo comes before the descriptor check, so text is still echoed when no file is open.
    if (m_echo)
        platform::DebugOutput(text);
    if (m_fd < 0)
        return;
    // write may take just part of the text or be interrupted by a signal. The rest is tried again;
    // any other failure drops it silently.
    while (!text.empty()) {
        ssize_t n = ::write(m_fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(size_t(n));
    }
}

// Returns the number of characters passed on, or 0 when the level is above the threshold or the
// formatting fails.
int CLogFile::VPrintf(int level, const char *format, va_list args)
{
    if (level > m_threshold)
        return 0;
    char buffer[kMaxEntry + 1];
    va_list again;
    // The first vsnprintf uses up args, and a long entry has to be formatted a second time, so a
    // copy is taken beforehand.
    va_copy(again, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) {
        va_end(again);
        return 0;
    }
    if (n > kMaxEntry) {
        // A cut entry still ends its line when the whole entry did.
        std::string whole(size_t(n) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, again);
        n = kMaxEntry;
        // The last real character sits just before the terminator. A 600-character entry ending in
        // "\r\n" is cut to 499, and its characters 497 and 498 (from 0) become the line end.
        if (whole[whole.size() - 2] == '\n') {
            const bool crlf = whole.size() >= 3 && whole[whole.size() - 3] == '\r';
            if (crlf)
                buffer[n - 2] = '\r';
            buffer[n - 1] = '\n';
        }
    }
    va_end(again);
    Emit(std::string_view(buffer, size_t(n)));
    return n;
}

int CLogFile::Printf(int level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = VPrintf(level, format, args);
    va_end(args);
    return n;
}

int CLogFile::PrintfAt(int level, const char *sourceFile, int sourceLine, const char *format, ...)
{
    // Checked here as well, so that neither the prefix nor the message is formatted for a dropped
    // level.
    if (level > m_threshold)
        return 0;
    Printf(level, "%s(%d) : error: ", sourceFile ? sourceFile : "", sourceLine);
    va_list args;
    va_start(args, format);
    int n = VPrintf(level, format, args);
    va_end(args);
    return n;
}

// ---- CAppLog ----------------------------------------------------------------

CAppLog::CAppLog() { Open(LogFileName().c_str(), 1); }

CAppLog::~CAppLog() { Close(); }

// Replaces the extension with "_log.txt". A dot counts only after the last slash: "/opt/chess.exe"
// gives "/opt/chess_log.txt", while "/opt/game.d/chess" keeps its folder and gives
// "/opt/game.d/chess_log.txt".
std::string CAppLog::LogFileNameFor(std::string_view programPath)
{
    size_t slash = programPath.find_last_of("/\\");
    size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = programPath.rfind('.');
    std::string out(programPath);
    if (dot != std::string_view::npos && dot >= nameStart)
        out.resize(dot);
    return out + "_log.txt";
}

// The override wins, then a non-empty VORNAL_LOG_FILE, then the name made from the program's path.
// That last one is worked out once and kept.
std::string CAppLog::LogFileName()
{
    {
        std::lock_guard lock(g_nameMutex);
        if (!g_nameOverride.empty())
            return g_nameOverride;
    }
    if (const char *env = std::getenv("VORNAL_LOG_FILE"); env && *env)
        return env;
    static const std::string fromProgram = LogFileNameFor(ProgramPath());
    return fromProgram;
}

int CAppLog::GetLogFileName(char *buffer)
{
    std::string name = LogFileName();
    // The caller's buffer must hold 260 bytes; a longer name is cut to 259 characters.
    std::snprintf(buffer, 260, "%s", name.c_str());
    return 0;
}

void CAppLog::SetLogFileName(std::string name)
{
    std::lock_guard lock(g_nameMutex);
    g_nameOverride = std::move(name);
}

// Empties the file and leaves it open for appending. Returns 0 if it could not be opened.
int CAppLog::Truncate()
{
    Close();
    m_fd = OpenForAppend(LogFileName().c_str(), true);
    m_open = m_fd >= 0 ? 1 : 0;
    return m_open;
}

void CAppLog::LogLastError(int error)
{
    // A negative argument means the current errno, which is read before any other call can change
    // it.
    if (error < 0)
        error = errno;
    const char *text = error ? std::strerror(error) : nullptr;
    if (!text || !*text) {
        Printf(kLogError, "GetLastError returned : %d (no further information)\n", error);
        return;
    }
    // Line breaks in the system's text become blanks, so the report stays on one line.
    std::string clean(text);
    for (char &c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';
    Printf(kLogError, "GetLastError returned : 0x%08x: %s\n", unsigned(error), clean.c_str());
}

void CAppLog::LogHResult(int32_t result)
{
    Printf(kLogError, "\nHRESULT=%d", result);
    std::string text = FormatResultText(ResultCodeName(result), ResultCodeDescription(result));
    Printf(kLogError, "%s\r\n", text.c_str());
}

// ---- blocks and helpers -----------------------------------------------------

LogDetail::LogDetail(const char *n, double v) : name(n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    value = buffer;
}

std::string FormatLogBlock(const char *tag, const char *file, int line, std::string_view description,
                           std::initializer_list<LogDetail> details)
{
    std::string out = "\r\n[";
    out += tag;
    out += "]\r\ndescription = ";
    out += description;
    out += "\r\n";
    for (const LogDetail &d : details) {
        out += d.name;
        out += " = ";
        out += d.value;
        out += "\r\n";
    }
    out += "file = ";
    out += file;
    out += "\r\nline = ";
    out += std::to_string(line);
    out += "\r\n";
    return out;
}

void LogBlock(const char *tag, const char *file, int line, std::string_view description,
              std::initializer_list<LogDetail> details)
{
    // Written as a few entries so that a long description cannot push the
    // file and line out of the 499-character cut.
    CAppLog log;
    std::string head = "\r\n[";
    head += tag;
    head += "]\r\ndescription = ";
    head += description;
    head += "\r\n";
    // Keeps 497 characters and adds the two of the line end, exactly 499, so Printf has nothing
    // left to cut.
    if (head.size() > size_t(CLogFile::kMaxEntry))
        head.replace(CLogFile::kMaxEntry - 2, std::string::npos, "\r\n");
    log.Printf(kLogError, "%s", head.c_str());
    for (const LogDetail &d : details)
        log.Printf(kLogError, "%s = %s\r\n", d.name, d.value.c_str());
    log.Printf(kLogError, "file = %s\r\nline = %d\r\n", file, line);
}

void LogPrintf(int level, const char *format, ...)
{
    CAppLog log;
    va_list args;
    va_start(args, format);
    log.VPrintf(level, format, args);
    va_end(args);
}

void LogDataError(const char *dataFile, int line, const char *format, ...)
{
    // The message is formatted and cut by itself first; Printf then applies the limit again to the
    // whole line with its prefix.
    char text[CLogFile::kMaxEntry + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CAppLog log;
    log.Printf(kLogError, "%s(%d) : error : %s", dataFile ? dataFile : "", line, text);
}

void SayWhyTheProgramEnds(std::string_view why)
{
    // A string_view need not end in a zero, so its length is passed as the precision.
    std::fprintf(stderr, "VornalChess: %.*s (the log: %s)\n", int(why.size()), why.data(),
                 CAppLog::LogFileName().c_str());
}

void DebugTrace(const char *text)
{
    // The text goes through "%s", so percent signs in it are printed as they are.
    if (text && platform::TraceEnabled())
        platform::Trace("%s", text);
}

#pragma once

// The program log.
//
// Every failure is written to one text file beside the program, named from
// the program's path with the extension of its file name replaced by
// "_log.txt" (VornalChess -> VornalChess_log.txt). A report is made by
// building a CAppLog on the stack, writing one or a few entries and letting
// it go: every report opens the file, appends and closes it, so nothing
// keeps the file open and several log objects alive at once never overwrite
// each other. The file is emptied once per run by CAppLog::Truncate.
//
// Entries carry a level and are dropped when the level is above the log's
// threshold (0 by default, so only level 0 entries are written). An entry is
// at most 499 characters; longer texts are cut. Every entry written is also
// echoed to platform::DebugOutput.
//
// Entry forms used throughout the program:
//   error block   "\r\n[ERROR]\r\ndescription = ...\r\n" + detail lines
//                 "Name = value\r\n" + "file = %s\r\nline = %d\r\n"
//                 (VC_LOG_ERROR, VC_LOG_BLOCK; other tags like "WARNING")
//   data errors   "%s(%d) : error : text" naming the data file and line
//                 (LogDataError)
//   notes         one line starting with the class and operation (LogPrintf)

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Entry levels. An entry is written when its level is not above the log's
// threshold; the threshold starts at kLogError, so only errors are written
// unless a log object asks for more.
enum LogLevel : int {
    kLogError = 0,
    kLogWarning = 1,
    kLogInfo = 2,
    kLogDetail = 3,
};

// Where entries go. Abstract: the file logger below is the one in use.
class CDebugLog {
public:
    virtual ~CDebugLog() = default;

    virtual int Open(const char *name, int append) = 0;
    virtual int Printf(int level, const char *format, ...) __attribute__((format(printf, 3, 4))) = 0;

    void SetThreshold(int threshold) { m_threshold = threshold; }
    int GetThreshold() const { return m_threshold; }
    void SetDebuggerEcho(bool echo) { m_echo = echo ? 1 : 0; }
    bool IsOpen() const { return m_open != 0; }

protected:
    int m_threshold = kLogError;
    int m_echo = 1;
    int m_open = 0;
};

// A log on a named file. Entries are appended at the current end of the file
// (O_APPEND), whatever other objects wrote meanwhile.
class CLogFile : public CDebugLog {
public:
    CLogFile() = default;
    ~CLogFile() override;
    CLogFile(const CLogFile &) = delete;
    CLogFile &operator=(const CLogFile &) = delete;

    // Opens (creating when missing, keeping the content) the file named by a
    // path in either notation. Returns 1 even when the file cannot be opened;
    // entries then reach only the debugger output.
    int Open(const char *name, int append) override;
    void Close();

    int Printf(int level, const char *format, ...) override __attribute__((format(printf, 3, 4)));
    int VPrintf(int level, const char *format, va_list args);
    // "<sourceFile>(<sourceLine>) : error: " and then the entry.
    virtual int PrintfAt(int level, const char *sourceFile, int sourceLine, const char *format, ...)
        __attribute__((format(printf, 5, 6)));

    // The longest entry written; longer ones are cut.
    static constexpr int kMaxEntry = 499;

protected:
    void Emit(std::string_view text);

    int m_fd = -1;
};

// The application log: a CLogFile bound to the program's log file from its
// construction to its destruction.
class CAppLog : public CLogFile {
public:
    CAppLog();
    ~CAppLog() override;

    // The log file's full name (buffer of at least 260 characters, cut to
    // fit). Returns 0.
    static int GetLogFileName(char *buffer);
    static std::string LogFileName();
    // The log name for a program path: the extension of the file-name part
    // replaced by "_log.txt", or "_log.txt" appended when there is none.
    static std::string LogFileNameFor(std::string_view programPath);
    // Names the log file in place of the default (tests, tools). An empty
    // name restores the default: $VORNAL_LOG_FILE when set, else the name
    // derived from the running program's path.
    static void SetLogFileName(std::string name);

    // Empties the log file (creating it). Called once per run at start-up.
    int Truncate();

    // Reports a system error number (errno by default) with its text:
    // "GetLastError returned : 0x%08x: %s\n".
    void LogLastError(int error = -1);
    // Reports a result code with its symbolic name and description.
    void LogHResult(int32_t result);
    // Start-up reports: the operating system (kernel and distribution) and
    // the graphics stack (OpenGL, EGL, Mesa and its DRI drivers).
    void LogSystemVersion();
    void LogGraphicsVersion();
};

// One "Name = value" line of a log block.
struct LogDetail {
    LogDetail(const char *n, const char *v) : name(n), value(v ? v : "(null)") {}
    LogDetail(const char *n, const std::string &v) : name(n), value(v) {}
    LogDetail(const char *n, std::string_view v) : name(n), value(v) {}
    LogDetail(const char *n, int v) : name(n), value(std::to_string(v)) {}
    LogDetail(const char *n, long v) : name(n), value(std::to_string(v)) {}
    LogDetail(const char *n, long long v) : name(n), value(std::to_string(v)) {}
    LogDetail(const char *n, unsigned v) : name(n), value(std::to_string(v)) {}
    LogDetail(const char *n, unsigned long v) : name(n), value(std::to_string(v)) {}
    LogDetail(const char *n, double v);
    const char *name;
    std::string value;
};

// Writes "\r\n[<tag>]\r\ndescription = <description>\r\n", the details, and
// "file = <file>\r\nline = <line>\r\n" to the application log at level 0.
void LogBlock(const char *tag, const char *file, int line, std::string_view description,
              std::initializer_list<LogDetail> details = {});

// The same block as a text (what LogBlock writes, before the 499 cut).
std::string FormatLogBlock(const char *tag, const char *file, int line, std::string_view description,
                           std::initializer_list<LogDetail> details = {});

// Error and warning blocks with the place of the report:
//   VC_LOG_ERROR("failed to load ini", {"FileName", name}, {"Line", n});
#define VC_LOG_ERROR(description, ...) LogBlock("ERROR", __FILE__, __LINE__, (description), {__VA_ARGS__})
#define VC_LOG_WARNING(description, ...) LogBlock("WARNING", __FILE__, __LINE__, (description), {__VA_ARGS__})
#define VC_LOG_BLOCK(tag, description, ...) LogBlock((tag), __FILE__, __LINE__, (description), {__VA_ARGS__})

// One entry in the application log at the given level.
void LogPrintf(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// A data-file error in compiler form: "<dataFile>(<line>) : error : <text>".
void LogDataError(const char *dataFile, int line, const char *format, ...) __attribute__((format(printf, 3, 4)));

// A failure that ends the program, said on standard error as one line
// "VornalChess: <why> (the log: <log file>)": from a terminal, a script or
// a service manager's journal, the log is not where one looks first.
void SayWhyTheProgramEnds(std::string_view why);

// The trace hook: developer chatter, silent unless tracing is switched on
// (see platform/Trace.h).
void DebugTrace(const char *text);

// The graphics-stack probe behind CAppLog::LogGraphicsVersion: libraries are
// looked up by name only (no context is created). Returns the code of the
// first step that fails, 0x301 when everything was found:
//   0      no OpenGL (libGL.so.1 or glXGetProcAddressARB missing)
//   0x100  OpenGL without EGL
//   0x200  OpenGL and EGL without Mesa (libGLX_mesa.so.0)
//   0x300  Mesa without DRI drivers
//   0x301  OpenGL, EGL and Mesa with DRI drivers
// Each failing step sends a line to the debugger output.
unsigned GetGraphicsVersion();
const char *GraphicsVersionText(unsigned code);

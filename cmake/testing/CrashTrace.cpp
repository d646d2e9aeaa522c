// Linked into every test program of the plain build (cmake/VornalBuild.cmake).
//
// A test program that dies of a fault, an abort or a write to a pipe nobody
// reads (before a child process is started, which ignores that for good:
// platform::IgnoreBrokenPipes) writes the stack of the thread it died on to
// standard error before it ends as it would have, so a crash seen once in a
// CI log names where it happened. The frames are addresses within their
// modules (program+0x...), for addr2line on the same build. The sanitizer
// build reports faults itself and does not link this file.

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace {

void Say(const char *text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

// Only calls that are safe in a signal handler: backtrace was called once at
// start, so it loads nothing now.
void OnFault(int signal)
{
    char number[4] = {char('0' + signal / 10 % 10), char('0' + signal % 10), '\n', 0};
    Say("\n*** the test program died of signal ");
    Say(number);
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    // SA_RESETHAND restored the default action: the fault ends the program.
    raise(signal);
}

struct InstallFaultTrace {
    InstallFaultTrace()
    {
        void *warm[1];
        backtrace(warm, 1);
        struct sigaction action {};
        action.sa_handler = OnFault;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE})
            sigaction(signal, &action, nullptr);
    }
} g_installFaultTrace;

} // namespace

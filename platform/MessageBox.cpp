#include "platform/MessageBox.h"

#include "platform/QuitSignal.h"

#include <SDL.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// SDL shows the box in a process of its own (forked, so that its change of
// locale stays there) and waits for that process without a look at
// signals: a quit signal (a script's or a service manager's SIGTERM) would
// wait for a person to answer. So the process forked for a box tells the
// program its id, and a quit signal ends it as closing the box would; the
// box's answer is then the negative one and the program ends its own way.
// Each side looks, so no signal is missed: the signal's action reads the id
// the box's process wrote, and that process, once it has written it, ends
// at once when a quit signal came before.
int g_boxIds[2] = {-1, -1}; // the box's process writes its id here
std::atomic<pid_t> g_boxProcess{0};
pid_t g_program = 0; // the process that shows the box
thread_local bool t_showingBox = false;
constexpr int kEndedByQuit = 128 + SIGTERM;

// In every forked process, before it goes on.
void OnFork()
{
    if (!t_showingBox)
        return;
    t_showingBox = false;
    // The box goes with the program, however the program ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != g_program)
        _exit(kEndedByQuit); // it went before that
    const pid_t self = getpid();
    if (g_boxIds[1] >= 0) {
        [[maybe_unused]] const ssize_t written = write(g_boxIds[1], &self, sizeof self);
    }
    pollfd quit{QuitSignalFd(), POLLIN, 0};
    if (quit.fd >= 0 && poll(&quit, 1, 0) > 0)
        _exit(kEndedByQuit);
}

// The quit signal's action while a box is up (async-signal-safe).
void EndBoxProcess()
{
    pid_t id = 0;
    while (g_boxIds[0] >= 0 && read(g_boxIds[0], &id, sizeof id) == sizeof id)
        g_boxProcess.store(id);
    if (const pid_t box = g_boxProcess.load(); box > 0)
        kill(box, SIGKILL);
}

// While it lives, the calling thread's box ends at a quit signal.
class QuitEndsBox {
public:
    QuitEndsBox()
    {
        static const bool ready = [] {
            if (pipe2(g_boxIds, O_CLOEXEC | O_NONBLOCK) != 0)
                g_boxIds[0] = g_boxIds[1] = -1;
            return pthread_atfork(nullptr, nullptr, &OnFork) == 0;
        }();
        if (!ready)
            return;
        g_program = getpid();
        t_showingBox = true;
        SetQuitSignalAction(&EndBoxProcess);
    }
    ~QuitEndsBox()
    {
        t_showingBox = false;
        SetQuitSignalAction(nullptr);
        g_boxProcess.store(0);
        pid_t id;
        while (g_boxIds[0] >= 0 && read(g_boxIds[0], &id, sizeof id) == sizeof id) {
        }
    }
    QuitEndsBox(const QuitEndsBox &) = delete;
    QuitEndsBox &operator=(const QuitEndsBox &) = delete;
};

bool ScriptedAnswer(MessageBoxButtons buttons, MessageBoxAnswer &answer)
{
    const char *env = std::getenv("VORNAL_MSGBOX_ANSWER");
    if (!env || !*env)
        return false;
    bool positive = strcasecmp(env, "yes") == 0 || strcasecmp(env, "ok") == 0 || std::strcmp(env, "1") == 0;
    if (buttons == MessageBoxButtons::YesNo)
        answer = positive ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
    else if (buttons == MessageBoxButtons::OkCancel)
        answer = positive ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
    else
        answer = MessageBoxAnswer::Ok;
    return true;
}

MessageBoxAnswer Negative(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::YesNo: return MessageBoxAnswer::No;
    case MessageBoxButtons::OkCancel: return MessageBoxAnswer::Cancel;
    default: return MessageBoxAnswer::Ok;
    }
}

} // namespace

MessageBoxAnswer ShowMessageBox(const std::string &title, const std::string &text, MessageBoxButtons buttons,
                                MessageBoxIcon icon)
{
    MessageBoxAnswer answer;
    if (ScriptedAnswer(buttons, answer))
        return answer;

    SDL_MessageBoxButtonData data[2];
    int count = 0;
    auto add = [&](MessageBoxAnswer a, const char *label, Uint32 flags) {
        data[count].flags = flags;
        data[count].buttonid = int(a);
        data[count].text = label;
        ++count;
    };
    switch (buttons) {
    case MessageBoxButtons::YesNo:
        add(MessageBoxAnswer::Yes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(MessageBoxAnswer::No, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MessageBoxButtons::OkCancel:
        add(MessageBoxAnswer::Ok, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(MessageBoxAnswer::Cancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MessageBoxButtons::Ok:
        add(MessageBoxAnswer::Ok, "OK",
            SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    }
    Uint32 flags = 0;
    switch (icon) {
    case MessageBoxIcon::Error: flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageBoxIcon::Warning: flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageBoxIcon::Information: flags = SDL_MESSAGEBOX_INFORMATION; break;
    case MessageBoxIcon::None: break;
    }
    SDL_MessageBoxData box{};
    box.flags = flags;
    box.window = nullptr;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    int shown;
    {
        QuitEndsBox quitEndsIt;
        shown = SDL_ShowMessageBox(&box, &pressed);
    }
    if (shown != 0 || pressed < 0)
        return Negative(buttons);
    return MessageBoxAnswer(pressed);
}

bool OpenWithDesktop(const std::string &path)
{
    const char *env = std::getenv("VORNAL_OPEN_COMMAND");
    std::string program = env && *env ? env : "xdg-open";
    // Started in a grandchild, so the opener never becomes our zombie and we
    // never wait for the program it launches.
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execlp(program.c_str(), program.c_str(), path.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform

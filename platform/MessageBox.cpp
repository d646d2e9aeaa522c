#include "platform/MessageBox.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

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
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0)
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

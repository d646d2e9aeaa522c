/*
 * Finds the running program's folder and name through /proc/self/exe and replaces the process
 * image with execv; both functions return false on failure.
 */
#include "online/lobby/ProgramFolder.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool ProgramPath(std::string *folder, std::string *file)
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        if (folder)
            *folder = "./";
        if (file)
            file->clear();
        return false;
    }
    // readlink writes no terminating null, so one byte of the buffer was held back for it.
    path[n] = 0;
    const std::string whole(path);
    const size_t slash = whole.rfind('/');
    // "/opt/chess/game" gives "/opt/chess/" and "game".
    if (folder)
        *folder = whole.substr(0, slash + 1);
    if (file)
        *file = whole.substr(slash + 1);
    return true;
}

bool ReplaceProgram(const std::string &program, const std::vector<std::string> &arguments, std::string *why)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    if (why)
        *why = std::strerror(errno);
    return false;
}

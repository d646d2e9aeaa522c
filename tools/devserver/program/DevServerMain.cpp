// devserver: the development game server on the command line.
//
//   devserver [--port N] [--accounts FILE] [--idle SECONDS] [--ping SECONDS]
//             [--account NAME:PASSWORD]... [--patch APP:VERSION:FILE]...
//             [--quiet] [--no-bots]
//
// Listens on 127.0.0.1 (port 0 picks a free one and prints it), keeps its
// accounts in FILE when one is named, and ends by itself after SECONDS
// without a connection (default 300). Point the game at it with
// [MultiPlayer] Server=127.0.0.1 and Port=N; VORNAL_HTTP_PORT=N sends the
// account pages and downloads there too.

#include "tools/devserver/DevServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: devserver [--port N] [--accounts FILE] [--idle SECONDS] [--ping SECONDS]\n"
                         "                 [--account NAME:PASSWORD]... [--patch APP:VERSION:FILE]...\n"
                         "                 [--quiet] [--no-bots]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    devserver::Options options;
    options.echoLog = true;
    std::vector<std::string> accounts, patches;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--port")
            options.port = std::atoi(value().c_str());
        else if (arg == "--accounts")
            options.accountsFile = value();
        else if (arg == "--idle")
            options.idleSeconds = std::atoi(value().c_str());
        else if (arg == "--ping")
            options.pingSeconds = std::atoi(value().c_str());
        else if (arg == "--account")
            accounts.push_back(value());
        else if (arg == "--patch")
            patches.push_back(value());
        else if (arg == "--quiet")
            options.echoLog = false;
        else if (arg == "--no-bots")
            options.bots = false;
        else
            return Usage();
    }

    devserver::DevServer server(options);
    for (const std::string &a : accounts) {
        size_t colon = a.find(':');
        if (colon == std::string::npos || !server.AddAccount(a.substr(0, colon), a.substr(colon + 1)))
            std::fprintf(stderr, "devserver: account \"%s\" not made\n", a.substr(0, colon).c_str());
    }
    for (const std::string &p : patches) {
        size_t first = p.find(':'), second = p.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            return Usage();
        devserver::PatchInfo patch;
        patch.app = p.substr(0, first);
        patch.version = p.substr(first + 1, second - first - 1);
        std::string path = p.substr(second + 1);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "devserver: cannot read %s\n", path.c_str());
            return 1;
        }
        patch.content.assign(std::istreambuf_iterator<char>(in), {});
        patch.file = path.substr(path.find_last_of('/') + 1);
        patch.information = "Patch " + patch.version;
        server.AddPatch(patch);
    }
    if (!server.Start()) {
        std::fprintf(stderr, "devserver: cannot listen on port %d\n", options.port);
        return 1;
    }
    std::printf("devserver: listening on 127.0.0.1 port %d\n", server.Port());
    std::fflush(stdout);
    server.Wait();
    return 0;
}

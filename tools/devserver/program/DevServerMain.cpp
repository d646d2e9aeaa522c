// devserver: the development game server on the command line.
//
//   devserver [--port N] [--accounts FILE] [--idle SECONDS] [--ping SECONDS]
//             [--account NAME:PASSWORD]... [--patch APP:VERSION:FILE]...
//             [--catalogue FILE] [--sign-key PRIVATE.pem]
//             [--quiet] [--no-bots] [--no-seeks]
//   devserver --make-keys PRIVATE.pem PUBLIC.pem
//
// Listens on 127.0.0.1 port 7000 by default (the game's own default; port
// 0 picks a free one and prints it), keeps its accounts in FILE when one is
// named, and ends by itself after SECONDS without a connection (default
// 300); VORNAL_HTTP_PORT=N sends the game's account pages and downloads to
// another port than 80. A catalogue holds one patch a line, "APP VERSION
// FILE" (the file relative to the catalogue; '#' starts a comment). With a
// signing key every patch also serves its Ed25519 signature at
// "/patches/<file>.sig"; --make-keys writes a fresh key pair (the game
// checks patches with the public one, named by [MultiPlayer]
// PatchPublicKey). --no-seeks keeps the bots from posting and taking seeks.

#include "tools/devserver/DevServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: devserver [--port N] [--accounts FILE] [--idle SECONDS] [--ping SECONDS]\n"
                         "                 [--account NAME:PASSWORD]... [--patch APP:VERSION:FILE]...\n"
                         "                 [--catalogue FILE] [--sign-key PRIVATE.pem]\n"
                         "                 [--quiet] [--no-bots] [--no-seeks]\n"
                         "       devserver --make-keys PRIVATE.pem PUBLIC.pem\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    devserver::Options options;
    options.echoLog = true;
    options.port = 7000;
    options.botsTakeSeeks = true;
    std::string catalogue;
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
        else if (arg == "--no-seeks")
            options.botsTakeSeeks = false;
        else if (arg == "--catalogue")
            catalogue = value();
        else if (arg == "--sign-key") {
            const std::string path = value();
            std::ifstream in(path, std::ios::binary);
            options.signingKeyPem.assign(std::istreambuf_iterator<char>(in), {});
            std::string probe;
            if (!devserver::SignEd25519(options.signingKeyPem, "probe", &probe)) {
                std::fprintf(stderr, "devserver: %s holds no Ed25519 private key\n", path.c_str());
                return 1;
            }
        } else if (arg == "--make-keys") {
            if (i + 2 >= argc)
                return Usage();
            std::string privatePem, publicPem;
            if (!devserver::MakeEd25519Keys(&privatePem, &publicPem))
                return 1;
            // The private key is its owner's alone, from the moment it exists.
            const int fd = ::open(argv[i + 1], O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            const bool keyWritten = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
                                    ::write(fd, privatePem.data(), privatePem.size()) == ssize_t(privatePem.size());
            if (fd >= 0)
                ::close(fd);
            std::ofstream(argv[i + 2], std::ios::binary) << publicPem;
            if (!keyWritten) {
                std::fprintf(stderr, "devserver: cannot write %s\n", argv[i + 1]);
                return 1;
            }
            std::printf("devserver: wrote %s and %s\n", argv[i + 1], argv[i + 2]);
            return 0;
        } else
            return Usage();
    }
    if (!catalogue.empty()) {
        std::ifstream list(catalogue);
        if (!list) {
            std::fprintf(stderr, "devserver: cannot read %s\n", catalogue.c_str());
            return 1;
        }
        const std::string folder = catalogue.substr(0, catalogue.find_last_of('/') + 1);
        std::string line;
        while (std::getline(list, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            std::string app, version, file;
            if (!(fields >> app >> version >> file))
                continue;
            patches.push_back(app + ":" + version + ":" + (file[0] == '/' ? file : folder + file));
        }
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
    // Ctrl+C and kill end the server cleanly: its loop stops and the
    // accounts are written. The signals are taken here, on the main thread,
    // and kept from the server's threads.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    if (!server.Start()) {
        std::fprintf(stderr, "devserver: cannot listen on port %d\n", options.port);
        return 1;
    }
    if (!options.echoLog) {
        std::printf("devserver: listening on 127.0.0.1 port %d\n", server.Port());
        std::fflush(stdout);
    }
    const timespec slice{0, 200 * 1000 * 1000};
    while (server.Running()) {
        const int signal = sigtimedwait(&endSignals, nullptr, &slice);
        if (signal > 0) {
            std::fprintf(stderr, "devserver: %s, stopping\n", strsignal(signal));
            server.Stop();
        }
    }
    server.Wait();
    return 0;
}

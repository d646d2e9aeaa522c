// A stand-in engine for the engine-link tests: reads lines on standard
// input, writes each one back as it came, then acts on a few commands of
// its own. It misbehaves on request, the ways a real engine can:
//
//   standin_engine [--ignore-quit] [--exit-early] [--challenge N]
//                  [--last-words FILE]
//
//   protover 2     after the echo: "feature done=1" and the challenge report
//                  "QUORLIX SK=<N> VE=standin" (N = 12345 unless given)
//   split TEXT     writes TEXT and a line feed one byte per write
//   flood N        writes N numbered lines as fast as it can
//   nul            writes "ab", a NUL byte, "cd", line feed, "ef", line feed
//   cr             writes "e2e4", carriage return, line feed
//   where          writes its working directory and its arguments
//   die            exits at once with code 3
//   quit           exits with code 0 (ignored with --ignore-quit, which
//                  then also ignores the end of its input and sleeps);
//                  with --last-words it first writes "goodbye 1" to
//                  "goodbye 5", one every 20 ms, then FILE ("done"), as an
//                  engine that finishes its search and saves its work
//
// --exit-early writes "bye" and exits before reading anything.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void WriteAll(const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            std::exit(4);
        done += static_cast<size_t>(n);
    }
}

[[noreturn]] void SleepForEver()
{
    for (;;)
        pause();
}

} // namespace

int main(int argc, char **argv)
{
    bool ignoreQuit = false;
    std::string challenge = "12345";
    std::string arguments, lastWords;
    for (int i = 1; i < argc; ++i) {
        arguments += (i > 1 ? " " : "") + std::string(argv[i]);
        if (std::strcmp(argv[i], "--ignore-quit") == 0) {
            ignoreQuit = true;
        } else if (std::strcmp(argv[i], "--exit-early") == 0) {
            WriteAll("bye\n");
            return 0;
        } else if (std::strcmp(argv[i], "--challenge") == 0 && i + 1 < argc) {
            challenge = argv[i + 1];
        } else if (std::strcmp(argv[i], "--last-words") == 0 && i + 1 < argc) {
            lastWords = argv[i + 1];
        }
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(0, buffer, sizeof buffer);
        if (n <= 0) {
            if (ignoreQuit)
                SleepForEver();
            return 0;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t feed;
        while ((feed = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, feed);
            pending.erase(0, feed + 1);
            WriteAll(line + "\n");
            if (line == "protover 2") {
                WriteAll("feature done=1\nQUORLIX SK=" + challenge + " VE=standin EL=1\n");
            } else if (line.rfind("split ", 0) == 0) {
                for (char c : line.substr(6) + "\n") {
                    WriteAll(std::string(1, c));
                    usleep(200);
                }
            } else if (line.rfind("flood ", 0) == 0) {
                int count = std::atoi(line.c_str() + 6);
                std::string block;
                for (int i = 0; i < count; ++i) {
                    block += "flood line " + std::to_string(i) + "\n";
                    if (block.size() > 8192) {
                        WriteAll(block);
                        block.clear();
                    }
                }
                WriteAll(block);
            } else if (line == "nul") {
                WriteAll(std::string("ab\0cd\nef\n", 9));
            } else if (line == "cr") {
                WriteAll("e2e4\r\n");
            } else if (line == "where") {
                char cwd[4096];
                WriteAll(std::string(getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n" + arguments + "\n");
            } else if (line == "die") {
                return 3;
            } else if (line == "quit" && !ignoreQuit) {
                if (!lastWords.empty()) {
                    for (int i = 1; i <= 5; ++i) {
                        WriteAll("goodbye " + std::to_string(i) + "\n");
                        usleep(20000);
                    }
                    std::ofstream(lastWords) << "done\n";
                }
                return 0;
            }
        }
    }
}

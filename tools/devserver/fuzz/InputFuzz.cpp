// Feeds any bytes to the development server as the whole input of one
// connection: IRC-style lines with the PDUs they carry, or an HTTP request.
// The first byte picks the frame the rest is put in, so the fuzzer reaches
// the services without having to find a login first: 0 as it is, 1 after a
// guest login, 2 as the text of one PDU to the match broker after a guest
// login, 3 as the body of a form post to the account pages. The same bytes
// go to the server's own PDU and form readers, and to the reader of the
// games the accounts file keeps. The server is never started: the bytes
// are handled on this thread, without a socket.

#include "tools/devserver/DevServer.h"
#include "tools/devserver/ServerWire.h"
#include "tools/devserver/StoredGame.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One server for the whole run. It is an object that ends with the program,
// not a leaked one: ending, it joins its password threads. Its account is
// made inside its construction, which starts the crypto library first, so
// the library's own clean-up at exit comes after the threads are gone
// (with a leaked server a thread still hashing met that clean-up and
// crashed, about one run in ten on a busy machine).
struct Harness {
    static devserver::Options Quick()
    {
        devserver::Options options;
        options.pbkdf2Iterations = 1; // a check costs nothing here
        options.idleSeconds = 0;
        return options;
    }
    Harness() : server(Quick()) { server.AddAccount("anna", "anna-pw"); }
    devserver::DevServer server;
};

devserver::DevServer &Server()
{
    static Harness harness;
    return harness.server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string guest = "NICK guest-0001\r\nUSER a b c :fuzz\r\n";
    std::string input;
    switch (data[0] % 4) {
    case 0: input = text; break;
    case 1: input = guest + text; break;
    case 2: input = guest + "PRIVMSG MatchBroker :" + text + "\r\n"; break;
    default:
        input = "POST /edituser.php HTTP/1.1\r\nContent-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
        break;
    }
    Server().Exchange(input);
    devserver::WirePdu pdu;
    devserver::ReadPdu(text, pdu);
    devserver::ReadForm(text);
    devserver::StoredGame stored;
    devserver::ReadStoredGame(text, stored);
    devserver::ChunkJoin join;
    for (const std::string &chunk : devserver::CutChunks(text, 16))
        join.Add(chunk);
    return 0;
}

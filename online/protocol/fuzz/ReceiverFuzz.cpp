// Any bytes as a server's stream: the receiver, logged in, takes them in
// over a socket pair, cut into reads of every size, and queues messages;
// nothing may crash, the queue never holds more than its ring, and the
// records of every message taken are whole.

#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/ProtocolDump.h"
#include "platform/socket/Socket.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void Drain(int fd)
{
    char buffer[4096];
    while (platform::WaitReadable(fd, 0) && platform::SocketRead(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 16384)
        return 0;
    int fds[2];
    if (!platform::SocketPair(fds))
        return 0;
    {
        COnlineConnection connection(fds[0]);
        connection.Sender().Login(false, "me", "pw");
        const std::string greeting = ":srv 375 me :-\r\n:srv 376 me :End\r\n";
        platform::SocketWrite(fds[1], greeting.data(), greeting.size());
        // The first byte sets how the rest is cut into writes.
        const size_t step = size ? 1 + data[0] % 64 : 1;
        for (size_t at = size ? 1 : 0; at <= size; at += step) {
            size_t n = at + step > size ? size - at : step;
            if (n)
                platform::SocketWrite(fds[1], data + at, n);
            for (int round = 0; round < 4; ++round) {
                connection.Receiver().Poll();
                Require(connection.Receiver().WaitingCount() < COnlineReceiver::kRingSize, "ring within its size");
                Require(connection.Receiver().WaitingChatLines() <= COnlineReceiver::kMaxChatLines,
                        "chat within its bound");
                if (round % 2)
                    continue;
                while (Message *m = connection.Receiver().PopMessage()) {
                    if (m->message_data) {
                        CProtocolDump dump;
                        dump.DumpAggregate(*m->message_data);
                    }
                }
            }
            Drain(fds[1]);
            if (!connection.GetSocket())
                break;
        }
        // The server's end first: the connection's own end waits for it.
        platform::SocketClose(fds[1]);
    }
    return 0;
}

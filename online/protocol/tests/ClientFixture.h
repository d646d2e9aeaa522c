#pragma once

// A client connection on one end of a socket pair: the test writes what a
// server would send to the other end, pumps the receiver, and reads back
// the messages it queued and the bytes the client sent.

#include "online/protocol/OnlineConnection.h"
#include "online/protocol/OnlineReceiver.h"
#include "online/protocol/OnlineSender.h"
#include "online/protocol/ProtocolDump.h"
#include "platform/socket/Socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One message in a line: its code, the fields that are not at their
// defaults, and its record's fields ("ChatString from=anna to=#c msg=hi").
inline std::string Summary(const Message &m)
{
    std::string s = MessageCodeName(m.message_code);
    if (m.ErrorCode != 0)
        s += " EC=" + std::to_string(m.ErrorCode);
    if (m.ID != -1)
        s += " ID=" + std::to_string(m.ID);
    if (!m.MessageId.empty())
        s += " MI=" + m.MessageId;
    if (m.nbr != 0)
        s += " nbr=" + std::to_string(m.nbr);
    if (m.message_data && m.message_data->GetType() != AT_GameState) {
        CProtocolDump dump;
        dump.DumpAggregate(*m.message_data);
        std::string text = dump.Output();
        text = text.substr(text.find('\n') + 1); // without the head line
        for (size_t at; (at = text.find(" = ")) != std::string::npos;)
            text.replace(at, 3, "=");
        for (char &c : text)
            if (c == '\n')
                c = ' ';
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (!text.empty())
            s += " " + text;
    }
    return s;
}

class ClientOnPair {
public:
    ClientOnPair()
    {
        int fds[2];
        EXPECT_TRUE(platform::SocketPair(fds));
        server = fds[1];
        connection = std::make_unique<COnlineConnection>(fds[0]);
    }
    ~ClientOnPair() { platform::SocketClose(server); }
    ClientOnPair(const ClientOnPair &) = delete;
    ClientOnPair &operator=(const ClientOnPair &) = delete;

    COnlineReceiver &Receiver() { return connection->Receiver(); }
    COnlineSender &Sender() { return connection->Sender(); }

    // Sends bytes as the server, then lets the receiver take all of them.
    void Feed(const std::string &bytes)
    {
        if (!bytes.empty()) {
            EXPECT_EQ(platform::SocketWrite(server, bytes.data(), bytes.size()), long(bytes.size()));
        }
        Pump();
    }

    // Polls until nothing more waits on the socket, taking the messages.
    void Pump()
    {
        for (int round = 0; round < 10000; ++round) {
            Receiver().Poll();
            bool took = false;
            while (Message *m = Receiver().PopMessage()) {
                messages.push_back(Summary(*m));
                raw.push_back(*m);
                took = true;
            }
            CTcpSocket *socket = connection->GetSocket();
            if (!took && Receiver().DeferredLines() == 0 && (!socket || !socket->CanRead()))
                return;
        }
        ADD_FAILURE() << "the receiver never settled";
    }

    // What the client sent so far.
    std::string Sent()
    {
        std::string out;
        char buffer[4096];
        while (platform::WaitReadable(server, 0)) {
            long n = platform::SocketRead(server, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, size_t(n));
        }
        return out;
    }

    // Logs in and finishes the server's greeting, forgetting what it sent.
    void Greet(const std::string &nick = "me")
    {
        Sender().Login(false, nick, "secret");
        Feed(":srv 375 " + nick + " :- srv\r\n:srv 376 " + nick + " :End\r\n");
        Sent();
        messages.clear();
        raw.clear();
    }

    int server = -1;
    std::unique_ptr<COnlineConnection> connection;
    std::vector<std::string> messages;
    std::vector<Message> raw;
};

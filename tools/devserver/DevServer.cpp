// The server's loop: one thread polls the listening socket, every
// connection and a wake-up pipe; it reads what arrived, hands whole lines
// (or a whole HTTP request) to their handlers, runs the timers (bots,
// keep-alives, clocks) and writes what is due, one byte at a time when the
// knob says so. It stops when told, or when nobody has been connected for
// the idle time. It holds no more connections than its cap (ConnectionCap):
// at the cap, or when the system has no file left for one more, it leaves
// the listener alone, and new connections wait in the system's queue.

#include "tools/devserver/ServerCore.h"

#include "platform/socket/Socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

namespace {

constexpr size_t kMaxInput = 1 << 20; // an HTTP request that sends more is cut off
constexpr size_t kMaxRecorded = 2000;
// After the system ran out of files, accepting is tried again this late.
constexpr auto kOutOfFilesPause = std::chrono::milliseconds(250);
// Connections refused for their address are logged at most this often.
constexpr auto kRefusalNoteEvery = std::chrono::seconds(1);

// The peer's IPv4 address as text ("127.0.0.2"), or "" when unknown.
std::string PeerAddress(int fd)
{
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    char text[INET_ADDRSTRLEN] = "";
    // Peers whose address can't be told share the text "", and so one address's share of the cap.
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0 || peer.sin_family != AF_INET ||
        !::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text))
        return "";
    return text;
}

} // namespace

DevServer::Core::Core(Options options) : m_options(std::move(options)), m_accounts(m_options.pbkdf2Iterations)
{
    // The workers' callback does no more than wake the loop; the verdicts are fetched on the
    // loop's own pass.
    m_passwords = std::make_unique<PasswordWorker>([this] { Wake(); }, std::max(1, m_options.passwordThreads));
    if (m_options.bots)
        AddBots();
    if (!m_options.accountsFile.empty())
        ReadAccountsFile();
}

// Load hands back the lines by key and the numbers of those it could not read as accounts. Of
// these, a stored game that can be restored moves from its line-number key to its game's key; the
// rest stay under "\x01" and their number, so the next write puts them back unchanged.
void DevServer::Core::ReadAccountsFile()
{
    const std::string &path = m_options.accountsFile;
    int maxUid = 0;
    std::map<std::string, std::string> lines;
    std::vector<int> unreadable;
    const int accounts = m_accounts.Load(path, maxUid, &lines, &unreadable);
    // New accounts are numbered past the highest number read; with no accounts read that is 1.
    m_nextUid = maxUid + 1;
    Event("accounts read: " + std::to_string(accounts));
    int games = 0;
    for (int number : unreadable) {
        const std::string key = "\x01" + std::to_string(number), where = path + " line " + std::to_string(number);
        const std::string line = lines[key];
        if (!IsStoredGameLine(line)) {
            Event(where + " is not an account, kept as it is");
            continue;
        }
        StoredGame stored;
        std::string why;
        if (!ReadStoredGame(line, stored, &why) || !RestoreGame(stored, &why)) {
            Event(where + " is an adjourned game that cannot be taken up (" + why + "), kept as it is");
            // Its number stays its own: a later game under it would be
            // kept twice once the line is mended.
            if (const int gid = StoredGameNumber(line))
                m_nextGid = std::max(m_nextGid, gid + 1);
            continue;
        }
        lines.erase(key);
        // Under the game's own key a later change to this game replaces or removes this line; left
        // under the line number it would stay in the file beside the new one.
        lines[StoredGameKey(stored.gid)] = line;
        ++games;
    }
    Event("adjourned games read: " + std::to_string(games));
    // The writer wakes the loop after each write, so replies held for that write go out without
    // waiting for poll to time out.
    m_accountsFile = std::make_unique<AccountsFile>(path, std::move(lines), [this] { Wake(); });
}

DevServer::Core::~Core()
{
    // The loop is joined first, and the password threads end while the pipe that their callback
    // writes to is still open.
    Stop();
    m_passwords.reset();
    for (int fd : m_wake)
        platform::SocketClose(fd);
}

// The first 20000 lines are kept and later ones dropped from memory, though they still reach
// stderr when the log is echoed.
void DevServer::Core::Event(const std::string &text)
{
    if (m_events.size() < 20000)
        m_events.push_back(text);
    if (m_options.echoLog)
        std::fprintf(stderr, "devserver: %s\n", text.c_str());
}

bool DevServer::Core::Start()
{
    // A deep backlog: a thousand players connecting at once are taken at
    // once, not after the system's connect retries.
    m_listener = platform::TcpListen(m_options.address, m_options.port, 1024);
    if (m_listener < 0)
        return false;
    m_port = platform::LocalPort(m_listener);
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        platform::SocketClose(m_listener);
        m_listener = -1;
        return false;
    }
    // AcceptConnections calls accept until it fails, so on a blocking listener it would hang the
    // loop, and the mutex with it, once the queue was empty.
    platform::SetNonBlocking(m_listener, true);
    const long fileLimit = ConnectionCap::FileLimit();
    m_cap = ConnectionCap(m_options.maxConnections, m_options.maxConnectionsPerAddress, fileLimit);
    m_lastBusy = m_lastPing = Clock::now();
    // Set before the thread starts, so that a Wait right after Start blocks instead of finding the
    // server stopped.
    m_running = true;
    m_stop = false;
    Event("listening on " + m_options.address + " port " + std::to_string(m_port));
    Event("taking at most " + std::to_string(m_cap.Cap()) + " connections at once, " +
          std::to_string(m_cap.PerAddress()) + " from one address (open-file limit " + std::to_string(fileLimit) + ")");
    m_thread = std::thread([this] { Loop(); });
    return true;
}

// Must not be called with m_mutex held: the loop needs it to finish, and the join would wait for
// ever. A second call finds nothing to join, so the destructors may call it again.
void DevServer::Core::Stop()
{
    m_stop = true;
    Wake();
    if (m_thread.joinable())
        m_thread.join();
}

// The loop clears m_running under this mutex as its last act, after the accounts were written or
// given up, so a return from here means that is over too.
void DevServer::Core::Wait()
{
    std::unique_lock lock(m_mutex);
    m_stopped.wait(lock, [this] { return !m_running; });
}

// Other threads call this to cut a poll short. The pipe doesn't block: if it is full the write
// fails, which does no harm, since the bytes already in it wake the loop anyway.
void DevServer::Core::Wake()
{
    if (m_wake[1] >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &c, 1);
    }
}

// The action runs on the loop's thread in Timers, with the mutex held, at the first pass after the
// time is up; poll's timeout can make it some 20 ms late.
void DevServer::Core::After(int ms, std::function<void()> action)
{
    m_timers.emplace_back(Clock::now() + std::chrono::milliseconds(ms), std::move(action));
}

// Each pass builds the poll list under the mutex, lets go of it while polling (when other threads'
// calls get their turn), then holds it for all the rest. Input is read first and output written
// last, so an answer made in a pass can leave in the same pass.
void DevServer::Core::Loop()
{
    while (!m_stop) {
        std::vector<pollfd> fds;
        bool trickle = false;
        {
            std::lock_guard lock(m_mutex);
            // poll skips an entry of -1. Were the listener polled while nothing may be accepted, a
            // waiting connection would make every poll return at once and the loop would spin.
            fds.push_back({Accepting(Clock::now()) ? m_listener : -1, POLLIN, 0});
            fds.push_back({m_wake[0], POLLIN, 0});
            for (auto &c : m_connections) {
                // Writing is asked for only when there is something to write: an idle socket is
                // nearly always writable and would end each poll immediately.
                short events = POLLIN;
                if (!c->out.empty() || c->endless)
                    events |= POLLOUT;
                // With one-byte writes under way the poll lasts 1 ms at most instead of 20.
                trickle = trickle || (m_options.oneByteWrites && !c->out.empty());
                fds.push_back({c->fd, events, 0});
            }
        }
        ::poll(fds.data(), fds.size(), trickle ? 1 : 20);

        std::lock_guard lock(m_mutex);
        char drain[64];
        // Emptied whole, however many wakes came; a byte left behind would end the next poll at
        // once.
        while (::read(m_wake[0], drain, sizeof drain) > 0) {
        }
        // The connections polled keep their places; new ones come after.
        const size_t polled = fds.size() - 2;
        // Entries 0 and 1 are the listener and the pipe, so connection i is entry i + 2. This
        // holds because connections are erased only at the end of a pass, on this same thread.
        for (size_t i = 0; i < polled && i < m_connections.size(); ++i) {
            Connection &c = *m_connections[i];
            // A hang-up or an error is read as well: the failing read is what marks the connection
            // dead.
            if (!c.dead && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)))
                ReadConnection(c);
        }
        AcceptConnections();
        LoginVerdicts();
        DueChecks();
        ReleaseReplies();
        Timers();
        Deadlines();
        for (auto &c : m_connections) {
            if (c->dead)
                continue;
            FlushChunks(*c);
            WriteConnection(*c);
        }
        // A dead connection goes at once, with whatever it still had to send; a closing one stays
        // until its output is empty. CloseConnection sets fd to -1, which the erase below looks
        // for.
        for (auto &c : m_connections)
            if (c->dead || (c->closing && c->out.empty() && !c->endless))
                CloseConnection(*c);
        m_connections.erase(
            std::remove_if(m_connections.begin(), m_connections.end(), [](const auto &c) { return c->fd < 0; }),
            m_connections.end());

        // Idle time runs from the last pass that had a connection, or from Start if none ever
        // came; idleSeconds of 0 turns this stop off.
        if (!m_connections.empty())
            m_lastBusy = Clock::now();
        else if (m_options.idleSeconds > 0 && Clock::now() - m_lastBusy > std::chrono::seconds(m_options.idleSeconds)) {
            Event("idle, stopping");
            break;
        }
    }
    std::lock_guard lock(m_mutex);
    // Connections close before the accounts are written for the last time, so a change made as a
    // user leaves can still get into the file.
    for (auto &c : m_connections)
        CloseConnection(*c);
    m_connections.clear();
    platform::SocketClose(m_listener);
    m_listener = -1;
    if (m_accountsFile)
        KeepAccountsAtStop();
    m_running = false;
    m_stopped.notify_all();
}

void DevServer::Core::KeepAccountsAtStop()
{
    // A write that failed (the folder was read-only for a while) is tried
    // once more: what a clean stop can put on the disk is there.
    const bool written = m_accountsFile->WriteAgain();
    for (const std::string &error : m_accountsFile->TakeErrors())
        Event(error);
    if (written)
        return;
    std::string missing;
    for (const std::string &key : m_accountsFile->NotOnDisk()) {
        // A game's key gives its number and other keys give 0; of those, one that starts with
        // "\x01" is a line ReadAccountsFile could not place, and the others are account names.
        const int gid = StoredGameKeyNumber(key);
        if (gid == 0 && (key.empty() || key[0] == '\x01'))
            continue; // a line kept as it was read
        missing += (missing.empty() ? "" : ", ") + (gid ? "adjourned game " + std::to_string(gid) : "account " + key);
    }
    Event("stopping with " + m_options.accountsFile + " not written: not on disk are " + missing);
}

// Asked both when the poll list is built and before each accept, so reaching the cap or running
// out of files ends the accept loop midway.
bool DevServer::Core::Accepting(Clock::time_point now) const { return !m_cap.Full() && now >= m_acceptAgain; }

void DevServer::Core::AcceptConnections()
{
    const auto now = Clock::now();
    // Noted before accepting, as connections closed in the last pass may have made room, and again
    // after, as this pass may have used it up.
    NoteCap();
    while (Accepting(now)) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Other errors, such as an empty queue, just end this pass's accepting; these four
            // mean that trying again at once would fail the same way.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                OutOfFiles(errno, now);
            break;
        }
        if (m_outOfFiles) {
            m_outOfFiles = false;
            Event("a file is free again: taking new connections");
        }
        TakeConnection(fd, now);
    }
    NoteCap();
}

// Takes over fd: it ends up in a Connection, or is closed by RefuseConnection. The address is
// stored because CloseConnection must release the very text that was counted here.
void DevServer::Core::TakeConnection(int fd, Clock::time_point now)
{
    const std::string address = PeerAddress(fd);
    if (!m_cap.Take(address)) {
        RefuseConnection(fd, address, now);
        return;
    }
    platform::SetNoDelay(fd);
    auto c = std::make_unique<Connection>();
    c->id = m_nextConnection++;
    c->fd = fd;
    c->address = address;
    c->opened = c->lastInput = now;
    m_connections.push_back(std::move(c));
}

void DevServer::Core::RefuseConnection(int fd, const std::string &address, Clock::time_point now)
{
    // What the client sent already is read first: closed with input unread,
    // the socket would be reset, and the client might never see the line.
    static const std::string kRefusal = "ERROR :Too many connections from your address\r\n";
    // At most four reads, 64 KiB in all, so a peer that keeps sending can't hold up the loop; the
    // socket doesn't block, so the reads end early when nothing is waiting.
    char unread[16384];
    for (int i = 0; i < 4 && platform::SocketRead(fd, unread, sizeof unread) > 0; ++i) {
    }
    platform::SocketWrite(fd, kRefusal.data(), kRefusal.size());
    platform::SocketClose(fd);
    // If 40 more are refused within a second of a logged line, none is logged; the next one after
    // that second is, and says 41 were refused since.
    ++m_refusedSinceNote;
    if (now - m_lastRefusalNote < kRefusalNoteEvery)
        return;
    Event("connection from " + address + " refused: it holds " + std::to_string(m_cap.From(address)) +
          ", the most one address may" +
          (m_refusedSinceNote > 1 ? " (" + std::to_string(m_refusedSinceNote) + " refused since the last such line)"
                                  : std::string()));
    m_lastRefusalNote = now;
    m_refusedSinceNote = 0;
}

void DevServer::Core::OutOfFiles(int error, Clock::time_point now)
{
    // Each failure puts accepting off by another 250 ms, while the event is logged once per
    // shortage: m_outOfFiles stays set until an accept succeeds.
    m_acceptAgain = now + kOutOfFilesPause;
    if (m_outOfFiles)
        return;
    m_outOfFiles = true;
    Event(std::string("out of open files (") + std::strerror(error) + "): new connections wait until one is free");
}

// Logs only when the state changes, so a server that sits at its cap for an hour writes one line
// about it.
void DevServer::Core::NoteCap()
{
    if (m_cap.Full() == m_atCap)
        return;
    m_atCap = m_cap.Full();
    const std::string cap = std::to_string(m_cap.Cap());
    Event(m_atCap ? "at the cap of " + cap + " connections: new ones wait until one goes"
                  : "below the cap of " + cap + " connections again: taking new ones");
}

// Does a single read of up to 8192 bytes, so that one busy peer can't keep the others waiting;
// what is left shows up in the next poll. False means the connection is finished.
bool DevServer::Core::ReadConnection(Connection &c)
{
    char buffer[8192];
    long n = platform::SocketRead(c.fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (c.kind == Connection::kIrc && c.registered)
            Event(c.nick + " closed the connection");
        c.dead = true;
        return false;
    }
    c.lastInput = Clock::now();
    // Once a connection is known to speak the game protocol, c.in holds just its unfinished line,
    // and TakeLines keeps that short. Until then, and for HTTP, c.in gathers everything, up to
    // kMaxInput.
    if (c.kind == Connection::kIrc) {
        TakeLines(c, buffer, size_t(n));
        return true;
    }
    if (c.in.size() + size_t(n) > kMaxInput) {
        Event("connection " + std::to_string(c.id) + " sent too much without a line end, cut off");
        c.dead = true;
        return false;
    }
    c.in.append(buffer, size_t(n));
    HandleInput(c);
    return true;
}

// Called when a write fails because the peer is gone: lines it sent before leaving may still be in
// the socket and are handled as usual. The count bounds this at 1024 reads of 8 KiB, 8 MiB in all.
void DevServer::Core::ReadWhatIsLeft(Connection &c)
{
    // Nothing more reaches the peer; the socket holds at most its receive
    // buffer, and nothing new comes after the peer's end.
    c.out.clear();
    for (int reads = 0; reads < 1024 && !c.dead; ++reads)
        if (!ReadConnection(c))
            break;
}

void DevServer::Core::HandleInput(Connection &c)
{
    if (c.kind == Connection::kUnknown) {
        // HTTP starts with a method; anything else is the game protocol.
        for (const char *method : {"GET ", "POST ", "HEAD "}) {
            // "GE" agrees with "GET " as far as it goes but is not the whole method, so the kind
            // stays unknown and the next read adds to it. Five bytes settle it, the length of the
            // longest methods here: "NICK " matches none and becomes the game protocol.
            size_t n = std::min(c.in.size(), std::char_traits<char>::length(method));
            if (c.in.compare(0, n, method, n) == 0 && n == std::char_traits<char>::length(method))
                c.kind = Connection::kHttp;
        }
        if (c.kind == Connection::kUnknown && c.in.size() >= 5)
            c.kind = Connection::kIrc;
        if (c.kind == Connection::kUnknown)
            return;
    }
    if (c.kind == Connection::kHttp) {
        HandleHttp(c);
        return;
    }
    // The bytes are moved out first because TakeLines builds its lines in c.in and would otherwise
    // append the buffer to itself.
    const std::string bytes = std::move(c.in);
    c.in.clear();
    TakeLines(c, bytes.data(), bytes.size());
}

void DevServer::Core::TakeLines(Connection &c, const char *bytes, size_t count)
{
    // Lines end at CR or LF (the client ends its keep-alive answer with CR
    // alone). An overlong line is refused once and the rest of it skipped.
    for (size_t i = 0; i < count && !c.dead;) {
        const char *end = static_cast<const char *>(std::memchr(bytes + i, '\n', count - i));
        // CR is looked for only before the LF found, so the earlier of the two ends the line.
        // "PING\r\n" gives "PING" and then an empty line, which is dropped below.
        const char *cr =
            static_cast<const char *>(std::memchr(bytes + i, '\r', size_t((end ? end : bytes + count) - (bytes + i))));
        if (cr)
            end = cr;
        const size_t stop = end ? size_t(end - bytes) : count;
        // At most one byte over the limit is stored, enough to show that the line is too long:
        // with kMaxLineBytes - 1 bytes held and 10 more arriving, 2 are taken. However long the
        // line, c.in grows no further.
        if (!c.skippingLine)
            c.in.append(bytes + i, std::min(stop - i, kMaxLineBytes + 1 - std::min(c.in.size(), kMaxLineBytes + 1)));
        if (c.in.size() > kMaxLineBytes) {
            c.in.clear();
            if (!c.skippingLine) {
                c.skippingLine = true;
                Event("connection " + std::to_string(c.id) + " sent a line over " + std::to_string(kMaxLineBytes) +
                      " bytes, refused");
                Numeric(c, 417, ":Input line was too long");
            }
        }
        if (!end)
            break;
        i = stop + 1;
        // This is the end of the refused line; nothing of it was kept, and the next byte starts a
        // fresh one.
        if (c.skippingLine) {
            c.skippingLine = false;
            continue;
        }
        std::string line;
        line.swap(c.in);
        if (line.empty())
            continue;
        // Lines that arrive while a login is pending are held in order instead of being handled
        // ahead of its outcome; past kMaxHeldLines the connection is cut.
        if (!c.loginPending) {
            HandleIrcLine(c, line);
        } else if (c.held.size() < kMaxHeldLines) {
            c.held.push_back(std::move(line));
        } else {
            Event("connection " + std::to_string(c.id) + " sent too much while logging in, cut");
            c.dead = true;
        }
    }
}

// Runs the bytes through the same handlers on a connection without a socket and returns what they
// queued. The caller holds the mutex. It works without Start as well, but only output ready by the
// end of the call is returned.
std::string DevServer::Core::Exchange(const std::string &bytes)
{
    Connection c;
    c.id = m_nextConnection++;
    c.opened = c.lastInput = Clock::now();
    if (c.kind == Connection::kUnknown) {
        c.in = bytes.substr(0, kMaxInput);
        HandleInput(c);
    }
    FlushChunks(c);
    std::string answer = c.out;
    // The connection ends with this call, so its user and any password check must let go of it
    // before the return.
    if (c.kind == Connection::kIrc && c.registered)
        UserLeft(c);
    EndCheck(c);
    if (!m_running) {
        // Without the loop nothing would ever run these: they are dropped.
        m_timers.clear();
        m_passwords->TakeVerdicts();
    }
    return answer;
}

// Only queues; WriteConnection sends. The bytes count together with those still waiting, and when
// they would pass the cap the whole queue is dropped and the connection marked dead, for the loop
// to close.
void DevServer::Core::SendRaw(Connection &c, const std::string &bytes)
{
    if (c.dead)
        return;
    const size_t cap = c.kind == Connection::kHttp ? kMaxPendingHttpOutput : kMaxPendingOutput;
    if (c.out.size() + bytes.size() > cap) {
        Event("connection " + std::to_string(c.id) + " reads nothing of what it is sent, cut");
        c.out.clear();
        c.dead = true;
        return;
    }
    c.out += bytes;
}

void DevServer::Core::WriteConnection(Connection &c)
{
    // An endless reply is topped up only when the last piece has gone out, so a slow reader
    // doesn't make the queue grow.
    if (c.endless && c.out.empty())
        PumpEndless(c);
    if (c.out.empty())
        return;
    size_t length = m_options.oneByteWrites ? 1 : c.out.size();
    // The write is cut to end exactly at the limit: with closeAfterBytes 100, 90 sent and 50
    // waiting, 10 go out and the connection is cut below. If the limit was lowered under what was
    // already sent, the length is 0 and the cut follows without a write.
    if (m_options.closeAfterBytes > 0 && c.kind == Connection::kIrc)
        length = std::min<size_t>(length, size_t(std::max<long long>(0, m_options.closeAfterBytes - c.sent)));
    long n = length ? platform::SocketWrite(c.fd, c.out.data(), length) : 0;
    if (n < 0) {
        // A full socket isn't a failure: the bytes stay in c.out, and the next poll asks when
        // there is room.
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            ReadWhatIsLeft(c);
            c.dead = true;
        }
        return;
    }
    c.out.erase(0, size_t(n));
    c.sent += n;
    if (m_options.closeAfterBytes > 0 && c.kind == Connection::kIrc && c.sent >= m_options.closeAfterBytes) {
        Event("cutting the connection of " + c.nick + " after " + std::to_string(c.sent) + " bytes");
        c.dead = true;
    }
}

// A second call does nothing, which keeps one Release to each Take. The user leaves and the check
// ends while the connection is still whole; the loop then erases it by its fd of -1.
void DevServer::Core::CloseConnection(Connection &c)
{
    if (c.fd < 0)
        return;
    if (c.kind == Connection::kIrc && c.registered)
        UserLeft(c);
    EndCheck(c); // a check not hashed yet is dropped
    platform::SocketClose(c.fd);
    m_cap.Release(c.address);
    c.fd = -1;
    c.dead = true;
}

// Null for an unknown nick, and for a user without a connection, as the bots are.
Connection *DevServer::Core::FindConnection(const std::string &nick)
{
    User *user = FindUser(nick);
    return user ? user->connection : nullptr;
}

void DevServer::Core::Timers()
{
    const auto now = Clock::now();
    // Due actions are moved out of the list before any runs, because an action may call After, and
    // growing the list would break the walk over it. What an action adds waits for a later pass,
    // even with a delay of 0.
    std::vector<std::function<void()>> due;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first <= now) {
            due.push_back(std::move(it->second));
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &action : due)
        action();
    CheckFlags();
    if (m_accountsFile)
        for (const std::string &error : m_accountsFile->TakeErrors())
            Event(error);
    if (m_options.pingSeconds > 0 && now - m_lastPing > std::chrono::seconds(m_options.pingSeconds)) {
        m_lastPing = now;
        for (auto &c : m_connections)
            if (c->registered)
                SendLine(*c, "PING :" + m_options.serverName);
    }
}

// Only marks connections dead; the loop closes them at the end of the same pass. The handshake
// time counts from the opening, not from the last input, so sending a little now and then doesn't
// extend it; while a login is being checked it isn't applied.
void DevServer::Core::Deadlines()
{
    const auto now = Clock::now();
    const auto handshake = std::chrono::milliseconds(m_options.handshakeMs);
    for (auto &c : m_connections) {
        // A connection being closed goes once its last words are out (a
        // few lines, which the system takes at once).
        if (c->dead || (c->closing && c->kind == Connection::kIrc && c->out.size() <= 65536))
            continue;
        const char *why = nullptr;
        if (c->kind == Connection::kHttp) {
            if (!c->closing && !c->loginPending && now - c->opened > handshake)
                why = "did not finish its request in time";
        } else if (!c->registered) {
            if (!c->loginPending && now - c->opened > handshake)
                why = "did not log in in time";
        } else if (m_options.pingSeconds > 0 && now - c->lastInput > std::chrono::seconds(3 * m_options.pingSeconds)) {
            why = "stopped answering";
        }
        if (why) {
            Event("connection " + std::to_string(c->id) + (c->nick.empty() ? "" : " (" + c->nick + ")") + " " + why +
                  ", cut");
            c->dead = true;
        }
    }
}

// Gives the number of the change, which a held reply can wait for. It is 0 when there is no
// accounts file or no such account, and ReleaseReplies takes 0 as written already.
long long DevServer::Core::AccountChanged(const std::string &name)
{
    const Account *account = m_accounts.Find(name);
    if (!m_accountsFile || !account)
        return 0;
    return m_accountsFile->Put(name, AccountStore::Line(*account));
}

void DevServer::Core::ReleaseReplies()
{
    if (m_heldReplies.empty())
        return;
    const long long written = m_accountsFile ? m_accountsFile->Written() : 0;
    for (auto it = m_heldReplies.begin(); it != m_heldReplies.end();) {
        // A reply for change 5 stays while Written gives 4 and goes at 5; later ones in the list
        // are still looked at.
        if (it->change > written) {
            ++it;
            continue;
        }
        // Found by number, not by a kept pointer: the connection may have closed while its reply
        // waited, and then the reply is dropped.
        if (Connection *c = FindConnectionById(it->connection))
            ReplyHttp(*c, std::move(it->record), 200, it->body, "text/html");
        it = m_heldReplies.erase(it);
    }
}

// ---- The public face --------------------------------------------------------

DevServer::DevServer(Options options) : m_core(std::make_unique<Core>(std::move(options))) {}
DevServer::~DevServer() { m_core->Stop(); }
bool DevServer::Start() { return m_core->Start(); }
void DevServer::Stop() { m_core->Stop(); }
void DevServer::Wait() { m_core->Wait(); }
bool DevServer::Running() const { return m_core->Running(); }
int DevServer::Port() const { return m_core->Port(); }

bool DevServer::AddAccount(const std::string &name, const std::string &password)
{
    std::lock_guard lock(m_core->m_mutex);
    // A number is used up even when Create refuses the name, so account numbers may have gaps.
    if (!m_core->m_accounts.Create(name, password, m_core->m_nextUid++))
        return false;
    // Hands the line to the file's writer and doesn't wait: true means the account exists, not
    // that it is on the disk yet.
    m_core->AccountChanged(name);
    return true;
}

bool DevServer::CheckPassword(const std::string &name, const std::string &password)
{
    std::lock_guard lock(m_core->m_mutex);
    return m_core->m_accounts.Check(name, password);
}

void DevServer::AddPatch(const PatchInfo &patch)
{
    std::lock_guard lock(m_core->m_mutex);
    m_core->m_patches.push_back(patch);
}

// Runs the change under the mutex, so the loop sees all of it or none. Values read in each pass,
// such as pingSeconds, take effect from the next one; those Start has used, such as the port and
// the connection caps, stay as they were.
void DevServer::SetOptions(const std::function<void(Options &)> &change)
{
    std::lock_guard lock(m_core->m_mutex);
    change(m_core->m_options);
}

// Like the getters after it, returns a copy made under the mutex, which later requests don't
// alter.
std::vector<HttpRecord> DevServer::HttpRequests()
{
    std::lock_guard lock(m_core->m_mutex);
    return m_core->m_http;
}

std::vector<std::string> DevServer::Events()
{
    std::lock_guard lock(m_core->m_mutex);
    return m_core->m_events;
}

std::vector<std::string> DevServer::LinesFrom(const std::string &nick)
{
    std::lock_guard lock(m_core->m_mutex);
    return m_core->m_linesFrom[nick];
}

std::vector<std::string> DevServer::OnlineNicks()
{
    std::lock_guard lock(m_core->m_mutex);
    std::vector<std::string> nicks;
    // Bots are in m_users too, so their nicks are listed with the people's.
    for (const auto &[nick, user] : m_core->m_users)
        nicks.push_back(nick);
    return nicks;
}

std::string DevServer::Exchange(const std::string &bytes)
{
    std::lock_guard lock(m_core->m_mutex);
    return m_core->Exchange(bytes);
}

int DevServer::ConnectionCount()
{
    std::lock_guard lock(m_core->m_mutex);
    return m_core->OpenConnections();
}

bool DevServer::Inject(const std::string &nick, const std::string &bytes)
{
    std::lock_guard lock(m_core->m_mutex);
    Connection *c = m_core->FindConnection(nick);
    if (!c || c->dead)
        return false;
    c->out += bytes; // as they are: past the cap on what may wait, too
    // The poll under way may not be watching for room to write on this connection; the wake makes
    // the loop build a new list.
    m_core->Wake();
    return true;
}

bool DevServer::Drop(const std::string &nick)
{
    std::lock_guard lock(m_core->m_mutex);
    Connection *c = m_core->FindConnection(nick);
    if (!c)
        return false;
    m_core->Event("dropping " + nick);
    // The socket isn't closed here, as the loop may be polling it: the loop closes it on its next
    // pass, and what was still waiting is not sent.
    c->out.clear();
    c->dead = true;
    m_core->Wake();
    return true;
}

void DevServer::SendPing(const std::string &nick)
{
    std::lock_guard lock(m_core->m_mutex);
    if (Connection *c = m_core->FindConnection(nick))
        m_core->SendLine(*c, "PING :" + m_core->m_options.serverName);
    m_core->Wake();
}

void DevServer::Burst(const std::string &nick, int lines)
{
    std::lock_guard lock(m_core->m_mutex);
    m_core->BurstTo(nick, lines);
    m_core->Wake();
}

void DevServer::SetBotScript(const std::vector<std::string> &tokens)
{
    std::lock_guard lock(m_core->m_mutex);
    // Replaces what was left of the old script; BotMoves takes the tokens off the front as Rookie
    // comes to move.
    m_core->m_botScript = tokens;
}

void DevServer::SetBotAcceptsDraws(bool accepts)
{
    std::lock_guard lock(m_core->m_mutex);
    m_core->m_botAcceptsDraws = accepts;
}

int DevServer::GameOf(const std::string &nick)
{
    std::lock_guard lock(m_core->m_mutex);
    // Looks only at games being played, so an adjourned or finished one isn't found; of several,
    // the first in the map's order is given.
    for (auto &[gid, game] : m_core->m_games)
        if (game->status == ServerGame::kPlaying && game->ColourOf(nick))
            return gid;
    return -1;
}

std::vector<std::string> DevServer::GameMoves(int gameId)
{
    std::lock_guard lock(m_core->m_mutex);
    auto found = m_core->m_games.find(gameId);
    return found == m_core->m_games.end() ? std::vector<std::string>() : found->second->moves;
}

std::string DevServer::GameResult(int gameId)
{
    std::lock_guard lock(m_core->m_mutex);
    auto found = m_core->m_games.find(gameId);
    // An unknown game gives "", while a known one gives at least the space between result and
    // code.
    if (found == m_core->m_games.end())
        return "";
    return found->second->result + " " + found->second->resultCode;
}

} // namespace devserver

// HTTP on the game port: the two account pages the client posts its forms
// to, and patch downloads with their length. Every request is recorded;
// passwords stay in memory and never reach the event log.

#include "tools/devserver/ServerCore.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace devserver {

namespace {

constexpr size_t kMaxRequest = 65536;

// The same form ValidNick demands at login, so no account gets a name that the login would refuse
// for its length or characters. The cast matters: isalnum is undefined for negative char values.
bool ValidName(const std::string &name)
{
    if (name.empty() || name.size() > 30)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

} // namespace

// Writes the raw signature only on success; on false *signature keeps its old value. An empty key,
// unreadable PEM or a key of another kind gives false, which ServePatch turns into a 404.
bool SignEd25519(const std::string &privateKeyPem, const std::string &data, std::string *signature)
{
    if (privateKeyPem.empty())
        return false;
    BIO *bio = BIO_new_mem_buf(privateKeyPem.data(), int(privateKeyPem.size()));
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key)
        return false;
    bool signedIt = false;
    unsigned char out[64];
    size_t length = sizeof out;
    if (EVP_MD_CTX *context = EVP_MD_CTX_new()) {
        // Ed25519 does its own hashing, so no digest is named and the data must go in with a
        // single call. Its signature is 64 bytes, exactly what out holds; the kind of key is
        // checked before anything is signed.
        signedIt =
            EVP_PKEY_id(key) == EVP_PKEY_ED25519 && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1 &&
            EVP_DigestSign(context, out, &length, reinterpret_cast<const unsigned char *>(data.data()), data.size()) ==
                1;
        EVP_MD_CTX_free(context);
    }
    EVP_PKEY_free(key);
    if (signedIt)
        signature->assign(reinterpret_cast<const char *>(out), length);
    return signedIt;
}

// The private key is written first and unencrypted. If that fails the public one is not tried, and
// a failure of the second leaves *privatePem already set, so the texts count only when this
// returns true.
bool MakeEd25519Keys(std::string *privatePem, std::string *publicPem)
{
    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key)
        return false;
    auto write = [key](bool isPrivate, std::string *out) {
        BIO *bio = BIO_new(BIO_s_mem());
        const int ok = isPrivate ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                                 : PEM_write_bio_PUBKEY(bio, key);
        char *bytes = nullptr;
        const long n = BIO_get_mem_data(bio, &bytes);
        // The bytes belong to the BIO, so they are copied before it is freed.
        if (ok == 1 && n > 0)
            out->assign(bytes, size_t(n));
        BIO_free(bio);
        return ok == 1;
    };
    const bool done = write(true, privatePem) && write(false, publicPem);
    EVP_PKEY_free(key);
    return done;
}

namespace {

std::string Page(bool success, const std::string &line)
{
    return std::string("<html><head><title>Account</title></head><body>\r\n") +
           (success ? "<!-- SUCCESS -->\r\n" : "<!-- FAILED -->\r\n") + line + "\r\n</body></html>\r\n";
}

} // namespace

void DevServer::Core::HandleHttp(Connection &c)
{
    if (c.loginPending)
        return; // one request a connection; its answer waits for a password worker
    // For "GET / HTTP/1.1\r\n\r\n" end is 14 and headLength 18: the head excludes the blank line,
    // the body starts after it. Bare line feeds are accepted as a fallback.
    size_t end = c.in.find("\r\n\r\n");
    size_t headLength = end == std::string::npos ? std::string::npos : end + 4;
    if (end == std::string::npos) {
        end = c.in.find("\n\n");
        headLength = end == std::string::npos ? std::string::npos : end + 2;
    }
    if (headLength == std::string::npos) {
        if (c.in.size() > kMaxRequest)
            c.dead = true;
        return;
    }
    HttpRecord record;
    record.head = c.in.substr(0, end);
    size_t length = 0;
    // Starting from a line feed skips the request line. The name with its colon is 15 characters,
    // so the number begins at at + 16, where strtoul passes over the space. Without the header the
    // length stays 0; of several, the last one counts.
    for (size_t at = record.head.find('\n'); at != std::string::npos; at = record.head.find('\n', at + 1)) {
        if (strncasecmp(record.head.c_str() + at + 1, "Content-Length:", 15) == 0)
            length = std::strtoul(record.head.c_str() + at + 16, nullptr, 10);
    }
    if (length > kMaxRequest) {
        c.dead = true;
        return;
    }
    if (c.in.size() < headLength + length)
        return; // the body is still coming
    record.body = c.in.substr(headLength, length);
    // Bytes beyond the body are dropped too, as the connection serves one request.
    c.in.clear();
    std::string line = record.head.substr(0, record.head.find_first_of("\r\n"));
    record.method = line.substr(0, line.find(' '));
    // "GET /patches/a.bin HTTP/1.1" gives pathStart 4 and a path of 14 characters. With no space
    // at all, npos + 1 wraps to 0, method and path both become the whole line, and the request
    // ends as a 404.
    size_t pathStart = line.find(' ') + 1;
    record.path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);

    if (record.method == "POST" && (record.path == "/createuser.php" || record.path == "/edituser.php")) {
        AccountPage(c, std::move(record));
    } else if (record.method == "GET" && record.path.compare(0, 9, "/patches/") == 0) {
        ServePatch(c, std::move(record));
    } else {
        ReplyHttp(c, std::move(record), 404, "<html><body>Not found</body></html>\r\n", "text/html");
    }
}

// The pages' checks on the loop; the passwords go to the workers, and the
// page is answered when their verdict comes (PageVerdict).
void DevServer::Core::AccountPage(Connection &c, HttpRecord record)
{
    const auto form = ReadForm(record.body);
    auto field = [&](const char *name) {
        const std::string *v = FormValue(form, name);
        return v ? *v : std::string();
    };
    const std::string nick = field("NICKNAME");
    PasswordWorker::Job job;
    job.connection = c.id;
    job.nick = nick;
    job.page = true;
    job.newIterations = m_options.pbkdf2Iterations;
    if (record.path == "/createuser.php") {
        const char *refusal = nullptr;
        // Names starting with "guest-" are refused in any case, because JudgeLogin lets guest
        // names in without a password.
        if (!ValidName(nick) || strncasecmp(nick.c_str(), "guest-", 6) == 0 || IsReservedName(nick))
            refusal = "Nickname not allowed";
        else if (field("PASSWORD").empty())
            refusal = "Password missing";
        else if (m_accounts.FindFolded(nick))
            refusal = "Nickname in use";
        if (refusal) {
            ReplyHttp(c, std::move(record), 200, Page(false, refusal), "text/html");
            return;
        }
        job.check = false;
        job.newPassword = field("PASSWORD");
    } else {
        job.password = field("PASSWORD");
        job.newPassword = field("NEWPASSWORD");
        StoredSecret(nick, job);
        job.suspect = m_logins.Failures(c.address, nick) > 0;
    }
    if (!AdmitCheck(c, nick)) {
        ReplyHttp(c, std::move(record), 200, Page(false, "Too many attempts at once, try again in a moment"),
                  "text/html");
        return;
    }
    job.source = c.address;
    job.trusted = c.check == LoginGate::Entry::kTrusted;
    // Parked only after admission, since the refusal above still needs the record for its reply.
    c.page = std::move(record);
    m_passwords->Submit(std::move(job));
}

void DevServer::Core::PageVerdict(Connection &c, const PasswordWorker::Verdict &v)
{
    HttpRecord record = std::move(c.page);
    c.page = {};
    const auto form = ReadForm(record.body);
    auto field = [&](const char *name) {
        const std::string *v = FormValue(form, name);
        return v ? *v : std::string();
    };
    const std::string &nick = v.nick;
    std::string body;
    long long change = 0; // the answer waits until the change is on the disk
    if (record.path == "/createuser.php") {
        // The name was free in AccountPage, but another request may have taken it since, so
        // creation can still fail. m_nextUid advances only on success, so a failed attempt uses up
        // no uid.
        if (!v.matches || !m_accounts.CreateHashed(nick, v.newSalt, v.newHash, v.newIterations, m_nextUid)) {
            body = Page(false, "Nickname in use"); // taken while the password was hashed
        } else {
            ++m_nextUid;
            Account &a = *m_accounts.Find(nick);
            a.firstName = field("FIRSTNAME");
            a.lastName = field("LASTNAME");
            a.email = field("EMAIL");
            a.description = field("DESCRIPTION");
            a.avatar = field("AVATAR");
            Event("account made: " + nick);
            change = AccountChanged(nick);
            body = Page(true, "Account created");
        }
    } else {
        Account *a = m_accounts.Find(nick);
        if (!a || !v.matches) {
            m_logins.Failed(c.address, nick, Clock::now());
            body = Page(false, "Nickname or password wrong");
        } else {
            // A field missing from the form leaves the stored value alone; one sent empty clears
            // it.
            if (FormValue(form, "EMAIL"))
                a->email = field("EMAIL");
            if (FormValue(form, "DESCRIPTION"))
                a->description = field("DESCRIPTION");
            if (FormValue(form, "AVATAR"))
                a->avatar = field("AVATAR");
            // Salt, hash and iterations change together, as a hash can be checked only with the
            // values it was made from. An empty newHash keeps the old password.
            if (!v.newHash.empty()) {
                a->salt = v.newSalt;
                a->hash = v.newHash;
                a->iterations = v.newIterations;
            }
            Event("account changed: " + nick);
            change = AccountChanged(nick);
            body = Page(true, "Account changed");
        }
    }
    if (change > 0)
        m_heldReplies.push_back({c.id, change, std::move(record), std::move(body)});
    else
        ReplyHttp(c, std::move(record), 200, body, "text/html");
}

void DevServer::Core::ServePatch(Connection &c, HttpRecord record)
{
    // "<file>.sig" is the detached signature of "<file>", when the
    // server has a key to sign with.
    const bool signature = record.path.size() > 4 && record.path.compare(record.path.size() - 4, 4, ".sig") == 0;
    const std::string file = signature ? record.path.substr(0, record.path.size() - 4) : record.path;
    // The path is only compared with the listed patches, never opened as a file; the content comes
    // from memory.
    auto patch = std::find_if(m_patches.begin(), m_patches.end(),
                              [&](const PatchInfo &p) { return "/patches/" + p.file == file; });
    std::string signed_;
    if (patch != m_patches.end() && signature && !SignEd25519(m_options.signingKeyPem, patch->content, &signed_))
        patch = m_patches.end();
    if (patch == m_patches.end())
        ReplyHttp(c, std::move(record), 404, "<html><body>Not found</body></html>\r\n", "text/html");
    else
        ReplyHttp(c, std::move(record), 200, signature ? signed_ : patch->content, "application/octet-stream");
}

// Takes body by value because the test options may shorten it. The record is logged and kept, up
// to 1000 of them, before anything is sent.
void DevServer::Core::ReplyHttp(Connection &c, HttpRecord record, int status, std::string body,
                                const std::string &contentType)
{
    record.status = status;
    Event("HTTP " + record.method + " " + record.path + " " + std::to_string(status));
    if (m_http.size() < 1000)
        m_http.push_back(record);

    std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                       "\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n";
    // No Content-Length is sent here, so the client cannot tell where the body ends; PumpEndless
    // supplies more spaces.
    if (m_options.endlessHttp) {
        SendRaw(c, head + "\r\n" + body);
        c.endless = true;
        return;
    }
    // The length announced is the whole body's; the cut and stall knobs
    // send less.
    const size_t announced = body.size();
    const bool patch = contentType == "application/octet-stream";
    // With a body of 1000 bytes and a cut at 400, the head announces 1000, 400 are sent and the
    // connection closes. A negative knob is off. The stall is measured against the body already
    // cut, so a stall at 500 would then do nothing.
    if (m_options.cutHttpBodyAt >= 0 && size_t(m_options.cutHttpBodyAt) < body.size())
        body.resize(size_t(m_options.cutHttpBodyAt));
    const bool stall = patch && m_options.stallHttpBodyAt >= 0 && size_t(m_options.stallHttpBodyAt) < body.size();
    if (stall)
        body.resize(size_t(m_options.stallHttpBodyAt));
    SendRaw(c, head + "Content-Length: " + std::to_string(announced) + "\r\n\r\n" + body);
    if (stall) {
        c.stalled = true; // open and silent until the other side gives up
        return;
    }
    c.closing = true;
}

void DevServer::Core::PumpEndless(Connection &c) { c.out.assign(4096, ' '); }

} // namespace devserver

#include "tools/devserver/Accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace devserver {

namespace {

std::string Hex(const unsigned char *bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string HexText(const std::string &text)
{
    return Hex(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}

std::string FromHex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

std::string AccountStore::Hash(const std::string &password, const std::string &salt, int iterations)
{
    unsigned char out[32];
    std::string saltBytes = FromHex(salt);
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(saltBytes.data()), int(saltBytes.size()), iterations,
                          EVP_sha256(), sizeof out, out) != 1)
        return {};
    return Hex(out, sizeof out);
}

const Account *AccountStore::FindFolded(const std::string &name) const
{
    for (const auto &[key, account] : m_accounts)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return &account;
    return nullptr;
}

bool AccountStore::Matches(const std::string &password, const std::string &salt, int iterations,
                           const std::string &hash)
{
    const std::string computed = Hash(password, salt, iterations);
    return !computed.empty() && computed.size() == hash.size() &&
           CRYPTO_memcmp(computed.data(), hash.data(), hash.size()) == 0;
}

bool AccountStore::MakeSecret(const std::string &password, int iterations, std::string *salt, std::string *hash)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    *salt = Hex(bytes, sizeof bytes);
    *hash = Hash(password, *salt, iterations);
    return !hash->empty();
}

bool AccountStore::Create(const std::string &name, const std::string &password, int uid)
{
    std::string salt, hash;
    return !FindFolded(name) && MakeSecret(password, m_iterations, &salt, &hash) &&
           CreateHashed(name, salt, hash, m_iterations, uid);
}

bool AccountStore::CreateHashed(const std::string &name, const std::string &salt, const std::string &hash,
                                int iterations, int uid)
{
    if (FindFolded(name) || hash.empty())
        return false;
    Account account;
    account.name = name;
    account.salt = salt;
    account.hash = hash;
    account.iterations = iterations;
    account.uid = uid;
    m_accounts.emplace(name, std::move(account));
    return true;
}

bool AccountStore::Check(const std::string &name, const std::string &password) const
{
    auto found = m_accounts.find(name);
    if (found == m_accounts.end())
        return false;
    return Matches(password, found->second.salt, found->second.iterations, found->second.hash);
}

bool AccountStore::SetPassword(const std::string &name, const std::string &password)
{
    Account *account = Find(name);
    std::string salt, hash;
    if (!account || !MakeSecret(password, m_iterations, &salt, &hash))
        return false;
    account->salt = salt;
    account->hash = hash;
    account->iterations = m_iterations;
    return true;
}

Account *AccountStore::Find(const std::string &name)
{
    auto found = m_accounts.find(name);
    return found == m_accounts.end() ? nullptr : &found->second;
}

bool AccountStore::Save(const std::string &path) const
{
    std::ostringstream out;
    for (const auto &[name, a] : m_accounts) {
        out << HexText(a.name) << ' ' << a.salt << ' ' << a.iterations << ' ' << a.hash << ' ' << a.uid << ' '
            << HexText(a.firstName) << '.' << ' ' << HexText(a.lastName) << '.' << ' ' << HexText(a.email) << '.' << ' '
            << HexText(a.description) << '.' << ' ' << HexText(a.avatar) << '.' << '\n';
    }
    // Written whole under another name first, readable by its owner only.
    std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string text = out.str();
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int AccountStore::Load(const std::string &path, int &maxUid)
{
    std::ifstream in(path);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Account a;
        std::string name, first, last, email, description, avatar;
        if (!(fields >> name >> a.salt >> a.iterations >> a.hash >> a.uid >> first >> last >> email >> description >>
              avatar))
            continue;
        auto strip = [](std::string s) { return FromHex(s.substr(0, s.size() - 1)); };
        a.name = FromHex(name);
        a.firstName = strip(first);
        a.lastName = strip(last);
        a.email = strip(email);
        a.description = strip(description);
        a.avatar = strip(avatar);
        if (a.uid > maxUid)
            maxUid = a.uid;
        m_accounts[a.name] = a;
        ++count;
    }
    return count;
}

} // namespace devserver

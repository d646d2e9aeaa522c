/*
 * Keeps accounts in a map keyed by the exact name, checks passwords by deriving their hash again,
 * and turns accounts into lines of text and back. A new account goes from Create through
 * MakeSecret to CreateHashed, and a login from Check through Matches to Hash. Load feeds each
 * non-empty line of a file to ReadLine, which reverses Line. Nothing here takes a lock, so calls
 * that touch the map must not overlap with one that changes it; the static functions work on their
 * arguments alone.
 */
#include "tools/devserver/Accounts.h"

#include "tools/devserver/HexText.h"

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

// Decodes the hex salt to bytes before deriving, and returns the 32-byte result as hex. An empty
// string means the derivation failed, which callers must tell apart from a real hash.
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

// Walks the whole map, because its order is case-sensitive and a lookup by key would miss "BOB"
// when "Bob" is stored.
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
    // An empty result is refused first, so a failed derivation can't match an empty stored hash.
    // The sizes must agree before CRYPTO_memcmp, which reads hash.size() bytes from both sides and
    // takes the same time wherever they differ.
    return !computed.empty() && computed.size() == hash.size() &&
           CRYPTO_memcmp(computed.data(), hash.data(), hash.size()) == 0;
}

// The salt is written before the hash is derived, so on false *salt may already have changed; the
// callers here pass locals.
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
    // The name is looked up first, so a taken one costs no slow derivation.
    return !FindFolded(name) && MakeSecret(password, m_iterations, &salt, &hash) &&
           CreateHashed(name, salt, hash, m_iterations, uid);
}

bool AccountStore::CreateHashed(const std::string &name, const std::string &salt, const std::string &hash,
                                int iterations, int uid)
{
    // Checked here as well as in Create, since a caller that made the hash beforehand may find the
    // name taken by now.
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
    // Uses the cost stored with the account, not m_iterations, so hashes made at another cost
    // still match.
    return Matches(password, found->second.salt, found->second.iterations, found->second.hash);
}

bool AccountStore::SetPassword(const std::string &name, const std::string &password)
{
    Account *account = Find(name);
    std::string salt, hash;
    // The new secret is made in locals, so on failure the account keeps its old salt, hash and
    // cost together.
    if (!account || !MakeSecret(password, m_iterations, &salt, &hash))
        return false;
    account->salt = salt;
    account->hash = hash;
    account->iterations = m_iterations;
    return true;
}

// Matches the exact case, unlike FindFolded. The pointer stays good when other accounts are added,
// as std::map doesn't move its elements.
Account *AccountStore::Find(const std::string &name)
{
    auto found = m_accounts.find(name);
    return found == m_accounts.end() ? nullptr : &found->second;
}

std::string AccountStore::Line(const Account &a)
{
    std::ostringstream out;
    // The dot after each profile text keeps an empty one visible as a field: an empty email is
    // written as "." and "AB" as "4142.". Without it, reading by whitespace would shift the later
    // fields.
    out << HexText(a.name) << ' ' << a.salt << ' ' << a.iterations << ' ' << a.hash << ' ' << a.uid << ' '
        << HexText(a.firstName) << '.' << ' ' << HexText(a.lastName) << '.' << ' ' << HexText(a.email) << '.' << ' '
        << HexText(a.description) << '.' << ' ' << HexText(a.avatar) << '.';
    for (const auto &[type, r] : a.ratings)
        out << " R" << type << '=' << r.rating << ',' << r.played << ',' << r.won << ',' << r.lost << ',' << r.drawn;
    for (const auto &[key, names] : {std::pair{"B", &a.buddies}, std::pair{"S", &a.squelches}}) {
        if (names->empty())
            continue;
        out << ' ' << key << '=';
        bool first = true;
        for (const std::string &name : *names) {
            out << (first ? "" : ",") << HexText(name);
            first = false;
        }
    }
    return out.str();
}

bool AccountStore::ReadLine(const std::string &line, Account &a)
{
    std::istringstream fields(line);
    std::string name, first, last, email, description, avatar;
    // These ten fields must be present and in the order Line writes them. On false the account may
    // be partly filled, so the caller should discard it.
    if (!(fields >> name >> a.salt >> a.iterations >> a.hash >> a.uid >> first >> last >> email >> description >>
          avatar))
        return false;
    for (const std::string *hex : {&name, &a.salt, &a.hash})
        if (!IsHex(*hex))
            return false;
    for (std::string *text : {&first, &last, &email, &description, &avatar}) {
        // The closing dot is required and then cut off, leaving plain hex for FromHex.
        if (text->empty() || text->back() != '.' || !IsHex(text->substr(0, text->size() - 1)))
            return false;
        text->pop_back();
    }
    a.name = FromHex(name);
    a.firstName = FromHex(first);
    a.lastName = FromHex(last);
    a.email = FromHex(email);
    a.description = FromHex(description);
    a.avatar = FromHex(avatar);
    if (a.name.empty() || a.iterations <= 0)
        return false;
    for (std::string field; fields >> field;) {
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = field.substr(0, equals), value = field.substr(equals + 1);
        // Takes one digit from 1 to 9 as the type: "R2=1300,5,3,1,1" sets ratings[2] to 1300 with
        // 5 played, 3 won, 1 lost and 1 drawn. A value that doesn't parse is skipped without
        // rejecting the account.
        if (key.size() == 2 && key[0] == 'R' && key[1] >= '1' && key[1] <= '9') {
            RatingRecord r;
            char c1, c2, c3, c4;
            std::istringstream numbers(value);
            if (numbers >> r.rating >> c1 >> r.played >> c2 >> r.won >> c3 >> r.lost >> c4 >> r.drawn)
                a.ratings[key[1] - '0'] = r;
        } else if (key == "B" || key == "S") {
            std::istringstream names(value);
            for (std::string hex; std::getline(names, hex, ',');)
                if (!hex.empty() && IsHex(hex))
                    (key == "B" ? a.buddies : a.squelches).insert(FromHex(hex));
        }
    }
    return true;
}

int AccountStore::Load(const std::string &path, int &maxUid, std::map<std::string, std::string> *lines,
                       std::vector<int> *unreadable)
{
    std::ifstream in(path);
    std::string line;
    int count = 0, number = 0;
    while (std::getline(in, line)) {
        // Counts blank lines too, so the number matches the line's place in the file.
        ++number;
        if (line.empty())
            continue;
        Account a;
        if (!ReadLine(line, a)) {
            if (lines)
                (*lines)["\x01" + std::to_string(number)] = line;
            if (unreadable)
                unreadable->push_back(number);
            continue;
        }
        // Only ever raised, so the caller's starting value is the lower bound.
        if (a.uid > maxUid)
            maxUid = a.uid;
        // Keeps the text as read rather than a fresh Line, so fields that ReadLine skipped are not
        // lost.
        if (lines)
            (*lines)[a.name] = line;
        // A later line with the same exact name replaces the earlier account.
        m_accounts[a.name] = a;
        ++count;
    }
    return count;
}

} // namespace devserver

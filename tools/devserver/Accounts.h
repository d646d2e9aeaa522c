#pragma once

// The development server's accounts: names with salted PBKDF2 password
// hashes (never the password itself, never logged), the profile the
// account pages edit, ratings and results, buddies and squelches. Kept in
// memory; the program can keep them in a file between runs.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace devserver {

struct RatingRecord {
    int rating = 1200;
    int played = 0;
    int won = 0;
    int lost = 0;
    int drawn = 0;
};

struct Account {
    std::string name;
    std::string salt; // hex
    std::string hash; // hex, PBKDF2-HMAC-SHA256
    int iterations = 0;
    std::string firstName, lastName, email, description, avatar;
    std::map<int, RatingRecord> ratings; // by rating type: 1 bullet, 2 blitz, 3 standard
    std::set<std::string> buddies;
    std::set<std::string> squelches;
    int uid = -1;
};

class AccountStore {
public:
    explicit AccountStore(int iterations) : m_iterations(iterations) {}

    // False when the name is taken, in any mix of cases.
    bool Create(const std::string &name, const std::string &password, int uid);
    // The same with a salt and hash made before (MakeSecret, off the loop).
    bool CreateHashed(const std::string &name, const std::string &salt, const std::string &hash, int iterations,
                      int uid);
    bool Check(const std::string &name, const std::string &password) const;
    // Whether the password matches a stored salt, cost and hash. Slow on
    // purpose (PBKDF2): the server runs it off its loop.
    static bool Matches(const std::string &password, const std::string &salt, int iterations, const std::string &hash);
    // A fresh salt and the password's hash with it; slow like Matches.
    static bool MakeSecret(const std::string &password, int iterations, std::string *salt, std::string *hash);
    int Iterations() const { return m_iterations; }
    // An account whose name differs from `name` in case only, or null.
    const Account *FindFolded(const std::string &name) const;
    bool SetPassword(const std::string &name, const std::string &password);
    Account *Find(const std::string &name);
    const std::map<std::string, Account> &All() const { return m_accounts; }

    // One account a line: name, salt, iterations, hash, uid, then the
    // profile texts hex-encoded; after them what the player earned, as
    // "R<type>=rating,played,won,lost,drawn" for each rating type and
    // "B=" and "S=" with the buddies' and squelched names hex-encoded,
    // comma-separated (a file without them, from before they were kept,
    // reads as accounts with none). Fields a reader does not know are
    // skipped.
    static std::string Line(const Account &account);
    // False when the line is not an account.
    static bool ReadLine(const std::string &line, Account &account);
    // Reads a file of such lines; returns the number of accounts read and
    // the highest uid in maxUid. Every line of the file goes to `lines`
    // by account name, and one that is not an account under a key of its
    // own ("\x01" and its number, listed in `unreadable`), so that it is
    // written back as it was.
    int Load(const std::string &path, int &maxUid, std::map<std::string, std::string> *lines = nullptr,
             std::vector<int> *unreadable = nullptr);

private:
    static std::string Hash(const std::string &password, const std::string &salt, int iterations);

    int m_iterations;
    std::map<std::string, Account> m_accounts;
};

} // namespace devserver

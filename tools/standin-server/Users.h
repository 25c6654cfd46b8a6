#pragma once
// The users of the served solution, read from "users.ini" in the solution folder:
// one section per user name with its password, the salt family offered at login,
// its node id, and optionally a refusal message that no password passes, a public key
// for the key login or a Kerberos principal for the domain login.

#include <map>
#include <string>

namespace standin {

struct User {
    std::string name;     // UTF-8
    std::string password; // UTF-8
    bool sha256 = true;
    double id = 0;
    std::string refuse; // UTF-8; not empty: every login is refused with it
    // Not empty: the user logs in by key; the OpenSSH public-key line ("alg base64 ...")
    // read from the file the entry "key" names (relative to users.ini).
    std::string publicKey;
    // Not empty: the server asks for domain authentication with this Kerberos principal.
    std::string principal;
    // The login tells the client that the password must be changed (fact 77) until it is.
    bool mustChange = false;
    // The user's start node and start script node (request 116); 0 for none.
    double startNode = 0;
    double startScript = 0;
};

class Users {
public:
    // Throws std::runtime_error when the file cannot be read or a line is malformed.
    void load(const std::string& path);
    void add(const User& user) { _users[user.name] = user; }
    const User* find(const std::string& name) const;
    const User* findById(double id) const;
    size_t size() const { return _users.size(); }

private:
    std::map<std::string, User> _users;
};

} // namespace standin

#include "Users.h"

#include <fstream>
#include <stdexcept>

namespace standin {

namespace {

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

void Users::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read the users file " + path);
    std::string line;
    User* current = nullptr;
    int number = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(path + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t[0] == '[') {
            if (t.back() != ']')
                fail("unclosed section");
            std::string name = trim(t.substr(1, t.size() - 2));
            if (name.empty())
                fail("empty user name");
            User& u = _users[name];
            u = User();
            u.name = name;
            current = &u;
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos || !current)
            fail("expected key = value inside a user section");
        std::string key = trim(t.substr(0, eq));
        std::string value = trim(t.substr(eq + 1));
        if (key == "password")
            current->password = value;
        else if (key == "hash") {
            if (value != "md5" && value != "sha256")
                fail("hash is md5 or sha256");
            current->sha256 = value == "sha256";
        } else if (key == "id")
            current->id = std::stod(value);
        else if (key == "refuse")
            current->refuse = value;
        else if (key == "key") {
            std::string file = value;
            if (!file.empty() && file[0] != '/') {
                size_t slash = path.rfind('/');
                if (slash != std::string::npos)
                    file = path.substr(0, slash + 1) + file;
            }
            std::ifstream in(file);
            if (!in || !std::getline(in, current->publicKey) || current->publicKey.empty())
                fail("cannot read the public key " + file);
        } else if (key == "principal")
            current->principal = value;
        else if (key == "must_change")
            current->mustChange = value == "1" || value == "true" || value == "yes";
        else if (key == "start_node")
            current->startNode = std::stod(value);
        else if (key == "start_script")
            current->startScript = std::stod(value);
        else
            fail("unknown key");
    }
}

const User* Users::find(const std::string& name) const
{
    auto it = _users.find(name);
    return it == _users.end() ? nullptr : &it->second;
}

const User* Users::findById(double id) const
{
    for (const auto& entry : _users)
        if (entry.second.id == id)
            return &entry.second;
    return nullptr;
}

} // namespace standin

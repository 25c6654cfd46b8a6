#include "StartupHandlers.h"

#include "StandinServer.h"
#include "Wire.h"
#include "putty/ssh.h"

#include <cstring>
#include <fstream>

namespace standin {

namespace {

std::string nested151(double id)
{
    std::string inner;
    appendValue<double>(inner, 151, id);
    return inner;
}

std::string hashOf(bool sha256, const std::string& text)
{
    const ssh_hashalg* alg = sha256 ? &ssh_sha256 : &ssh_md5;
    std::string out(alg->hlen, '\0');
    hash_simple(alg, make_ptrlen(text.data(), text.size()), out.data());
    return out;
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Request 106: header id the user's id; 33 the name, then 30 verifier and 31 salt (MD5)
// or 115 verifier and 116 salt (SHA-256).
void changePassword(Server& server, Context& ctx)
{
    std::string name, verifier, salt;
    bool sha256 = false, md5 = false;
    for (const Element& e : parseElements(ctx.request().body)) {
        if (e.tag == 33)
            name = decodeUtf8Text(e.payload);
        else if (e.tag == 30 && e.payload.size() == 16)
            verifier = e.payload, md5 = true;
        else if (e.tag == 31 && e.payload.size() == 8)
            salt = e.payload;
        else if (e.tag == 115 && e.payload.size() == 32)
            verifier = e.payload, sha256 = true;
        else if (e.tag == 116 && e.payload.size() == 16)
            salt = e.payload;
    }
    const User* user = server.users().find(name);
    if (!user || user->id != ctx.request().nodeId) {
        ctx.error("Пользователь не найден");
        return;
    }
    if (verifier.empty() || salt.size() != (sha256 ? 16u : 8u) || sha256 == md5) {
        ctx.error("Неверный формат смены пароля");
        return;
    }
    // The old password under the new salt: the new one must differ from it.
    Server::StoredVerifier old;
    const std::string ansiUser = utf8ToAnsi(user->name);
    const bool changedBefore = server.passwordVerifier(user->name, old);
    if (!changedBefore && hashOf(sha256, ansiUser + ":" + salt + ":" + utf8ToAnsi(user->password)) == verifier) {
        ctx.error("Новый пароль должен отличаться от старого");
        return;
    }
    Server::StoredVerifier stored;
    stored.sha256 = sha256;
    stored.salt = salt;
    stored.verifier = verifier;
    server.setPasswordVerifier(user->name, stored);
    ctx.result();
}

} // namespace

void registerStartupHandlers(Server& server)
{
    // 116: the user's start node (2) and start script (4), each nested with element 151.
    server.handle(116, [&server](Context& ctx) {
        const User* user = server.users().findById(ctx.request().nodeId);
        std::string reply;
        if (user && user->startNode != 0)
            appendElement(reply, 2, nested151(user->startNode));
        if (user && user->startScript != 0)
            appendElement(reply, 4, nested151(user->startScript));
        if (reply.empty())
            ctx.emptyChunk(Context::LastChunk);
        else
            ctx.chunk(reply, Context::LastChunk);
        ctx.result();
    });
    server.handle(106, [&server](Context& ctx) { changePassword(server, ctx); });
    // Fonts and icons of the server: none in the demo solution.
    for (uint32_t code : {557u, 563u})
        server.handle(code, [](Context& ctx) {
            ctx.emptyChunk(Context::LastChunk);
            ctx.result();
        });
}

std::string passwordPolicyContent(const std::string& solutionDir)
{
    std::ifstream in(solutionDir + "/policy.ini");
    if (!in)
        return std::string();
    int32_t minimum = 0, admin = 0, service = 0;
    uint8_t flags = 0;
    std::string salt;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '[')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "min_length")
            minimum = std::stoi(value);
        else if (key == "admin_min_length")
            admin = std::stoi(value);
        else if (key == "service_min_length")
            service = std::stoi(value);
        else if (key == "must_differ" && value == "1")
            flags |= 1;
        else if (key == "complex" && value == "1")
            flags |= 2;
        else if (key == "salt")
            salt = value;
    }
    std::string out;
    appendValue<int32_t>(out, 2, minimum);
    appendValue<uint8_t>(out, 4, flags);
    if (!salt.empty())
        appendElement(out, 9, encodeUtf8Text(salt));
    appendValue<int32_t>(out, 34, admin);
    appendValue<int32_t>(out, 35, service);
    return out;
}

} // namespace standin

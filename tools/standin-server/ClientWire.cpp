#include "ClientWire.h"

#include "putty/ssh.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace standin {

namespace {

template <class T>
Element valueElement(uint8_t tag, T v)
{
    return Element{tag, std::string(reinterpret_cast<const char*>(&v), sizeof v)};
}

bool readFully(int fd, void* data, size_t n)
{
    auto* p = static_cast<char*>(data);
    while (n) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

} // namespace

std::vector<Element> clientPreludeElements(const std::string& ansiUser)
{
    std::string product;
    appendElement(product, 1, std::string("velt-client"));
    appendElement(product, 2, std::string("linux"));
    appendElement(product, 3, std::string("x64"));
    appendElement(product, 4, std::string("r"));
    appendValue<uint32_t>(product, 5, 21);
    const uint32_t version[4] = {6, 0, 1, 2};
    return {Element{kSignatureTag, std::string(kSignature, sizeof kSignature)},
            valueElement<uint32_t>(7, 10),
            valueElement<uint32_t>(30, 0),
            valueElement<uint32_t>(78, 6),
            valueElement<double>(97, 0),
            Element{44, "127.0.0.1"},
            Element{20, ansiUser},
            Element{26, "user1"},
            Element{27, "host1"},
            Element{41, "DOM"},
            valueElement<uint32_t>(134, 2),
            Element{128, product},
            Element{71, std::string(reinterpret_cast<const char*>(version), sizeof version)},
            valueElement<uint32_t>(131, 4),
            valueElement<int32_t>(138, 10800),
            Element{14, ""},
            Element{9, ""}};
}

std::string encodeElements(const std::vector<Element>& elements)
{
    std::string out;
    for (const Element& e : elements)
        appendElement(out, e.tag, e.payload);
    return out;
}

std::string passwordAnswer(const std::string& ansiUser, const std::string& ansiPassword, const std::string& salt1,
                           const std::string& salt2)
{
    const ssh_hashalg* alg = salt1.size() == 16 ? &ssh_sha256 : &ssh_md5;
    std::string first = ansiUser + ":" + salt1 + ":" + ansiPassword;
    std::string h1(alg->hlen, '\0');
    hash_simple(alg, make_ptrlen(first.data(), first.size()), h1.data());
    std::string second = h1 + ":" + salt2;
    std::string h2(alg->hlen, '\0');
    hash_simple(alg, make_ptrlen(second.data(), second.size()), h2.data());
    return h2;
}

Element readElementFrom(int fd)
{
    Element e;
    unsigned char h[6];
    if (!readFully(fd, h, 2))
        return e;
    size_t size;
    uint8_t tag;
    if (h[0] == 0xFF) {
        if (!readFully(fd, h + 2, 4))
            return e;
        tag = h[1];
        uint32_t n;
        std::memcpy(&n, h + 2, 4);
        size = n;
    } else {
        tag = h[0];
        size = h[1];
    }
    std::string payload(size, '\0');
    if (!readFully(fd, payload.data(), size))
        return e;
    e.tag = tag;
    e.payload = std::move(payload);
    return e;
}

bool sendAllTo(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

} // namespace standin

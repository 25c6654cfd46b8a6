#include "adt/adt_socket.h"

#include "adt/adt_assert.h"
#include "adt/adt_clock.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace adt {

const SocketErrorText SocketErrors[11] = {
    {EBADF, "Bad descriptor"},
    {EFAULT, "The socket structure address is outside the user's address space"},
    {ENOTSOCK, "The descriptor is not associated with a socket"},
    {EISCONN, "The socket is already connected"},
    {ECONNREFUSED, "Connection refused at server"},
    {ETIMEDOUT, "Timeout while attempting connection"},
    {ENETUNREACH, "Network is unreachable"},
    {EINPROGRESS, "The socket is non-blocking and the connection cannot be completed immediately"},
    {EALREADY, "The socket is non-blocking and a previous connection attempt has not yet been completed"},
    {EAFNOSUPPORT, "The passed address didn't have the correct address family"},
    {EACCES, "The user tried to connect to a broadcast address without having the socket broadcast flag  enabled."},
};

bool socket_system_inited = true;

const int Socket::types[3] = {SOCK_STREAM, SOCK_DGRAM, SOCK_DGRAM};

namespace {

constexpr unsigned kSlice = 500;
constexpr unsigned kSendPiece = 32768;

sockaddr_in toSockaddr(const SocketAddress& a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr.s_addr = a.addr;
    s.sin_port = htons(a.port);
    return s;
}

SocketAddress fromSockaddr(const sockaddr_in& s)
{
    return SocketAddress{s.sin_addr.s_addr, ntohs(s.sin_port)};
}

void appendAddress(StringBuffer& b, int family, const SocketAddress& a)
{
    b << "{family:" << family << ",addr:" << a.addr << ",port:" << static_cast<unsigned>(a.port) << "}";
}

[[noreturn]] void throwLast(const StringBuffer& context)
{
    ThrowLastSocketError(context.c_str());
}

void setNonBlocking(int handle, bool on)
{
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags >= 0)
        fcntl(handle, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

bool isDottedQuad(const char* name)
{
    int dots = 0;
    for (const char* p = name; *p; ++p) {
        if (*p == '.')
            ++dots;
        else if (*p < '0' || *p > '9')
            return false;
    }
    return dots == 3;
}

void warnSlow(const char* prefix, int64_t ms, uint64_t size)
{
    StringBuffer line;
    line << prefix << static_cast<long long>(ms) << " size: " << static_cast<unsigned long long>(size);
    WriteLog(Warn, line);
}

} // namespace

HostNotFoundSocketException::HostNotFoundSocketException() : SocketException("Хост не найден") {}

HostNotFoundSocketException::HostNotFoundSocketException(const char* host)
    : SocketException((StringBuffer() << "Хост с именем \"" << host << "\" не найден").c_str())
{
}

void InitSocketSystem() {}

void ThrowSocketError(int err, const char* context)
{
    const char* text = nullptr;
    for (const SocketErrorText& e : SocketErrors)
        if (e.error == err)
            text = e.text;
    char buf[256];
    if (!text)
        text = strerror_r(err, buf, sizeof buf);
    StringBuffer message;
    message << text << " (" << err << "): " << (context ? context : "");
    throw SocketException(message.c_str());
}

void ThrowLastSocketError(const char* context)
{
    ThrowSocketError(GetLastSocketError(), context);
}

int GetLastSocketError()
{
    return errno;
}

bool LastSocketErrorIsConnectionReset()
{
    return errno == ECONNRESET;
}

uint32_t HostAddress(const char* name)
{
    ADT_ASSERT(name);
    if (isDottedQuad(name)) {
        in_addr a;
        // A malformed quad (300.1.1.1) must not become the broadcast address.
        if (inet_pton(AF_INET, name, &a) != 1)
            throw HostNotFoundSocketException(name);
        return a.s_addr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &res) != 0 || !res)
        throw HostNotFoundSocketException(name);
    uint32_t addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return addr;
}

void GetSocketAddress(const char* text, SocketAddress* out)
{
    char host[1025];
    size_t n = 0;
    while (text[n] && text[n] != ':' && n < 1024) {
        host[n] = text[n];
        ++n;
    }
    host[n] = 0;
    out->addr = HostAddress(host);
    out->port = 0;
    const char* colon = strchr(text, ':');
    if (colon) {
        unsigned long port = 0;
        for (const char* p = colon + 1; *p >= '0' && *p <= '9' && port <= 0xFFFF; ++p)
            port = port * 10 + static_cast<unsigned long>(*p - '0');
        out->port = port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
    }
}

void GetSocketAddressIPString(char* ipOut, char* portOut, SocketAddress& address)
{
    auto* b = reinterpret_cast<const unsigned char*>(&address.addr);
    sprintf(ipOut, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    sprintf(portOut, "%u", static_cast<unsigned>(address.port));
}

void HostAddressToString(LongString& out, uint32_t addr)
{
    StringBuffer b;
    b << (addr & 0xFF) << '.' << ((addr >> 8) & 0xFF) << '.' << ((addr >> 16) & 0xFF) << '.' << (addr >> 24);
    out = LongString(b);
}

void GetFullComputerName(char* buf, unsigned size)
{
    if (gethostname(buf, size) != 0)
        ThrowLastSocketError("gethostname");
    if (size)
        buf[size - 1] = 0;
}

unsigned short SocketLocalAddress(int handle, SocketAddress& out)
{
    sockaddr_in s{};
    socklen_t len = sizeof s;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&s), &len) != 0) {
        StringBuffer c;
        c << "getsockname(handle=" << handle << ",addr=";
        appendAddress(c, s.sin_family, fromSockaddr(s));
        c << ",len=" << static_cast<unsigned>(len) << ")";
        throwLast(c);
    }
    out = fromSockaddr(s);
    return out.port;
}

bool WaitSocket(int handle, WaitType type, unsigned timeoutMs)
{
    uint64_t elapsed = 0;
    bool warned = false;
    while (true) {
        uint64_t left = timeoutMs - elapsed;
        unsigned slice = left < kSlice ? static_cast<unsigned>(left) : kSlice;
        pollfd p{handle, static_cast<short>(type == WAIT_READ ? POLLIN : POLLOUT), 0};
        int rc = poll(&p, 1, static_cast<int>(slice));
        if (rc > 0)
            return true;
        if (rc < 0) {
            StringBuffer c;
            c << "select(handle=" << handle << ",timeout=" << slice << ")";
            throwLast(c);
        }
        elapsed += slice;
        if (elapsed > 10000 && !warned) {
            warned = true;
            StringBuffer line;
            line << "socket waiting wt: " << static_cast<int>(type) << " duration: " << static_cast<unsigned long long>(elapsed);
            WriteLog(Dbg, line);
        }
        Idle();
        if (elapsed >= timeoutMs)
            return false;
    }
}

Socket::Socket() noexcept : handle(-1), timeout(0xFFFFFFFFu)
{
    if (!socket_system_inited)
        InitSocketSystem();
}

Socket::Socket(Type type) : Socket()
{
    Create(type);
}

Socket::~Socket()
{
    if (socket_system_inited)
        Close();
}

void Socket::Create(Type type)
{
    Close();
    int h = socket(AF_INET, types[type] | SOCK_CLOEXEC, 0);
    if (h < 0)
        ThrowLastSocketError("socket");
    handle = h;
    if (type == Broadcast) {
        int on = 1;
        if (setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            StringBuffer c;
            c << "setsockopt(handle=" << handle << ",enable=" << 1 << ")";
            throwLast(c);
        }
    }
}

void Socket::Attach(int h)
{
    if (!socket_system_inited)
        InitSocketSystem();
    Close();
    handle = h;
}

void Socket::Close()
{
    if (handle >= 0) {
        close(handle);
        handle = -1;
    }
}

void Socket::EnableNagle(bool enable)
{
    ADT_ASSERT(IsOpen());
    int value = enable ? 0 : 1;
    if (setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0) {
        StringBuffer c;
        c << "setsockopt(handle=" << handle << ",disable=" << value << ")";
        throwLast(c);
    }
}

int Socket::GetSendBuffer()
{
    ADT_ASSERT(IsOpen());
    int size = 0;
    socklen_t len = sizeof size;
    if (getsockopt(handle, SOL_SOCKET, SO_SNDBUF, &size, &len) != 0)
        return 0;
    return size;
}

void Socket::SetReuseAddr()
{
    ADT_ASSERT(IsOpen());
    int on = 1;
    if (setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        StringBuffer c;
        c << "setsockopt(handle=" << handle << ",on=" << 1 << ")";
        throwLast(c);
    }
}

void Socket::Bind(const SocketAddress& address)
{
    ADT_ASSERT(IsOpen());
    sockaddr_in s = toSockaddr(address);
    if (bind(handle, reinterpret_cast<sockaddr*>(&s), sizeof s) != 0) {
        StringBuffer c;
        c << "bind(handle=" << handle << ",addr=";
        appendAddress(c, AF_INET, address);
        c << ")";
        throwLast(c);
    }
}

void Socket::Bind(unsigned short port)
{
    Bind(SocketAddress{htonl(INADDR_ANY), port});
}

void Socket::GetLocalEndPoint(SocketAddress* out)
{
    ADT_ASSERT(IsOpen());
    ADT_ASSERT(out);
    SocketLocalAddress(handle, *out);
}

void Socket::GetRemoteEndPoint(SocketAddress* out)
{
    ADT_ASSERT(IsOpen());
    ADT_ASSERT(out);
    sockaddr_in s{};
    socklen_t len = sizeof s;
    if (getpeername(handle, reinterpret_cast<sockaddr*>(&s), &len) != 0) {
        StringBuffer c;
        c << "getpeername(handle=" << handle << ",addr=";
        appendAddress(c, s.sin_family, fromSockaddr(s));
        c << ",len=" << static_cast<unsigned>(len) << ")";
        throwLast(c);
    }
    *out = fromSockaddr(s);
}

void Socket::Connect(const SocketAddress& address, unsigned timeoutMs)
{
    ADT_ASSERT(IsOpen());
    sockaddr_in s = toSockaddr(address);
    auto context = [&] {
        StringBuffer c;
        c << "connect(handle=" << handle << ",addr=";
        appendAddress(c, AF_INET, address);
        c << ")";
        return c;
    };
    // The attempt runs non-blocking, so that its wait passes idle points.
    setNonBlocking(handle, true);
    int rc;
    do {
        rc = connect(handle, reinterpret_cast<sockaddr*>(&s), sizeof s);
    } while (rc != 0 && errno == EINTR);
    int err = rc == 0 ? 0 : errno;
    if (err == EINPROGRESS) {
        try {
            err = ETIMEDOUT;
            if (WaitSocket(handle, WAIT_WRITE, timeoutMs)) {
                socklen_t len = sizeof err;
                if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                    err = errno;
            }
        } catch (...) {
            setNonBlocking(handle, false);
            throw;
        }
    }
    setNonBlocking(handle, false);
    if (err)
        ThrowSocketError(err, context().c_str());
}

void Socket::Connect(const char* host, unsigned short port, unsigned timeoutMs)
{
    Connect(SocketAddress{HostAddress(host), port}, timeoutMs);
}

bool Socket::WaitForConnect(unsigned timeoutMs)
{
    ADT_ASSERT(IsOpen());
    uint64_t elapsed = 0;
    while (true) {
        uint64_t left = timeoutMs - elapsed;
        unsigned slice = left < kSlice ? static_cast<unsigned>(left) : kSlice;
        pollfd p{handle, POLLOUT, 0};
        int rc = poll(&p, 1, static_cast<int>(slice));
        if (rc > 0)
            return true;
        if (rc < 0) {
            StringBuffer c;
            c << "select(handle=" << handle << ",timeout=" << slice << ")";
            throwLast(c);
        }
        // a failed attempt shows as a pending error
        CheckError();
        elapsed += slice;
        Idle();
        if (elapsed >= timeoutMs)
            return false;
    }
}

unsigned Socket::Pending()
{
    int n = 0;
    if (ioctl(handle, FIONREAD, &n) != 0) {
        StringBuffer c;
        c << "ioctl(handle=" << handle << ")";
        throwLast(c);
    }
    return n > 0 ? static_cast<unsigned>(n) : 0;
}

bool Socket::WaitForRead(unsigned timeoutMs)
{
    ADT_ASSERT(IsOpen());
    return Pending() > 0 || WaitSocket(handle, WAIT_READ, timeoutMs);
}

bool Socket::WaitForWrite(unsigned timeoutMs)
{
    ADT_ASSERT(IsOpen());
    return WaitSocket(handle, WAIT_WRITE, timeoutMs);
}

void Socket::Send(const void* data, unsigned n)
{
    ADT_ASSERT(IsOpen());
    auto* p = static_cast<const char*>(data);
    int64_t start = Clock();
    int64_t lastReport = start;
    unsigned sent = 0;
    while (sent < n) {
        unsigned piece = n - sent < kSendPiece ? n - sent : kSendPiece;
        unsigned done = 0;
        // A piece goes out whole; the socket may take it in parts, and the
        // waits between the parts pass idle points.
        while (done < piece) {
            ssize_t r = send(handle, p + sent + done, piece - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                WaitSocket(handle, WAIT_WRITE, 0xFFFFFFFFu);
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0) {
                StringBuffer c;
                c << "send(handle=" << handle << ",sendSize=" << piece << ")";
                throwLast(c);
            }
            done += static_cast<unsigned>(r);
        }
        sent += piece;
        if (sent < n) {
            int64_t now = Clock();
            if (now - lastReport > 499) {
                StringBuffer line;
                line << "!net Socket::Send transfered " << sent << " of " << n;
                WriteLog(Warn, line);
                lastReport = now;
            }
            Idle();
        }
    }
    int64_t took = Clock() - start;
    if (took > 499)
        warnSlow("!net Socket::Send time: ", took, n);
}

void Socket::SendVector(const IOVector* vector, int count)
{
    ADT_ASSERT(IsOpen());
    ADT_ASSERT(count <= MAX_IOVECTOR_BUFFERS);
    iovec iov[MAX_IOVECTOR_BUFFERS];
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        iov[i].iov_base = const_cast<void*>(vector[i].data);
        iov[i].iov_len = vector[i].len;
        total += vector[i].len;
    }
    int64_t start = Clock();
    uint64_t sent = 0;
    iovec* cur = iov;
    int left = count;
    // A short send continues with the rest until every byte is out.
    while (sent < total) {
        msghdr msg{};
        msg.msg_iov = cur;
        msg.msg_iovlen = static_cast<size_t>(left);
        ssize_t r = sendmsg(handle, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitSocket(handle, WAIT_WRITE, 0xFFFFFFFFu);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            ThrowLastSocketError("sendmsg");
        sent += static_cast<uint64_t>(r);
        size_t k = static_cast<size_t>(r);
        while (left > 0 && k >= cur->iov_len) {
            k -= cur->iov_len;
            ++cur;
            --left;
        }
        if (left > 0) {
            cur->iov_base = static_cast<char*>(cur->iov_base) + k;
            cur->iov_len -= k;
        }
    }
    int64_t took = Clock() - start;
    if (took > 499)
        warnSlow("!net send time: ", took, sent);
}

void Socket::SendTo(const void* data, unsigned n, const SocketAddress& to) const
{
    ADT_ASSERT(IsOpen());
    sockaddr_in s = toSockaddr(to);
    ssize_t r = sendto(handle, data, n, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&s), sizeof s);
    if (r < 0 || static_cast<unsigned>(r) != n) {
        StringBuffer c;
        c << "sendto(handle=" << handle << ",len=" << n << ",addr=";
        appendAddress(c, AF_INET, to);
        c << ")";
        if (r >= 0)
            ThrowSocketError(EMSGSIZE, c.c_str());
        throwLast(c);
    }
}

void Socket::SendVectorTo(const IOVector* vector, int count, const SocketAddress& to) const
{
    ADT_ASSERT(IsOpen());
    ADT_ASSERT(count <= MAX_IOVECTOR_BUFFERS);
    iovec iov[MAX_IOVECTOR_BUFFERS];
    for (int i = 0; i < count; ++i) {
        iov[i].iov_base = const_cast<void*>(vector[i].data);
        iov[i].iov_len = vector[i].len;
    }
    sockaddr_in s = toSockaddr(to);
    msghdr msg{};
    msg.msg_name = &s;
    msg.msg_namelen = sizeof s;
    msg.msg_iov = iov;
    msg.msg_iovlen = static_cast<size_t>(count);
    int64_t start = Clock();
    ssize_t r = sendmsg(handle, &msg, MSG_NOSIGNAL);
    if (r < 0)
        ThrowLastSocketError("sendmsg");
    int64_t took = Clock() - start;
    if (took > 499)
        warnSlow("!net send time: ", took, static_cast<uint64_t>(r));
}

unsigned Socket::Recv(void* data, unsigned n)
{
    ADT_ASSERT(IsOpen());
    if (Pending() == 0 && !WaitSocket(handle, WAIT_READ, timeout))
        return 0;
    ssize_t r;
    do {
        r = recv(handle, data, n, 0);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        StringBuffer c;
        c << "recv(handle=" << handle << ",len=" << n << ")";
        throwLast(c);
    }
    return static_cast<unsigned>(r);
}

unsigned Socket::RecvFrom(void* data, unsigned n, SocketAddress* from)
{
    ADT_ASSERT(IsOpen());
    if (Pending() == 0 && !WaitSocket(handle, WAIT_READ, timeout))
        return 0;
    sockaddr_in s{};
    socklen_t len = sizeof s;
    ssize_t r;
    do {
        r = recvfrom(handle, data, n, 0, reinterpret_cast<sockaddr*>(&s), &len);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        if (errno == ECONNRESET)
            return 0;
        StringBuffer c;
        c << "recvfrom(handle=" << handle << ",len=" << n << ",client_addr=";
        appendAddress(c, s.sin_family, fromSockaddr(s));
        c << ",addr_len=" << static_cast<unsigned>(len) << ")";
        throwLast(c);
    }
    if (from)
        *from = fromSockaddr(s);
    return static_cast<unsigned>(r);
}

void Socket::Shutdown(HowShutdown how)
{
    ADT_ASSERT(IsOpen());
    if (shutdown(handle, static_cast<int>(how)) != 0 && errno != ENOTCONN) {
        StringBuffer c;
        c << "shutdown(handle=" << handle << ",how=" << static_cast<int>(how) << ")";
        throwLast(c);
    }
}

void Socket::CheckError()
{
    if (!IsOpen())
        return;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
        StringBuffer c;
        c << "getsockopt(handle=" << handle << ",var_len=" << static_cast<unsigned>(len) << ")";
        throwLast(c);
    }
    if (err)
        ThrowSocketError(err, "");
}

ServerSocket::ServerSocket(bool create)
{
    if (create)
        Create();
}

ServerSocket::ServerSocket(unsigned short port)
{
    Create();
    try {
        Bind(port);
    } catch (...) {
        Close();
        throw;
    }
}

void ServerSocket::Create()
{
    Socket::Create(Stream);
}

void ServerSocket::Listen()
{
    ADT_ASSERT(IsOpen());
    if (listen(handle, 64) != 0) {
        StringBuffer c;
        c << "listen(handle=" << handle << ")";
        throwLast(c);
    }
}

void ServerSocket::Accept(Socket& client, SocketAddress* from, unsigned timeoutMs)
{
    ADT_ASSERT(IsOpen());
    if (!WaitSocket(handle, WAIT_READ, timeoutMs))
        return;
    sockaddr_in s{};
    socklen_t len = sizeof s;
    int h;
    do {
        h = accept4(handle, reinterpret_cast<sockaddr*>(&s), &len, SOCK_CLOEXEC);
    } while (h < 0 && errno == EINTR);
    if (h < 0) {
        StringBuffer c;
        c << "accept(handle=" << handle << ",addr_len=" << static_cast<unsigned>(len) << ")";
        throwLast(c);
    }
    client.Attach(h);
    if (from)
        *from = fromSockaddr(s);
}

size_t SocketStream::Available()
{
    ADT_ASSERT(IsOpen());
    return Pending();
}

bool SocketStream::Eof()
{
    ADT_ASSERT(IsOpen());
    return WaitSocket(handle, WAIT_READ, 0) && Pending() == 0;
}

bool SocketSet::Add(Socket& socket, SocketEvent* event, int param)
{
    ADT_ASSERT(socket.IsOpen());
    if (count >= kMaxEntries)
        return false;
    entries[count++] = Entry{socket.handle, event, param};
    return true;
}

bool SocketSet::Wait(SocketSet* read, SocketSet* write, unsigned timeoutMs)
{
    ADT_ASSERT(read || write);
    pollfd fds[2 * kMaxEntries];
    uint64_t elapsed = 0;
    while (true) {
        int n = 0;
        int readCount = read ? read->count : 0;
        int writeCount = write ? write->count : 0;
        for (int i = 0; i < readCount; ++i) {
            ADT_ASSERT(read->entries[i].handle != 0);
            fds[n++] = pollfd{read->entries[i].handle, POLLIN, 0};
        }
        for (int i = 0; i < writeCount; ++i) {
            ADT_ASSERT(write->entries[i].handle != 0);
            fds[n++] = pollfd{write->entries[i].handle, POLLOUT, 0};
        }
        uint64_t left = timeoutMs - elapsed;
        unsigned slice = left < kSlice ? static_cast<unsigned>(left) : kSlice;
        int rc = poll(fds, static_cast<nfds_t>(n), static_cast<int>(slice));
        if (rc < 0)
            ThrowLastSocketError("SocketSet::Wait");
        if (rc > 0) {
            // Events may add entries; the counts are read again after each call.
            for (int i = 0; read && i < readCount && i < read->count; ++i)
                if (fds[i].revents && read->entries[i].event)
                    read->entries[i].event->OnEvent(read->entries[i].param);
            for (int i = 0; write && i < writeCount && i < write->count; ++i)
                if (fds[readCount + i].revents && write->entries[i].event)
                    write->entries[i].event->OnEvent(write->entries[i].param);
            return true;
        }
        elapsed += slice;
        Idle();
        if (elapsed >= timeoutMs)
            return false;
    }
}

const SocketAddress& Channel::peer()
{
    if (_peer.addr == 0xFFFFFFFFu) {
        sockaddr_in s{};
        socklen_t len = sizeof s;
        if (getpeername(handle(), reinterpret_cast<sockaddr*>(&s), &len) != 0) {
            StringBuffer c;
            c << "getpeername(handle=" << handle() << ",len=" << static_cast<unsigned>(len) << ")";
            throwLast(c);
        }
        _peer = fromSockaddr(s);
    }
    return _peer;
}

const SocketAddress& Channel::addr()
{
    if (_addr.addr == 0xFFFFFFFFu) {
        sockaddr_in s{};
        socklen_t len = sizeof s;
        if (getsockname(handle(), reinterpret_cast<sockaddr*>(&s), &len) != 0) {
            StringBuffer c;
            c << "getsockname(handle=" << handle() << ",len=" << static_cast<unsigned>(len) << ")";
            throwLast(c);
        }
        _addr = fromSockaddr(s);
    }
    return _addr;
}

ClientChannel::~ClientChannel()
{
    delete sending;
    while (Buffer* b = output.poll())
        delete b;
}

Buffer* ClientChannel::peekBuffer()
{
    while (true) {
        if (sending && sending->start < sending->end)
            return sending;
        delete sending;
        sending = output.poll();
        if (!sending)
            return nullptr;
    }
}

int ClientChannel::readable(ChannelDispatcher&)
{
    Buffer* b = allocateBuffer();
    unsigned room = b->end - b->start;
    ssize_t r;
    do {
        r = recv(handle(), b->buff() + b->start, room, 0);
    } while (r < 0 && errno == EINTR);
    if (r > 0) {
        if (state == OPEN) {
            b->end = b->start + static_cast<uint32_t>(r);
            received(b);
        } else {
            delete b;
            discarded += static_cast<uint32_t>(r);
            if (discarded > 16383)
                state = FINISHED;
        }
        return 0;
    }
    int err = errno;
    delete b;
    if (r == 0 || err == ECONNRESET) {
        state = FINISHED;
        return 0;
    }
    if (err == EAGAIN || err == EWOULDBLOCK)
        return 0;
    StringBuffer c;
    c << "recv(handle=" << handle() << ",size=" << room << ")";
    errno = err;
    throwLast(c);
}

void ClientChannel::writable()
{
    Buffer* b = peekBuffer();
    if (!b)
        return;
    ssize_t r;
    do {
        r = send(handle(), b->buff() + b->start, b->end - b->start, MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
        StringBuffer c;
        c << "::send(handle=" << handle() << ",b->size()=" << (b->end - b->start) << ")";
        throwLast(c);
    }
    b->start += static_cast<uint32_t>(r);
    writed(static_cast<unsigned>(r));
}

int ServerChannel::readable(ChannelDispatcher& dispatcher)
{
    int h;
    do {
        h = accept4(handle(), nullptr, nullptr, SOCK_CLOEXEC);
    } while (h < 0 && errno == EINTR);
    if (h < 0) {
        StringBuffer c;
        c << "accept(handle=" << handle() << ")";
        throwLast(c);
    }
    int on = 1;
    if (ioctl(h, FIONBIO, &on) != 0) {
        int err = errno;
        close(h);
        StringBuffer c;
        c << "ioctl(handle=" << handle() << ",m=" << 1 << ")";
        errno = err;
        throwLast(c);
    }
    dispatcher.channels.offer(createChannel(h));
    return 0;
}

void ServerChannel::writable()
{
    ADT_ASSERT(false);
}

ChannelDispatcher::~ChannelDispatcher()
{
    while (Channel* c = channels.poll())
        delete c;
}

bool ChannelDispatcher::process(unsigned timeoutMs)
{
    constexpr int kMax = 1024;
    Channel* taken[kMax];
    pollfd fds[kMax];
    int n = 0;
    while (n < kMax) {
        Channel* c = channels.poll();
        if (!c)
            break;
        taken[n] = c;
        fds[n] = pollfd{c->handle(), static_cast<short>(POLLIN | (c->wantWrite() ? POLLOUT : 0)), 0};
        ++n;
    }
    if (n == 0)
        return false;
    int rc = poll(fds, static_cast<nfds_t>(n), static_cast<int>(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : timeoutMs));
    if (rc < 0) {
        if (errno != EINTR) {
            int err = errno;
            for (int i = 0; i < n; ++i)
                channels.offer(taken[i]);
            errno = err;
            ThrowLastSocketError("ChannelDispatcher:select");
        }
        for (int i = 0; i < n; ++i)
            fds[i].revents = 0;
    }
    for (int i = n - 1; i >= 0; --i) {
        Channel* c = taken[i];
        try {
            short ev = fds[i].revents;
            if (ev & POLLOUT)
                c->writable();
            if (ev & (POLLIN | POLLHUP | POLLERR)) {
                if (c->readable(*this) == 1)
                    continue;
            } else if (c->state == Channel::OPEN) {
                c->idle();
            }
            switch (c->state) {
            case Channel::OPEN:
            case Channel::OUTPUT_SHUT:
                channels.offer(c);
                break;
            case Channel::CLOSING:
                if (!c->wantWrite()) {
                    if (shutdown(c->handle(), SHUT_WR) != 0) {
                        StringBuffer ctx;
                        ctx << "::shutdown(handle=" << c->handle() << ",Socket::SEND=" << 1 << ")";
                        throwLast(ctx);
                    }
                    c->state = Channel::OUTPUT_SHUT;
                }
                channels.offer(c);
                break;
            case Channel::FINISHED:
                delete c;
                break;
            default:
                break; // dropped, not ours any more
            }
        } catch (const std::exception& e) {
            StringBuffer text;
            Exception::dump(e, text);
            WriteLog(Err, text);
            delete c;
        }
    }
    return true;
}

NioQueueReader::~NioQueueReader()
{
    delete _buff;
    while (Buffer* b = queue.poll())
        delete b;
}

void NioQueueReader::push(Buffer* b)
{
    count += b->end - b->start;
    queue.offer(b);
}

Buffer* NioQueueReader::peek()
{
    while (true) {
        if (_buff && _buff->start < _buff->end)
            return _buff;
        delete _buff;
        _buff = queue.poll();
        if (!_buff)
            return nullptr;
    }
}

void NioQueueReader::read(void* dst, unsigned n)
{
    auto* out = static_cast<unsigned char*>(dst);
    while (n) {
        peek();
        ADT_ASSERT(_buff);
        unsigned take = _buff->end - _buff->start;
        if (take > n)
            take = n;
        if (out) {
            memcpy(out, _buff->buff() + _buff->start, take);
            out += take;
        }
        _buff->start += take;
        count -= take;
        n -= take;
    }
}

} // namespace adt

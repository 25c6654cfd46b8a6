#pragma once
// IPv4 sockets with blocking operations whose waits are cut into slices of at
// most 500 ms with an idle point after each, so that a worker asked to stop
// ends there. Also a small non-blocking channel framework for servers that
// serve many connections from one thread.
#include "adt/adt_exception.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace adt {

constexpr int MAX_IOVECTOR_BUFFERS = 16;

struct SocketAddress {
    uint32_t addr; // network byte order
    uint16_t port; // host byte order
};

class SocketException : public IOException {
public:
    explicit SocketException(const char* message) : IOException(message) {}
    int code = 0;
};

class HostNotFoundSocketException : public SocketException {
public:
    HostNotFoundSocketException();
    explicit HostNotFoundSocketException(const char* host);
};

struct SocketErrorText {
    int error;
    const char* text;
};
extern const SocketErrorText SocketErrors[11];
extern bool socket_system_inited;

void InitSocketSystem();
[[noreturn]] void ThrowSocketError(int err, const char* context);
[[noreturn]] void ThrowLastSocketError(const char* context);
int GetLastSocketError();
bool LastSocketErrorIsConnectionReset();

uint32_t HostAddress(const char* name);
void GetSocketAddress(const char* text, SocketAddress* out);
void GetSocketAddressIPString(char* ipOut, char* portOut, SocketAddress& address);
void HostAddressToString(LongString& out, uint32_t addr);
void GetFullComputerName(char* buf, unsigned size);
unsigned short SocketLocalAddress(int handle, SocketAddress& out);

enum WaitType { WAIT_READ = 0, WAIT_WRITE = 1 };
// Waits for the handle in slices of at most 500 ms with an idle point after
// each; false when the limit runs out. A limit of 0 polls once.
bool WaitSocket(int handle, WaitType type, unsigned timeoutMs);

class Socket {
public:
    enum Type { Stream = 0, Datagram = 1, Broadcast = 2 };
    enum HowShutdown { RECEIVE = 0, SEND = 1, BOTH = 2 };
    static const int types[3];

    Socket() noexcept;
    explicit Socket(Type type);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void Create(Type type);
    void Attach(int handle);
    void Close();
    bool IsOpen() const noexcept { return handle >= 0; }

    void EnableNagle(bool enable);
    int GetSendBuffer();
    void SetReuseAddr();
    void Bind(const SocketAddress& address);
    void Bind(unsigned short port);
    void GetLocalEndPoint(SocketAddress* out);
    void GetRemoteEndPoint(SocketAddress* out);
    void Connect(const SocketAddress& address, unsigned timeoutMs);
    void Connect(const char* host, unsigned short port, unsigned timeoutMs);
    bool WaitForConnect(unsigned timeoutMs);
    bool WaitForRead(unsigned timeoutMs);
    bool WaitForWrite(unsigned timeoutMs);
    void Send(const void* data, unsigned n);
    void SendVector(const IOVector* vector, int count);
    void SendTo(const void* data, unsigned n, const SocketAddress& to) const;
    void SendVectorTo(const IOVector* vector, int count, const SocketAddress& to) const;
    unsigned Recv(void* data, unsigned n);
    unsigned RecvFrom(void* data, unsigned n, SocketAddress* from);
    void Shutdown(HowShutdown how);
    void CheckError();
    unsigned Pending();

    int handle;
    uint32_t timeout;
};

class ServerSocket : public Socket {
public:
    explicit ServerSocket(bool create = false);
    explicit ServerSocket(unsigned short port);
    void Create();
    void Listen();
    void Accept(Socket& client, SocketAddress* from, unsigned timeoutMs);
};

class SocketStream : public InputStream, public Socket, public OutputStream {
public:
    SocketStream() noexcept = default;
    explicit SocketStream(Type type) : Socket(type) {}

    unsigned int Read(void* dst, unsigned int n) override { return Recv(dst, n); }
    size_t Available() override;
    bool Eof();
    void Write(const void* data, unsigned int n) override { Send(data, n); }
    void WriteVector(const IOVector* vector, int count) override { SendVector(vector, count); }
};

class SocketEvent {
public:
    virtual ~SocketEvent() = default;
    virtual void OnEvent(int param) = 0;
};

class SocketSet {
public:
    static constexpr int kMaxEntries = 30;
    struct Entry {
        int handle;
        SocketEvent* event;
        int param;
    };

    bool Add(Socket& socket, SocketEvent* event, int param);
    static bool Wait(SocketSet* read, SocketSet* write, unsigned timeoutMs);
    bool WaitRead(unsigned timeoutMs) { return Wait(this, nullptr, timeoutMs); }
    bool WaitWrite(unsigned timeoutMs) { return Wait(nullptr, this, timeoutMs); }

    int count = 0;
    Entry entries[kMaxEntries];
};

// Intrusive first-in first-out queue.
template <class T>
class Queue {
public:
    class Item {
    public:
        T* next = nullptr;
    };

    void offer(T* e)
    {
        ADT_ASSERT(!e->next);
        if (_tail)
            _tail->next = e;
        else
            _head = e;
        _tail = e;
    }
    T* poll()
    {
        T* e = _head;
        if (e) {
            _head = e->next;
            if (!_head)
                _tail = nullptr;
            e->next = nullptr;
        }
        return e;
    }
    T* peek() const { return _head; }
    bool isEmpty() const { return _head == nullptr; }

private:
    T* _head = nullptr;
    T* _tail = nullptr;
};

class Buffer : public Queue<Buffer>::Item {
public:
    virtual ~Buffer() = default;
    virtual void clear() = 0;
    virtual unsigned char* buff() = 0;
    unsigned size() const { return end - start; }

    uint32_t start = 0;
    uint32_t end = 0;
};

template <unsigned N>
class FixedBuffer : public Buffer {
public:
    FixedBuffer() { clear(); }
    void clear() override
    {
        start = 0;
        end = N;
    }
    unsigned char* buff() override { return _data; }

private:
    unsigned char _data[N];
};

class ChannelDispatcher;

class Channel : public Queue<Channel>::Item {
public:
    enum State { OPEN = 0, CLOSING = 1, OUTPUT_SHUT = 2, FINISHED = 3 };

    virtual ~Channel() = default;
    virtual int handle() = 0;
    // 1: the channel has been handed over and leaves the dispatcher.
    virtual int readable(ChannelDispatcher& dispatcher) = 0;
    virtual void writable() = 0;
    virtual void idle() {}
    virtual bool wantWrite() = 0;

    const SocketAddress& peer();
    const SocketAddress& addr();

    int state = OPEN;

private:
    SocketAddress _peer{0xFFFFFFFFu, 0};
    SocketAddress _addr{0xFFFFFFFFu, 0};
};

class ClientChannel : public Channel {
public:
    static constexpr unsigned kBufferSize = 65536;

    ~ClientChannel() override;
    int readable(ChannelDispatcher& dispatcher) override;
    void writable() override;
    bool wantWrite() override { return peekBuffer() != nullptr; }
    virtual Buffer* allocateBuffer() { return new FixedBuffer<kBufferSize>(); }
    virtual void received(Buffer* b) { delete b; }
    virtual void writed(unsigned) {}
    // The buffer being sent, or the next queued one; null when all is sent.
    Buffer* peekBuffer();

    uint32_t discarded = 0;
    Queue<Buffer> output;
    Buffer* sending = nullptr;
};

class ServerChannel : public Channel {
public:
    int readable(ChannelDispatcher& dispatcher) override;
    void writable() override;
    bool wantWrite() override { return false; }
    virtual Channel* createChannel(int handle) = 0;
};

class ChannelDispatcher {
public:
    ~ChannelDispatcher();
    void add(Channel* channel) { channels.offer(channel); }
    bool process(unsigned timeoutMs);

    Queue<Channel> channels;
};

class NioReader {
public:
    virtual ~NioReader() = default;
    virtual void read(void* dst, unsigned n) = 0;
    virtual bool has(unsigned n) = 0;
};

class NioQueueReader : public NioReader {
public:
    ~NioQueueReader() override;
    void push(Buffer* b);
    void read(void* dst, unsigned n) override;
    bool has(unsigned n) override { return count >= n; }
    Buffer* peek();

    Queue<Buffer> queue;
    Buffer* _buff = nullptr;
    uint32_t count = 0;
};

} // namespace adt

#include "adt/adt_socket.h"

#include "adt/adt_thread.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace adt;

namespace {

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// A listening socket on an ephemeral loopback port.
struct Listener {
    ServerSocket server{true};
    SocketAddress address{};
    Listener()
    {
        server.Bind(SocketAddress{kLoopback, 0});
        server.Listen();
        server.GetLocalEndPoint(&address);
    }
};

// A connected pair: client and the accepted server side.
struct Pair {
    Listener listener;
    SocketStream client{Socket::Stream};
    Socket served;
    Pair()
    {
        client.Connect(listener.address, 5000);
        listener.server.Accept(served, nullptr, 5000);
    }
};

std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class CountingHook : public IdleHook {
public:
    void Idle() override { ++count; }
    int count = 0;
};

} // namespace

TEST(Socket, AddressesAndNames)
{
    EXPECT_EQ(HostAddress("10.0.0.1"), inet_addr("10.0.0.1"));
    EXPECT_THROW(HostAddress("300.1.1.1"), HostNotFoundSocketException);
    EXPECT_EQ(messageOf([] { HostAddress("300.1.1.1"); }), "Хост с именем \"300.1.1.1\" не найден");
    EXPECT_EQ(HostAddress("10.0.0"), inet_addr("10.0.0.0")); // not a quad: resolved as a name

    SocketAddress a;
    GetSocketAddress("localhost:5001", &a);
    EXPECT_EQ(a.port, 5001);
    EXPECT_EQ(a.addr, kLoopback);
    GetSocketAddress("localhost", &a);
    EXPECT_EQ(a.port, 0);
    GetSocketAddress("localhost:x", &a);
    EXPECT_EQ(a.port, 0);

    LongString text;
    HostAddressToString(text, inet_addr("192.168.1.20"));
    EXPECT_EQ(text, "192.168.1.20");
    char ip[32], port[8];
    SocketAddress b{inet_addr("10.1.2.3"), 443};
    GetSocketAddressIPString(ip, port, b);
    EXPECT_STREQ(ip, "10.1.2.3");
    EXPECT_STREQ(port, "443");
}

TEST(Socket, RefusedConnectionNamesTheCall)
{
    SocketAddress closed;
    {
        Listener l;
        closed = l.address;
    }
    Socket s(Socket::Stream);
    std::string m = messageOf([&] { s.Connect(closed, 5000); });
    EXPECT_EQ(m.rfind("Connection refused at server (111): connect(handle=", 0), 0u) << m;
    EXPECT_NE(m.find(",port:" + std::to_string(closed.port) + "})"), std::string::npos) << m;
    EXPECT_TRUE(s.IsOpen()); // still open after a failed connect
}

TEST(Socket, SendAndVectoredSendDeliverEveryByte)
{
    Pair p;
    std::vector<unsigned char> big(4 << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> got;
    std::thread reader([&] {
        unsigned char buf[65536];
        while (got.size() < 2 * big.size()) {
            unsigned n = p.served.Recv(buf, sizeof buf);
            if (n == 0)
                break;
            got.insert(got.end(), buf, buf + n);
        }
    });
    p.client.Write(big.data(), static_cast<unsigned>(big.size()));
    // More than the socket buffers take at once: the send has to continue.
    IOVector v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = IOVector{static_cast<uint32_t>(big.size() / 16), big.data() + i * (big.size() / 16)};
    p.client.WriteVector(v, 16);
    reader.join();
    ASSERT_EQ(got.size(), 2 * big.size());
    EXPECT_TRUE(memcmp(got.data(), big.data(), big.size()) == 0);
    EXPECT_TRUE(memcmp(got.data() + big.size(), big.data(), big.size()) == 0);
    p.client.Shutdown(Socket::SEND);
    unsigned char c;
    EXPECT_EQ(p.served.Recv(&c, 1), 0u); // end of stream
}

TEST(Socket, WaitsEndAtTheLimitOrAtAStopRequest)
{
    Pair p;
    class Waiter : public Thread {
    public:
        explicit Waiter(Socket& s) : socket(s) {}
        void ThreadBody() override
        {
            CountingHook hook;
            socket.timeout = 200;
            char buf[8];
            firstResult = static_cast<int>(socket.Recv(buf, sizeof buf));
            idlePoints = hook.count;
            socket.timeout = 0xFFFFFFFFu;
            socket.Recv(buf, sizeof buf); // ends only by the stop request
            reachedEnd = true;
        }
        Socket& socket;
        int firstResult = -1, idlePoints = 0;
        bool reachedEnd = false;
    } waiter(p.served);
    waiter.Start();
    for (int i = 0; i < 400 && waiter.idlePoints == 0; ++i)
        usleep(5000);
    waiter.Terminate();
    EXPECT_EQ(waiter.firstResult, 0);
    EXPECT_EQ(waiter.idlePoints, 1);
    EXPECT_FALSE(waiter.reachedEnd);
}

TEST(Socket, SocketSetCallsReadyEntries)
{
    Pair p;
    struct Event : SocketEvent {
        void OnEvent(int param) override { fired.push_back(param); }
        std::vector<int> fired;
    } event;
    SocketSet full;
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(full.Add(p.served, &event, i));
    EXPECT_FALSE(full.Add(p.served, &event, 30));

    SocketSet read;
    read.Add(p.served, &event, 7);
    EXPECT_FALSE(read.WaitRead(0));
    p.client.Write("x", 1);
    EXPECT_TRUE(read.WaitRead(2000));
    EXPECT_EQ(event.fired, std::vector<int>{7});
}

namespace {

class Echo : public ClientChannel {
public:
    explicit Echo(int h) : h_(h) {}
    ~Echo() override { close(h_); }
    int handle() override { return h_; }
    void received(Buffer* b) override
    {
        if (b->end - b->start == 4 && memcmp(b->buff() + b->start, "quit", 4) == 0)
            state = CLOSING;
        output.offer(b);
    }
    int h_;
};

class Acceptor : public ServerChannel {
public:
    explicit Acceptor(ServerSocket& s) : server(s) {}
    int handle() override { return server.handle; }
    Channel* createChannel(int h) override
    {
        ++accepted;
        return new Echo(h);
    }
    ServerSocket& server;
    int accepted = 0;
};

} // namespace

TEST(Socket, ChannelDispatcherServesAndClosesConnections)
{
    Listener l;
    ChannelDispatcher dispatcher;
    auto* acceptor = new Acceptor(l.server);
    dispatcher.add(acceptor);
    SocketStream client(Socket::Stream);
    client.Connect(l.address, 5000);
    client.timeout = 0;
    client.Write("ping", 4);
    char buf[16] = {};
    unsigned got = 0;
    for (int i = 0; i < 200 && got < 4; ++i) {
        dispatcher.process(10);
        got += client.Recv(buf + got, sizeof buf - got);
    }
    EXPECT_EQ(std::string(buf, got), "ping");
    EXPECT_EQ(acceptor->accepted, 1);
    client.Write("quit", 4);
    got = 0;
    bool eof = false;
    for (int i = 0; i < 200 && !eof; ++i) {
        dispatcher.process(10);
        got += client.Recv(buf + got, sizeof buf - got);
        eof = got == 4 && client.WaitForRead(0) && client.Eof();
    }
    EXPECT_TRUE(eof); // the channel sent what was queued, then shut its output
}

TEST(Socket, QueueReaderReadsAcrossBuffers)
{
    NioQueueReader reader;
    for (const char* part : {"abc", "defg", "h"}) {
        auto* b = new FixedBuffer<16>();
        memcpy(b->buff(), part, strlen(part));
        b->end = static_cast<uint32_t>(strlen(part));
        reader.push(b);
    }
    EXPECT_TRUE(reader.has(8));
    EXPECT_FALSE(reader.has(9));
    char out[8] = {};
    reader.read(nullptr, 2);
    reader.read(out, 5);
    EXPECT_STREQ(out, "cdefg");
    EXPECT_TRUE(reader.has(1));
    EXPECT_THROW(reader.read(out, 2), Exception);
}

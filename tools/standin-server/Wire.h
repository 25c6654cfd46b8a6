#pragma once
// The element framing as the stand-in speaks it, written apart from the client's
// tagged streams so that a mistake made the same way on both sides still shows in
// the tests' golden bytes. An element is tag + one size byte for payloads up to 240
// bytes, else 0xFF, tag and a 32-bit little-endian size; numbers are little-endian.

#include <cstddef>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {

struct Element {
    uint8_t tag = 0;
    std::string payload;
};

class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The peer sent nothing within the reader's limits.
class WireTimeout : public WireError {
public:
    using WireError::WireError;
};

// The payload of the signature element: "tio", NUL, 1, 0.
extern const char kSignature[6];
constexpr uint8_t kSignatureTag = 201;

void appendHeader(std::string& out, uint8_t tag, size_t size);
void appendElement(std::string& out, uint8_t tag, const void* data, size_t size);
inline void appendElement(std::string& out, uint8_t tag, const std::string& payload)
{
    appendElement(out, tag, payload.data(), payload.size());
}
template <class T>
void appendValue(std::string& out, uint8_t tag, T value)
{
    appendElement(out, tag, &value, sizeof value);
}

template <class T>
T valueOf(const Element& e)
{
    if (e.payload.size() != sizeof(T))
        throw WireError("element " + std::to_string(e.tag) + ": size " + std::to_string(e.payload.size()) +
                        " where " + std::to_string(sizeof(T)) + " was expected");
    T v;
    std::memcpy(&v, e.payload.data(), sizeof v);
    return v;
}

// Every element of a nested block; malformed framing throws WireError.
std::vector<Element> parseElements(const std::string& block);

// Texts: "ANSI" is CP1251; the "UTF-8" form is CP1251 when the text survives the
// round trip, else 07 0B and the UTF-8 bytes.
std::string utf8ToAnsi(const std::string& utf8);
std::string ansiToUtf8(const std::string& ansi);
std::string encodeUtf8Text(const std::string& utf8);
std::string decodeUtf8Text(const std::string& payload);

std::string zlibDeflate(const std::string& data);
// Throws WireError on a corrupt stream or one that inflates beyond the limit.
std::string zlibInflate(const std::string& data, size_t limit);

std::string hex(const void* data, size_t size);

// Blocking reads of whole elements from a socket, within time limits: a payload's
// memory grows as its bytes arrive, never ahead of them.
class FdReader {
public:
    using Clock = std::chrono::steady_clock;

    explicit FdReader(int fd) : _fd(fd) {}

    // False at a clean end of the stream; throws WireError when it ends inside an
    // element or a payload exceeds maxPayload, WireTimeout when the peer stays silent
    // past a limit.
    bool read(Element& e);
    // Bytes are buffered or arrive within the time.
    bool waitData(int timeoutMs);
    // The next byte without taking it; -1 at the end of the stream.
    int peekByte();
    // The next element without taking it (it is returned by the next read).
    bool peek(Element& e);

    size_t maxPayload = 512u << 20;
    // No read waits past the deadline, nor longer than idleMs for the next bytes (0: no
    // such limit).
    Clock::time_point deadline = Clock::time_point::max();
    int idleMs = 0;
    // Sees every byte as it is consumed (the raw log of a connection).
    std::function<void(const char*, size_t)> tap;
    // Bytes consumed so far.
    size_t consumed() const { return _consumed; }

private:
    bool fill(size_t need);
    void awaitBytes();
    bool readRaw(void* dst, size_t n, bool allowEofAtStart);

    int _fd;
    std::vector<unsigned char> _buf = std::vector<unsigned char>(1 << 16);
    size_t _pos = 0;
    size_t _end = 0;
    size_t _consumed = 0;
    bool _havePeeked = false;
    Element _peeked;
};

} // namespace standin

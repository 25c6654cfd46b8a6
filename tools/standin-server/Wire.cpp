#include "Wire.h"

#include "adt/adt_strings.h"
#include "adt/adt_unicode.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <zlib.h>

namespace standin {

const char kSignature[6] = {'t', 'i', 'o', 0, 1, 0};

void appendHeader(std::string& out, uint8_t tag, size_t size)
{
    if (size <= 240) {
        out.push_back(static_cast<char>(tag));
        out.push_back(static_cast<char>(size));
        return;
    }
    uint32_t n = static_cast<uint32_t>(size);
    unsigned char h[6] = {0xFF, tag, static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                          static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    out.append(reinterpret_cast<const char*>(h), sizeof h);
}

void appendElement(std::string& out, uint8_t tag, const void* data, size_t size)
{
    appendHeader(out, tag, size);
    if (size)
        out.append(static_cast<const char*>(data), size);
}

std::vector<Element> parseElements(const std::string& block)
{
    std::vector<Element> out;
    size_t p = 0;
    auto need = [&](size_t n) {
        if (block.size() - p < n)
            throw WireError("nested block ends inside an element");
    };
    while (p < block.size()) {
        need(2);
        Element e;
        size_t size;
        if (static_cast<unsigned char>(block[p]) == 0xFF) {
            need(6);
            e.tag = static_cast<uint8_t>(block[p + 1]);
            uint32_t n;
            std::memcpy(&n, block.data() + p + 2, 4);
            size = n;
            p += 6;
        } else {
            e.tag = static_cast<uint8_t>(block[p]);
            size = static_cast<unsigned char>(block[p + 1]);
            p += 2;
        }
        need(size);
        e.payload.assign(block, p, size);
        p += size;
        out.push_back(std::move(e));
    }
    return out;
}

std::string utf8ToAnsi(const std::string& utf8)
{
    adt::LongString in(utf8.c_str(), static_cast<int>(utf8.size()));
    adt::LongString out;
    adt::Utf8LongStringToAnsiLongString(in, out);
    return std::string(out.c_str(), static_cast<size_t>(out.Length()));
}

std::string ansiToUtf8(const std::string& ansi)
{
    adt::LongString in(ansi.c_str(), static_cast<int>(ansi.size()));
    adt::LongString out;
    adt::AnsiLongStringToUtf8LongString(in, out);
    return std::string(out.c_str(), static_cast<size_t>(out.Length()));
}

std::string encodeUtf8Text(const std::string& utf8)
{
    std::string ansi = utf8ToAnsi(utf8);
    if (ansiToUtf8(ansi) == utf8)
        return ansi;
    return std::string("\x07\x0B", 2) + utf8;
}

std::string decodeUtf8Text(const std::string& payload)
{
    if (payload.size() >= 2 && payload[0] == 0x07 && payload[1] == 0x0B)
        return payload.substr(2);
    return ansiToUtf8(payload);
}

std::string zlibDeflate(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK)
        throw WireError("deflate failed");
    out.resize(size);
    return out;
}

std::string zlibInflate(const std::string& data, size_t limit)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw WireError("inflateInit failed");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buf[16384];
    int rc;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            throw WireError("corrupt zlib body");
        }
        out.append(buf, sizeof buf - zs.avail_out);
        if (out.size() > limit) {
            inflateEnd(&zs);
            throw WireError("zlib body too large");
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            inflateEnd(&zs);
            throw WireError("truncated zlib body");
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

std::string hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

void FdReader::awaitBytes()
{
    while (true) {
        int wait = -1;
        if (deadline != Clock::time_point::max()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                throw WireTimeout("no data within the time limit");
            wait = static_cast<int>(std::min<long long>(left, 1 << 30));
        }
        if (idleMs > 0 && (wait < 0 || idleMs < wait))
            wait = idleMs;
        pollfd p{_fd, POLLIN, 0};
        int rc = ::poll(&p, 1, wait);
        if (rc > 0)
            return;
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            throw WireError("poll failed");
        throw WireTimeout("no data within the time limit");
    }
}

bool FdReader::fill(size_t need)
{
    while (_end - _pos < need) {
        if (_pos > 0) {
            std::memmove(_buf.data(), _buf.data() + _pos, _end - _pos);
            _end -= _pos;
            _pos = 0;
        }
        awaitBytes();
        ssize_t r = ::recv(_fd, _buf.data() + _end, _buf.size() - _end, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        _end += static_cast<size_t>(r);
    }
    return true;
}

bool FdReader::readRaw(void* dst, size_t n, bool allowEofAtStart)
{
    auto* out = static_cast<char*>(dst);
    size_t done = 0;
    while (done < n) {
        if (_pos == _end) {
            if (!fill(1)) {
                if (done == 0 && allowEofAtStart)
                    return false;
                throw WireError("stream ends inside an element");
            }
        }
        size_t take = std::min(n - done, _end - _pos);
        std::memcpy(out + done, _buf.data() + _pos, take);
        if (tap)
            tap(out + done, take);
        _pos += take;
        done += take;
        _consumed += take;
        if (n - done >= _buf.size()) {
            // Large payloads go straight into the destination.
            awaitBytes();
            ssize_t r = ::recv(_fd, out + done, n - done, 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                throw WireError("stream ends inside an element");
            if (tap)
                tap(out + done, static_cast<size_t>(r));
            done += static_cast<size_t>(r);
            _consumed += static_cast<size_t>(r);
        }
    }
    return true;
}

bool FdReader::read(Element& e)
{
    if (_havePeeked) {
        e = std::move(_peeked);
        _havePeeked = false;
        return true;
    }
    unsigned char first;
    if (!readRaw(&first, 1, true))
        return false;
    size_t size;
    if (first == 0xFF) {
        unsigned char h[5];
        readRaw(h, 5, false);
        e.tag = h[0];
        size = uint32_t(h[1]) | uint32_t(h[2]) << 8 | uint32_t(h[3]) << 16 | uint32_t(h[4]) << 24;
    } else {
        unsigned char s;
        readRaw(&s, 1, false);
        e.tag = first;
        size = s;
    }
    if (size > maxPayload)
        throw WireError("element " + std::to_string(e.tag) + " claims " + std::to_string(size) + " bytes");
    // A size is only a claim: memory is taken in steps as the bytes come.
    constexpr size_t kStep = 64u << 10;
    e.payload.clear();
    if (e.payload.capacity() > 4 * std::max(size, kStep))
        std::string().swap(e.payload); // a reused element gives back what a large one took
    size_t got = 0;
    while (got < size) {
        size_t step = std::min(size - got, std::max(kStep, got));
        e.payload.resize(got + step);
        readRaw(e.payload.data() + got, step, false);
        got += step;
    }
    return true;
}

int FdReader::peekByte()
{
    if (_pos == _end && !fill(1))
        return -1;
    return _buf[_pos];
}

bool FdReader::peek(Element& e)
{
    if (!_havePeeked) {
        if (!read(_peeked))
            return false;
        _havePeeked = true;
    }
    e = _peeked;
    return true;
}

bool FdReader::waitData(int timeoutMs)
{
    if (_havePeeked || _pos < _end)
        return true;
    pollfd p{_fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

} // namespace standin

#pragma once
// Stream doubles shared by the stream, tagged-format and compression tests.

#include "adt/adt_stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace velt::test {

// Hands out its bytes a few at a time (1, 2, ... up to maxPiece, then again),
// as a socket does, so that readers meet chunk boundaries everywhere.
class DribbleInput : public adt::InputStream {
public:
    DribbleInput(const void* data, size_t size, unsigned maxPiece)
        : _data(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size), _max(maxPiece) {}

    unsigned int Read(void* dst, unsigned int n) override
    {
        size_t piece = _calls++ % _max + 1;
        size_t take = std::min<size_t>({n, piece, _data.size() - _pos});
        if (take)
            std::memcpy(dst, _data.data() + _pos, take);
        _pos += take;
        return static_cast<unsigned>(take);
    }
    size_t Available() override { return _data.size() - _pos; }

private:
    std::vector<unsigned char> _data;
    size_t _pos = 0;
    unsigned _max;
    unsigned _calls = 0;
};

// Records every call made on an output stream.
class RecordingOutput : public adt::OutputStream {
public:
    struct Call {
        std::string kind; // "write", "vector" or "flush"
        std::vector<std::string> pieces;
    };

    void Write(const void* data, unsigned int n) override
    {
        calls.push_back({"write", {std::string(static_cast<const char*>(data), n)}});
        bytes.append(static_cast<const char*>(data), n);
    }
    void WriteVector(const adt::IOVector* v, int len) override
    {
        Call c{"vector", {}};
        for (int i = 0; i < len; ++i) {
            c.pieces.emplace_back(static_cast<const char*>(v[i].data), v[i].len);
            bytes.append(static_cast<const char*>(v[i].data), v[i].len);
        }
        calls.push_back(c);
    }
    void Flush() override { calls.push_back({"flush", {}}); }

    std::vector<Call> calls;
    std::string bytes;
};

} // namespace velt::test

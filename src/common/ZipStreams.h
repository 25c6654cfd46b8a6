#pragma once
// The deflate streams of the ZIP classes: raw deflate onto a base stream and
// raw inflate from one, through fixed 32,767-byte buffers.
#include "adt/adt_compress.h"
#include "adt/adt_stream.h"

#include <cstdint>
#include <zlib.h>

namespace zip {

// Throws adt::IOException with the text of a failed zlib result.
[[noreturn]] void throwZlibError(int result);

class CompressedOutputStream : public adt::OutputStream {
public:
    CompressedOutputStream() = default;
    ~CompressedOutputStream() override;
    CompressedOutputStream(const CompressedOutputStream&) = delete;
    CompressedOutputStream& operator=(const CompressedOutputStream&) = delete;

    void SetBase(adt::OutputStream& base) { _base = &base; }
    void Open(adt::CompressionMethod method, adt::CompressionLevel level);
    void Write(const void* data, unsigned int n) override;
    // Finishes the compressed stream and closes it.
    void Flush() override;
    bool isOpen() const { return _open; }
    uint32_t totalOut() const { return _totalOut; }

private:
    void drain(bool all);

    adt::OutputStream* _base = nullptr;
    uint32_t _pending = 0;
    uint32_t _totalOut = 0;
    z_stream _z{};
    bool _open = false;
    unsigned char _out[32767];
};

class CompressedInputStream : public adt::InputStream {
public:
    CompressedInputStream() = default;
    ~CompressedInputStream() override;
    CompressedInputStream(const CompressedInputStream&) = delete;
    CompressedInputStream& operator=(const CompressedInputStream&) = delete;

    void SetBase(adt::InputStream& base) { _base = &base; }
    // The most compressed bytes taken from the base until the next Open; 0: no limit.
    void SetMaxTotalIn(unsigned long limit) { _maxTotalIn = limit; }
    void Open();
    unsigned int Read(void* dst, unsigned int n) override;
    void Close();
    bool finished() const { return _finished; }

private:
    adt::InputStream* _base = nullptr;
    uint64_t _maxTotalIn = 0;
    uint64_t _totalIn = 0;
    z_stream _z{};
    bool _open = false;
    bool _finished = false;
    unsigned char _in[32767];
};

} // namespace zip

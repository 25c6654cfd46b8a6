#pragma once
// Deflate over the byte streams and the tagged format (zlib underneath):
// compressing onto an output stream, decompressing a buffer or another input
// stream, and whole tagged streams carried compressed inside one element.

#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"
#include "adt/adt_tagged.h"

#include <zlib.h>

namespace adt {

enum CompressionMethod {
    RawDeflate = 0,
    Zlib = 1,
    GZip = 2,
};

enum CompressionLevel {
    NoCompression = 0,
    FastCompression = 1,
    DefaultCompression = 2,
    BestCompression = 3,
};

// zlib's window-bits value of a framing, and zlib's level of a level.
int zlibWindowBits(CompressionMethod method);
int zlibLevel(CompressionLevel level);

// Throws adt::IOException with the text of a failed zlib result.
[[noreturn]] void ThrowZlibError(int result);

bool isMemoryLikeGZipCompression(const void* data, size_t size);

// Compresses everything written to it onto a target stream. Flush finishes
// the compressed stream; nothing may be written after it.
class CompressionStream : public OutputStream {
public:
    static constexpr unsigned kChunkSize = 16384;
    static constexpr unsigned kMaxChunkSize = 262144;

    CompressionStream(OutputStream& target, CompressionMethod method);
    CompressionStream(OutputStream& target, CompressionLevel level, CompressionMethod method);
    ~CompressionStream() override;

    void Write(const void* data, unsigned int size) override;
    void Flush() override;

private:
    void CompressZStream(int flush);

    OutputStream& _target;
    MemoryBuffer _chunk;
    z_stream _zs{};
};

// Decompresses a whole buffer, which must stay unchanged while it is read.
class CompressionMemoryStream : public InputStream {
public:
    explicit CompressionMemoryStream(MemoryBuffer& source);
    CompressionMemoryStream(MemoryBuffer& source, bool raw);
    CompressionMemoryStream(MemoryBuffer& source, int windowBits);
    ~CompressionMemoryStream() override;

    unsigned int Read(void* dst, unsigned int size) override;

private:
    void init(int windowBits);

    MemoryBuffer& _source;
    z_stream _zs{};
    bool _finished = false;
};

// Decompresses another input stream, taking its bytes in large blocks.
class CompressionInputStream : public InputStream {
public:
    static constexpr unsigned kBlockSize = 262144;

    CompressionInputStream(InputStream& source, CompressionMethod method);
    ~CompressionInputStream() override;

    unsigned int Read(void* dst, unsigned int size) override;
    // Moves decompressed bytes into dst behind the `done` bytes already there.
    unsigned int returnData(unsigned int done, void* dst, unsigned int n);

private:
    InputStream& _source;
    MemoryBuffer _input;
    MemoryBuffer _chunk;
    MemoryBuffer _unread;
    size_t _unreadPos = 0;
    z_stream _zs{};
    int _initResult;
    int _lastResult = Z_OK;
};

// A tagged writer whose whole stream is compressed and then put into another
// writer as one element.
class CompressedMemoryTaggedWriter : public TaggedWriter, public TaggedWritable {
public:
    static constexpr unsigned kBlockStep = 16384;

    CompressedMemoryTaggedWriter();
    ~CompressedMemoryTaggedWriter() override;

    void Write(const void* data, unsigned int size) override;
    void WriteAsTag(Tag tag, TaggedWriter& target) override;

    void Finish();
    void Allocate(unsigned capacity);
    void ReallocBuffer(unsigned capacity);
    void FreeBuffer();
    void NextOutBuffer();
    void ActivateStream();
    void DeactivateStream();

    bool IsActive() const { return active; }
    // The compressed bytes of the last finished stream.
    const unsigned char* CompressedData() const { return compressedBuffer; }
    unsigned CompressedSize() const { return _compressedSize; }
    size_t UncompressedSize() const { return _uncompressed; }

private:
    unsigned char* compressedBuffer = nullptr;
    unsigned compressedBufferSize = 0; // capacity of the block
    unsigned _compressedSize = 0;
    bool active = false;
    z_stream zlibStream{};
    size_t _uncompressed = 0;
};

// Reads the tagged stream carried compressed in one element of another reader.
class CompressedMemoryTaggedReader : public TaggedReader, public TaggedReadable {
public:
    static constexpr unsigned kChunkSize = 8192;

    CompressedMemoryTaggedReader();
    ~CompressedMemoryTaggedReader() override;

    unsigned int Read(void* dst, unsigned int size) override;
    void NextInput() override;
    void ReadAsTag(Tag tag, TaggedReader& source) override;

    void AllocBuffer(unsigned size);
    void FreeBuffer();

private:
    unsigned inflateInto(unsigned char* dst, unsigned size);

    unsigned char _chunk[kChunkSize];
    z_stream zlibStream{};
    MemoryBuffer _compressed;
    const unsigned char* compressedBuffer = nullptr;
    bool _inflateUsed = false;
    bool _finished = true;
};

} // namespace adt

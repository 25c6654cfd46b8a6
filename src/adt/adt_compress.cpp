#include "adt/adt_compress.h"

#include "adt/adt_exception.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace adt {

int zlibWindowBits(CompressionMethod method)
{
    switch (method) {
    case RawDeflate:
        return -15;
    case GZip:
        return 31;
    default:
        return 15;
    }
}

int zlibLevel(CompressionLevel level)
{
    switch (level) {
    case NoCompression:
        return 0;
    case FastCompression:
        return 1;
    case BestCompression:
        return 9;
    default:
        return Z_DEFAULT_COMPRESSION;
    }
}

void ThrowZlibError(int result)
{
    const char* text;
    switch (result) {
    case Z_VERSION_ERROR:
        text = "zlib wrong version";
        break;
    case Z_BUF_ERROR:
        text = "zlib buffer error";
        break;
    case Z_MEM_ERROR:
        text = "zlib out of memory";
        break;
    case Z_DATA_ERROR:
    case Z_NEED_DICT: // no preset dictionary is ever supplied: the data cannot be read
        text = "zlib data error";
        break;
    case Z_STREAM_ERROR:
        text = "zlib invalid stream state";
        break;
    case Z_ERRNO:
        text = "zlib errno";
        break;
    default:
        text = "Unknown zlib error";
        break;
    }
    throw IOException(text);
}

bool isMemoryLikeGZipCompression(const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return size >= 2 && p[0] == 0x1F && p[1] == 0x8B;
}

// ---------------------------------------------------------------------------
// CompressionStream

CompressionStream::CompressionStream(OutputStream& target, CompressionMethod method)
    : CompressionStream(target, DefaultCompression, method)
{
}

CompressionStream::CompressionStream(OutputStream& target, CompressionLevel level, CompressionMethod method)
    : _target(target)
{
    _chunk.SetSize(kChunkSize);
    std::memset(_chunk.Data(), 0, kChunkSize);
    if (deflateInit2(&_zs, zlibLevel(level), Z_DEFLATED, zlibWindowBits(method), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception("Couldn't initialize deflation");
}

CompressionStream::~CompressionStream()
{
    deflateEnd(&_zs);
}

void CompressionStream::CompressZStream(int flush)
{
    do {
        _zs.next_out = _chunk.Data();
        _zs.avail_out = static_cast<uInt>(_chunk.Size());
        int r = deflate(&_zs, flush);
        while (r == Z_BUF_ERROR) {
            // With room to write, no progress means nothing was left to do.
            if (_zs.avail_in == 0) {
                r = Z_OK;
                break;
            }
            size_t doubled = _chunk.Size() * 2;
            if (doubled > kMaxChunkSize) {
                char text[80];
                std::snprintf(text, sizeof text, "Z_BUF_ERROR: met max size of chunk buffer %u bytes", kMaxChunkSize);
                throw IOException(text);
            }
            _chunk.SetSize(doubled);
            _zs.next_out = _chunk.Data();
            _zs.avail_out = static_cast<uInt>(doubled);
            // The caller's flush mode stands: finishing here would end the stream early.
            r = deflate(&_zs, flush);
        }
        if (r == Z_MEM_ERROR)
            ThrowStorageError();
        ADT_ASSERT(r != Z_STREAM_ERROR);
        ADT_ASSERT(r == Z_OK || r == Z_STREAM_END);
        unsigned produced = static_cast<unsigned>(_chunk.Size() - _zs.avail_out);
        _target.Write(_chunk.Data(), produced);
    } while (_zs.avail_out < 6);
}

void CompressionStream::Write(const void* data, unsigned int size)
{
    _zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    _zs.avail_in = size;
    CompressZStream(Z_NO_FLUSH);
}

void CompressionStream::Flush()
{
    _zs.next_in = nullptr;
    _zs.avail_in = 0;
    CompressZStream(Z_FINISH);
    _target.Flush();
}

// ---------------------------------------------------------------------------
// CompressionMemoryStream

CompressionMemoryStream::CompressionMemoryStream(MemoryBuffer& source) : _source(source)
{
    init(15);
}

CompressionMemoryStream::CompressionMemoryStream(MemoryBuffer& source, bool raw) : _source(source)
{
    init(raw ? -15 : 15);
}

CompressionMemoryStream::CompressionMemoryStream(MemoryBuffer& source, int windowBits) : _source(source)
{
    init(windowBits);
}

void CompressionMemoryStream::init(int windowBits)
{
    if (_source.Size() > UINT_MAX)
        throw Exception("CompressionMemoryStream: too big memory buffer");
    int r = inflateInit2(&_zs, windowBits);
    if (r != Z_OK) {
        _finished = true;
        ThrowZlibError(r);
    }
    _zs.next_in = _source.Data();
    _zs.avail_in = static_cast<uInt>(_source.Size());
    _finished = _source.Size() == 0;
}

CompressionMemoryStream::~CompressionMemoryStream()
{
    inflateEnd(&_zs);
}

unsigned int CompressionMemoryStream::Read(void* dst, unsigned int size)
{
    if (_finished || size == 0)
        return 0;
    _zs.next_out = static_cast<Bytef*>(dst);
    _zs.avail_out = size;
    do {
        int r = inflate(&_zs, Z_SYNC_FLUSH);
        if (r == Z_STREAM_END) {
            _finished = true;
            break;
        }
        // A truncated source shows here as a buffer error once its bytes are used up.
        if (r < 0 || r == Z_NEED_DICT)
            ThrowZlibError(r);
    } while (_zs.avail_out > 0 && _zs.avail_in > 0);
    return size - _zs.avail_out;
}

// ---------------------------------------------------------------------------
// CompressionInputStream

CompressionInputStream::CompressionInputStream(InputStream& source, CompressionMethod method)
    : _source(source)
{
    _initResult = inflateInit2(&_zs, zlibWindowBits(method));
}

CompressionInputStream::~CompressionInputStream()
{
    if (_initResult == Z_OK)
        inflateEnd(&_zs);
}

unsigned int CompressionInputStream::returnData(unsigned int done, void* dst, unsigned int n)
{
    size_t left = _unread.Size() - _unreadPos;
    size_t want = n - done;
    size_t take = left < want ? left : want;
    if (take) {
        std::memcpy(static_cast<unsigned char*>(dst) + done, _unread.Data() + _unreadPos, take);
        _unreadPos += take;
    }
    if (_unreadPos == _unread.Size()) {
        _unread.SetSize(0);
        _unreadPos = 0;
    }
    return done + static_cast<unsigned>(take);
}

unsigned int CompressionInputStream::Read(void* dst, unsigned int n)
{
    if (n == 0)
        return 0;
    // An inflater that could not be set up is a failure, not an empty stream.
    if (_initResult != Z_OK)
        ThrowZlibError(_initResult);
    unsigned done = returnData(0, dst, n);
    if (done == n)
        return n;
    if (_input.AllocSize() < kBlockSize)
        _input.Allocate(kBlockSize);
    if (_chunk.Size() < kBlockSize)
        _chunk.SetSize(kBlockSize);
    for (;;) {
        if (_lastResult == Z_STREAM_END)
            return done;
        if (_zs.avail_in == 0) {
            unsigned got = _source.Read(_input.Data(), static_cast<unsigned>(_input.AllocSize()));
            if (got == 0) {
                if (done)
                    return done;
                // The source ended inside the compressed stream: the data is cut short.
                ThrowZlibError(Z_BUF_ERROR);
            }
            _zs.next_in = _input.Data();
            _zs.avail_in = got;
        }
        // Inflate only as far as this read needs, so a small compressed block
        // never expands into an unbounded buffer; leftover input waits in zlib.
        do {
            _zs.next_out = _chunk.Data();
            _zs.avail_out = static_cast<uInt>(_chunk.Size());
            int r = inflate(&_zs, Z_NO_FLUSH);
            if (r == Z_BUF_ERROR)
                r = Z_OK; // input used up: more is read above
            else if (r < 0 || r == Z_NEED_DICT)
                ThrowZlibError(r);
            _lastResult = r;
            _unread.Append(_chunk.Data(), _chunk.Size() - _zs.avail_out);
        } while (_zs.avail_out == 0 && _lastResult != Z_STREAM_END && _unread.Size() - _unreadPos < n - done);
        done = returnData(done, dst, n);
        if (done == n)
            return n;
    }
}

// ---------------------------------------------------------------------------
// CompressedMemoryTaggedWriter

CompressedMemoryTaggedWriter::CompressedMemoryTaggedWriter()
{
    allocBuffer(4096);
}

CompressedMemoryTaggedWriter::~CompressedMemoryTaggedWriter()
{
    if (active)
        deflateEnd(&zlibStream);
    std::free(compressedBuffer);
}

void CompressedMemoryTaggedWriter::ReallocBuffer(unsigned capacity)
{
    unsigned char* p = static_cast<unsigned char*>(std::realloc(compressedBuffer, capacity));
    if (!p && capacity)
        ThrowStorageError();
    compressedBuffer = p;
    compressedBufferSize = capacity;
}

void CompressedMemoryTaggedWriter::Allocate(unsigned capacity)
{
    if (!active && capacity > compressedBufferSize)
        ReallocBuffer(capacity);
}

void CompressedMemoryTaggedWriter::FreeBuffer()
{
    ADT_ASSERT(!active);
    std::free(compressedBuffer);
    compressedBuffer = nullptr;
    compressedBufferSize = 0;
    _compressedSize = 0;
}

void CompressedMemoryTaggedWriter::NextOutBuffer()
{
    unsigned used = compressedBufferSize - zlibStream.avail_out;
    uint64_t capacity = uint64_t(compressedBufferSize) * 2 + kBlockStep;
    // The block ends up as one element's payload.
    if (capacity > TAG_MAX_SIZE) {
        if (compressedBufferSize >= TAG_MAX_SIZE)
            throw TaggedWriterException("Tag size too long");
        capacity = TAG_MAX_SIZE;
    }
    ReallocBuffer(static_cast<unsigned>(capacity));
    zlibStream.next_out = compressedBuffer + used;
    zlibStream.avail_out = compressedBufferSize - used;
}

void CompressedMemoryTaggedWriter::ActivateStream()
{
    ADT_ASSERT(!active);
    if (compressedBufferSize < kBlockStep) {
        FreeBuffer();
        ReallocBuffer(kBlockStep);
    }
    _uncompressed = 0;
    _compressedSize = 0;
    zlibStream = z_stream{};
    int r = deflateInit(&zlibStream, Z_DEFAULT_COMPRESSION);
    if (r == Z_MEM_ERROR)
        ThrowStorageError();
    if (r != Z_OK)
        ThrowZlibError(r);
    zlibStream.next_out = compressedBuffer;
    zlibStream.avail_out = compressedBufferSize;
    active = true;
}

void CompressedMemoryTaggedWriter::DeactivateStream()
{
    ADT_ASSERT(active);
    deflateEnd(&zlibStream);
    active = false;
}

void CompressedMemoryTaggedWriter::Write(const void* data, unsigned int size)
{
    if (size == 0)
        return;
    if (!active)
        ActivateStream();
    ADT_ASSERT(zlibStream.avail_in == 0);
    zlibStream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zlibStream.avail_in = size;
    while (zlibStream.avail_in > 0) {
        if (zlibStream.avail_out == 0)
            NextOutBuffer();
        int r = deflate(&zlibStream, Z_NO_FLUSH);
        if (r < 0 && r != Z_BUF_ERROR) {
            zlibStream.avail_in = 0;
            ThrowZlibError(r);
        }
    }
    _uncompressed += size;
}

void CompressedMemoryTaggedWriter::Finish()
{
    TaggedWriter::Flush();
    if (!active)
        return;
    for (;;) {
        if (zlibStream.avail_out == 0)
            NextOutBuffer();
        int r = deflate(&zlibStream, Z_FINISH);
        if (r == Z_STREAM_END)
            break;
        if (r == Z_OK && zlibStream.avail_out == 0)
            continue;
        DeactivateStream();
        ThrowZlibError(r == Z_OK ? Z_BUF_ERROR : r);
    }
    ADT_ASSERT(compressedBufferSize>=zlibStream.avail_out);
    _compressedSize = compressedBufferSize - zlibStream.avail_out;
    DeactivateStream();
}

void CompressedMemoryTaggedWriter::WriteAsTag(Tag tag, TaggedWriter& target)
{
    Finish();
    target.PutRaw(tag, compressedBuffer, _compressedSize);
}

// ---------------------------------------------------------------------------
// CompressedMemoryTaggedReader

CompressedMemoryTaggedReader::CompressedMemoryTaggedReader() = default;

CompressedMemoryTaggedReader::~CompressedMemoryTaggedReader()
{
    if (_inflateUsed)
        inflateEnd(&zlibStream);
}

void CompressedMemoryTaggedReader::AllocBuffer(unsigned size)
{
    ADT_ASSERT(compressedBuffer==0);
    _compressed.SetSize(size);
    compressedBuffer = _compressed.Data();
}

void CompressedMemoryTaggedReader::FreeBuffer()
{
    _compressed.Clear();
    compressedBuffer = nullptr;
    zlibStream.next_in = nullptr;
    zlibStream.avail_in = 0;
    _finished = true;
}

void CompressedMemoryTaggedReader::ReadAsTag(Tag tag, TaggedReader& source)
{
    Reset();
    ADT_ASSERT(compressedBuffer==0);
    if (_inflateUsed) {
        inflateReset(&zlibStream);
    } else {
        int r = inflateInit(&zlibStream);
        if (r == Z_MEM_ERROR)
            ThrowStorageError();
        if (r != Z_OK)
            ThrowZlibError(r);
        _inflateUsed = true;
    }
    _finished = true;
    source.Get(tag, _compressed);
    compressedBuffer = _compressed.Data();
    zlibStream.next_in = _compressed.Data();
    zlibStream.avail_in = static_cast<uInt>(_compressed.Size());
    _finished = _compressed.Size() == 0;
}

unsigned CompressedMemoryTaggedReader::inflateInto(unsigned char* dst, unsigned size)
{
    if (_finished || size == 0)
        return 0;
    zlibStream.next_out = dst;
    zlibStream.avail_out = size;
    do {
        int r = inflate(&zlibStream, Z_SYNC_FLUSH);
        if (r == Z_STREAM_END) {
            _finished = true;
            break;
        }
        if (r < 0 || r == Z_NEED_DICT) {
            _finished = true;
            ThrowZlibError(r);
        }
    } while (zlibStream.avail_out > 0 && zlibStream.avail_in > 0);
    return size - zlibStream.avail_out;
}

void CompressedMemoryTaggedReader::NextInput()
{
    next_input = _chunk;
    input_size = inflateInto(_chunk, kChunkSize);
}

unsigned int CompressedMemoryTaggedReader::Read(void* dst, unsigned int size)
{
    return inflateInto(static_cast<unsigned char*>(dst), size);
}

} // namespace adt

#include "common/ZipStreams.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"

namespace zip {

namespace {

int levelOf(adt::CompressionLevel level)
{
    switch (static_cast<int>(level)) {
    case 0: return 0;
    case 1: return 1;
    case 2: return -1;
    case 3: return 9;
    default: return -1;
    }
}

int windowBitsOf(adt::CompressionMethod method)
{
    switch (static_cast<int>(method)) {
    case 0: return -15;
    case 1: return 15;
    case 2: return 31;
    default: return 15;
    }
}

} // namespace

void throwZlibError(int result)
{
    const char* text;
    switch (result) {
    case Z_VERSION_ERROR: text = "zlib wrong version"; break;
    case Z_BUF_ERROR: text = "zlib buffer error"; break;
    case Z_MEM_ERROR: text = "zlib out of memory"; break;
    case Z_DATA_ERROR: text = "zlib data error"; break;
    case Z_STREAM_ERROR: text = "zlib invalid stream state"; break;
    case Z_ERRNO: text = "zlib errno"; break;
    default: text = "Unknown zlib error"; break;
    }
    throw adt::IOException(text);
}

CompressedOutputStream::~CompressedOutputStream()
{
    if (_open) {
        try {
            Flush();
        } catch (...) {
            deflateEnd(&_z);
            _open = false;
        }
    }
}

void CompressedOutputStream::Open(adt::CompressionMethod method, adt::CompressionLevel level)
{
    if (_open)
        return;
    ADT_ASSERT(_base);
    _z = z_stream{};
    if (deflateInit2(&_z, levelOf(level), Z_DEFLATED, windowBitsOf(method), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw adt::Exception("zlib: Невозможно инициализировать deflation");
    _pending = 0;
    _totalOut = 0;
    _open = true;
}

void CompressedOutputStream::drain(bool all)
{
    if (_pending && (all || _pending == sizeof _out)) {
        _base->Write(_out, _pending);
        _pending = 0;
    }
}

void CompressedOutputStream::Write(const void* data, unsigned int n)
{
    ADT_ASSERT(_open);
    _z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    _z.avail_in = n;
    while (_z.avail_in) {
        _z.next_out = _out + _pending;
        _z.avail_out = static_cast<uInt>(sizeof _out - _pending);
        int rc = deflate(&_z, Z_NO_FLUSH);
        if (rc < 0 && rc != Z_BUF_ERROR)
            throwZlibError(rc);
        uint32_t produced = static_cast<uint32_t>(sizeof _out - _pending - _z.avail_out);
        _pending += produced;
        _totalOut += produced;
        drain(false);
    }
}

void CompressedOutputStream::Flush()
{
    if (!_open)
        return;
    _z.next_in = nullptr;
    _z.avail_in = 0;
    int rc;
    do {
        _z.next_out = _out + _pending;
        _z.avail_out = static_cast<uInt>(sizeof _out - _pending);
        rc = deflate(&_z, Z_FINISH);
        if (rc < 0 && rc != Z_BUF_ERROR) {
            deflateEnd(&_z);
            _open = false;
            throwZlibError(rc);
        }
        uint32_t produced = static_cast<uint32_t>(sizeof _out - _pending - _z.avail_out);
        _pending += produced;
        _totalOut += produced;
        drain(false);
    } while (rc != Z_STREAM_END);
    deflateEnd(&_z);
    _open = false;
    drain(true);
    _base->Flush();
}

CompressedInputStream::~CompressedInputStream()
{
    Close();
}

void CompressedInputStream::Open()
{
    Close();
    _z = z_stream{};
    int rc = inflateInit2(&_z, -15);
    if (rc != Z_OK)
        throwZlibError(rc);
    _totalIn = 0;
    _finished = false;
    _open = true;
}

void CompressedInputStream::Close()
{
    if (_open) {
        inflateEnd(&_z);
        _open = false;
    }
}

unsigned int CompressedInputStream::Read(void* dst, unsigned int n)
{
    ADT_ASSERT(_open);
    _z.next_out = static_cast<Bytef*>(dst);
    _z.avail_out = n;
    while (_z.avail_out && !_finished) {
        if (_z.avail_in == 0) {
            uint64_t want = sizeof _in;
            if (_maxTotalIn) {
                uint64_t left = _maxTotalIn > _totalIn ? _maxTotalIn - _totalIn : 0;
                if (left < want)
                    want = left;
            }
            unsigned got = want ? _base->Read(_in, static_cast<unsigned>(want)) : 0;
            if (got == 0)
                break;
            _totalIn += got;
            _z.next_in = _in;
            _z.avail_in = got;
        }
        int rc = inflate(&_z, Z_SYNC_FLUSH);
        if (rc == Z_STREAM_END)
            _finished = true;
        else if (rc < 0 && rc != Z_BUF_ERROR)
            throwZlibError(rc);
        else if (rc == Z_BUF_ERROR && _z.avail_in)
            throwZlibError(rc);
    }
    return n - _z.avail_out;
}

} // namespace zip

// Arbitrary bytes as compressed input: as the payload of a compressed tagged
// element, through the buffer and stream decompressors in every framing.
// Damaged input may only end in a reader or zlib exception.
#include "adt/adt_compress.h"

#include <algorithm>
#include <cstring>

namespace {

class PieceInput : public adt::InputStream {
public:
    PieceInput(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    unsigned int Read(void* dst, unsigned int n) override
    {
        size_t take = std::min<size_t>({n, _size - _pos, _calls++ % 97 + 1});
        if (take)
            std::memcpy(dst, _data + _pos, take);
        _pos += take;
        return static_cast<unsigned>(take);
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    unsigned _calls = 0;
};

template <class F>
void guarded(F f)
{
    try {
        f();
    } catch (const adt::IOException&) {
    }
}

void drain(adt::InputStream& in)
{
    unsigned char buf[4096];
    size_t total = 0;
    while (unsigned n = in.Read(buf, 1 + total % sizeof buf))
        total += n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    guarded([&] {
        adt::MemoryTaggedWriter outer;
        outer.PutRaw(5, data, size);
        adt::MemoryBuffer bytes;
        outer.AssignTo(bytes);
        adt::TaggedBufferReader source(bytes);
        adt::CompressedMemoryTaggedReader r;
        r.ReadAsTag(5, source);
        unsigned elements = 0;
        while (adt::Tag tag = r.NextTag()) {
            if (++elements > 100000)
                break;
            if (tag & 1) {
                adt::MemoryBuffer b;
                r.Get(b);
            } else if (tag & 2) {
                adt::LongString s;
                r.GetUtf8(s);
            }
        }
        r.FreeBuffer();
    });
    adt::MemoryBuffer buffer;
    buffer.Assign(data, size);
    for (int bits : {15, -15, 31}) {
        guarded([&] {
            adt::CompressionMemoryStream in(buffer, bits);
            drain(in);
        });
    }
    for (adt::CompressionMethod method : {adt::Zlib, adt::RawDeflate, adt::GZip}) {
        guarded([&] {
            PieceInput source(data, size);
            adt::CompressionInputStream in(source, method);
            drain(in);
        });
    }
    return 0;
}

// Arbitrary bytes through every tagged reader: the in-place buffer reader, a
// stream reader fed in small pieces, nested readers and the non-blocking
// reader. Damaged input may only end in the reader's own exception.
#include "adt/adt_tagged.h"
#include "adt/adt_tagged_nio.h"
#include "adt/adt_unicode.h"

#include <algorithm>
#include <cstring>

namespace {

class PieceInput : public adt::InputStream {
public:
    PieceInput(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    unsigned int Read(void* dst, unsigned int n) override
    {
        size_t take = std::min<size_t>({n, _size - _pos, _calls++ % 13 + 1});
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

void walk(adt::TaggedReader& r, int depth)
{
    unsigned elements = 0;
    while (adt::Tag tag = r.NextTag()) {
        if (++elements > 100000)
            return;
        switch (tag % 16) {
        case 0: {
            int32_t v;
            r.GetRaw(&v, 4);
            break;
        }
        case 1: {
            double v;
            r.Get(tag, v);
            break;
        }
        case 2: {
            char buf[9];
            r.GetEx(buf, sizeof buf);
            break;
        }
        case 3: {
            bool b;
            r.GetBool(b, true);
            break;
        }
        case 4: {
            adt::LongString s;
            r.GetUtf8(s);
            break;
        }
        case 5: {
            adt::LongString s = r.GetAnsi();
            break;
        }
        case 6: {
            adt::LongString s;
            r.GetUnicodeAsUtf8(tag, s);
            break;
        }
        case 7: {
            adt::UnicodeString s;
            r.GetUnicode(s);
            break;
        }
        case 8: {
            adt::MemoryBuffer b;
            r.Get(b);
            break;
        }
        case 9:
        case 10:
            if (depth < 4) {
                adt::MemoryTaggedReader nested;
                r.Get(tag, nested);
                walk(nested, depth + 1);
            }
            break;
        case 11: {
            adt::MemoryTaggedWriter copy;
            r.TransferTag(copy);
            break;
        }
        case 12: {
            char s[5];
            r.GetAnsiChars(s, sizeof s);
            break;
        }
        case 13:
            r.GetSignature();
            break;
        case 14:
            r.CurrentTagSize();
            r.TagBack();
            r.NextTag();
            break;
        default:
            break; // skipped by the next NextTag
        }
    }
}

template <class F>
void guarded(F f)
{
    try {
        f();
    } catch (const adt::TaggedReaderException&) {
    }
}

class Arrivals : public adt::NioTaggedReader {
public:
    Arrivals(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    void arriveMore() { _have = std::min(_size, _have + _have / 2 + 3); }
    bool complete() const { return _have == _size; }

protected:
    void nioRead(void* dst, unsigned n) override
    {
        if (dst)
            std::memcpy(dst, _data + _pos, n);
        _pos += n;
    }
    bool nioAvailable(unsigned n) override { return _have - _pos >= n; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _have = 0;
    size_t _pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    guarded([&] {
        adt::TaggedBufferReader r(data, size);
        walk(r, 0);
    });
    guarded([&] {
        PieceInput in(data, size);
        adt::StreamTaggedReader r(&in);
        walk(r, 0);
    });
    guarded([&] {
        Arrivals nio(data, size);
        for (;;) {
            adt::TagReader* t = nio.next();
            if (!t) {
                if (nio.complete())
                    break;
                nio.arriveMore();
                continue;
            }
            switch (t->tag() % 4) {
            case 0: {
                adt::LongString s;
                t->getUtf8(s);
                break;
            }
            case 1: {
                adt::MemoryTaggedReader nested;
                t->get(nested);
                walk(nested, 1);
                break;
            }
            case 2:
                if (t->size() == 4) {
                    int v;
                    t->get(&v, 4);
                }
                break;
            default:
                break;
            }
        }
    });
    return 0;
}

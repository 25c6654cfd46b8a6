#include "adt/adt_tagged_nio.h"

#include "adt/adt_unicode.h"

#include <climits>

namespace adt {

TagReader* NioTaggedReader::next()
{
    switch (_state) {
    case Header: {
        if (_reader._size) {
            nioRead(nullptr, _reader._size);
            _reader._size = 0;
        }
        if (!nioAvailable(2))
            return nullptr;
        unsigned char b[2];
        nioRead(b, 2);
        if (b[0] == TAG_LONG) {
            _reader._tag = b[1];
            _state = LongSize;
            return next();
        }
        _reader._tag = b[0];
        _reader._size = b[1];
        _state = Payload;
        return next();
    }
    case LongSize: {
        if (!nioAvailable(4))
            return nullptr;
        unsigned char b[4];
        nioRead(b, 4);
        _reader._size = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        _state = Payload;
        return next();
    }
    case Payload:
        if (!nioAvailable(_reader._size))
            return nullptr;
        _state = Header;
        return &_reader;
    default:
        ADT_ASSERT(false);
    }
    return nullptr;
}

void TagReader::checkTag(Tag tag)
{
    if (_tag != tag)
        ThrowInvalidTag(tag, _tag);
}

void TagReader::get(void* data, unsigned size)
{
    if (size != _size)
        ThrowInvalidTagSize(_tag, size, _size);
    ADT_ASSERT(size==0 || data!=0);
    if (size)
        _source->nioRead(data, size);
    _size = 0;
}

void TagReader::get(MemoryTaggedReader& nested)
{
    unsigned size = _size;
    unsigned char* dst = nested.AllocBuffer(size);
    if (size)
        _source->nioRead(dst, size);
    _size = 0;
}

void TagReader::getUtf8(LongString& str)
{
    if (_size == 0) {
        str.Clear();
        return;
    }
    if (_size > TAG_MAX_SIZE)
        ThrowError("Invalid tag stream format");
    LongString stored;
    stored.SetLength(static_cast<int>(_size));
    _source->nioRead(&stored[0], _size);
    _size = 0;
    GetBomUtf8(stored, str);
}

void TagReader::checkSignature()
{
    checkTag(TAG_SIGNATURE);
    if (_size != sizeof valid_signature)
        ThrowError("Invalid tag stream format");
    unsigned char payload[sizeof valid_signature];
    get(payload, sizeof payload);
    if (std::memcmp(payload, valid_signature, sizeof payload) != 0)
        ThrowError("Invalid tag stream format");
}

} // namespace adt

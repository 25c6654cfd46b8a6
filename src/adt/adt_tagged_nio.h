#pragma once
// Element parsing over a source that may not hold all bytes yet (a socket
// being filled between main-loop turns): next() hands out an element only
// once its whole payload has arrived, and otherwise asks to be called again.

#include "adt/adt_tagged.h"

namespace adt {

class NioTaggedReader;

// The element handed out by NioTaggedReader::next(); its payload is
// available and is read without waiting.
class TagReader {
public:
    Tag tag() const { return _tag; }
    unsigned size() const { return _size; }

    void checkTag(Tag tag);
    void get(void* data, unsigned size);
    void get(MemoryTaggedReader& nested);
    void getUtf8(LongString& str);
    void checkSignature();

private:
    friend class NioTaggedReader;
    Tag _tag = 0;
    unsigned _size = 0; // payload bytes not read yet
    NioTaggedReader* _source = nullptr;
};

class NioTaggedReader {
public:
    NioTaggedReader() { _reader._source = this; }
    NioTaggedReader(const NioTaggedReader&) = delete;
    NioTaggedReader& operator=(const NioTaggedReader&) = delete;
    virtual ~NioTaggedReader() = default;

    // The next complete element, or null until more bytes have arrived.
    TagReader* next();

protected:
    // Reads n bytes that are known to be there; a null destination discards them.
    virtual void nioRead(void* dst, unsigned n) = 0;
    // Whether at least n bytes can be read now.
    virtual bool nioAvailable(unsigned n) = 0;

private:
    friend class TagReader;
    enum State { Header = 0, LongSize = 1, Payload = 2 };
    int _state = Header;
    TagReader _reader;
};

} // namespace adt

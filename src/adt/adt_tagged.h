#pragma once
// The tagged binary format: the one serialisation of the protocol, the
// configurations, the caches and most files. A stream is a plain sequence of
// elements; an element is a header and a payload:
//   short form, payload up to 240 bytes:  tag, size
//   long form, any larger payload:        255, tag, size (4 bytes, little-endian)
// Numbers are raw little-endian. Nesting puts a whole stream, built in memory
// first, into one payload. Readers skip what they do not understand.

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_membuf.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace adt {

class UnicodeString;
class DateTime;
class MemoryTaggedWriter;
class MemoryTaggedReader;
class TaggedReader;
class TaggedWriter;

typedef unsigned char Tag;

constexpr Tag TAG_LONG = 255;
constexpr unsigned TAG_SHORT_MAX_SIZE = 240;
constexpr size_t TAG_MAX_SIZE = 2147483647;

// "tio", NUL, 1, 0: the payload of the signature element (tag 201).
constexpr Tag TAG_SIGNATURE = 201;
extern const unsigned char valid_signature[6];

class TaggedWriterException : public IOException {
public:
    using IOException::IOException;
};

class TaggedReaderException : public IOException {
public:
    using IOException::IOException;
};

[[noreturn]] void ThrowError(const char* text);
[[noreturn]] void ThrowInvalidTag(Tag need, Tag but);
[[noreturn]] void ThrowInvalidTagSize(Tag tag, unsigned need, unsigned but);

// Objects that read or write themselves as one element.
class TaggedReadable {
public:
    virtual void ReadAsTag(Tag tag, TaggedReader& reader) = 0;

protected:
    ~TaggedReadable() = default;
};

class TaggedWritable {
public:
    virtual void WriteAsTag(Tag tag, TaggedWriter& writer) = 0;

protected:
    ~TaggedWritable() = default;
};

// A view of a MemoryTaggedWriter's content; not owned.
struct MemoryBlock {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

template <class T>
concept TaggedScalar = std::is_arithmetic_v<T>;

class TaggedWriter {
public:
    TaggedWriter() = default;
    TaggedWriter(const TaggedWriter&) = delete;
    TaggedWriter& operator=(const TaggedWriter&) = delete;
    virtual ~TaggedWriter();

    // The sink.
    virtual void Write(const void* data, unsigned int size) = 0;
    virtual void WriteVector(const IOVector* vector, int vector_len);

    void PutRaw(Tag tag, const void* data, size_t size)
    {
        ADT_ASSERT(tag!=0 || size==0);
        ADT_ASSERT(tag!=TAG_LONG);
        ADT_ASSERT(size==0 || data!=0);
        // Small elements that fit the write-combining buffer are copied there.
        if (size <= TAG_SHORT_MAX_SIZE && size + 2 <= size_t(_buffer_alloc_size - _buffer_size)) {
            unsigned char* p = _buffer + _buffer_size;
            p[0] = tag;
            p[1] = static_cast<unsigned char>(size);
            if (size)
                std::memcpy(p + 2, data, size);
            _buffer_size += static_cast<unsigned>(size) + 2;
            return;
        }
        putElement(tag, data, size);
    }

    // Integers, doubles and booleans: their raw little-endian bytes.
    template <TaggedScalar T>
    void Put(Tag tag, T value) { PutRaw(tag, &value, sizeof value); }
    void Put(Tag tag, const DateTime& value);
    // A flag: an empty element whose presence is the value.
    void PutEmpty(Tag tag) { PutRaw(tag, nullptr, 0); }

    void PutSignature();
    void PutAnsiChars(Tag tag, const char* str);
    void PutAnsiCharsIf(Tag tag, const char* str);
    void PutAnsiCharsUtf8(Tag tag, const char* utf8);
    void PutAnsiCharsUtf8If(Tag tag, const char* utf8);
    void PutAnsiUtf8(Tag tag, const LongString& utf8);
    void PutAnsiUtf8(Tag tag, const StringBuffer& utf8);
    void PutUtf8(Tag tag, const LongString& utf8);
    void PutUtf8If(Tag tag, const LongString& utf8);
    void PutUtf8If(Tag tag, const LongString& utf8, const LongString& defaultValue);
    void PutUnicode(Tag tag, const UnicodeString& str);
    void PutUnicodeUtf8(Tag tag, const LongString& utf8);
    void Put(Tag tag, MemoryTaggedWriter& nested);
    void Put(Tag tag, const MemoryBuffer& buffer);
    void Transfer(MemoryTaggedWriter& nested);

    void allocBuffer(size_t capacity);
    void Flush();
    void Reset() { _buffer_size = 0; }

    // Bytes waiting in the write-combining buffer.
    unsigned PendingSize() const { return _buffer_size; }

protected:
    void putElement(Tag tag, const void* data, size_t size);
    void freeBuffer();

    unsigned char* _buffer = nullptr;
    unsigned _buffer_size = 0;
    unsigned _buffer_alloc_size = 0;
};

class TaggedReader {
public:
    TaggedReader() = default;
    TaggedReader(const TaggedReader&) = delete;
    TaggedReader& operator=(const TaggedReader&) = delete;
    virtual ~TaggedReader();

    // Reads past the current chunk from the source; 0 only at its end.
    virtual unsigned int Read(void* dst, unsigned int size) = 0;
    // Replaces the current chunk with the next one of the source (may be empty).
    virtual void NextInput() = 0;

    Tag NextTag()
    {
        if (tag_ready && !tag_back && current_size <= input_size) {
            next_input += current_size;
            input_size -= current_size;
            tag_ready = false;
        }
        if (!tag_ready && input_size >= 6) {
            decodeHeader();
            return current_tag;
        }
        return nextTagSlow();
    }
    Tag CurrentTag()
    {
        if (!tag_ready)
            readHeader();
        return current_tag;
    }
    unsigned CurrentTagSize()
    {
        if (!tag_ready)
            readHeader();
        return current_size;
    }
    void TagBack()
    {
        ADT_ASSERT(tag_ready);
        tag_back = true;
    }

    void GetSignature();

    void GetRaw(void* data, unsigned size)
    {
        if (tag_ready && current_size == size && size <= input_size) {
            takeFromChunk(data, size);
            return;
        }
        getRawSlow(data, size);
    }
    void GetRaw(Tag tag, void* data, unsigned size)
    {
        if (tag_ready && current_tag == tag && current_size == size && size <= input_size) {
            takeFromChunk(data, size);
            return;
        }
        expectTag(tag);
        getRawSlow(data, size);
    }
    // Typed getters: the payload must have exactly the value's size. Booleans
    // are read with GetBool, which also accepts the empty form.
    template <TaggedScalar T>
        requires(!std::is_same_v<T, bool>)
    void Get(T& value) { GetRaw(&value, sizeof value); }
    template <TaggedScalar T>
        requires(!std::is_same_v<T, bool>)
    void Get(Tag tag, T& value) { GetRaw(tag, &value, sizeof value); }

    void Get(DateTime& value);
    void Get(Tag tag, DateTime& value);

    void GetEx(void* data, unsigned size);
    void GetEx(Tag tag, void* data, unsigned size);
    void GetBool(bool& value, bool defaultValue)
    {
        if (tag_ready && current_size <= 1 && current_size <= input_size) {
            value = current_size ? next_input[0] != 0 : defaultValue;
            next_input += current_size;
            input_size -= current_size;
            tag_ready = false;
            tag_back = false;
            return;
        }
        getBoolSlow(value, defaultValue);
    }
    void GetAnsiChars(Tag tag, char* str, unsigned max_size);
    void GetAnsiChars(char* str, unsigned max_size);
    void GetAnsi(LongString& str);
    void GetAnsi(Tag tag, LongString& str);
    LongString GetAnsi();
    void GetUtf8(LongString& str);
    void GetUtf8(Tag tag, LongString& str);
    void GetUnicodeAsUtf8(LongString& str);
    void GetUnicodeAsUtf8(Tag tag, LongString& str);
    void GetUnicode(UnicodeString& str);
    void Get(MemoryBuffer& buffer);
    void Get(Tag tag, MemoryBuffer& buffer);
    void Get(MemoryTaggedReader& nested);
    void Get(Tag tag, MemoryTaggedReader& nested);
    void Get(TaggedReadable& object);
    void Get(Tag tag, TaggedReadable& object);
    void TransferTag(TaggedWriter& writer);
    void SkipBytes(unsigned size);
    void Reset();

    static bool ContainsSignature(const void* data, unsigned size);
    static bool ContainsTag(Tag tag, const void* data, unsigned size);
    static bool ContainsEmptyTag(Tag tag, const void* data, unsigned size);

protected:
    // Copies n bytes: from the chunk first, then through Read; the input
    // ending first throws "Tag stream unexpected eof".
    void readBytes(void* dst, size_t n)
    {
        if (n <= input_size) {
            if (n)
                std::memcpy(dst, next_input, n);
            next_input += n;
            input_size -= n;
            return;
        }
        readBytesSlow(dst, n);
    }

    const unsigned char* next_input = nullptr;
    uint64_t input_size = 0;
    Tag current_tag = 0;
    unsigned current_size = 0;
    bool tag_ready = false;
    bool tag_back = false;

private:
    void decodeHeader()
    {
        ADT_ASSERT(next_input);
        const unsigned char* p = next_input;
        if (p[0] != TAG_LONG) {
            current_tag = p[0];
            current_size = p[1];
            next_input += 2;
            input_size -= 2;
        } else {
            current_tag = p[1];
            current_size = uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24;
            next_input += 6;
            input_size -= 6;
        }
        tag_ready = true;
    }
    void takeFromChunk(void* data, unsigned size)
    {
        if (size)
            std::memcpy(data, next_input, size);
        next_input += size;
        input_size -= size;
        tag_ready = false;
        tag_back = false;
    }
    // Consumes the pending element: the getters call it before reading the payload.
    unsigned beginPayload()
    {
        if (!tag_ready)
            readHeader();
        tag_ready = false;
        tag_back = false;
        return current_size;
    }
    unsigned beginPayload(Tag tag)
    {
        expectTag(tag);
        return beginPayload();
    }
    // Reads the header if needed and requires the tag, consuming nothing.
    void expectTag(Tag tag)
    {
        if (!tag_ready)
            readHeader();
        if (current_tag != tag)
            ThrowInvalidTag(tag, current_tag);
    }

    Tag nextTagSlow();
    void readHeader();
    void getRawSlow(void* data, unsigned size);
    void getBoolSlow(bool& value, bool defaultValue);
    void readBytesSlow(void* dst, size_t n);
    template <class Grow>
    void readGrowing(size_t n, Grow grow);
    void readPayload(MemoryBuffer& buffer, unsigned size);
    void readPayload(LongString& str, unsigned size);
    void utf8FromPayload(LongString& str, unsigned size);
    void unicodePayloadToUtf8(LongString& str, unsigned size);

    friend class MemoryTaggedReader;
};

// A tagged writer into a growable block of its own; nested streams are built here.
class MemoryTaggedWriter : public TaggedWriter {
public:
    MemoryTaggedWriter() = default;
    ~MemoryTaggedWriter() override;

    void Write(const void* data, unsigned int size) override;
    void WriteVector(const IOVector* vector, int vector_len) override;

    bool IsEmpty() const { return _size == 0 && _buffer_size == 0; }
    size_t Size() const { return size_t(_size) + _buffer_size; }
    void Clear();
    void Reset()
    {
        TaggedWriter::Reset();
        _size = 0;
    }
    void Allocate(unsigned capacity);
    void ReallocDynamicBuffer(unsigned capacity);
    void AssignTo(MemoryBuffer& buffer);
    size_t AssignTo(void* dst, size_t max_size);
    void GetMemory(MemoryBlock& block);

private:
    friend class TaggedWriter;
    void append(const void* data, unsigned n)
    {
        if (_capacity - _size < n)
            grow(n);
        if (n)
            std::memcpy(_data + _size, data, n);
        _size += n;
    }
    void grow(unsigned n);
    // Moves pending write-combining bytes into the block.
    void settle();

    unsigned char* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _capacity = 0;
};

// A tagged writer over an output stream it does not own.
class StreamTaggedWriter : public TaggedWriter {
public:
    explicit StreamTaggedWriter(OutputStream* stream);
    ~StreamTaggedWriter() override;

    void SetStream(OutputStream* stream);
    void Write(const void* data, unsigned int size) override;
    void WriteVector(const IOVector* vector, int vector_len) override;

private:
    OutputStream* _stream;
};

// A tagged writer that appends to a caller's buffer.
class TaggedBufferWriter : public TaggedWriter {
public:
    explicit TaggedBufferWriter(MemoryBuffer& buffer) : _target(buffer) {}
    ~TaggedBufferWriter() override;

    void Write(const void* data, unsigned int size) override;

private:
    MemoryBuffer& _target;
};

// A reader over its own copy of a nested stream.
class MemoryTaggedReader : public TaggedReader {
public:
    static constexpr unsigned kInlineSize = 4096;

    MemoryTaggedReader() = default;
    ~MemoryTaggedReader() override;

    unsigned int Read(void* dst, unsigned int size) override;
    void NextInput() override;

    void Clear();
    // The memory to fill with `size` bytes of new content.
    unsigned char* AllocBuffer(unsigned size);

private:
    friend class TaggedReader;
    friend class TagReader;
    // Grows the content to `size` keeping what is there (filling in steps).
    unsigned char* extendContent(unsigned size);

    alignas(16) unsigned char _inline[kInlineSize];
    unsigned char* _heap = nullptr;
    unsigned _heapCapacity = 0;
    unsigned char* _content = _inline;
    unsigned _contentSize = 0;
    unsigned _readPos = 0;
};

// A tagged reader over an input stream it does not own.
class StreamTaggedReader : public TaggedReader {
public:
    static constexpr unsigned kBufferSize = 4096;

    explicit StreamTaggedReader(InputStream* stream) : _stream(stream) {}

    unsigned int Read(void* dst, unsigned int size) override;
    void NextInput() override;

    void SetStream(InputStream* stream);
    bool HasNextData();

private:
    InputStream* _stream;
    unsigned char _chunk[kBufferSize];
};

// A tagged reader over a caller's memory, read in place without copying.
class TaggedBufferReader : public TaggedReader {
public:
    TaggedBufferReader() = default;
    explicit TaggedBufferReader(const MemoryBuffer& buffer) { SetBuffer(buffer); }
    TaggedBufferReader(const void* data, size_t size) { SetBuffer(data, size); }

    unsigned int Read(void* dst, unsigned int size) override;
    void NextInput() override;

    void SetBuffer(const MemoryBuffer& buffer) { SetBuffer(buffer.Data(), buffer.Size()); }
    void SetBuffer(const void* data, size_t size);

private:
    const unsigned char* _next = nullptr;
    size_t _left = 0;
};

} // namespace adt

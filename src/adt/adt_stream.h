#pragma once
// Byte-stream interfaces implemented by files, sockets, ZIP entries,
// compressors and memory, plus the memory-backed streams.

#include "adt/adt_membuf.h"

#include <cstddef>
#include <cstdint>

namespace adt {

// One piece of a gathered write.
struct IOVector {
    uint32_t len;
    const void* data;
};

class InputStream {
public:
    // Returns the count read; 0 means the end of the data.
    virtual unsigned int Read(void* dst, unsigned int n) = 0;
    virtual size_t Available();
    virtual void Skip(unsigned int n);
    virtual ~InputStream() = default;
};

class OutputStream {
public:
    virtual void Write(const void* data, unsigned int n) = 0;
    virtual void WriteVector(const IOVector* vector, int vector_len);
    virtual void Flush();
    virtual ~OutputStream() = default;
};

class SeekableInputStream : public InputStream {
public:
    virtual size_t Size() = 0;
    virtual void Seek(size_t pos) = 0;
    virtual void SeekToEnd() = 0;
    size_t SizeS() { return Size(); }
};

class SeekableOutputStream : public OutputStream {
public:
    virtual size_t Size() = 0;
    virtual void Seek(size_t pos) = 0;
};

// Appends to a buffer that must outlive the stream.
class MemoryOutputStream : public OutputStream {
public:
    explicit MemoryOutputStream(MemoryBuffer& target) : _buffer(target) {}
    void Write(const void* data, unsigned int n) override;

protected:
    MemoryBuffer& _buffer;
};

// Writes at a position that starts at the end of the buffer; seeking back
// overwrites (used to patch headers written earlier).
class SeekableMemoryOutputStream : public MemoryOutputStream {
public:
    explicit SeekableMemoryOutputStream(MemoryBuffer& target)
        : MemoryOutputStream(target), _pos(target.Size()) {}
    void Write(const void* data, unsigned int n) override;
    void Seek(size_t pos);
    size_t Size() const { return _buffer.Size(); }
    size_t Position() const { return _pos; }

private:
    uint64_t _pos;
};

class SeekableMemoryInputStream : public SeekableInputStream {
public:
    explicit SeekableMemoryInputStream(const MemoryBuffer& source) : _buffer(source) {}
    unsigned int Read(void* dst, unsigned int n) override;
    size_t Size() override { return _buffer.Size(); }
    void Seek(size_t pos) override { _pos = pos; }
    void SeekToEnd() override { _pos = _buffer.Size(); }
    size_t Position() const { return _pos; }

private:
    const MemoryBuffer& _buffer;
    uint64_t _pos = 0;
};

} // namespace adt

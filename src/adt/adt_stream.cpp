#include "adt/adt_stream.h"

#include "adt/adt_exception.h"

#include <cstring>

namespace adt {

size_t InputStream::Available()
{
    return 0;
}

void InputStream::Skip(unsigned int n)
{
    unsigned char scratch[1024];
    while (n > 0) {
        unsigned int want = n < sizeof scratch ? n : unsigned(sizeof scratch);
        unsigned int got = Read(scratch, want);
        if (got == 0)
            return;
        n -= got;
    }
}

void OutputStream::WriteVector(const IOVector* vector, int vector_len)
{
    ADT_ASSERT(vector_len>0);
    for (int i = 0; i < vector_len; ++i)
        Write(vector[i].data, vector[i].len);
}

void OutputStream::Flush()
{
}

void MemoryOutputStream::Write(const void* data, unsigned int n)
{
    _buffer.Append(data, n);
}

void SeekableMemoryOutputStream::Write(const void* data, unsigned int n)
{
    size_t size = _buffer.Size();
    if (_pos == size) {
        _buffer.Append(data, n);
        _pos = _buffer.Size();
        return;
    }
    ADT_ASSERT(_pos < Size());
    if (_pos + n > size) {
        _buffer.Allocate(_pos + n);
        _buffer.SetSize(_pos + n);
    }
    if (n)
        std::memmove(_buffer.Data() + _pos, data, n);
    _pos += n;
}

void SeekableMemoryOutputStream::Seek(size_t pos)
{
    if (pos > _buffer.Size())
        throw Exception("The memory pointer cannot be set after the end of the file.");
    _pos = pos;
}

unsigned int SeekableMemoryInputStream::Read(void* dst, unsigned int n)
{
    size_t size = _buffer.Size();
    if (_pos >= size)
        return 0;
    size_t left = size - _pos;
    unsigned int take = n < left ? n : unsigned(left);
    if (take)
        std::memcpy(dst, _buffer.Data() + _pos, take);
    _pos += take;
    return take;
}

} // namespace adt

#include "adt/adt_membuf.h"

#include "adt/adt_exception.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace adt {

MemoryBuffer::MemoryBuffer(MemoryBuffer&& src)
{
    // Only heap memory can change hands; inline or caller storage stays put.
    ADT_ASSERT(src.owned || src.size == 0);
    if (src.owned) {
        data_ = src.data_;
        size = src.size;
        alloc_size = src.alloc_size;
        owned = true;
        src.data_ = nullptr;
        src.size = 0;
        src.alloc_size = 0;
        src.owned = false;
    }
}

MemoryBuffer::~MemoryBuffer()
{
    if (owned)
        std::free(data_);
}

void MemoryBuffer::Clear()
{
    if (owned) {
        std::free(data_);
        data_ = nullptr;
        alloc_size = 0;
        owned = false;
    }
    size = 0;
}

void MemoryBuffer::MoveFrom(MemoryBuffer& m)
{
    if (&m == this)
        return;
    ADT_ASSERT(m.owned || m.size == 0);
    Clear();
    if (!m.owned)
        return;
    data_ = m.data_;
    size = m.size;
    alloc_size = m.alloc_size;
    owned = true;
    m.data_ = nullptr;
    m.size = 0;
    m.alloc_size = 0;
    m.owned = false;
}

void MemoryBuffer::ReallocMemory(size_t new_alloc_size)
{
    ADT_ASSERT(size<new_alloc_size);
    unsigned char* p;
    if (owned) {
        p = static_cast<unsigned char*>(std::realloc(data_, new_alloc_size));
        if (!p)
            ThrowStorageError();
    } else {
        p = static_cast<unsigned char*>(std::malloc(new_alloc_size));
        if (!p)
            ThrowStorageError();
        if (size)
            std::memcpy(p, data_, size);
    }
    data_ = p;
    alloc_size = new_alloc_size;
    owned = true;
}

void MemoryBuffer::grow(size_t n)
{
    size_t need = size + n;
    size_t twice = alloc_size * 2 + 256;
    ReallocMemory(need > twice ? need : twice);
}

void MemoryBuffer::copyIn(unsigned char* dst, const void* src, size_t n)
{
    // memmove: a caller may append a piece of the buffer's own content.
    std::memmove(dst, src, n);
}

void MemoryBuffer::SetSize(size_t n)
{
    if (alloc_size < n)
        ReallocMemory(n);
    size = n;
}

void MemoryBuffer::Allocate(size_t n)
{
    if (alloc_size < n)
        ReallocMemory(n);
}

void MemoryBuffer::Assign(const void* data, size_t n)
{
    ADT_ASSERT(n<2000000000);
    if (alloc_size < n) {
        // The old content is not kept, so nothing is copied over.
        unsigned char* p = static_cast<unsigned char*>(std::malloc(n));
        if (!p)
            ThrowStorageError();
        std::memcpy(p, data, n);
        if (owned)
            std::free(data_);
        data_ = p;
        alloc_size = n;
        owned = true;
    } else if (n) {
        std::memmove(data_, data, n);
    }
    size = n;
}

void MemoryBuffer::Shift(size_t n)
{
    if (n >= size) {
        size = 0;
        return;
    }
    std::memmove(data_, data_ + n, size - n);
    size -= n;
}

void MemoryBuffer::Copy(void* dst, size_t n) const
{
    ADT_ASSERT(n<2000000000);
    if (n > size)
        n = size;
    if (n)
        std::memcpy(dst, data_, n);
}

bool MemoryBuffer::InRange(const void* p, size_t n) const
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    if (!data_ || b < data_)
        return false;
    size_t offset = size_t(b - data_);
    return offset <= size && n <= size - offset;
}

bool MemoryBuffer::IsEquals(const MemoryBuffer& a, const MemoryBuffer& b)
{
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data_, b.data_, a.size) == 0);
}

unsigned int MemoryBuffer::SizeU() const
{
    if (size > UINT_MAX)
        throw Exception("MemoryBuffer is too big");
    return static_cast<unsigned int>(size);
}

int MemoryBuffer::SizeI() const
{
    if (size > INT_MAX)
        throw Exception("MemoryBuffer is too big");
    return static_cast<int>(size);
}

} // namespace adt

#pragma once
// MemoryBuffer: the common carrier of binary data (request bodies and results,
// file contents, images, blobs). TempBuffer keeps small contents inside the
// object; ExternalBuffer fills caller memory first. Both move to the heap the
// first time they must grow.

#include "adt/adt_assert.h"

#include <cstddef>
#include <cstdint>

namespace adt {

class MemoryBuffer {
public:
    MemoryBuffer() noexcept = default;
    MemoryBuffer(MemoryBuffer&& src);
    MemoryBuffer& operator=(MemoryBuffer&& src)
    {
        MoveFrom(src);
        return *this;
    }
    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;
    ~MemoryBuffer();

    void Clear();
    void MoveFrom(MemoryBuffer& m);

    void SetSize(size_t n);
    void Allocate(size_t n);
    void ReallocMemory(size_t new_alloc_size);
    void Assign(const void* data, size_t n);
    void Append(const void* data, size_t n)
    {
        ADT_ASSERT(n<2000000000);
        if (n == 0)
            return;
        if (size + n > alloc_size)
            grow(n);
        copyIn(data_ + size, data, n);
        size += n;
    }
    void Shift(size_t n);
    void Copy(void* dst, size_t n) const;
    bool InRange(const void* p, size_t n) const;

    static bool IsEquals(const MemoryBuffer& a, const MemoryBuffer& b);

    unsigned int SizeS() const { return SizeU(); }
    unsigned int SizeU() const;
    int SizeI() const;

    unsigned char* Data() noexcept { return data_; }
    const unsigned char* Data() const noexcept { return data_; }
    size_t Size() const noexcept { return size; }
    size_t AllocSize() const noexcept { return alloc_size; }
    bool IsEmpty() const noexcept { return size == 0; }
    bool IsOwned() const noexcept { return owned; }

protected:
    // For the inline and external variants: storage that is not ours to free.
    MemoryBuffer(void* storage, size_t capacity) noexcept
        : data_(static_cast<unsigned char*>(storage)), alloc_size(capacity) {}

private:
    // The append rule: the larger of what is needed and twice the capacity plus 256.
    void grow(size_t n);
    static void copyIn(unsigned char* dst, const void* src, size_t n);

    unsigned char* data_ = nullptr;
    uint64_t size = 0;
    size_t alloc_size = 0;
    bool owned = false;
};

class TempBuffer : public MemoryBuffer {
public:
    static constexpr size_t kInlineSize = 1024;

    TempBuffer() noexcept : MemoryBuffer(_inline, kInlineSize) {}
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;

private:
    alignas(16) unsigned char _inline[kInlineSize];
};

class ExternalBuffer : public MemoryBuffer {
public:
    ExternalBuffer(void* memory, size_t capacity) noexcept : MemoryBuffer(memory, capacity) {}
};

inline size_t convertSize(size_t n) { return n; }

} // namespace adt

#include "adt/adt_array.h"

#include <cstdlib>
#include <cstring>

namespace adt {

static size_t byteSize(size_t count, size_t itemSize)
{
    size_t bytes;
    if (__builtin_mul_overflow(count, itemSize, &bytes))
        ThrowStorageError();
    return bytes;
}

GenericArray::GenericArray(size_t count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (count == 0)
        return;
    _data = malloc(byteSize(count, item_size));
    if (!_data)
        ThrowStorageError();
    _allocCount = count;
    _count = count;
}

GenericArray::GenericArray(const void* source, size_t count, size_t item_size) : GenericArray(count, item_size)
{
    if (count)
        memcpy(_data, source, count * item_size);
}

GenericArray::~GenericArray()
{
    free(_data);
}

void GenericArray::clear() noexcept
{
    free(_data);
    _data = nullptr;
    _allocCount = 0;
    _count = 0;
}

void GenericArray::internalAllocate(size_t capacity, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(_count <= _allocCount);
    if (capacity <= _allocCount)
        return;
    void* p = realloc(_data, byteSize(capacity, item_size));
    if (!p)
        ThrowStorageError();
    _data = p;
    _allocCount = capacity;
}

void GenericArray::grow(size_t needed, size_t item_size)
{
    size_t step = _count + _count / 2 + 8;
    internalAllocate(needed > step ? needed : step, item_size);
}

void GenericArray::internalSetCountNz(size_t count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (_allocCount < count)
        grow(count, item_size);
    _count = count;
}

void GenericArray::internalSetCountZ(size_t count, size_t item_size)
{
    size_t old = _count;
    internalSetCountNz(count, item_size);
    if (count > old)
        memset(itemAt(old, item_size), 0, (count - old) * item_size);
}

void GenericArray::internalRecreate(size_t count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (_allocCount >= count) {
        _count = count;
        return;
    }
    void* p = calloc(count, item_size);
    if (!p)
        ThrowStorageError();
    free(_data);
    _data = p;
    _allocCount = count;
    _count = count;
}

void GenericArray::internalAssign(const void* source, size_t count, size_t item_size)
{
    internalRecreate(count, item_size);
    if (count > 0) {
        ADT_ASSERT(_data != nullptr);
        ADT_ASSERT(source != nullptr);
        if (source != _data)
            memmove(_data, source, count * item_size);
    }
}

void GenericArray::internalAppendArray(const void* source, size_t count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (count == 0)
        return;
    size_t total;
    if (__builtin_add_overflow(_count, count, &total))
        ThrowStorageError();
    const char* src = static_cast<const char*>(source);
    const char* begin = static_cast<const char*>(_data);
    // The source may be our own storage, which growing can move.
    bool inside = begin && src >= begin && src < begin + _count * item_size;
    size_t offset = inside ? static_cast<size_t>(src - begin) : 0;
    if (total > _allocCount)
        grow(total, item_size);
    if (inside)
        src = static_cast<const char*>(_data) + offset;
    memcpy(itemAt(_count, item_size), src, count * item_size);
    _count = total;
}

void* GenericArray::internalInsert(size_t index, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(index <= count());
    if (_count == _allocCount)
        grow(_count + 1, item_size);
    char* at = static_cast<char*>(itemAt(index, item_size));
    memmove(at + item_size, at, (_count - index) * item_size);
    ++_count;
    return at;
}

void GenericArray::internalDelete(size_t index, size_t count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (count == 0 || index >= _count)
        return;
    ADT_ASSERT(_data != 0);
    if (count >= _count - index) {
        _count = index;
        return;
    }
    char* at = static_cast<char*>(itemAt(index, item_size));
    memmove(at, at + count * item_size, (_count - index - count) * item_size);
    _count -= count;
}

void GenericArray::internalMoveItem(size_t new_index, size_t old_index, void* temp, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(new_index<count());
    ADT_ASSERT(old_index<count());
    if (new_index == old_index)
        return;
    char* base = static_cast<char*>(_data);
    memcpy(temp, base + old_index * item_size, item_size);
    if (new_index < old_index)
        memmove(base + (new_index + 1) * item_size, base + new_index * item_size, (old_index - new_index) * item_size);
    else
        memmove(base + old_index * item_size, base + (old_index + 1) * item_size, (new_index - old_index) * item_size);
    memcpy(base + new_index * item_size, temp, item_size);
}

void GenericArray::internalSwapItem(size_t indexA, size_t indexB, void* temp_buffer, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (indexA == indexB)
        return;
    ADT_ASSERT(indexA<count());
    ADT_ASSERT(indexB<count());
    ADT_ASSERT(temp_buffer != nullptr);
    char* a = static_cast<char*>(itemAt(indexA, item_size));
    char* b = static_cast<char*>(itemAt(indexB, item_size));
    memcpy(temp_buffer, a, item_size);
    memcpy(a, b, item_size);
    memcpy(b, temp_buffer, item_size);
}

uint32_t GenericArray::countS() const
{
    ADT_ASSERT(_count <= UINT32_MAX);
    return static_cast<uint32_t>(_count);
}

} // namespace adt

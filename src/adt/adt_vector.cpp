#include "adt/adt_vector.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace adt {

static size_t vectorBytes(int64_t count, size_t itemSize)
{
    size_t bytes;
    if (count < 0 || __builtin_mul_overflow(static_cast<size_t>(count), itemSize, &bytes))
        ThrowStorageError();
    return bytes;
}

GenericVector::GenericVector(int count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (count <= 0)
        return;
    _data = malloc(vectorBytes(count, item_size));
    if (!_data)
        ThrowStorageError();
    _allocCount = count;
    _count = count;
}

GenericVector::GenericVector(const GenericVector& other, size_t item_size) : GenericVector(other._count, item_size)
{
    if (_count)
        memcpy(_data, other._data, static_cast<size_t>(_count) * item_size);
}

GenericVector::~GenericVector()
{
    free(_data);
}

void GenericVector::Clear() noexcept
{
    free(_data);
    _data = nullptr;
    _allocCount = 0;
    _count = 0;
}

void GenericVector::Allocate(int capacity, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(_count<=_allocCount);
    if (capacity <= _allocCount)
        return;
    void* p = realloc(_data, vectorBytes(capacity, item_size));
    if (!p)
        ThrowStorageError();
    _data = p;
    _allocCount = capacity;
}

void GenericVector::growTo(int needed, size_t item_size)
{
    int64_t step = 2 * static_cast<int64_t>(_count) + 8;
    int64_t target = needed > step ? needed : step;
    if (target > INT_MAX)
        target = INT_MAX;
    Allocate(static_cast<int>(target), item_size);
}

void GenericVector::Recreate(int newCount, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(newCount>=0);
    if (_allocCount >= newCount) {
        _count = newCount;
        return;
    }
    void* p = malloc(vectorBytes(newCount, item_size));
    if (!p)
        ThrowStorageError();
    free(_data);
    _data = p;
    _allocCount = newCount;
    _count = newCount;
}

void GenericVector::SetCount(int newCount, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(newCount>=0);
    if (_allocCount < newCount)
        growTo(newCount, item_size);
    _count = newCount;
}

void* GenericVector::PushBack(size_t item_size)
{
    ADT_ASSERT(item_size>0);
    if (_count == INT_MAX)
        ThrowStorageError();
    if (_count == _allocCount)
        growTo(_count + 1, item_size);
    return static_cast<char*>(_data) + static_cast<size_t>(_count++) * item_size;
}

void GenericVector::AppendVector(const GenericVector& other, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    int n = other._count;
    if (n == 0)
        return;
    if (static_cast<int64_t>(_count) + n > INT_MAX)
        ThrowStorageError();
    int old = _count;
    if (&other == this) {
        SetCount(old + n, item_size);
        memcpy(static_cast<char*>(_data) + static_cast<size_t>(old) * item_size, _data, static_cast<size_t>(n) * item_size);
        return;
    }
    SetCount(old + n, item_size);
    memcpy(static_cast<char*>(_data) + static_cast<size_t>(old) * item_size, other._data, static_cast<size_t>(n) * item_size);
}

void GenericVector::DeleteAt(int index, unsigned delete_count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(ValidIndex(index));
    ADT_ASSERT(_data!=0);
    ADT_ASSERT(delete_count>0);
    ADT_ASSERT(index>=0);
    if (static_cast<int64_t>(index) + delete_count > _count)
        return;
    char* at = static_cast<char*>(_data) + static_cast<size_t>(index) * item_size;
    size_t tail = static_cast<size_t>(_count - index - static_cast<int>(delete_count));
    memmove(at, at + delete_count * item_size, tail * item_size);
    _count -= static_cast<int>(delete_count);
}

void* GenericVector::InsertAt(int index, unsigned insert_count, size_t item_size)
{
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(index>=0);
    ADT_ASSERT(index<=Count());
    ADT_ASSERT(insert_count>0);
    if (static_cast<int64_t>(_count) + insert_count > INT_MAX)
        ThrowStorageError();
    int old = _count;
    SetCount(old + static_cast<int>(insert_count), item_size);
    char* at = static_cast<char*>(_data) + static_cast<size_t>(index) * item_size;
    memmove(at + insert_count * item_size, at, static_cast<size_t>(old - index) * item_size);
    return at;
}

void GenericVector::MoveItem(int new_index, int old_index, size_t item_size)
{
    static constexpr size_t BUFFER_SIZE = 4096;
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(new_index>=0);
    ADT_ASSERT(new_index<Count());
    ADT_ASSERT(old_index>=0);
    ADT_ASSERT(old_index<Count());
    ADT_ASSERT(BUFFER_SIZE>=item_size);
    if (new_index == old_index)
        return;
    alignas(16) unsigned char temp[BUFFER_SIZE];
    char* base = static_cast<char*>(_data);
    size_t n = static_cast<size_t>(new_index), o = static_cast<size_t>(old_index);
    memcpy(temp, base + o * item_size, item_size);
    if (n < o)
        memmove(base + (n + 1) * item_size, base + n * item_size, (o - n) * item_size);
    else
        memmove(base + o * item_size, base + (o + 1) * item_size, (n - o) * item_size);
    memcpy(base + n * item_size, temp, item_size);
}

void GenericVector::Assign(const GenericVector& source, size_t item_size)
{
    if (&source == this)
        return;
    Recreate(source._count, item_size);
    if (source._count > 0) {
        ADT_ASSERT(_data != nullptr);
        ADT_ASSERT(source._data != nullptr);
        memcpy(_data, source._data, static_cast<size_t>(source._count) * item_size);
    }
}

void GenericVector::Assign(const GenericVector& source, int index, unsigned count, size_t item_size)
{
    ADT_ASSERT(source.ValidIndex(index));
    unsigned available = static_cast<unsigned>(source._count - index);
    if (count > available)
        count = available;
    if (&source == this) {
        memmove(_data, static_cast<char*>(_data) + static_cast<size_t>(index) * item_size, count * item_size);
        _count = static_cast<int>(count);
        return;
    }
    Assign(static_cast<char*>(source._data) + static_cast<size_t>(index) * item_size, count, item_size);
}

void GenericVector::Assign(const void* source, unsigned count, size_t item_size)
{
    if (count > INT_MAX)
        ThrowStorageError();
    Recreate(static_cast<int>(count), item_size);
    if (count)
        memmove(_data, source, count * item_size);
}

void GenericVector::AssignItems(int index, const GenericVector& vector, int vector_index, unsigned count, size_t item_size)
{
    if (count == 0)
        return;
    ADT_ASSERT(ValidIndex(index) || index==_count);
    ADT_ASSERT(vector.ValidIndex(vector_index));
    unsigned available = static_cast<unsigned>(vector._count - vector_index);
    if (count > available)
        count = available;
    if (&vector == this) {
        // Copy aside first: growing may move the source.
        GenericVector copy;
        copy.Assign(static_cast<char*>(_data) + static_cast<size_t>(vector_index) * item_size, count, item_size);
        AssignItems(index, copy._data, count, item_size);
        return;
    }
    AssignItems(index, static_cast<char*>(vector._data) + static_cast<size_t>(vector_index) * item_size, count, item_size);
}

void GenericVector::AssignItems(int index, const void* source, unsigned count, size_t item_size)
{
    if (count == 0)
        return;
    ADT_ASSERT(ValidIndex(index) || index==_count);
    int64_t end = static_cast<int64_t>(index) + count;
    if (end > INT_MAX)
        ThrowStorageError();
    if (end > _count)
        SetCount(static_cast<int>(end), item_size);
    memmove(static_cast<char*>(_data) + static_cast<size_t>(index) * item_size, source, count * item_size);
}

} // namespace adt

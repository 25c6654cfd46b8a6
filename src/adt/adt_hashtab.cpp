#include "adt/adt_hashtab.h"

#include "adt/adt_exception.h"

#include <cstdlib>
#include <cstring>

namespace adt {

GenericHashTable::GenericHashTable(size_t itemSize) : _itemSize(itemSize), _bucketSize(calcBucketSize(itemSize)) {}

GenericHashTable::~GenericHashTable()
{
    internalFree();
}

size_t GenericHashTable::calcBucketSize(size_t itemSize)
{
    if (itemSize >= 5 && itemSize <= 64)
        return (2 * itemSize + 15) / 16 * 16;
    return 8;
}

void GenericHashTable::allocateBuckets(size_t count)
{
    ADT_ASSERT(_buckets == nullptr);
    ADT_ASSERT(_bucketCount==0);
    size_t flagWords = (count + 31) / 32;
    size_t slotBytes;
    size_t total;
    if (__builtin_mul_overflow(count, _bucketSize, &slotBytes) ||
        __builtin_add_overflow(slotBytes, flagWords * sizeof(uint64_t), &total))
        ThrowStorageError();
    auto* p = static_cast<unsigned char*>(malloc(total));
    if (!p)
        ThrowStorageError();
    _buckets = p;
    _bucketCount = count;
    // Slot bytes are a multiple of 8, so the flag words that follow are aligned.
    _bucketFlags = reinterpret_cast<uint64_t*>(p + slotBytes);
    memset(_bucketFlags, 0, flagWords * sizeof(uint64_t));
}

void* GenericHashTable::internalInsert(size_t index)
{
    ADT_ASSERT(index <= _bucketCount);
    ADT_ASSERT(_bucketFlags);
    unsigned char c = bucketFlags(index);
    unsigned char* slot = slotAt(index);
    void* item;
    if (c <= 1 && _bucketSize >= (c + 1u) * _itemSize) {
        setBucketFlags(index, static_cast<unsigned char>(c + 1));
        item = slot + c * _itemSize;
    } else if (c == INPLACE_COUNT_OVERFLOW) {
        Bucket*& bucket = *reinterpret_cast<Bucket**>(slot);
        item = bucketPush(bucket);
    } else {
        Bucket* bucket = bucketCreate(ItemSpan{slot, c});
        item = bucketPush(bucket);
        *reinterpret_cast<Bucket**>(slot) = bucket;
        setBucketFlags(index, INPLACE_COUNT_OVERFLOW);
        ++_dynBucketCount;
    }
    ++_counter;
    return item;
}

void GenericHashTable::internalDelete(size_t bucketIndex, unsigned itemIndex)
{
    ADT_ASSERT(bucketIndex <= _bucketCount);
    ADT_ASSERT(_bucketFlags);
    unsigned char cnt = bucketFlags(bucketIndex);
    ADT_ASSERT(cnt > 0);
    unsigned char* slot = slotAt(bucketIndex);
    if (cnt < INPLACE_COUNT_OVERFLOW) {
        ADT_ASSERT(itemIndex < cnt);
        unsigned char* at = slot + itemIndex * _itemSize;
        memmove(at, at + _itemSize, (cnt - itemIndex - 1u) * _itemSize);
        setBucketFlags(bucketIndex, static_cast<unsigned char>(cnt - 1));
    } else {
        bucketDelete(*reinterpret_cast<Bucket**>(slot), itemIndex);
    }
    --_counter;
}

void GenericHashTable::internalDeleteBucket(size_t index)
{
    ADT_ASSERT(index <= _bucketCount);
    ADT_ASSERT(_bucketFlags);
    unsigned char flags = bucketFlags(index);
    if (flags == INPLACE_COUNT_OVERFLOW) {
        Bucket* bucket = *reinterpret_cast<Bucket**>(slotAt(index));
        _counter -= bucket->count;
        free(bucket);
        --_dynBucketCount;
    } else {
        _counter -= flags;
    }
    setBucketFlags(index, 0);
}

void GenericHashTable::freeDynBuckets() noexcept
{
    if (!_bucketFlags)
        return;
    for (size_t slot = nextUsedSlot(0); _dynBucketCount > 0 && slot < _bucketCount; slot = nextUsedSlot(slot + 1)) {
        if (bucketFlags(slot) != INPLACE_COUNT_OVERFLOW)
            continue;
        Bucket* bucket = *reinterpret_cast<Bucket**>(slotAt(slot));
        _counter -= bucket->count;
        free(bucket);
        setBucketFlags(slot, 0);
        --_dynBucketCount;
    }
}

void GenericHashTable::internalFree() noexcept
{
    freeDynBuckets();
    ADT_ASSERT(_dynBucketCount == 0);
    free(_buckets);
    _buckets = nullptr;
    _bucketFlags = nullptr;
    _bucketCount = 0;
    _counter = 0;
    _rehashSize = 0;
    _dynBucketCount = 0;
}

void GenericHashTable::internalSwap(GenericHashTable& other) noexcept
{
    ADT_ASSERT(_itemSize == other._itemSize);
    ADT_ASSERT(_bucketSize == other._bucketSize);
    std::swap(_counter, other._counter);
    std::swap(_rehashSize, other._rehashSize);
    std::swap(_buckets, other._buckets);
    std::swap(_bucketCount, other._bucketCount);
    std::swap(_dynBucketCount, other._dynBucketCount);
    std::swap(_bucketFlags, other._bucketFlags);
}

GenericHashTable::Bucket* GenericHashTable::bucketCreate(ItemSpan items)
{
    size_t capacity = items.count > 8 ? items.count : 8;
    if (capacity > UINT32_MAX)
        ThrowStorageError();
    auto* bucket = static_cast<Bucket*>(malloc(sizeof(Bucket) + capacity * _itemSize));
    if (!bucket)
        ThrowStorageError();
    bucket->count = static_cast<uint32_t>(items.count);
    bucket->allocCount = static_cast<uint32_t>(capacity);
    if (items.count)
        memcpy(bucket->items(), items.data, items.count * _itemSize);
    return bucket;
}

void* GenericHashTable::bucketPush(Bucket*& bucket)
{
    if (bucket->count == bucket->allocCount) {
        uint32_t capacity = bucket->allocCount * 2;
        if (capacity <= bucket->count)
            capacity = bucket->count * 2;
        if (capacity <= bucket->allocCount)
            throw Exception("HashTable overflow");
        bucketRealloc(bucket, capacity);
    }
    return bucket->items() + static_cast<size_t>(bucket->count++) * _itemSize;
}

void GenericHashTable::bucketRealloc(Bucket*& bucket, unsigned allocCount)
{
    ADT_ASSERT(bucket->allocCount < allocCount);
    ADT_ASSERT(bucket->count < allocCount);
    auto* grown = static_cast<Bucket*>(realloc(bucket, sizeof(Bucket) + static_cast<size_t>(allocCount) * _itemSize));
    if (!grown)
        ThrowStorageError();
    grown->allocCount = allocCount;
    bucket = grown;
}

void* GenericHashTable::bucketBack(Bucket* bucket) const
{
    ADT_ASSERT(bucket);
    ADT_ASSERT(bucket->count > 0);
    return bucket->items() + static_cast<size_t>(bucket->count - 1) * _itemSize;
}

void GenericHashTable::bucketDelete(Bucket* bucket, unsigned index)
{
    ADT_ASSERT(bucket);
    uint32_t count = bucket->count;
    ADT_ASSERT(count > index);
    unsigned char* at = bucket->items() + static_cast<size_t>(index) * _itemSize;
    memmove(at, at + _itemSize, static_cast<size_t>(count - index - 1) * _itemSize);
    bucket->count = count - 1;
}

} // namespace adt

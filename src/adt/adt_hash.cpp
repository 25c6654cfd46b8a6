#include "adt/adt_hash.h"

#include <cstring>

namespace adt {

uint32_t StringHashCode(const char* text)
{
    uint32_t h = 0;
    if (!text)
        return h;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        h = ((h << 3) | (h >> 29)) ^ *p;
    return h;
}

uint32_t MemoryHashCode(const void* data, int length)
{
    uint32_t h = 0;
    const auto* p = static_cast<const unsigned char*>(data);
    for (int i = 0; i < length; ++i)
        h = ((h << 3) | (h >> 29)) ^ p[i];
    return h;
}

uint32_t DoubleHashCode(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
}

int FindNextHashSize(int size)
{
    static const int sizes[] = {29,     59,     127,    257,     521,     1049,    2099,    4201,    8419,     16843,
                                33703,  67409,  134837, 269683,  539389,  1078787, 2157587, 4315183, 8630387, 17260781};
    for (int s : sizes)
        if (s > size)
            return s;
    return 2 * size + 1;
}

size_t findNextHashSize(size_t size)
{
    static const size_t sizes[] = {31,     61,      127,     241,     487,     967,      1931,     3847,
                                   7681,   15361,   30727,   61441,   122887,  245771,   491527,   983063,
                                   1966123, 3932167, 7864331, 15728681, 31457287, 62914619};
    for (size_t s : sizes)
        if (s > size)
            return s;
    return 2 * size + 1;
}

// ---------------------------------------------------------------------------------------------
// GenericHashList

GenericHashList::~GenericHashList()
{
    if (buckets) {
        DeleteItems(buckets, bucket_count);
        delete[] buckets;
    }
}

void GenericHashList::Clear()
{
    if (!buckets)
        return;
    DeleteItems(buckets, bucket_count);
    item_count = 0;
}

void GenericHashList::DeleteItems(HashListItem** buckets, int count)
{
    ADT_ASSERT(buckets);
    for (int i = 0; i < count; ++i) {
        HashListItem* item = buckets[i];
        buckets[i] = nullptr;
        while (item) {
            HashListItem* next = item->next;
            item->next = nullptr;
            delete item;
            item = next;
        }
    }
}

void GenericHashList::InitBuckets(int hash_size)
{
    ADT_ASSERT(hash_size > 0);
    auto** fresh = new HashListItem*[static_cast<size_t>(hash_size)]();
    if (buckets) {
        DeleteItems(buckets, bucket_count);
        delete[] buckets;
    }
    buckets = fresh;
    bucket_count = hash_size;
    item_count = 0;
    rehash_size = 2 * hash_size;
}

void GenericHashList::Insert(HashListItem* item)
{
    ADT_ASSERT(item);
    ADT_ASSERT(item->next==0);
    if (item_count >= rehash_size)
        Rehash();
    ADT_ASSERT(buckets);
    ADT_ASSERT(bucket_count);
    unsigned index = item->HashCode() % static_cast<unsigned>(bucket_count);
    ADT_ASSERT(buckets[index] != item);
    item->next = buckets[index];
    buckets[index] = item;
    ++item_count;
}

void GenericHashList::UnlinkItem(HashListItem* item)
{
    if (!buckets)
        return;
    ADT_ASSERT(buckets);
    unsigned index = item->HashCode() % static_cast<unsigned>(bucket_count);
    for (HashListItem** link = &buckets[index]; *link; link = &(*link)->next) {
        if (*link == item) {
            *link = item->next;
            item->next = nullptr;
            --item_count;
            return;
        }
    }
}

void GenericHashList::Rehash()
{
    int new_size = FindNextHashSize(bucket_count);
    ADT_ASSERT(new_size>bucket_count);
    auto** fresh = new HashListItem*[static_cast<size_t>(new_size)]();
    HashListItem** prev = buckets;
    int prevCount = bucket_count;
    buckets = fresh;
    bucket_count = new_size;
    rehash_size = 2 * new_size;
    if (prev) {
        Rehash(prev, prevCount);
        delete[] prev;
    }
}

void GenericHashList::Rehash(HashListItem** prev_buckets, int prev_count)
{
    ADT_ASSERT(buckets!=prev_buckets);
    ADT_ASSERT(prev_buckets);
    for (int i = 0; i < prev_count; ++i) {
        HashListItem* item = prev_buckets[i];
        prev_buckets[i] = nullptr;
        while (item) {
            HashListItem* next = item->next;
            unsigned index = item->HashCode() % static_cast<unsigned>(bucket_count);
            item->next = buckets[index];
            buckets[index] = item;
            item = next;
        }
    }
    ADT_ASSERT(CheckInvariant());
}

void GenericHashList::forEach(void (*proc)(HashListItem*))
{
    ADT_ASSERT(buckets);
    for (int i = 0; i < bucket_count; ++i)
        for (HashListItem* item = buckets[i]; item;) {
            HashListItem* next = item->next;
            proc(item);
            item = next;
        }
}

bool GenericHashList::CheckInvariant()
{
    int calcItemCount = 0;
    for (int i = 0; i < bucket_count; ++i) {
        HashListItem* firstItem = buckets[i];
        for (HashListItem* item = firstItem; item; item = item->next) {
            ADT_ASSERT(calcItemCount<item_count);
            ++calcItemCount;
            ADT_ASSERT(item->next != firstItem);
            unsigned index = item->HashCode() % static_cast<unsigned>(bucket_count);
            ADT_ASSERT(index == (unsigned)i);
        }
    }
    return calcItemCount == item_count;
}

bool GenericHashList::CheckBucket(int index)
{
    ADT_ASSERT(index>=0);
    ADT_ASSERT(index<bucket_count);
    int count = 0;
    for (HashListItem* item = buckets[index]; item; item = item->next) {
        ADT_ASSERT(count<item_count);
        ++count;
        unsigned i = item->HashCode() % static_cast<unsigned>(bucket_count);
        ADT_ASSERT((unsigned)index == i);
    }
    return true;
}

void GenericHashList::Swap(GenericHashList& other) noexcept
{
    std::swap(buckets, other.buckets);
    std::swap(bucket_count, other.bucket_count);
    std::swap(item_count, other.item_count);
    std::swap(rehash_size, other.rehash_size);
}

} // namespace adt

#pragma once
// Hash functions and two of the system's hash containers:
//  - HashList<T>: intrusive chained hash of HashListItem objects it owns; a hit moves the found
//    item to the front of its chain (caches of fonts, glyphs, images).
//  - HashTable<Traits, N>: value table whose buckets keep N items inside the bucket before
//    they spill to the heap.
// Bucket counts are primes from FindNextHashSize. HashTab (adt_hashtab.h) is the third.

#include "adt/adt_assert.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace adt {

// h = 0; for each byte b: h = rotl(h, 3) ^ b.
uint32_t StringHashCode(const char* text);
uint32_t MemoryHashCode(const void* data, int length);
// Low 32 bits of the value's bit pattern xor the high 32 bits.
uint32_t DoubleHashCode(double value);

// Next bucket count of HashList and HashTable: 29, 59, 127, ...; beyond the table 2n + 1.
int FindNextHashSize(int size);
// Next bucket count of HashTab: 31, 61, 127, ...; beyond the table 2n + 1.
size_t findNextHashSize(size_t size);

// ---------------------------------------------------------------------------------------------
// HashList

class HashListItem {
public:
    HashListItem() noexcept = default;
    HashListItem(const HashListItem&) noexcept {} // a copy is in no list
    HashListItem& operator=(const HashListItem&) noexcept { return *this; }
    virtual ~HashListItem() = default;
    virtual uint32_t HashCode() const = 0;

    HashListItem* next = nullptr;
};

class GenericHashList {
public:
    GenericHashList() noexcept = default;
    GenericHashList(const GenericHashList&) = delete;
    GenericHashList& operator=(const GenericHashList&) = delete;
    ~GenericHashList();

    void Clear();
    void InitBuckets(int hash_size);
    void Insert(HashListItem* item);
    void UnlinkItem(HashListItem* item);
    void Rehash();
    void Rehash(HashListItem** prev_buckets, int prev_count);
    void forEach(void (*proc)(HashListItem*));
    static void DeleteItems(HashListItem** buckets, int count);
    bool CheckInvariant();
    bool CheckBucket(int index);
    void Swap(GenericHashList& other) noexcept;

    int Count() const noexcept { return item_count; }
    int BucketCount() const noexcept { return bucket_count; }
    bool IsEmpty() const noexcept { return item_count == 0; }

protected:
    HashListItem** buckets = nullptr;
    int32_t bucket_count = 0;
    int32_t item_count = 0;
    int32_t rehash_size = 0;
};

// How HashList<T> finds items by key: by default through T's members
//   using KeyType = ...;
//   static uint32_t KeyHashCode(const KeyType&);   // equal to HashCode() of a matching item
//   bool EqualsKey(const KeyType&) const;  or  bool EqualsKey(const KeyType&, uint32_t hash) const;
// The second form gets the key's hash, so an item that keeps its own can skip reading keys
// that cannot match.
template <typename T>
struct HashListKeyTraits {
    using KeyType = typename T::KeyType;
    static uint32_t hash(const KeyType& key) { return T::KeyHashCode(key); }
    static bool equal(const T& item, const KeyType& key, uint32_t hash)
    {
        if constexpr (requires { item.EqualsKey(key, hash); })
            return item.EqualsKey(key, hash);
        else
            return item.EqualsKey(key);
    }
};

template <typename T, typename Traits = HashListKeyTraits<T>>
class HashList : public GenericHashList {
public:
    using KeyType = typename Traits::KeyType;

    void Insert(T* item) { GenericHashList::Insert(item); }

    T* FindKey(const KeyType& key)
    {
        // Both read before the test, so that a caller's loop can keep them in registers.
        HashListItem** chains = buckets;
        uint32_t count = static_cast<uint32_t>(bucket_count);
        if (!chains)
            return nullptr;
        uint32_t hash = Traits::hash(key);
        HashListItem** head = &chains[hash % count];
        HashListItem* prev = nullptr;
        for (HashListItem* item = *head; item; prev = item, item = item->next) {
            if (!Traits::equal(*static_cast<T*>(item), key, hash))
                continue;
            // Hot keys come first next time. The chain is not re-verified here: walking it
            // on every hit costs lookups several times their price; rehashes verify it all.
            if (prev) {
                prev->next = item->next;
                item->next = *head;
                *head = item;
            }
            return static_cast<T*>(item);
        }
        return nullptr;
    }
    T* UnlinkKey(const KeyType& key)
    {
        ADT_ASSERT(buckets);
        uint32_t hash = Traits::hash(key);
        HashListItem** link = &buckets[hash % static_cast<uint32_t>(bucket_count)];
        for (HashListItem* item = *link; item; link = &item->next, item = item->next) {
            if (Traits::equal(*static_cast<T*>(item), key, hash)) {
                *link = item->next;
                item->next = nullptr;
                --item_count;
                return static_cast<T*>(item);
            }
        }
        return nullptr;
    }
    bool DeleteKey(const KeyType& key)
    {
        if (!buckets)
            return false;
        T* item = UnlinkKey(key);
        delete item;
        return item != nullptr;
    }
    template <typename Proc>
    void forEach(Proc proc)
    {
        ADT_ASSERT(bucket_count == 0 || buckets != nullptr);
        for (int i = 0; i < bucket_count; ++i)
            for (HashListItem* item = buckets[i]; item;) {
                HashListItem* next = item->next;
                proc(static_cast<T*>(item));
                item = next;
            }
    }
};

// ---------------------------------------------------------------------------------------------
// HashTable

// Traits of HashTable<Traits, N>:
//   using ItemType = ...; using KeyType = ...;
//   static uint32_t HashKey(const KeyType&);
//   static bool MatchKey(const ItemType&, const KeyType&);
// and either GetKey(const ItemType&) (returning the key) or both
//   static uint32_t HashItem(const ItemType&); static bool MatchItem(const ItemType&, const ItemType&);
template <typename Traits, int STATIC_BUFFER_SIZE = 4>
class HashTable {
public:
    using ItemType = typename Traits::ItemType;
    using KeyType = typename Traits::KeyType;
    static_assert(STATIC_BUFFER_SIZE > 0);

    explicit HashTable(int bucketCount = 31) { init(bucketCount, bucketCount == 31 ? 83 : 2 * bucketCount); }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    HashTable(HashTable&& other) noexcept { swap(other); }
    ~HashTable() { freeBuckets(buckets, bucket_count); }

    void swap(HashTable& other) noexcept
    {
        std::swap(buckets, other.buckets);
        std::swap(bucket_count, other.bucket_count);
        std::swap(item_count, other.item_count);
        std::swap(rehash_size, other.rehash_size);
    }

    bool Insert(const ItemType& item)
    {
        if (item_count >= rehash_size)
            Rehash();
        ADT_ASSERT(bucket_count > 0);
        Bucket& b = buckets[bucketOf(hashItem(item))];
        for (int i = 0; i < b.count; ++i)
            if (sameItem(b.items[i], item))
                return false;
        new (appendSlot(b)) ItemType(item);
        ++item_count;
        return true;
    }
    bool Insert(ItemType&& item)
    {
        if (item_count >= rehash_size)
            Rehash();
        ADT_ASSERT(bucket_count > 0);
        Bucket& b = buckets[bucketOf(hashItem(item))];
        for (int i = 0; i < b.count; ++i)
            if (sameItem(b.items[i], item))
                return false;
        new (appendSlot(b)) ItemType(std::move(item));
        ++item_count;
        return true;
    }
    void InsertNew(const ItemType& item)
    {
        if (item_count >= rehash_size)
            Rehash();
        ADT_ASSERT(bucket_count > 0);
        Bucket& b = buckets[bucketOf(hashItem(item))];
        new (appendSlot(b)) ItemType(item);
        ++item_count;
    }
    void InsertNew(ItemType&& item)
    {
        if (item_count >= rehash_size)
            Rehash();
        ADT_ASSERT(bucket_count > 0);
        Bucket& b = buckets[bucketOf(hashItem(item))];
        new (appendSlot(b)) ItemType(std::move(item));
        ++item_count;
    }

    ItemType* FindKey(const KeyType& key) const
    {
        ADT_ASSERT(bucket_count > 0);
        const Bucket& b = buckets[bucketOf(Traits::HashKey(key))];
        for (int i = 0; i < b.count; ++i)
            if (Traits::MatchKey(b.items[i], key))
                return &b.items[i];
        return nullptr;
    }
    bool FindKey(const KeyType& key, ItemType& out) const
    {
        if (ItemType* found = FindKey(key)) {
            out = *found;
            return true;
        }
        return false;
    }
    bool ContainsItem(const ItemType& item) const
    {
        ADT_ASSERT(bucket_count > 0);
        const Bucket& b = buckets[bucketOf(hashItem(item))];
        for (int i = 0; i < b.count; ++i)
            if (sameItem(b.items[i], item))
                return true;
        return false;
    }
    bool DeleteItem(const ItemType& item)
    {
        ADT_ASSERT(bucket_count > 0);
        Bucket& b = buckets[bucketOf(hashItem(item))];
        for (int i = 0; i < b.count; ++i)
            if (sameItem(b.items[i], item)) {
                removeAt(b, i);
                return true;
            }
        return false;
    }
    bool DeleteKey(const KeyType& key)
    {
        ADT_ASSERT(bucket_count > 0);
        Bucket& b = buckets[bucketOf(Traits::HashKey(key))];
        for (int i = 0; i < b.count; ++i)
            if (Traits::MatchKey(b.items[i], key)) {
                removeAt(b, i);
                return true;
            }
        return false;
    }

    void Rehash()
    {
        ADT_ASSERT(bucket_count > 0);
        int old_count = bucket_count;
        int new_count = FindNextHashSize(old_count);
        ADT_ASSERT(new_count>old_count);
        Bucket* fresh = allocBuckets(new_count);
        // Items are copied bytewise, old buckets in index order, each bucket's items in order.
        // The old buckets stay whole until every item has a place, so a failed allocation
        // leaves the table as it was.
        try {
            for (int i = 0; i < old_count; ++i) {
                const Bucket& from = buckets[i];
                for (int j = 0; j < from.count; ++j) {
                    Bucket& to = fresh[hashItem(from.items[j]) % static_cast<uint32_t>(new_count)];
                    memcpy(static_cast<void*>(appendSlot(to)), static_cast<const void*>(&from.items[j]), sizeof(ItemType));
                }
            }
        } catch (...) {
            releaseStorage(fresh, new_count);
            throw;
        }
        releaseStorage(buckets, old_count);
        buckets = fresh;
        bucket_count = new_count;
        rehash_size = 2 * new_count;
    }

    // Destroys every item; the bucket count stays.
    void Clear()
    {
        for (int i = 0; i < bucket_count; ++i) {
            Bucket& b = buckets[i];
            for (int j = 0; j < b.count; ++j)
                b.items[j].~ItemType();
            b.free += b.count;
            b.count = 0;
        }
        item_count = 0;
    }

    int Count() const noexcept { return item_count; }
    bool IsEmpty() const noexcept { return item_count == 0; }
    int BucketCount() const noexcept { return bucket_count; }
    int RehashSize() const noexcept { return rehash_size; }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ItemType;
        using difference_type = ptrdiff_t;
        using pointer = ItemType*;
        using reference = ItemType&;

        Iterator() noexcept : _table(nullptr), _bucket(0), _index(0) {}
        Iterator(const HashTable* table, int bucket) : _table(table), _bucket(bucket), _index(-1) { advance(); }
        ItemType& operator*() const
        {
            ADT_ASSERT(next);
            return *next;
        }
        ItemType* operator->() const
        {
            ADT_ASSERT(next);
            return next;
        }
        Iterator& operator++()
        {
            advance();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            advance();
            return old;
        }
        bool operator==(const Iterator& other) const noexcept { return next == other.next; }
        explicit operator bool() const noexcept { return next != nullptr; }

        ItemType* next = nullptr;

    private:
        void advance()
        {
            next = nullptr;
            ++_index;
            while (_bucket < _table->bucket_count) {
                const Bucket& b = _table->buckets[_bucket];
                if (_index < b.count) {
                    next = &b.items[_index];
                    return;
                }
                ++_bucket;
                _index = 0;
            }
        }

        const HashTable* _table;
        int _bucket;
        int _index;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, bucket_count); }

private:
    struct Bucket {
        ItemType* items;
        int32_t count;
        int32_t free;
        alignas(ItemType) unsigned char inner[STATIC_BUFFER_SIZE * sizeof(ItemType)];

        bool spilled() const noexcept { return static_cast<const void*>(items) != static_cast<const void*>(inner); }
    };

    static uint32_t hashItem(const ItemType& item)
    {
        if constexpr (requires { Traits::HashItem(item); })
            return Traits::HashItem(item);
        else
            return Traits::HashKey(Traits::GetKey(item));
    }
    static bool sameItem(const ItemType& stored, const ItemType& item)
    {
        if constexpr (requires { Traits::MatchItem(stored, item); })
            return Traits::MatchItem(stored, item);
        else
            return Traits::MatchKey(stored, Traits::GetKey(item));
    }
    int bucketOf(uint32_t hash) const noexcept { return static_cast<int>(hash % static_cast<uint32_t>(bucket_count)); }

    void init(int count, int threshold)
    {
        ADT_ASSERT(count > 0);
        buckets = allocBuckets(count);
        bucket_count = count;
        rehash_size = threshold;
    }
    static Bucket* allocBuckets(int count)
    {
        auto* b = static_cast<Bucket*>(malloc(sizeof(Bucket) * static_cast<size_t>(count)));
        if (!b)
            ThrowStorageError();
        for (int i = 0; i < count; ++i) {
            b[i].items = reinterpret_cast<ItemType*>(b[i].inner);
            b[i].count = 0;
            b[i].free = STATIC_BUFFER_SIZE;
        }
        return b;
    }
    // Frees the bucket storage without destroying the items (they were moved elsewhere).
    static void releaseStorage(Bucket* b, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (b[i].spilled())
                free(b[i].items);
        free(b);
    }
    static void freeBuckets(Bucket* b, int count) noexcept
    {
        if (!b)
            return;
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < b[i].count; ++j)
                b[i].items[j].~ItemType();
            if (b[i].spilled())
                free(b[i].items);
        }
        free(b);
    }
    // Room for one more item at the end of the bucket; the caller constructs it.
    static ItemType* appendSlot(Bucket& b)
    {
        if (b.free == 0) {
            size_t capacity = 2 * static_cast<size_t>(b.count);
            auto* items = static_cast<ItemType*>(malloc(capacity * sizeof(ItemType)));
            if (!items)
                ThrowStorageError();
            memcpy(static_cast<void*>(items), static_cast<const void*>(b.items), sizeof(ItemType) * static_cast<size_t>(b.count));
            if (b.spilled())
                free(b.items);
            b.items = items;
            b.free = b.count;
        }
        --b.free;
        return &b.items[b.count++];
    }
    void removeAt(Bucket& b, int i)
    {
        b.items[i].~ItemType();
        int last = b.count - 1;
        if (i != last)
            memcpy(static_cast<void*>(&b.items[i]), static_cast<const void*>(&b.items[last]), sizeof(ItemType));
        --b.count;
        ++b.free;
        --item_count;
    }

    Bucket* buckets = nullptr;
    int32_t bucket_count = 0;
    int32_t item_count = 0;
    int32_t rehash_size = 0;
};

} // namespace adt

#pragma once
// HashTab<Traits>: a hash table over the type-erased GenericHashTable, whose slots keep up to
// two small items in place (2 flag bits per slot say how many) and switch to a heap bucket
// when crowded. One allocation holds the slots and the flags; scans skip 32 empty slots a word.

#include "adt/adt_hash.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <utility>

namespace adt {

class GenericHashTable {
public:
    static constexpr unsigned char INPLACE_COUNT_OVERFLOW = 3;

    struct Bucket {
        uint32_t count;
        uint32_t allocCount;
        uint64_t padding; // items start 16-byte aligned
        unsigned char* items() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
    };
    struct ItemSpan {
        unsigned char* data;
        size_t count;
    };

    explicit GenericHashTable(size_t itemSize);
    GenericHashTable(const GenericHashTable&) = delete;
    GenericHashTable& operator=(const GenericHashTable&) = delete;
    ~GenericHashTable();

    static size_t calcBucketSize(size_t itemSize);
    void allocateBuckets(size_t count);
    unsigned char bucketFlags(size_t index) const noexcept
    {
        return static_cast<unsigned char>((_bucketFlags[index / 32] >> (2 * (index % 32))) & 3);
    }
    void setBucketFlags(size_t index, unsigned char flags) noexcept
    {
        uint64_t& word = _bucketFlags[index / 32];
        unsigned shift = 2 * (index % 32);
        word = (word & ~(uint64_t(3) << shift)) | (uint64_t(flags & 3) << shift);
    }
    ItemSpan bucketItems(size_t index) const
    {
        ADT_ASSERT(_bucketFlags);
        unsigned char flags = bucketFlags(index);
        unsigned char* slot = slotAt(index);
        if (flags == 0)
            return {nullptr, 0};
        if (flags < INPLACE_COUNT_OVERFLOW)
            return {slot, flags};
        Bucket* bucket = *reinterpret_cast<Bucket**>(slot);
        return {bucket->items(), bucket->count};
    }
    void* internalInsert(size_t index);
    void internalDelete(size_t bucketIndex, unsigned itemIndex);
    void internalDeleteBucket(size_t index);
    void freeDynBuckets() noexcept;
    void internalFree() noexcept;
    void internalSwap(GenericHashTable& other) noexcept;

    Bucket* bucketCreate(ItemSpan items);
    void* bucketPush(Bucket*& bucket);
    void bucketRealloc(Bucket*& bucket, unsigned allocCount);
    void* bucketBack(Bucket* bucket) const;
    void bucketDelete(Bucket* bucket, unsigned index);

    size_t itemSize() const noexcept { return _itemSize; }
    size_t bucketSize() const noexcept { return _bucketSize; }
    size_t count() const noexcept { return _counter; }
    size_t bucketCount() const noexcept { return _bucketCount; }
    size_t dynBucketCount() const noexcept { return _dynBucketCount; }
    size_t rehashSize() const noexcept { return _rehashSize; }
    // Index of the first slot at or after `from` whose flag word is not all zero (32 slots a word).
    size_t nextUsedSlot(size_t from) const noexcept
    {
        while (from < _bucketCount) {
            if (_bucketFlags[from / 32] == 0) {
                from = (from / 32 + 1) * 32;
                continue;
            }
            if (bucketFlags(from))
                return from;
            ++from;
        }
        return _bucketCount;
    }

protected:
    unsigned char* slotAt(size_t index) const noexcept { return _buckets + index * _bucketSize; }

    size_t _itemSize;
    size_t _bucketSize;
    size_t _counter = 0;
    size_t _rehashSize = 0;
    unsigned char* _buckets = nullptr;
    size_t _bucketCount = 0;
    size_t _dynBucketCount = 0;
    uint64_t* _bucketFlags = nullptr;
};

// Traits of HashTab:
//   using Key = ...; using Value = ...;
//   static const Key& key(const Value&);
//   static uint32_t hash(const Key&);
//   static bool equal(const Key&, const Key&);
template <typename T>
struct HashSetTraits {
    using Key = T;
    using Value = T;
    static const Key& key(const Value& v) noexcept { return v; }
    static size_t hash(const Key& k) { return std::hash<T>()(k); }
    static bool equal(const Key& a, const Key& b) { return a == b; }
};

template <typename Traits>
class HashTab : protected GenericHashTable {
public:
    using Key = typename Traits::Key;
    using Value = typename Traits::Value;

    HashTab() : GenericHashTable(sizeof(Value)) {}
    HashTab(const HashTab&) = delete;
    HashTab& operator=(const HashTab&) = delete;
    ~HashTab() { destroyAll(); }

    bool insert(const Value& value)
    {
        size_t index = prepareInsert(Traits::key(value));
        if (index == npos)
            return false;
        new (internalInsert(index)) Value(value);
        return true;
    }
    bool insert(Value&& value)
    {
        size_t index = prepareInsert(Traits::key(value));
        if (index == npos)
            return false;
        new (internalInsert(index)) Value(std::move(value));
        return true;
    }
    template <typename... Args>
    Value* emplace(const Key& key, Args&&... args)
    {
        size_t index = prepareInsert(key);
        if (index == npos)
            return nullptr;
        // Built first: the key may refer to storage that the insertion moves.
        Value value(std::forward<Args>(args)...);
        return new (internalInsert(index)) Value(std::move(value));
    }

    Value* find(const Key& key) const
    {
        if (_counter == 0)
            return nullptr;
        ADT_ASSERT(_bucketCount > 0);
        ItemSpan span = bucketItems(slotOf(key));
        auto* items = reinterpret_cast<Value*>(span.data);
        for (size_t i = 0; i < span.count; ++i)
            if (Traits::equal(Traits::key(items[i]), key))
                return &items[i];
        return nullptr;
    }
    bool find(const Key& key, Value& out) const
    {
        if (Value* v = find(key)) {
            out = *v;
            return true;
        }
        return false;
    }
    Value get(const Key& key, const Value& fallback) const
    {
        Value* v = find(key);
        return v ? *v : fallback;
    }
    bool deleteKey(const Key& key) { return remove(key, nullptr); }
    bool extract(const Key& key, Value& out) { return remove(key, &out); }

    void rehash()
    {
        size_t newSize = findNextHashSize(_bucketCount);
        ADT_ASSERT(newSize > 0);
        rehash(newSize);
    }
    void rehash(size_t newSize)
    {
        ADT_ASSERT(newSize > _bucketCount);
        GenericHashTable old(sizeof(Value));
        old.allocateBuckets(newSize);
        old.internalSwap(*this);
        ADT_ASSERT(_bucketCount > 0);
        _rehashSize = newSize - newSize / 3;
        ADT_ASSERT(_rehashSize > _counter);
        // Values are copied bytewise; the old table keeps them until all have moved, so a
        // failed allocation puts the old table back as it was.
        try {
            size_t left = old.count();
            for (size_t slot = old.nextUsedSlot(0); left > 0 && slot < old.bucketCount(); slot = old.nextUsedSlot(slot + 1)) {
                ItemSpan span = old.bucketItems(slot);
                auto* items = reinterpret_cast<Value*>(span.data);
                for (size_t i = 0; i < span.count; ++i) {
                    void* to = internalInsert(slotOf(Traits::key(items[i])));
                    memcpy(to, static_cast<const void*>(&items[i]), sizeof(Value));
                }
                left -= span.count;
            }
        } catch (...) {
            internalFree();
            internalSwap(old);
            throw;
        }
        old.internalFree();
    }
    void clear()
    {
        HashTab gone;
        internalSwap(gone);
    }

    size_t count() const noexcept { return _counter; }
    bool isEmpty() const noexcept { return _counter == 0; }
    size_t bucketCount() const noexcept { return _bucketCount; }
    size_t rehashSize() const noexcept { return _rehashSize; }
    using GenericHashTable::bucketFlags;
    using GenericHashTable::dynBucketCount;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() noexcept : _table(nullptr), _slot(0) {}
        Iterator(const HashTab* table, size_t slot) : _table(table), _slot(slot) { load(); }
        Value& operator*() const
        {
            ADT_ASSERT(_current);
            return *_current;
        }
        Value* operator->() const
        {
            ADT_ASSERT(_current);
            return _current;
        }
        Iterator& operator++()
        {
            if (++_index < _span.count) {
                _current = reinterpret_cast<Value*>(_span.data) + _index;
                return *this;
            }
            ++_slot;
            load();
            return *this;
        }
        bool operator==(const Iterator& other) const noexcept { return _current == other._current; }

    private:
        void load()
        {
            _current = nullptr;
            _index = 0;
            if (!_table->_bucketFlags)
                return;
            for (_slot = _table->nextUsedSlot(_slot); _slot < _table->_bucketCount; _slot = _table->nextUsedSlot(_slot + 1)) {
                _span = _table->bucketItems(_slot);
                if (_span.count) {
                    _current = reinterpret_cast<Value*>(_span.data);
                    return;
                }
            }
        }

        const HashTab* _table;
        size_t _slot;
        size_t _index = 0;
        ItemSpan _span{nullptr, 0};
        Value* _current = nullptr;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, _bucketCount); }

private:
    static constexpr size_t npos = ~size_t(0);

    size_t slotOf(const Key& key) const { return static_cast<size_t>(Traits::hash(key)) % _bucketCount; }

    // The slot for a new value with this key, or npos when the key is already stored.
    size_t prepareInsert(const Key& key)
    {
        if (_counter >= _rehashSize)
            rehash();
        ADT_ASSERT(_bucketCount > 0);
        size_t index = slotOf(key);
        ItemSpan span = bucketItems(index);
        auto* items = reinterpret_cast<Value*>(span.data);
        for (size_t i = 0; i < span.count; ++i)
            if (Traits::equal(Traits::key(items[i]), key))
                return npos;
        return index;
    }
    bool remove(const Key& key, Value* out)
    {
        if (_counter == 0)
            return false;
        ADT_ASSERT(_bucketCount > 0);
        size_t index = slotOf(key);
        ItemSpan span = bucketItems(index);
        auto* items = reinterpret_cast<Value*>(span.data);
        for (size_t i = 0; i < span.count; ++i) {
            if (!Traits::equal(Traits::key(items[i]), key))
                continue;
            if (out)
                *out = std::move(items[i]);
            items[i].~Value();
            internalDelete(index, static_cast<unsigned>(i));
            return true;
        }
        return false;
    }
    void destroyAll() noexcept
    {
        if (!_bucketFlags)
            return;
        size_t left = _counter;
        for (size_t slot = nextUsedSlot(0); left > 0 && slot < _bucketCount; slot = nextUsedSlot(slot + 1)) {
            ItemSpan span = bucketItems(slot);
            auto* items = reinterpret_cast<Value*>(span.data);
            for (size_t i = 0; i < span.count; ++i)
                items[i].~Value();
            left -= span.count;
        }
    }
};

} // namespace adt

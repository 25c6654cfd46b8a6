#pragma once
// The system's array: a typed layer over GenericArray, which keeps the storage and does all
// sizing and moving in bytes so that one compiled copy serves every item type. Items are
// relocated bytewise, so item types must tolerate being moved in memory.

#include "adt/adt_assert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace adt {

class GenericArray {
public:
    GenericArray() noexcept = default;
    GenericArray(size_t count, size_t itemSize);
    GenericArray(const void* source, size_t count, size_t itemSize);
    GenericArray(GenericArray&& other) noexcept : _data(other._data), _allocCount(other._allocCount), _count(other._count)
    {
        other._data = nullptr;
        other._allocCount = 0;
        other._count = 0;
    }
    GenericArray(const GenericArray&) = delete;
    GenericArray& operator=(const GenericArray&) = delete;
    ~GenericArray();

    void clear() noexcept;
    void internalSwap(GenericArray& other) noexcept
    {
        std::swap(_data, other._data);
        std::swap(_allocCount, other._allocCount);
        std::swap(_count, other._count);
    }
    void internalAllocate(size_t capacity, size_t item_size);
    void internalSetCountNz(size_t count, size_t item_size);
    void internalSetCountZ(size_t count, size_t item_size);
    void internalRecreate(size_t count, size_t item_size);
    void internalAssign(const void* source, size_t count, size_t item_size);
    void* internalPushBack(size_t item_size)
    {
        ADT_ASSERT(item_size>0);
        if (_count == _allocCount)
            grow(_count + 1, item_size);
        return static_cast<char*>(_data) + _count++ * item_size;
    }
    void internalAppendArray(const void* source, size_t count, size_t item_size);
    void* internalInsert(size_t index, size_t item_size);
    void internalDelete(size_t index, size_t count, size_t item_size);
    void internalMoveItem(size_t new_index, size_t old_index, void* temp, size_t item_size);
    void internalSwapItem(size_t indexA, size_t indexB, void* temp_buffer, size_t item_size);

    size_t count() const noexcept { return _count; }
    uint32_t countS() const;
    size_t capacity() const noexcept { return _allocCount; }
    bool isEmpty() const noexcept { return _count == 0; }

protected:
    // Grows the storage to hold at least `needed` items (never less than count + count/2 + 8).
    void grow(size_t needed, size_t item_size);
    void* itemAt(size_t index, size_t itemSize) const noexcept { return static_cast<char*>(_data) + index * itemSize; }

    void* _data = nullptr;
    size_t _allocCount = 0;
    size_t _count = 0;
};

template <typename ItemType, bool isTrivial = std::is_trivial_v<ItemType>>
class Array : protected GenericArray {
public:
    using value_type = ItemType;
    using iterator = ItemType*;
    using const_iterator = const ItemType*;

    Array() noexcept = default;
    explicit Array(size_t count) { setCount(count); }
    Array(std::initializer_list<ItemType> items)
    {
        internalAllocate(items.size(), sizeof(ItemType));
        for (const ItemType& item : items)
            pushBack(item);
    }
    Array(const Array& other) : GenericArray()
    {
        internalAllocate(other._count, sizeof(ItemType));
        copyFrom(other.data(), other._count);
    }
    Array(Array&& other) noexcept : GenericArray(std::move(other)) {}
    Array& operator=(const Array& other)
    {
        if (this == &other)
            return *this;
        clear();
        internalAllocate(std::max<size_t>(other._count, 8), sizeof(ItemType));
        copyFrom(other.data(), other._count);
        return *this;
    }
    Array& operator=(Array&& other) noexcept
    {
        if (this != &other) {
            clear();
            internalSwap(other);
        }
        return *this;
    }
    ~Array() { destroy(0, _count); }

    bool validIndex(size_t index) const noexcept { return index < _count; }
    ItemType& operator[](size_t index)
    {
        ADT_ASSERT(validIndex(index));
        return data()[index];
    }
    const ItemType& operator[](size_t index) const
    {
        ADT_ASSERT(validIndex(index));
        return data()[index];
    }

    using GenericArray::capacity;
    using GenericArray::count;
    using GenericArray::countS;
    using GenericArray::isEmpty;

    ItemType* data() noexcept { return static_cast<ItemType*>(_data); }
    const ItemType* data() const noexcept { return static_cast<const ItemType*>(_data); }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + _count; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + _count; }
    ItemType& front() { return (*this)[0]; }
    ItemType& back() { return (*this)[_count - 1]; }
    const ItemType& front() const { return (*this)[0]; }
    const ItemType& back() const { return (*this)[_count - 1]; }

    void reserve(size_t capacity) { internalAllocate(capacity, sizeof(ItemType)); }

    ItemType& pushBack(const ItemType& item)
    {
        if (isInside(&item) && _count == _allocCount) {
            ItemType copy(item);
            return emplaceBack(std::move(copy));
        }
        return *new (internalPushBack(sizeof(ItemType))) ItemType(item);
    }
    ItemType& pushBack(ItemType&& item)
    {
        if (isInside(&item) && _count == _allocCount) {
            ItemType moved(std::move(item));
            return *new (internalPushBack(sizeof(ItemType))) ItemType(std::move(moved));
        }
        return *new (internalPushBack(sizeof(ItemType))) ItemType(std::move(item));
    }
    template <typename... Args>
    ItemType& emplaceBack(Args&&... args)
    {
        // Built before the storage may move, since an argument may refer to an item.
        ItemType item(std::forward<Args>(args)...);
        return *new (internalPushBack(sizeof(ItemType))) ItemType(std::move(item));
    }
    ItemType& insert(size_t index, const ItemType& item)
    {
        ItemType copy(item);
        return *new (internalInsert(index, sizeof(ItemType))) ItemType(std::move(copy));
    }
    ItemType& insert(size_t index, ItemType&& item)
    {
        ItemType moved(std::move(item));
        return *new (internalInsert(index, sizeof(ItemType))) ItemType(std::move(moved));
    }
    void append(const ItemType* items, size_t n)
    {
        if (n == 0)
            return;
        if constexpr (isTrivial) {
            internalAppendArray(items, n, sizeof(ItemType));
        } else {
            Array copy;
            copy.internalAllocate(n, sizeof(ItemType));
            copy.copyFrom(items, n);
            internalAllocate(_count + n, sizeof(ItemType));
            for (ItemType& item : copy)
                new (internalPushBack(sizeof(ItemType))) ItemType(std::move(item));
        }
    }
    void append(const Array& other) { append(other.data(), other._count); }

    void deleteAt(size_t index)
    {
        ADT_ASSERT(validIndex(index));
        destroy(index, index + 1);
        internalDelete(index, 1, sizeof(ItemType));
    }
    // Deletes up to n items from index on (a range past the end stops at the end).
    void deleteRange(size_t index, size_t n)
    {
        if (n == 0 || index >= _count)
            return;
        size_t end = n > _count - index ? _count : index + n;
        destroy(index, end);
        internalDelete(index, end - index, sizeof(ItemType));
    }
    void popBack() { deleteAt(_count - 1); }

    void setCount(size_t newCount)
    {
        size_t old = _count;
        if (newCount > old) {
            internalSetCountZ(newCount, sizeof(ItemType));
            constructDefault(old, newCount);
        } else if (newCount < old) {
            destroy(newCount, old);
            _count = newCount;
        }
    }
    void clear() noexcept
    {
        destroy(0, _count);
        GenericArray::clear();
    }
    void swap(Array& other) noexcept { internalSwap(other); }

    void moveItem(size_t newIndex, size_t oldIndex)
    {
        alignas(ItemType) unsigned char temp[sizeof(ItemType)];
        internalMoveItem(newIndex, oldIndex, temp, sizeof(ItemType));
    }
    void swapItem(size_t a, size_t b)
    {
        alignas(ItemType) unsigned char temp[sizeof(ItemType)];
        internalSwapItem(a, b, temp, sizeof(ItemType));
    }

    // Index of the first item equal to `item`, or -1.
    ptrdiff_t indexOf(const ItemType& item) const
    {
        for (size_t i = 0; i < _count; ++i)
            if (data()[i] == item)
                return static_cast<ptrdiff_t>(i);
        return -1;
    }
    bool contains(const ItemType& item) const { return indexOf(item) >= 0; }
    template <typename Less>
    void sort(Less less)
    {
        std::sort(begin(), end(), less);
    }
    void sort() { std::sort(begin(), end()); }

private:
    bool isInside(const ItemType* p) const noexcept
    {
        auto u = reinterpret_cast<uintptr_t>(p);
        return u >= reinterpret_cast<uintptr_t>(data()) && u < reinterpret_cast<uintptr_t>(data() + _count);
    }
    void constructDefault(size_t from, size_t to)
    {
        if constexpr (!isTrivial)
            for (size_t i = from; i < to; ++i)
                new (data() + i) ItemType;
    }
    void destroy(size_t from, size_t to) noexcept
    {
        if constexpr (!isTrivial)
            for (size_t i = from; i < to; ++i)
                data()[i].~ItemType();
    }
    // Copies n items into the empty array, whose capacity must already hold them.
    void copyFrom(const ItemType* items, size_t n)
    {
        if (n == 0)
            return;
        if constexpr (isTrivial) {
            internalAppendArray(items, n, sizeof(ItemType));
        } else {
            for (size_t i = 0; i < n; ++i)
                new (internalPushBack(sizeof(ItemType))) ItemType(items[i]);
        }
    }
};

} // namespace adt

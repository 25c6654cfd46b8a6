#pragma once
// The second vector family, with int counts: GenericVector keeps bytes, Vector holds plain
// items and VectorOfClass constructs and destroys class items around the generic calls.

#include "adt/adt_assert.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace adt {

class GenericVector {
public:
    GenericVector() noexcept = default;
    GenericVector(int count, size_t item_size);
    GenericVector(const GenericVector& other, size_t item_size);
    GenericVector(const GenericVector&) = delete;
    GenericVector& operator=(const GenericVector&) = delete;
    ~GenericVector();

    void Clear() noexcept;
    void Swap(GenericVector& other) noexcept
    {
        std::swap(_data, other._data);
        std::swap(_allocCount, other._allocCount);
        std::swap(_count, other._count);
    }
    void Allocate(int capacity, size_t item_size);
    void Recreate(int newCount, size_t item_size);
    void SetCount(int newCount, size_t item_size);
    void* PushBack(size_t item_size);
    void AppendVector(const GenericVector& other, size_t item_size);
    void DeleteAt(int index, unsigned delete_count, size_t item_size);
    void* InsertAt(int index, unsigned insert_count, size_t item_size);
    void MoveItem(int new_index, int old_index, size_t item_size);
    void Assign(const GenericVector& source, size_t item_size);
    void Assign(const GenericVector& source, int index, unsigned count, size_t item_size);
    void Assign(const void* source, unsigned count, size_t item_size);
    void AssignItems(int index, const GenericVector& vector, int vector_index, unsigned count, size_t item_size);
    void AssignItems(int index, const void* source, unsigned count, size_t item_size);

    int Count() const noexcept { return _count; }
    int Capacity() const noexcept { return _allocCount; }
    bool IsEmpty() const noexcept { return _count == 0; }
    bool ValidIndex(int index) const noexcept { return index >= 0 && index < _count; }

protected:
    void growTo(int needed, size_t item_size);

    void* _data = nullptr;
    int32_t _allocCount = 0;
    int32_t _count = 0;
};

// Plain items, copied bytewise.
template <typename ItemType>
class Vector : public GenericVector {
public:
    Vector() noexcept = default;
    Vector(const Vector& other) : GenericVector(other, sizeof(ItemType)) {}
    Vector(Vector&& other) noexcept { Swap(other); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other)
            GenericVector::Assign(other, sizeof(ItemType));
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            Clear();
            Swap(other);
        }
        return *this;
    }

    ItemType& operator[](int index)
    {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }
    const ItemType& operator[](int index) const
    {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }
    ItemType* Data() noexcept { return static_cast<ItemType*>(_data); }
    const ItemType* Data() const noexcept { return static_cast<const ItemType*>(_data); }
    ItemType* begin() noexcept { return Data(); }
    ItemType* end() noexcept { return Data() + _count; }
    const ItemType* begin() const noexcept { return Data(); }
    const ItemType* end() const noexcept { return Data() + _count; }

    void SetCount(int count) { GenericVector::SetCount(count, sizeof(ItemType)); }
    void Allocate(int capacity) { GenericVector::Allocate(capacity, sizeof(ItemType)); }
    ItemType& PushBack(const ItemType& item)
    {
        ItemType copy = item; // the item may live in the storage that grows
        return *new (GenericVector::PushBack(sizeof(ItemType))) ItemType(copy);
    }
    void InsertAt(int index, const ItemType& item)
    {
        ItemType copy = item;
        new (GenericVector::InsertAt(index, 1, sizeof(ItemType))) ItemType(copy);
    }
    void DeleteAt(int index, unsigned count = 1) { GenericVector::DeleteAt(index, count, sizeof(ItemType)); }
    void MoveItem(int newIndex, int oldIndex) { GenericVector::MoveItem(newIndex, oldIndex, sizeof(ItemType)); }
    void Assign(const ItemType* items, unsigned count) { GenericVector::Assign(items, count, sizeof(ItemType)); }
    void Append(const Vector& other) { AppendVector(other, sizeof(ItemType)); }
    int IndexOf(const ItemType& item) const
    {
        for (int i = 0; i < _count; ++i)
            if (Data()[i] == item)
                return i;
        return -1;
    }
};

// Class items: constructed, copied and destroyed one by one.
template <typename ItemType>
class VectorOfClass : public GenericVector {
public:
    VectorOfClass() noexcept = default;
    VectorOfClass(const VectorOfClass& other) : GenericVector() { *this = other; }
    VectorOfClass(VectorOfClass&& other) noexcept { Swap(other); }
    VectorOfClass& operator=(const VectorOfClass& other)
    {
        if (this == &other)
            return *this;
        Clear();
        Allocate(other._count);
        for (const ItemType& item : other)
            PushBack(item);
        return *this;
    }
    VectorOfClass& operator=(VectorOfClass&& other) noexcept
    {
        if (this != &other) {
            Clear();
            Swap(other);
        }
        return *this;
    }
    ~VectorOfClass() { destroy(0, _count); }

    ItemType& operator[](int index)
    {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }
    const ItemType& operator[](int index) const
    {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }
    ItemType* Data() noexcept { return static_cast<ItemType*>(_data); }
    const ItemType* Data() const noexcept { return static_cast<const ItemType*>(_data); }
    ItemType* begin() noexcept { return Data(); }
    ItemType* end() noexcept { return Data() + _count; }
    const ItemType* begin() const noexcept { return Data(); }
    const ItemType* end() const noexcept { return Data() + _count; }

    void Clear() noexcept
    {
        destroy(0, _count);
        GenericVector::Clear();
    }
    void Allocate(int capacity) { GenericVector::Allocate(capacity, sizeof(ItemType)); }
    void SetCount(int count)
    {
        int old = _count;
        if (count > old) {
            GenericVector::SetCount(count, sizeof(ItemType));
            for (int i = old; i < count; ++i)
                new (Data() + i) ItemType();
        } else if (count < old) {
            ADT_ASSERT(count>=0);
            destroy(count, old);
            _count = count;
        }
    }
    ItemType& PushBack(const ItemType& item)
    {
        ItemType copy(item);
        return *new (GenericVector::PushBack(sizeof(ItemType))) ItemType(std::move(copy));
    }
    ItemType& PushBack(ItemType&& item)
    {
        ItemType moved(std::move(item));
        return *new (GenericVector::PushBack(sizeof(ItemType))) ItemType(std::move(moved));
    }
    void InsertAt(int index, const ItemType& item)
    {
        ItemType copy(item);
        new (GenericVector::InsertAt(index, 1, sizeof(ItemType))) ItemType(std::move(copy));
    }
    void DeleteAt(int index, unsigned count = 1)
    {
        ADT_ASSERT(ValidIndex(index));
        if (count == 0 || static_cast<int64_t>(index) + count > _count)
            return; // a range past the end deletes nothing
        destroy(index, index + static_cast<int>(count));
        GenericVector::DeleteAt(index, count, sizeof(ItemType));
    }
    void MoveItem(int newIndex, int oldIndex) { GenericVector::MoveItem(newIndex, oldIndex, sizeof(ItemType)); }

private:
    void destroy(int from, int to) noexcept
    {
        for (int i = from; i < to; ++i)
            Data()[i].~ItemType();
    }
};

} // namespace adt

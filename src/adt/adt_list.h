#pragma once
// Intrusive doubly linked list: the items carry the links, so linking needs no allocation.
// The list owns its items: Clear and the destructor delete them.

#include "adt/adt_assert.h"

namespace adt {

class ListItem {
public:
    ListItem() noexcept = default;
    ListItem(const ListItem&) noexcept {} // a copy is in no list
    ListItem& operator=(const ListItem&) noexcept { return *this; }
    virtual ~ListItem() = default;

    ListItem* prev = nullptr;
    ListItem* next = nullptr;
};

class GenericListIterator {
public:
    GenericListIterator() noexcept = default;
    explicit GenericListIterator(ListItem* item) noexcept : current(item) {}
    GenericListIterator& operator++()
    {
        ADT_ASSERT(current);
        current = current->next;
        return *this;
    }
    explicit operator bool() const noexcept { return current != nullptr; }

    ListItem* current = nullptr;
};

class GenericList {
public:
    GenericList() noexcept = default;
    GenericList(const GenericList&) = delete;
    GenericList& operator=(const GenericList&) = delete;
    ~GenericList() { Clear(); }

    void Clear();
    void UnlinkAll() noexcept;
    bool Contains(ListItem* item) const;
    void PushFront(ListItem* item);
    void PushBack(ListItem* item);
    void UnlinkItem(ListItem* item);
    void UnlinkItem(GenericListIterator& iter);
    void DeleteItem(ListItem* item);
    void DeleteItem(GenericListIterator& iter);
    ListItem* PopFront() noexcept;
    ListItem* PopBack() noexcept;
    void MoveToFront(ListItem* item);
    void MoveToBack(ListItem* item);
    void MoveToFront(GenericListIterator& iter);
    void MoveToBack(GenericListIterator& iter);
    void Merge(GenericList& list);
    void Swap(GenericList& other) noexcept;

    bool IsEmpty() const noexcept { return head == nullptr; }
    GenericListIterator Begin() const noexcept { return GenericListIterator(head); }

    ListItem* head = nullptr;
    ListItem* tail = nullptr;

private:
    void unlink(ListItem* item) noexcept;
};

template <typename ItemType>
class LinkedList : public GenericList {
public:
    class Iterator : public GenericListIterator {
    public:
        Iterator() noexcept = default;
        explicit Iterator(ListItem* item) noexcept : GenericListIterator(item) {}
        ItemType* operator->() const
        {
            ADT_ASSERT(current);
            return static_cast<ItemType*>(current);
        }
        ItemType& operator*() const
        {
            ADT_ASSERT(current);
            return *static_cast<ItemType*>(current);
        }
        ItemType* get() const noexcept { return static_cast<ItemType*>(current); }
        Iterator& operator++()
        {
            GenericListIterator::operator++();
            return *this;
        }
        bool operator==(const Iterator& other) const noexcept { return current == other.current; }
    };

    ItemType* First() const noexcept { return static_cast<ItemType*>(head); }
    ItemType* Last() const noexcept { return static_cast<ItemType*>(tail); }
    ItemType* PopFront() noexcept { return static_cast<ItemType*>(GenericList::PopFront()); }
    ItemType* PopBack() noexcept { return static_cast<ItemType*>(GenericList::PopBack()); }
    Iterator begin() const noexcept { return Iterator(head); }
    Iterator end() const noexcept { return Iterator(); }
    static ItemType* Next(const ItemType* item) noexcept { return static_cast<ItemType*>(item->next); }
};

} // namespace adt

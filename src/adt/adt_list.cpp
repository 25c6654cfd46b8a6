#include "adt/adt_list.h"

#include <utility>

namespace adt {

void GenericList::Clear()
{
    ListItem* item = head;
    head = tail = nullptr;
    while (item) {
        ListItem* next = item->next;
        item->prev = item->next = nullptr;
        delete item;
        item = next;
    }
}

void GenericList::UnlinkAll() noexcept
{
    ListItem* item = head;
    head = tail = nullptr;
    while (item) {
        ListItem* next = item->next;
        item->prev = item->next = nullptr;
        item = next;
    }
}

bool GenericList::Contains(ListItem* item) const
{
    ADT_ASSERT(item);
    if (item == head || item == tail)
        return true;
    for (ListItem* p = head; p; p = p->next)
        if (p == item)
            return true;
    return false;
}

void GenericList::PushFront(ListItem* item)
{
    ADT_ASSERT(item);
    ADT_ASSERT(item->prev==0);
    ADT_ASSERT(item->next==0);
    ADT_ASSERT(item != head);
    item->next = head;
    if (head)
        head->prev = item;
    else
        tail = item;
    head = item;
}

void GenericList::PushBack(ListItem* item)
{
    ADT_ASSERT(item);
    ADT_ASSERT(item->prev==0);
    ADT_ASSERT(item->next==0);
    ADT_ASSERT(item != tail);
    item->prev = tail;
    if (tail)
        tail->next = item;
    else
        head = item;
    tail = item;
}

void GenericList::unlink(ListItem* item) noexcept
{
    if (item->prev)
        item->prev->next = item->next;
    else
        head = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        tail = item->prev;
    item->prev = item->next = nullptr;
}

void GenericList::UnlinkItem(ListItem* item)
{
    ADT_ASSERT(item);
    if (item != head && item != tail)
        ADT_ASSERT(Contains(item));
    unlink(item);
}

void GenericList::UnlinkItem(GenericListIterator& iter)
{
    ADT_ASSERT(iter.current);
    ListItem* item = iter.current;
    iter.current = item->next;
    UnlinkItem(item);
}

void GenericList::DeleteItem(ListItem* item)
{
    UnlinkItem(item);
    delete item;
}

void GenericList::DeleteItem(GenericListIterator& iter)
{
    ADT_ASSERT(iter.current);
    ListItem* item = iter.current;
    iter.current = item->next;
    DeleteItem(item);
}

ListItem* GenericList::PopFront() noexcept
{
    ListItem* item = head;
    if (item)
        unlink(item);
    return item;
}

ListItem* GenericList::PopBack() noexcept
{
    ListItem* item = tail;
    if (item)
        unlink(item);
    return item;
}

void GenericList::MoveToFront(ListItem* item)
{
    ADT_ASSERT(item);
    ADT_ASSERT(head);
    ADT_ASSERT(tail);
    if (item == head)
        return;
    unlink(item);
    PushFront(item);
}

void GenericList::MoveToBack(ListItem* item)
{
    ADT_ASSERT(item);
    ADT_ASSERT(head);
    ADT_ASSERT(tail);
    if (item == tail)
        return;
    unlink(item);
    PushBack(item);
}

void GenericList::MoveToFront(GenericListIterator& iter)
{
    ADT_ASSERT(iter.current);
    ListItem* item = iter.current;
    iter.current = item->next;
    MoveToFront(item);
}

void GenericList::MoveToBack(GenericListIterator& iter)
{
    ADT_ASSERT(iter.current);
    ListItem* item = iter.current;
    iter.current = item->next;
    MoveToBack(item);
}

void GenericList::Merge(GenericList& list)
{
    ADT_ASSERT(&list != this);
    if (!list.head)
        return;
    if (tail) {
        tail->next = list.head;
        list.head->prev = tail;
    } else {
        head = list.head;
    }
    tail = list.tail;
    list.head = list.tail = nullptr;
}

void GenericList::Swap(GenericList& other) noexcept
{
    std::swap(head, other.head);
    std::swap(tail, other.tail);
}

} // namespace adt

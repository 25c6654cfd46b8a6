#include "adt/adt_array.h"
#include "adt/adt_exception.h"
#include "adt/adt_list.h"
#include "adt/adt_log.h"
#include "adt/adt_strings.h"
#include "adt/adt_vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using adt::Array;
using adt::LongString;

namespace {

struct QuietLog {
    QuietLog() { adt::SetLogWriter([](adt::LogLevel, const char*) {}); }
    ~QuietLog() { adt::SetLogWriter(nullptr); }
};

template <typename A>
std::string letters(const A& a)
{
    std::string s;
    for (const auto& c : a)
        s += c;
    return s;
}

// Exposes the generic layer to test its byte operations directly.
struct RawArray : adt::GenericArray {
    using adt::GenericArray::GenericArray;
    char* chars() { return static_cast<char*>(_data); }
};

} // namespace

TEST(Array, GrowsByHalfPlusEight)
{
    Array<int> a;
    std::vector<size_t> capacities;
    for (int i = 0; i < 40; ++i) {
        a.pushBack(i);
        if (capacities.empty() || capacities.back() != a.capacity())
            capacities.push_back(a.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{8, 20, 38, 65}));
    EXPECT_EQ(a[39], 39);
    a.pushBack(a[0]); // the item lives in the storage that grows
    EXPECT_EQ(a.back(), 0);
}

TEST(Array, ClassItemsAreConstructedAndDestroyed)
{
    Array<LongString> a;
    a.setCount(3);
    EXPECT_EQ(a.count(), 3u);
    EXPECT_TRUE(a[2].IsEmpty());
    a[0] = "zero";
    LongString kept("kept");
    a[1] = kept;
    EXPECT_EQ(kept.RefCount(), 2);
    a.setCount(1);
    EXPECT_EQ(kept.RefCount(), 1);

    for (int i = 0; i < 30; ++i)
        a.pushBack(LongString("x"));
    a.insert(1, kept);
    a.emplaceBack("tail");
    EXPECT_EQ(kept.RefCount(), 2);
    Array<LongString> copy(a);
    EXPECT_EQ(copy.capacity(), a.count());
    EXPECT_EQ(kept.RefCount(), 3);
    Array<LongString> assigned;
    assigned = a;
    EXPECT_EQ(kept.RefCount(), 4);
    assigned = Array<LongString>();
    EXPECT_EQ(kept.RefCount(), 3);
    copy.deleteAt(1);
    EXPECT_EQ(kept.RefCount(), 2);
    EXPECT_STREQ(copy.back().c_str(), "tail");
    a.clear();
    EXPECT_EQ(kept.RefCount(), 1);
    EXPECT_EQ(a.capacity(), 0u);
}

TEST(Array, MovesAndSwaps)
{
    Array<char> a{'a', 'b', 'c', 'd', 'e'};
    a.moveItem(1, 4);
    EXPECT_EQ(letters(a), "aebcd");
    a.moveItem(4, 1);
    EXPECT_EQ(letters(a), "abcde");
    a.swapItem(0, 4);
    EXPECT_EQ(letters(a), "ebcda");
    a.swapItem(2, 2);
    EXPECT_EQ(letters(a), "ebcda");

    char temp;
    RawArray raw("abcde", 5, 1);
    raw.internalSwapItem(3, 3, nullptr, 1); // equal indexes need no temporary
    raw.internalDelete(2, 10, 1);
    EXPECT_EQ(raw.count(), 2u);
    raw.internalDelete(5, 1, 1);
    EXPECT_EQ(raw.count(), 2u);
    raw.internalAppendArray(raw.chars(), 2, 1); // from its own storage
    EXPECT_EQ(std::string(raw.chars(), 4), "abab");
    raw.internalSetCountZ(6, 1);
    EXPECT_EQ(raw.chars()[5], 0);
    raw.internalMoveItem(0, 3, &temp, 1);
    EXPECT_EQ(std::string(raw.chars(), 4), "baba");
    raw.internalRecreate(3, 1);
    EXPECT_EQ(std::string(raw.chars(), 3), "bab");
    raw.internalAssign("xyz", 3, 1);
    EXPECT_EQ(std::string(raw.chars(), 3), "xyz");
    EXPECT_EQ(raw.countS(), 3u);
}

TEST(Array, IndexAndStateViolationsThrow)
{
    QuietLog quiet;
    Array<int> a{1, 2};
    EXPECT_THROW(a[2], adt::Exception);
    EXPECT_THROW(a.deleteAt(5), adt::Exception);
    EXPECT_THROW(a.moveItem(0, 2), adt::Exception);
    EXPECT_THROW(a.swapItem(0, 9), adt::Exception);
    EXPECT_THROW(a.insert(3, 1), adt::Exception);
    RawArray raw(size_t(2), size_t(1));
    EXPECT_THROW(raw.internalSwapItem(0, 1, nullptr, 1), adt::Exception);
    EXPECT_THROW(raw.internalPushBack(0), adt::Exception);
    EXPECT_EQ(a.count(), 2u);
}

TEST(Vector, GrowthDeletionAndAssignment)
{
    adt::Vector<char> v;
    std::vector<int> capacities;
    for (char c : std::string("abcdefghijklmnopqrstuvwxyz")) {
        v.PushBack(c);
        if (capacities.empty() || capacities.back() != v.Capacity())
            capacities.push_back(v.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{8, 24, 56}));
    v.Assign("abcde", 5);
    v.DeleteAt(2, 10); // past the end: nothing
    EXPECT_EQ(letters(v), "abcde");
    v.DeleteAt(1, 2);
    EXPECT_EQ(letters(v), "ade");
    v.InsertAt(1, 'x');
    v.MoveItem(0, 3);
    EXPECT_EQ(letters(v), "eaxd");

    adt::Vector<char> other;
    other.Assign("12345", 5);
    v.AssignItems(3, other, 3, 10, 1); // grows past the end, source clipped
    EXPECT_EQ(letters(v), "eax45");
    v.GenericVector::Assign(other, 1, 2, 1);
    EXPECT_EQ(letters(v), "23");
    v.Append(other);
    EXPECT_EQ(letters(v), "2312345");

    QuietLog quiet;
    EXPECT_THROW(v[7], adt::Exception);
    EXPECT_THROW(v.DeleteAt(-1), adt::Exception);
    EXPECT_THROW(v.AssignItems(9, other, 0, 1, 1), adt::Exception);
    EXPECT_THROW(v.MoveItem(0, 1 << 20), adt::Exception);
}

TEST(Vector, ClassItems)
{
    LongString kept("k");
    {
        adt::VectorOfClass<LongString> v;
        v.SetCount(2);
        v[0] = kept;
        v.PushBack(kept);
        v.InsertAt(0, kept);
        EXPECT_EQ(kept.RefCount(), 4);
        v.DeleteAt(0, 2);
        EXPECT_EQ(kept.RefCount(), 2);
        adt::VectorOfClass<LongString> copy(v);
        EXPECT_EQ(kept.RefCount(), 3);
        v.SetCount(0);
        EXPECT_EQ(kept.RefCount(), 2);
    }
    EXPECT_EQ(kept.RefCount(), 1);
}

namespace {

struct Item : adt::ListItem {
    Item(char name, int* deleted) : name(name), deleted(deleted) {}
    ~Item() override { ++*deleted; }
    char name;
    int* deleted;
};

std::string names(const adt::LinkedList<Item>& list)
{
    std::string s;
    for (auto it = list.begin(); it != list.end(); ++it)
        s += it->name;
    std::string back;
    for (adt::ListItem* p = list.tail; p; p = p->prev)
        back.insert(back.begin(), static_cast<Item*>(p)->name);
    EXPECT_EQ(s, back); // both directions agree
    return s;
}

} // namespace

TEST(LinkedList, LinksMovesAndMerges)
{
    int deleted = 0;
    adt::LinkedList<Item> list, other;
    Item* a = new Item('a', &deleted);
    Item* b = new Item('b', &deleted);
    list.PushBack(a);
    list.PushBack(b);
    for (char c : std::string("xyz"))
        other.PushBack(new Item(c, &deleted));
    Item* z = other.Last();
    list.Merge(other);
    EXPECT_EQ(names(list), "abxyz");
    EXPECT_EQ(list.tail, z);
    EXPECT_TRUE(other.IsEmpty());
    list.PushBack(new Item('w', &deleted));
    EXPECT_EQ(names(list), "abxyzw");

    list.MoveToFront(z);
    list.MoveToBack(a);
    EXPECT_EQ(names(list), "zbxywa");

    adt::GenericListIterator it(b);
    list.UnlinkItem(it); // steps to the following item first
    EXPECT_EQ(static_cast<Item*>(it.current)->name, 'x');
    EXPECT_EQ(b->prev, nullptr);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_FALSE(list.Contains(b));
    list.PushFront(b);
    list.DeleteItem(it);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(names(list), "bzywa");
    delete list.PopBack();
    EXPECT_EQ(names(list), "bzyw");

    QuietLog quiet;
    EXPECT_THROW(list.PushBack(list.First()->next), adt::Exception);
    Item stray('s', &deleted);
    EXPECT_THROW(list.UnlinkItem(&stray), adt::Exception);
    EXPECT_THROW(list.Merge(list), adt::Exception);
    adt::LinkedList<Item> empty;
    EXPECT_EQ(empty.PopFront(), nullptr);
    EXPECT_THROW(empty.MoveToFront(&stray), adt::Exception);

    list.Clear();
    EXPECT_EQ(deleted, 6);
    adt::LinkedList<Item> keep;
    Item held('h', &deleted);
    keep.PushBack(&held);
    keep.UnlinkAll();
    EXPECT_EQ(held.next, nullptr);
    EXPECT_TRUE(keep.IsEmpty());
}

#include "adt/adt_exception.h"
#include "adt/adt_hash.h"
#include "adt/adt_hashtab.h"
#include "adt/adt_log.h"
#include "adt/adt_strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct QuietLog {
    QuietLog() { adt::SetLogWriter([](adt::LogLevel, const char*) {}); }
    ~QuietLog() { adt::SetLogWriter(nullptr); }
};

} // namespace

TEST(HashFunctions, Definitions)
{
    EXPECT_EQ(adt::StringHashCode(""), 0u);
    EXPECT_EQ(adt::StringHashCode("a"), 0x61u);
    EXPECT_EQ(adt::StringHashCode("ab"), 0x36Au);
    EXPECT_EQ(adt::MemoryHashCode("ab\0", 2), 0x36Au);
    EXPECT_EQ(adt::StringHashCode("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"),
              adt::MemoryHashCode("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 12));
    EXPECT_EQ(adt::DoubleHashCode(0.0), 0u);
    EXPECT_EQ(adt::DoubleHashCode(1.0), 0x3FF00000u);
    EXPECT_EQ(adt::FindNextHashSize(0), 29);
    EXPECT_EQ(adt::FindNextHashSize(29), 59);
    EXPECT_EQ(adt::FindNextHashSize(17260781), 34521563);
    EXPECT_EQ(adt::findNextHashSize(0), 31u);
    EXPECT_EQ(adt::findNextHashSize(62914619), 125829239u);
}

namespace {

struct Entry : adt::HashListItem {
    using KeyType = int;
    Entry(int key, int* deleted) : key(key), deleted(deleted) {}
    ~Entry() override { ++*deleted; }
    uint32_t HashCode() const override { return KeyHashCode(key); }
    static uint32_t KeyHashCode(int k) { return static_cast<uint32_t>(k); }
    bool EqualsKey(int k) const { return key == k; }
    int key;
    int* deleted;
};

struct ListProbe : adt::HashList<Entry> {
    adt::HashListItem* chainHead(int index) const { return buckets[index]; }
};

std::vector<int> chainOf(const ListProbe& list, int index)
{
    std::vector<int> keys;
    for (adt::HashListItem* p = list.chainHead(index); p; p = p->next)
        keys.push_back(static_cast<Entry*>(p)->key);
    return keys;
}

} // namespace

TEST(HashList, GrowsAtTwoItemsPerChain)
{
    int deleted = 0;
    {
        ListProbe list;
        EXPECT_EQ(list.FindKey(5), nullptr); // no buckets yet
        list.Insert(new Entry(0, &deleted));
        EXPECT_EQ(list.BucketCount(), 29);
        for (int k = 1; k < 58; ++k)
            list.Insert(new Entry(k, &deleted));
        EXPECT_EQ(list.BucketCount(), 29);
        list.Insert(new Entry(58, &deleted)); // the 59th
        EXPECT_EQ(list.BucketCount(), 59);
        EXPECT_TRUE(list.CheckInvariant());
        for (int k = 0; k < 59; ++k)
            ASSERT_NE(list.FindKey(k), nullptr) << k;
        EXPECT_EQ(list.FindKey(100), nullptr);
    }
    EXPECT_EQ(deleted, 59);
}

namespace {

// Keeps its hash, so lookups compare hashes before texts.
struct NamedEntry : adt::HashListItem {
    using KeyType = adt::LongString;
    explicit NamedEntry(const char* name) : name(name), hash(adt::StringHashCode(name)) {}
    uint32_t HashCode() const override { return hash; }
    static uint32_t KeyHashCode(const adt::LongString& k) { return adt::StringHashCode(k.c_str()); }
    bool EqualsKey(const adt::LongString& k, uint32_t keyHash) const { return hash == keyHash && name.Equals(k); }
    adt::LongString name;
    uint32_t hash;
};

} // namespace

TEST(HashList, ItemsMayCompareTheKeyHashFirst)
{
    adt::HashList<NamedEntry> list;
    list.Insert(new NamedEntry("alpha"));
    list.Insert(new NamedEntry("beta"));
    ASSERT_NE(list.FindKey(adt::LongString("beta")), nullptr);
    EXPECT_EQ(list.FindKey(adt::LongString("gamma")), nullptr);
    NamedEntry* beta = list.UnlinkKey(adt::LongString("beta"));
    ASSERT_NE(beta, nullptr);
    EXPECT_STREQ(beta->name.c_str(), "beta");
    delete beta;
    EXPECT_EQ(list.Count(), 1);
}

TEST(HashList, HitMovesToTheFrontOfItsChain)
{
    int deleted = 0;
    ListProbe list;
    for (int k : {3, 32, 61}) // one chain of 29
        list.Insert(new Entry(k, &deleted));
    EXPECT_EQ(chainOf(list, 3), (std::vector<int>{61, 32, 3}));
    EXPECT_EQ(list.FindKey(3)->key, 3);
    EXPECT_EQ(chainOf(list, 3), (std::vector<int>{3, 61, 32}));
    std::vector<int> visited;
    list.forEach([&](Entry* e) { visited.push_back(e->key); });
    EXPECT_EQ(visited, (std::vector<int>{3, 61, 32}));

    Entry* taken = list.UnlinkKey(61);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->next, nullptr);
    EXPECT_EQ(list.Count(), 2);
    list.UnlinkItem(taken); // no longer there: nothing happens
    EXPECT_EQ(list.Count(), 2);
    delete taken;
    EXPECT_TRUE(list.DeleteKey(32));
    EXPECT_FALSE(list.DeleteKey(32));
    EXPECT_EQ(deleted, 2);
    list.Clear();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.BucketCount(), 29);

    QuietLog quiet;
    Entry linked(1, &deleted);
    Entry other(2, &deleted);
    linked.next = &other;
    EXPECT_THROW(list.Insert(&linked), adt::Exception);
    linked.next = nullptr;
}

namespace {

struct IntTraits {
    using ItemType = int;
    using KeyType = int;
    static uint32_t HashKey(int k) { return static_cast<uint32_t>(k); }
    static int GetKey(int item) { return item; }
    static bool MatchKey(int item, int k) { return item == k; }
};

struct Named {
    adt::LongString name;
    int value;
};

struct NamedTraits {
    using ItemType = Named;
    using KeyType = adt::LongString;
    static uint32_t HashKey(const adt::LongString& k) { return adt::StringHashCode(k.c_str()); }
    static const adt::LongString& GetKey(const Named& item) { return item.name; }
    static bool MatchKey(const Named& item, const adt::LongString& k) { return item.name.Equals(k); }
};

} // namespace

TEST(HashTable, SetOfIntegers)
{
    adt::HashTable<IntTraits> set;
    EXPECT_EQ(set.BucketCount(), 31);
    EXPECT_EQ(set.RehashSize(), 83);
    for (int k = 0; k < 83; ++k)
        EXPECT_TRUE(set.Insert(k));
    EXPECT_EQ(set.BucketCount(), 31);
    EXPECT_FALSE(set.Insert(5)); // at the threshold: rehashes first, then finds the key
    EXPECT_EQ(set.BucketCount(), 59);
    EXPECT_TRUE(set.Insert(1000));
    EXPECT_EQ(set.RehashSize(), 118);
    for (int k = 0; k < 83; ++k)
        ASSERT_NE(set.FindKey(k), nullptr);
    int out = 0;
    EXPECT_TRUE(set.FindKey(1000, out));
    EXPECT_EQ(out, 1000);
    EXPECT_FALSE(set.ContainsItem(-1));
    EXPECT_TRUE(set.DeleteKey(10));
    EXPECT_FALSE(set.DeleteItem(10));
    EXPECT_EQ(set.Count(), 83);
    set.InsertNew(10);
    std::set<int> seen;
    for (int k : set)
        seen.insert(k);
    EXPECT_EQ(seen.size(), 84u);
}

TEST(HashTable, CrowdedBucketsSpillAndKeepOrder)
{
    adt::HashTable<IntTraits> set;
    for (int i = 0; i < 9; ++i)
        set.Insert(i * 31); // all in bucket 0
    std::vector<int> order(set.begin(), set.end());
    EXPECT_EQ(order, (std::vector<int>{0, 31, 62, 93, 124, 155, 186, 217, 248}));
    set.DeleteKey(31); // the last item fills the gap
    order.assign(set.begin(), set.end());
    EXPECT_EQ(order, (std::vector<int>{0, 248, 62, 93, 124, 155, 186, 217}));
}

TEST(HashTable, ClassItemsKeepTheStoredValue)
{
    adt::LongString key("key");
    {
        adt::HashTable<NamedTraits> table;
        EXPECT_TRUE(table.Insert(Named{key, 1}));
        EXPECT_FALSE(table.Insert(Named{adt::LongString("key"), 2}));
        EXPECT_EQ(table.FindKey(adt::LongString("key"))->value, 1);
        for (int i = 0; i < 500; ++i) {
            adt::StringBuffer b;
            b << "name" << i;
            table.Insert(Named{adt::LongString(b), i});
        }
        EXPECT_EQ(table.FindKey(adt::LongString("name499"))->value, 499);
        EXPECT_EQ(key.RefCount(), 2);
    }
    EXPECT_EQ(key.RefCount(), 1);
}

namespace {

struct Pair {
    int64_t key;
    int64_t value;
};

struct PairTraits {
    using Key = int64_t;
    using Value = Pair;
    static const Key& key(const Value& v) { return v.key; }
    static uint32_t hash(const Key& k) { return static_cast<uint32_t>(k); }
    static bool equal(const Key& a, const Key& b) { return a == b; }
};

struct StringSetTraits {
    using Key = adt::LongString;
    using Value = adt::LongString;
    static const Key& key(const Value& v) { return v; }
    static uint32_t hash(const Key& k) { return adt::StringHashCode(k.c_str()); }
    static bool equal(const Key& a, const Key& b) { return a.Equals(b); }
};

struct Big {
    int64_t key;
    char payload[72];
};

struct BigTraits {
    using Key = int64_t;
    using Value = Big;
    static const Key& key(const Value& v) { return v.key; }
    static uint32_t hash(const Key& k) { return static_cast<uint32_t>(k); }
    static bool equal(const Key& a, const Key& b) { return a == b; }
};

} // namespace

TEST(GenericHashTable, SlotSizes)
{
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(1), 8u);
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(4), 8u);
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(8), 16u);
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(12), 32u);
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(16), 32u);
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(64), 128u);
    EXPECT_EQ(adt::GenericHashTable::calcBucketSize(65), 8u);
}

TEST(HashTab, GrowsAtTwoThirds)
{
    adt::HashTab<adt::HashSetTraits<int>> set;
    EXPECT_EQ(set.find(1), nullptr);
    EXPECT_FALSE(set.deleteKey(1));
    set.insert(0);
    EXPECT_EQ(set.bucketCount(), 31u);
    EXPECT_EQ(set.rehashSize(), 21u);
    for (int k = 1; k < 21; ++k)
        set.insert(k);
    EXPECT_EQ(set.bucketCount(), 31u);
    EXPECT_TRUE(set.insert(21)); // the 22nd
    EXPECT_EQ(set.bucketCount(), 61u);
    EXPECT_FALSE(set.insert(21));
    for (int k = 0; k < 22; ++k)
        ASSERT_NE(set.find(k), nullptr) << k;
    EXPECT_EQ(set.get(99, -1), -1);
}

TEST(HashTab, SlotsSpillIntoHeapBuckets)
{
    adt::HashTab<PairTraits> table; // 16-byte values: two in place
    table.insert(Pair{0, 10});
    table.insert(Pair{31, 11});
    EXPECT_EQ(table.bucketFlags(0), 2);
    EXPECT_EQ(table.dynBucketCount(), 0u);
    table.insert(Pair{62, 12});
    EXPECT_EQ(table.bucketFlags(0), 3);
    EXPECT_EQ(table.dynBucketCount(), 1u);
    EXPECT_EQ(table.find(31)->value, 11);
    for (int64_t k : {0, 31, 62})
        EXPECT_TRUE(table.deleteKey(k));
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(table.bucketFlags(0), 3); // the empty heap bucket stays
    EXPECT_EQ(table.dynBucketCount(), 1u);
    EXPECT_TRUE(table.insert(Pair{93, 13}));
    EXPECT_EQ(table.find(93)->value, 13);

    Pair* made = table.emplace(5, Pair{5, 50});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(table.emplace(5, Pair{5, 51}), nullptr);
    Pair out{};
    EXPECT_TRUE(table.extract(5, out));
    EXPECT_EQ(out.value, 50);
    EXPECT_FALSE(table.find(5, out));
}

TEST(HashTab, StringSetOwnsItsStrings)
{
    adt::LongString kept("kept");
    {
        adt::HashTab<StringSetTraits> set;
        EXPECT_TRUE(set.insert(kept));
        EXPECT_FALSE(set.insert(adt::LongString("kept")));
        for (int i = 0; i < 1000; ++i) {
            adt::StringBuffer b;
            b << "s" << i;
            set.insert(adt::LongString(b));
        }
        EXPECT_EQ(set.count(), 1001u);
        EXPECT_EQ(kept.RefCount(), 2);
        size_t visited = 0;
        for (const adt::LongString& s : set) {
            (void)s;
            ++visited;
        }
        EXPECT_EQ(visited, 1001u);
        set.clear();
        EXPECT_EQ(set.count(), 0u);
        EXPECT_EQ(kept.RefCount(), 1);
        set.insert(kept);
    }
    EXPECT_EQ(kept.RefCount(), 1);
}

TEST(HashTab, LargeValuesLiveInHeapBuckets)
{
    adt::HashTab<BigTraits> table;
    for (int64_t k = 0; k < 100; ++k) {
        Big b{};
        b.key = k;
        b.payload[0] = static_cast<char>(k);
        table.insert(b);
    }
    for (int64_t k = 0; k < 100; ++k)
        ASSERT_EQ(table.find(k)->payload[0], static_cast<char>(k));
    EXPECT_GT(table.dynBucketCount(), 0u);
}

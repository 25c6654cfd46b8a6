// adt's hash containers and LongString beside their standard peers, measured in one run.
#include "adt/adt_hash.h"
#include "adt/adt_hashtab.h"
#include "adt/adt_strings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCount = 1000000;

const std::vector<int>& intKeys()
{
    static const std::vector<int> keys = [] {
        std::mt19937 rng(12345);
        std::vector<int> out(kCount);
        for (int& k : out)
            k = static_cast<int>(rng() >> 1);
        return out;
    }();
    return keys;
}

// Keys that are not in intKeys() (odd where those are even).
const std::vector<int>& missingIntKeys()
{
    static const std::vector<int> keys = [] {
        std::vector<int> out(intKeys());
        for (int& k : out)
            k |= 1;
        return out;
    }();
    return keys;
}

const std::vector<int>& evenIntKeys()
{
    static const std::vector<int> keys = [] {
        std::vector<int> out(intKeys());
        for (int& k : out)
            k &= ~1;
        return out;
    }();
    return keys;
}

std::vector<std::string> makeStringKeys(const char* prefix, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::string> out(kCount);
    for (int i = 0; i < kCount; ++i)
        out[i] = prefix + std::to_string(rng()) + "-" + std::to_string(i);
    return out;
}

const std::vector<std::string>& stringKeys()
{
    static const std::vector<std::string> keys = makeStringKeys("customer/", 777);
    return keys;
}

const std::vector<std::string>& missingStringKeys()
{
    static const std::vector<std::string> keys = makeStringKeys("supplier/", 778);
    return keys;
}

// The same keys in another order: lookups do not follow the order of insertion.
template <typename T>
std::vector<T> shuffled(const std::vector<T>& keys)
{
    std::vector<T> out(keys);
    std::shuffle(out.begin(), out.end(), std::mt19937(4242));
    return out;
}

const std::vector<int>& hitIntKeys()
{
    static const std::vector<int> keys = shuffled(evenIntKeys());
    return keys;
}

const std::vector<int>& missIntKeys()
{
    static const std::vector<int> keys = shuffled(missingIntKeys());
    return keys;
}

const std::vector<std::string>& hitStringKeys()
{
    static const std::vector<std::string> keys = shuffled(stringKeys());
    return keys;
}

const std::vector<std::string>& missStringKeys()
{
    static const std::vector<std::string> keys = shuffled(missingStringKeys());
    return keys;
}

const std::vector<adt::LongString>& longKeys(const std::vector<std::string>& from)
{
    static std::unordered_map<const void*, std::vector<adt::LongString>> cache;
    auto& out = cache[&from];
    if (out.empty())
        for (const std::string& s : from)
            out.emplace_back(s.c_str());
    return out;
}

// --- adt::HashTable items

struct IntPair {
    int key;
    int value;
};
struct IntPairTraits {
    using ItemType = IntPair;
    using KeyType = int;
    static uint32_t HashKey(int k) { return static_cast<uint32_t>(k); }
    static int GetKey(const IntPair& p) { return p.key; }
    static bool MatchKey(const IntPair& p, int k) { return p.key == k; }
};

struct StringPair {
    adt::LongString key;
    int value;
};
struct StringPairTraits {
    using ItemType = StringPair;
    using KeyType = adt::LongString;
    static uint32_t HashKey(const adt::LongString& k) { return adt::StringHashCode(k.c_str()); }
    static const adt::LongString& GetKey(const StringPair& p) { return p.key; }
    static bool MatchKey(const StringPair& p, const adt::LongString& k) { return p.key.Equals(k); }
};

// Items that keep their key's hash, so that a lookup reads only the strings whose hash matches.
struct HashedPair {
    adt::LongString key;
    uint32_t hash;
    int value;
};
struct HashedKey {
    const adt::LongString* text;
    uint32_t hash;
};
struct HashedPairTraits {
    using ItemType = HashedPair;
    using KeyType = HashedKey;
    static uint32_t HashKey(const HashedKey& k) { return k.hash; }
    static uint32_t HashItem(const HashedPair& p) { return p.hash; }
    static bool MatchKey(const HashedPair& p, const HashedKey& k) { return p.hash == k.hash && p.key.Equals(*k.text); }
    static bool MatchItem(const HashedPair& a, const HashedPair& b) { return a.hash == b.hash && a.key.Equals(b.key); }
};

// --- adt::HashList items

struct IntEntry : adt::HashListItem {
    using KeyType = int;
    IntEntry(int key, int value) : key(key), value(value) {}
    uint32_t HashCode() const override { return static_cast<uint32_t>(key); }
    static uint32_t KeyHashCode(int k) { return static_cast<uint32_t>(k); }
    bool EqualsKey(int k) const { return key == k; }
    int key;
    int value;
};

struct StringEntry : adt::HashListItem {
    using KeyType = adt::LongString;
    StringEntry(const adt::LongString& key, int value) : key(key), value(value), hash(adt::StringHashCode(key.c_str())) {}
    uint32_t HashCode() const override { return hash; }
    static uint32_t KeyHashCode(const adt::LongString& k) { return adt::StringHashCode(k.c_str()); }
    bool EqualsKey(const adt::LongString& k, uint32_t keyHash) const { return hash == keyHash && key.Equals(k); }
    adt::LongString key;
    int value;
    uint32_t hash;
};

// --- adt::HashTab values

struct IntTabTraits {
    using Key = int;
    using Value = IntPair;
    static const int& key(const IntPair& p) { return p.key; }
    static uint32_t hash(int k) { return static_cast<uint32_t>(k); }
    static bool equal(int a, int b) { return a == b; }
};

// Tables are built once per benchmark process and shared by the lookup runs.
template <typename Table, typename Build>
Table& shared(Build build)
{
    static std::unique_ptr<Table> table;
    if (!table)
        table = build();
    return *table;
}

auto buildIntTable()
{
    auto t = std::make_unique<adt::HashTable<IntPairTraits>>();
    for (int k : evenIntKeys())
        t->Insert(IntPair{k, k});
    return t;
}
auto buildIntList()
{
    auto t = std::make_unique<adt::HashList<IntEntry>>();
    for (int k : evenIntKeys())
        if (!t->FindKey(k))
            t->Insert(new IntEntry(k, k));
    return t;
}
auto buildIntTab()
{
    auto t = std::make_unique<adt::HashTab<IntTabTraits>>();
    for (int k : evenIntKeys())
        t->insert(IntPair{k, k});
    return t;
}
auto buildIntStd()
{
    auto t = std::make_unique<std::unordered_map<int, int>>();
    for (int k : evenIntKeys())
        t->emplace(k, k);
    return t;
}
auto buildStringTable()
{
    auto t = std::make_unique<adt::HashTable<StringPairTraits>>();
    int i = 0;
    for (const adt::LongString& k : longKeys(stringKeys()))
        t->Insert(StringPair{k, i++});
    return t;
}
auto buildHashedTable()
{
    auto t = std::make_unique<adt::HashTable<HashedPairTraits>>();
    int i = 0;
    for (const adt::LongString& k : longKeys(stringKeys()))
        t->Insert(HashedPair{k, adt::StringHashCode(k.c_str()), i++});
    return t;
}
auto buildStringList()
{
    auto t = std::make_unique<adt::HashList<StringEntry>>();
    int i = 0;
    for (const adt::LongString& k : longKeys(stringKeys()))
        t->Insert(new StringEntry(k, i++));
    return t;
}
auto buildStringStd()
{
    auto t = std::make_unique<std::unordered_map<std::string, int>>();
    int i = 0;
    for (const std::string& k : stringKeys())
        t->emplace(k, i++);
    return t;
}

// ---------------------------------------------------------------------------------------------
// Insert

void BM_Int_Insert_HashTable(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildIntTable());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_Int_Insert_HashList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildIntList());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_Int_Insert_HashTab(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildIntTab());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_Int_Insert_StdUnorderedMap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildIntStd());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_String_Insert_HashTable(benchmark::State& state)
{
    longKeys(stringKeys());
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStringTable());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_String_Insert_HashTableHashedKey(benchmark::State& state)
{
    longKeys(stringKeys());
    for (auto _ : state)
        benchmark::DoNotOptimize(buildHashedTable());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_String_Insert_HashList(benchmark::State& state)
{
    longKeys(stringKeys());
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStringList());
    state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_String_Insert_StdUnorderedMap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildStringStd());
    state.SetItemsProcessed(state.iterations() * kCount);
}

// ---------------------------------------------------------------------------------------------
// Lookups: hit walks the stored keys, miss asks keys that are not there

template <typename Table, typename Keys, typename Find>
void lookups(benchmark::State& state, Table& table, const Keys& keys, Find find)
{
    for (auto _ : state) {
        long found = 0;
        for (const auto& k : keys)
            found += find(table, k);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
}

void BM_Int_Hit_HashTable(benchmark::State& state)
{
    auto& t = shared<adt::HashTable<IntPairTraits>>(buildIntTable);
    lookups(state, t, hitIntKeys(), [](auto& t, int k) { return t.FindKey(k) != nullptr; });
}
void BM_Int_Miss_HashTable(benchmark::State& state)
{
    auto& t = shared<adt::HashTable<IntPairTraits>>(buildIntTable);
    lookups(state, t, missIntKeys(), [](auto& t, int k) { return t.FindKey(k) != nullptr; });
}
void BM_Int_Hit_HashList(benchmark::State& state)
{
    auto& t = shared<adt::HashList<IntEntry>>(buildIntList);
    lookups(state, t, hitIntKeys(), [](auto& t, int k) { return t.FindKey(k) != nullptr; });
}
void BM_Int_Miss_HashList(benchmark::State& state)
{
    auto& t = shared<adt::HashList<IntEntry>>(buildIntList);
    lookups(state, t, missIntKeys(), [](auto& t, int k) { return t.FindKey(k) != nullptr; });
}
void BM_Int_Hit_HashTab(benchmark::State& state)
{
    auto& t = shared<adt::HashTab<IntTabTraits>>(buildIntTab);
    lookups(state, t, hitIntKeys(), [](auto& t, int k) { return t.find(k) != nullptr; });
}
void BM_Int_Miss_HashTab(benchmark::State& state)
{
    auto& t = shared<adt::HashTab<IntTabTraits>>(buildIntTab);
    lookups(state, t, missIntKeys(), [](auto& t, int k) { return t.find(k) != nullptr; });
}
void BM_Int_Hit_StdUnorderedMap(benchmark::State& state)
{
    auto& t = shared<std::unordered_map<int, int>>(buildIntStd);
    lookups(state, t, hitIntKeys(), [](auto& t, int k) { return t.find(k) != t.end(); });
}
void BM_Int_Miss_StdUnorderedMap(benchmark::State& state)
{
    auto& t = shared<std::unordered_map<int, int>>(buildIntStd);
    lookups(state, t, missIntKeys(), [](auto& t, int k) { return t.find(k) != t.end(); });
}

void BM_String_Hit_HashTable(benchmark::State& state)
{
    auto& t = shared<adt::HashTable<StringPairTraits>>(buildStringTable);
    lookups(state, t, longKeys(hitStringKeys()), [](auto& t, const adt::LongString& k) { return t.FindKey(k) != nullptr; });
}
void BM_String_Miss_HashTable(benchmark::State& state)
{
    auto& t = shared<adt::HashTable<StringPairTraits>>(buildStringTable);
    lookups(state, t, longKeys(missStringKeys()), [](auto& t, const adt::LongString& k) { return t.FindKey(k) != nullptr; });
}
void BM_String_Hit_HashTableHashedKey(benchmark::State& state)
{
    auto& t = shared<adt::HashTable<HashedPairTraits>>(buildHashedTable);
    lookups(state, t, longKeys(hitStringKeys()), [](auto& t, const adt::LongString& k) {
        return t.FindKey(HashedKey{&k, adt::StringHashCode(k.c_str())}) != nullptr;
    });
}
void BM_String_Miss_HashTableHashedKey(benchmark::State& state)
{
    auto& t = shared<adt::HashTable<HashedPairTraits>>(buildHashedTable);
    lookups(state, t, longKeys(missStringKeys()), [](auto& t, const adt::LongString& k) {
        return t.FindKey(HashedKey{&k, adt::StringHashCode(k.c_str())}) != nullptr;
    });
}
void BM_String_Hit_HashList(benchmark::State& state)
{
    auto& t = shared<adt::HashList<StringEntry>>(buildStringList);
    lookups(state, t, longKeys(hitStringKeys()), [](auto& t, const adt::LongString& k) { return t.FindKey(k) != nullptr; });
}
void BM_String_Miss_HashList(benchmark::State& state)
{
    auto& t = shared<adt::HashList<StringEntry>>(buildStringList);
    lookups(state, t, longKeys(missStringKeys()), [](auto& t, const adt::LongString& k) { return t.FindKey(k) != nullptr; });
}
void BM_String_Hit_StdUnorderedMap(benchmark::State& state)
{
    auto& t = shared<std::unordered_map<std::string, int>>(buildStringStd);
    lookups(state, t, hitStringKeys(), [](auto& t, const std::string& k) { return t.find(k) != t.end(); });
}
void BM_String_Miss_StdUnorderedMap(benchmark::State& state)
{
    auto& t = shared<std::unordered_map<std::string, int>>(buildStringStd);
    lookups(state, t, missStringKeys(), [](auto& t, const std::string& k) { return t.find(k) != t.end(); });
}

BENCHMARK(BM_Int_Insert_HashTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Insert_HashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Insert_HashTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Insert_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Hit_HashTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Hit_HashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Hit_HashTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Hit_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Miss_HashTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Miss_HashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Miss_HashTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Int_Miss_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Insert_HashTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Insert_HashTableHashedKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Insert_HashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Insert_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Hit_HashTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Hit_HashTableHashedKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Hit_HashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Hit_StdUnorderedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Miss_HashTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Miss_HashTableHashedKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Miss_HashList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_String_Miss_StdUnorderedMap)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// LongString beside std::string

const char kShort[] = "Контрагент";
const char kLong[] = "Общество с ограниченной ответственностью «Северная торговая компания», Архангельск";

template <typename S>
void copies(benchmark::State& state, const char* text)
{
    S source(text);
    for (auto _ : state) {
        S copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
void BM_Copy_Short_LongString(benchmark::State& s) { copies<adt::LongString>(s, kShort); }
void BM_Copy_Short_StdString(benchmark::State& s) { copies<std::string>(s, kShort); }
void BM_Copy_Long_LongString(benchmark::State& s) { copies<adt::LongString>(s, kLong); }
void BM_Copy_Long_StdString(benchmark::State& s) { copies<std::string>(s, kLong); }

template <typename S, typename Eq>
void compares(benchmark::State& state, const char* text, Eq eq)
{
    // Two separate blocks with equal text, and one that differs in the last byte.
    S a(text), b(text), c(text);
    std::string changed(text);
    changed.back() = '!';
    S d(changed.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(eq(a, b));
        benchmark::DoNotOptimize(eq(c, d));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
void BM_Compare_Long_LongString(benchmark::State& s)
{
    compares<adt::LongString>(s, kLong, [](const adt::LongString& x, const adt::LongString& y) { return x.Equals(y); });
}
void BM_Compare_Long_LongStringBytes(benchmark::State& s)
{
    compares<adt::LongString>(s, kLong, [](const adt::LongString& x, const adt::LongString& y) { return x == y; });
}
void BM_Compare_Long_StdString(benchmark::State& s)
{
    compares<std::string>(s, kLong, [](const std::string& x, const std::string& y) { return x == y; });
}

void BM_Append_LongString(benchmark::State& state)
{
    for (auto _ : state) {
        adt::LongString s;
        for (int i = 0; i < 1000; ++i)
            s.Add("0123456789", 10);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_Append_StdString(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s.append("0123456789", 10);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_Append_StringBuffer(benchmark::State& state)
{
    for (auto _ : state) {
        adt::StringBuffer b;
        for (int i = 0; i < 1000; ++i)
            b.Append("0123456789", 10);
        adt::LongString s(b);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_Copy_Short_LongString);
BENCHMARK(BM_Copy_Short_StdString);
BENCHMARK(BM_Copy_Long_LongString);
BENCHMARK(BM_Copy_Long_StdString);
BENCHMARK(BM_Compare_Long_LongString);
BENCHMARK(BM_Compare_Long_LongStringBytes);
BENCHMARK(BM_Compare_Long_StdString);
BENCHMARK(BM_Append_LongString);
BENCHMARK(BM_Append_StdString);
BENCHMARK(BM_Append_StringBuffer);

} // namespace

// The tagged format and XXH64 over 64 MiB, next to a plain memcpy of the
// same bytes: small mixed elements (integers, doubles, flags, short texts)
// and large payloads.
#include "adt/adt_tagged.h"
#include "adt/adt_xxhash.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kStreamSize = 64u << 20;
constexpr size_t kLargePayload = 1u << 20;

const adt::LongString& latinText()
{
    static const adt::LongString s("Ivanov");
    return s;
}

const adt::LongString& cyrillicText()
{
    static const adt::LongString s("Иванов");
    return s;
}

// Rows as the server sends them: an id, a number, an amount, a date, a flag
// and a short text (Latin and Cyrillic in turn).
constexpr size_t kRowElements = 6;
void putRow(adt::TaggedWriter& w, int i)
{
    w.Put(1, i);
    w.Put(2, i & 0xFFFF);
    w.Put(3, i * 0.5);
    w.Put(4, 45000.0 + i);
    w.Put(5, bool(i & 1));
    w.PutUtf8(6, (i & 1) ? cyrillicText() : latinText());
}

// Text-heavy: half the elements are texts.
constexpr size_t kTextElements = 4;
void putTexts(adt::TaggedWriter& w, int i)
{
    w.Put(1, i);
    w.Put(3, i * 0.5);
    w.PutUtf8(6, latinText());
    w.PutUtf8(6, cyrillicText());
}

struct SmallStream {
    adt::MemoryBuffer bytes;
    size_t rounds = 0;
    size_t elements = 0;
};

template <void (*put)(adt::TaggedWriter&, int), size_t perRound>
const SmallStream& smallStream()
{
    static SmallStream s = [] {
        SmallStream out;
        adt::MemoryTaggedWriter w;
        w.Allocate(kStreamSize + 4096);
        for (int i = 0; w.Size() < kStreamSize; ++i) {
            put(w, i);
            ++out.rounds;
        }
        out.elements = out.rounds * perRound;
        w.AssignTo(out.bytes);
        return out;
    }();
    return s;
}

const SmallStream& rowStream() { return smallStream<putRow, kRowElements>(); }
const SmallStream& textStream() { return smallStream<putTexts, kTextElements>(); }

const adt::MemoryBuffer& largeStream()
{
    static adt::MemoryBuffer bytes = [] {
        std::vector<unsigned char> payload(kLargePayload, 0x5A);
        adt::MemoryTaggedWriter w;
        w.Allocate(kStreamSize + 4096);
        while (w.Size() + kLargePayload + 6 <= kStreamSize)
            w.PutRaw(7, payload.data(), payload.size());
        adt::MemoryBuffer out;
        w.AssignTo(out);
        return out;
    }();
    return bytes;
}

// A loader's loop: dispatch on the tag, typed getters, each text into a new string.
int64_t readSmall(const adt::MemoryBuffer& bytes)
{
    adt::TaggedBufferReader r(bytes);
    int64_t sum = 0;
    double dsum = 0;
    while (adt::Tag tag = r.NextTag()) {
        switch (tag) {
        case 1:
        case 2: {
            int v;
            r.Get(v);
            sum += v;
            break;
        }
        case 3:
        case 4: {
            double v;
            r.Get(v);
            dsum += v;
            break;
        }
        case 5: {
            bool b;
            r.GetBool(b, false);
            sum += b;
            break;
        }
        default: {
            adt::LongString text;
            r.GetUtf8(text);
            sum += text.Length();
            break;
        }
        }
    }
    return sum + int64_t(dsum);
}

void Memcpy64MiB(benchmark::State& state)
{
    std::vector<unsigned char> src(kStreamSize, 1), dst(kStreamSize);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamSize));
}
BENCHMARK(Memcpy64MiB)->Unit(benchmark::kMillisecond);

template <void (*put)(adt::TaggedWriter&, int)>
void writeSmall(benchmark::State& state, const SmallStream& ref)
{
    adt::MemoryTaggedWriter w;
    w.Allocate(static_cast<unsigned>(ref.bytes.Size()) + 4096);
    for (auto _ : state) {
        w.Reset();
        for (size_t i = 0; i < ref.rounds; ++i)
            put(w, int(i));
        benchmark::DoNotOptimize(w.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ref.bytes.Size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ref.elements));
}

void TaggedWriteRows(benchmark::State& state) { writeSmall<putRow>(state, rowStream()); }
BENCHMARK(TaggedWriteRows)->Unit(benchmark::kMillisecond);
void TaggedWriteTextHeavy(benchmark::State& state) { writeSmall<putTexts>(state, textStream()); }
BENCHMARK(TaggedWriteTextHeavy)->Unit(benchmark::kMillisecond);

void readSmallBench(benchmark::State& state, const SmallStream& ref)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readSmall(ref.bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ref.bytes.Size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ref.elements));
}

void TaggedReadRows(benchmark::State& state) { readSmallBench(state, rowStream()); }
BENCHMARK(TaggedReadRows)->Unit(benchmark::kMillisecond);
void TaggedReadTextHeavy(benchmark::State& state) { readSmallBench(state, textStream()); }
BENCHMARK(TaggedReadTextHeavy)->Unit(benchmark::kMillisecond);

// The same rows walked without reading payloads (loaders skipping unknown tags).
void TaggedSkipRows(benchmark::State& state)
{
    const SmallStream& ref = rowStream();
    for (auto _ : state) {
        adt::TaggedBufferReader r(ref.bytes);
        size_t n = 0;
        while (r.NextTag())
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ref.bytes.Size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ref.elements));
}
BENCHMARK(TaggedSkipRows)->Unit(benchmark::kMillisecond);

// The large-payload peer of memcpy: the same 64 MiB moved in 1 MiB pieces
// into one 1 MiB buffer, as the reader below does.
void MemcpyPieces(benchmark::State& state)
{
    const adt::MemoryBuffer& ref = largeStream();
    std::vector<unsigned char> dst(kLargePayload);
    for (auto _ : state) {
        for (size_t off = 0; off + kLargePayload <= ref.Size(); off += kLargePayload + 6)
            std::memcpy(dst.data(), ref.Data() + off + 6, kLargePayload);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ref.Size()));
}
BENCHMARK(MemcpyPieces)->Unit(benchmark::kMillisecond);

void TaggedWriteLarge(benchmark::State& state)
{
    const adt::MemoryBuffer& ref = largeStream();
    std::vector<unsigned char> payload(kLargePayload, 0x5A);
    size_t elements = ref.Size() / (kLargePayload + 6);
    adt::MemoryTaggedWriter w;
    w.Allocate(static_cast<unsigned>(ref.Size()) + 4096);
    for (auto _ : state) {
        w.Reset();
        for (size_t i = 0; i < elements; ++i)
            w.PutRaw(7, payload.data(), payload.size());
        benchmark::DoNotOptimize(w.Size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ref.Size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(elements));
}
BENCHMARK(TaggedWriteLarge)->Unit(benchmark::kMillisecond);

void TaggedReadLarge(benchmark::State& state)
{
    const adt::MemoryBuffer& ref = largeStream();
    size_t elements = ref.Size() / (kLargePayload + 6);
    adt::MemoryBuffer payload;
    payload.Allocate(kLargePayload);
    for (auto _ : state) {
        adt::TaggedBufferReader r(ref);
        while (r.NextTag())
            r.Get(7, payload);
        benchmark::DoNotOptimize(payload.Data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ref.Size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(elements));
}
BENCHMARK(TaggedReadLarge)->Unit(benchmark::kMillisecond);

void XXH64OneShot(benchmark::State& state)
{
    std::vector<unsigned char> data(kStreamSize, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(adt::XXHash::digest(data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamSize));
}
BENCHMARK(XXH64OneShot)->Unit(benchmark::kMillisecond);

void XXH64Incremental(benchmark::State& state)
{
    std::vector<unsigned char> data(kStreamSize, 3);
    for (auto _ : state) {
        adt::XXHash h;
        for (size_t off = 0; off < data.size(); off += 4096)
            h.add(data.data() + off, 4096);
        benchmark::DoNotOptimize(h.digest());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamSize));
}
BENCHMARK(XXH64Incremental)->Unit(benchmark::kMillisecond);

} // namespace

// Decimal arithmetic against long double and __int128 fixed point, file copy
// of a sparse file against cp, and log throughput from one and eight threads.
#include "adt/adt_decimal.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>

// Counting allocator: every malloc and operator new of the process passes
// here; the decimal benchmarks count what their operations allocate.
namespace {
std::atomic<long> allocations{0};
thread_local bool counting = false;
} // namespace

extern "C" void* __libc_malloc(size_t);
extern "C" void* malloc(size_t n)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}

void* operator new(size_t n)
{
    void* p = malloc(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}

namespace {

struct Counting {
    Counting()
    {
        allocations = 0;
        counting = true;
    }
    ~Counting() { counting = false; }
};

const char* kA = "123456789012345.678901234567891";
const char* kB = "987654.321098765432109876543210";

void BM_DecimalAdd(benchmark::State& state)
{
    adt::Decimal a(kA), b(kB), r;
    Counting c;
    for (auto _ : state) {
        r = a;
        r.add(b);
        benchmark::DoNotOptimize(r.number);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalAdd);

void BM_DecimalMultiply(benchmark::State& state)
{
    adt::Decimal a(kA), b(kB), r;
    Counting c;
    for (auto _ : state) {
        r = a;
        r.mul(b);
        benchmark::DoNotOptimize(r.number);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalMultiply);

void BM_DecimalDivide(benchmark::State& state)
{
    adt::Decimal a(kA), b(kB), r;
    Counting c;
    for (auto _ : state) {
        r = a;
        r.div(b);
        benchmark::DoNotOptimize(r.number);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalDivide);

void BM_DecimalRound(benchmark::State& state)
{
    adt::Decimal a(kA), cents("-2"), r;
    Counting c;
    for (auto _ : state) {
        r = a;
        r.round(cents);
        benchmark::DoNotOptimize(r.number);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalRound);

void BM_DecimalParse(benchmark::State& state)
{
    adt::Decimal r;
    Counting c;
    for (auto _ : state) {
        r.fromString(kA);
        benchmark::DoNotOptimize(r.number);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalParse);

void BM_DecimalFormat(benchmark::State& state)
{
    adt::Decimal a(kA);
    adt::LongString s;
    Counting c;
    for (auto _ : state) {
        a.toString(s);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalFormat);

void BM_DecimalFromDouble(benchmark::State& state)
{
    adt::Decimal r;
    Counting c;
    for (auto _ : state) {
        r.fromDouble(1234.5678);
        benchmark::DoNotOptimize(r.number);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecimalFromDouble);

// The floor: binary long double and fixed point in 128-bit integers (nine decimals).
void BM_LongDouble(benchmark::State& state)
{
    volatile long double va = 123456789012345.678901234567891L, vb = 987654.321098765432109876543210L;
    int op = static_cast<int>(state.range(0));
    for (auto _ : state) {
        long double a = va, b = vb, r;
        switch (op) {
        case 0: r = a + b; break;
        case 1: r = a * b; break;
        case 2: r = a / b; break;
        default: r = roundl(a * 100) / 100; break;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LongDouble)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("add_mul_div_round");

void BM_Int128Fixed(benchmark::State& state)
{
    constexpr __int128 kScale = 1000000000;
    volatile long long va = 123456789012345LL, vb = 987654321098765LL; // 123456.789012345, 987654.321098765
    int op = static_cast<int>(state.range(0));
    for (auto _ : state) {
        __int128 a = va, b = vb, r;
        switch (op) {
        case 0: r = a + b; break;
        case 1: r = a * b / kScale; break;
        case 2: r = a * kScale / b; break;
        default: r = (a + 5000000) / 10000000 * 10000000; break;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Int128Fixed)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("add_mul_div_round");

// File copy: 1 GiB with 16 MiB of data in it, the rest holes.
struct SparseFile {
    std::string dir, src;
    SparseFile()
    {
        const char* tmp = getenv("TMPDIR");
        std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/velt-bench-XXXXXX";
        dir = mkdtemp(base.data()) ? base : "/tmp";
        src = dir + "/sparse.bin";
        adt::File f(src.c_str(), adt::FILE_WRITE | adt::FILE_CREATE_ALWAYS);
        std::string block(1 << 20, 'x');
        for (int i = 0; i < 16; ++i) {
            f.Seek(static_cast<size_t>(i) * (64u << 20));
            f.Write(block.data(), static_cast<unsigned>(block.size()));
        }
        f.SetSize(1ull << 30);
    }
    ~SparseFile() { std::filesystem::remove_all(dir); }
};

SparseFile& sparse()
{
    static SparseFile f;
    return f;
}

void BM_FileCopySparse1GiB(benchmark::State& state)
{
    SparseFile& f = sparse();
    std::string dst = f.dir + "/copy.bin";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        adt::File::CopyOverwrite(f.src.c_str(), dst.c_str());
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        unlink(dst.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) << 30);
}
BENCHMARK(BM_FileCopySparse1GiB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CpSparseAlways1GiB(benchmark::State& state)
{
    SparseFile& f = sparse();
    std::string dst = f.dir + "/cp.bin";
    std::string cmd = "cp --sparse=always '" + f.src + "' '" + dst + "'";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (system(cmd.c_str()) != 0)
            state.SkipWithError("cp failed");
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        unlink(dst.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) << 30);
}
BENCHMARK(BM_CpSparseAlways1GiB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The log as the client sets it up: 32 MiB main file, cut to the last 8 MiB.
struct LogSetup {
    std::string dir;
    LogSetup()
    {
        const char* tmp = getenv("TMPDIR");
        std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/velt-log-bench-XXXXXX";
        dir = mkdtemp(base.data()) ? base : "/tmp";
        adt::SetSystemLogFileName((dir + "/velt-client").c_str());
        adt::SetSystemLogMaxSize(33554432, 8388608, "Log above is cutted\n");
        // Start just below the limit, so that every run goes through cuts.
        adt::File f((dir + "/velt-client.log").c_str(), adt::FILE_WRITE | adt::FILE_CREATE_ALWAYS);
        std::string filler(1 << 20, '.');
        filler.back() = '\n';
        for (int i = 0; i < 31; ++i)
            f.Write(filler.data(), static_cast<unsigned>(filler.size()));
    }
    ~LogSetup() { std::filesystem::remove_all(dir); }
};

void BM_LogLines(benchmark::State& state)
{
    static LogSetup setup;
    const char* line = "Запрос 1052 выполнен за 12 мс: получено 250 строк из таблицы документов";
    for (auto _ : state)
        adt::WriteLog(adt::Info, line);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLines)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

} // namespace

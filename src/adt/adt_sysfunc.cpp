#include "adt/adt_sysfunc.h"

#include "adt/adt_clock.h"
#include "adt/adt_date.h"
#include "adt/adt_exception.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace adt {

namespace {

uint64_t kibToBytes(unsigned long long kib)
{
    // 2^54 KiB and more do not fit in bytes
    if (kib >= (1ull << 54) - 1)
        return UINT64_MAX;
    return static_cast<uint64_t>(kib) * 1024u;
}

long openFileLimit()
{
    rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < INT_MAX)
        return static_cast<long>(rl.rlim_cur);
    long n = sysconf(_SC_OPEN_MAX);
    return n > 0 ? n : 1024;
}

// Seconds since boot of a number of clock ticks, as a local date-time.
double bootRelativeDateTime(unsigned long long ticks)
{
    long hz = sysconf(_SC_CLK_TCK);
    if (hz <= 0)
        hz = 100;
    timespec now{}, up{};
    clock_gettime(CLOCK_REALTIME, &now);
    clock_gettime(CLOCK_BOOTTIME, &up);
    double bootUnix = static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - (up.tv_sec + up.tv_nsec / 1e9);
    double startUnix = bootUnix + static_cast<double>(ticks) / static_cast<double>(hz);
    time_t whole = static_cast<time_t>(startUnix);
    tm local;
    if (!localtime_r(&whole, &local))
        return 0;
    TimeInfo ti;
    ConvertFromTm(&ti, local);
    ti.msec = static_cast<int>((startUnix - static_cast<double>(whole)) * 1000.0);
    return CreateDateTime(ti);
}

} // namespace

void GetExeFileName(char* buf, unsigned long size)
{
    if (size == 0)
        return;
    ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    if (n < 0)
        ThrowLastErrorFmt("readlink(\"%s\", buff, size - 1)", "/proc/self/exe");
    buf[n] = 0;
}

void getExeFileName(LongString& out)
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n < 0)
        ThrowLastErrorFmt("readlink(\"%s\", path, buf.SizeS())", "/proc/self/exe");
    out.Assign(buf, static_cast<int>(n));
}

long GetNumberOfProcessors()
{
    return sysconf(_SC_NPROCESSORS_ONLN);
}

void ParseMemInfo(const char* text, uint64_t& total, uint64_t& available)
{
    unsigned long long memTotal = 0, memFree = 0, cached = 0;
    bool seenTotal = false, seenFree = false, seenCached = false;
    const char* p = text;
    while (*p && !(seenTotal && seenFree && seenCached)) {
        const char* end = strchr(p, '\n');
        size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
        char line[256];
        size_t n = len < sizeof(line) - 1 ? len : sizeof(line) - 1;
        memcpy(line, p, n);
        line[n] = 0;
        p += len + (end ? 1 : 0);
        char* colon = strchr(line, ':');
        if (!colon)
            continue;
        *colon = 0;
        unsigned long long v = strtoull(colon + 1, nullptr, 10);
        if (strcmp(line, "MemTotal") == 0) {
            memTotal = v;
            seenTotal = true;
        } else if (strcmp(line, "MemFree") == 0) {
            memFree = v;
            seenFree = true;
        } else if (strcmp(line, "Cached") == 0) {
            cached = v;
            seenCached = true;
        }
    }
    total = kibToBytes(memTotal);
    uint64_t a = kibToBytes(memFree), b = kibToBytes(cached);
    available = a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

void GetGlobalPhysicalMemoryStatus(uint64_t& total, uint64_t& available)
{
    FILE* f = fopen("/proc/meminfo", "re");
    if (!f)
        throw LastError("open");
    StringBuffer text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0)
        text.Append(chunk, n);
    fclose(f);
    ParseMemInfo(text.c_str(), total, available);
}

void GetSystemTimes(double* idle, double* total)
{
    static long ticksPerSecond;
    static std::once_flag once;
    std::call_once(once, [] {
        ticksPerSecond = sysconf(_SC_CLK_TCK);
        if (ticksPerSecond <= 0)
            ticksPerSecond = 100;
    });
    FILE* f = fopen("/proc/stat", "re");
    if (!f)
        throw LastError("open");
    unsigned long long user = 0, nice = 0, system = 0, idleTicks = 0;
    if (fscanf(f, "cpu %llu %llu %llu %llu", &user, &nice, &system, &idleTicks) != 4)
        user = nice = system = idleTicks = 0;
    fclose(f);
    double scale = static_cast<double>(ticksPerSecond) * 86400.0;
    if (idle)
        *idle = static_cast<double>(idleTicks) / scale;
    if (total)
        *total = static_cast<double>(user + nice + system + idleTicks) / scale;
}

bool GetProcessState(unsigned pid, ProcessState& out)
{
    char path[64];
    snprintf(path, sizeof(path), "/proc/%u/stat", pid);
    FILE* f = fopen(path, "re");
    if (!f)
        return false;
    char buf[4096];
    size_t n = fread(buf, 1, sizeof(buf) - 1, f);
    fclose(f);
    buf[n] = 0;
    char* close = strchr(buf, ')');
    if (!close)
        return false;
    // Fields from the state (3) on; start time is 22, resident pages 24.
    char state;
    long long f4, f5, f6, f7, f8;
    unsigned long long f9, f10, f11, f12, f13, f14, f15;
    long long f16, f17, f18, f19, f20, f21;
    unsigned long long start, vsize;
    long long rss;
    int got = sscanf(close + 1, " %c %lld %lld %lld %lld %lld %llu %llu %llu %llu %llu %llu %llu %lld %lld %lld %lld %lld %lld %llu %llu %lld",
                     &state, &f4, &f5, &f6, &f7, &f8, &f9, &f10, &f11, &f12, &f13, &f14, &f15, &f16, &f17, &f18,
                     &f19, &f20, &f21, &start, &vsize, &rss);
    if (got < 14)
        return false;
    long page = sysconf(_SC_PAGESIZE);
    out.rss = got >= 22 && rss > 0 ? static_cast<uint64_t>(rss) * static_cast<uint64_t>(page) : 0;
    out.startTime = got >= 20 ? bootRelativeDateTime(start) : 0.0;
    snprintf(path, sizeof(path), "/proc/%u/status", pid);
    f = fopen(path, "re");
    if (!f)
        return true;
    char line[4096];
    bool found = false;
    while (fgets(line, sizeof(line), f)) {
        if (strncmp(line, "VmSwap:", 7) == 0) {
            long long kib = 0;
            sscanf(line, "VmSwap: %lld", &kib);
            out.swap = kib >= (1ll << 53) ? static_cast<uint64_t>(INT64_MAX) : static_cast<uint64_t>(kib) * 1024u;
            found = true;
            break;
        }
    }
    fclose(f);
    return found;
}

void CloseFrom(int first)
{
    long limit = openFileLimit();
    for (long fd = first < 0 ? 0 : first; fd < limit; ++fd)
        close(static_cast<int>(fd));
}

void CloseAllBut(const fd_set& keep)
{
    long limit = openFileLimit();
    for (long fd = 0; fd < limit; ++fd) {
        if (fd < FD_SETSIZE && FD_ISSET(static_cast<int>(fd), &keep))
            continue;
        close(static_cast<int>(fd));
    }
}

} // namespace adt

extern "C" uint64_t Clock64_Linux()
{
    return static_cast<uint64_t>(adt::Clock());
}

// The oldest version of pow in libm: the build host's newer default must not
// leak into what the executable asks of the system library.
extern "C" double velt_pow_2_2_5(double, double);
__asm__(".symver velt_pow_2_2_5,pow@GLIBC_2.2.5");

extern "C" double __wrap_pow(double x, double y)
{
    return velt_pow_2_2_5(x, y);
}

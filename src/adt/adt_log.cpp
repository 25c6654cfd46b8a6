#include "adt/adt_log.h"

#include "adt/adt_clock.h"
#include "adt/adt_exception.h"
#include "adt/adt_filepath.h"
#include "adt/adt_mutex.h"
#include "adt/adt_sysfunc.h"
#include "adt/adt_threadinfo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace adt {

namespace {

constexpr int kNameSize = 4096;
constexpr uint64_t kSideMaxSize = 10 * 1024 * 1024;
constexpr uint32_t kSideKeepSize = 1024 * 1024;
constexpr int kHandOverQueueLimit = 65536;
constexpr int kAsyncLimit = 1024 * 1024;
constexpr int kAsyncBufferRoom = 65536;
constexpr uint64_t kStaleFileSize = 1024ull * 1024 * 1024;

const int LEVELS[8] = {0, 1, 2, 3, 4, 5, 6, 7};

struct LogState {
    // Configuration, read by every writer; guarded by configMutex.
    std::mutex configMutex;
    char sysLogFileName[kNameSize + 1] = {};
    int sysLogTail = 0;
    LogSettings sysLogSettings{0, 0};
    LongString sysLogCutLogMessage{"Log above is cutted\n"};
    LongString errorLogLevelText;

    std::atomic<LogWriterProc> logWriterProc{nullptr};
    StringBuffer sysLogTextQueue;
    bool sysLogWriting = false;
    std::atomic<bool> log_used{false};
    int checkedTailDate = 0;
    bool isAsyncLog = false;
    StringBuffer cachedSystemLog;
    StringBuffer cachedErrorLog;
    StringBuffer cachedDDLLog;
    StringBuffer cachedDANGERLog;
    bool sysLogInitialized = false;
    char sysLogIdent[256] = {};

    Mutex sysLogMutex{"SysLog"};
    Mutex errLogMutex{"ErrLog"};
    Mutex stdWriterLogMutex{"StdWriter"};
};

// Never destroyed: static destructors elsewhere may still log.
LogState& state()
{
    static LogState* s = new LogState;
    return *s;
}

// Day numbers counted from 30 December 1899, proleptic Gregorian calendar.
int dayNumber(int y, int m, int d)
{
    static const int daysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int p = y - 1;
    int n = 365 * p + p / 4 - p / 100 + p / 400 + (m >= 1 && m <= 12 ? daysBefore[m] : 0) + d - 693594;
    bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (m > 2 && leap)
        ++n;
    return n;
}

void decodeDayNumber(int n, int& y, int& m, int& d)
{
    // Civil-from-days over the Unix epoch (day 25569).
    int64_t z = static_cast<int64_t>(n) - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

void exePath(char* buf, size_t size)
{
    GetExeFileName(buf, size);
}

// Base name without extension; the executable's path when none was set. Caller holds configMutex.
void ensureBaseName(LogState& s)
{
    if (s.sysLogFileName[0])
        return;
    char path[kNameSize + 1];
    exePath(path, sizeof path);
    FilePath p(path);
    p.ReplaceExtension("");
    AssignString(s.sysLogFileName, p.c_str(), kNameSize);
}

void appendDateSuffix(char* name, const TimeInfo& ti)
{
    char suffix[48];
    snprintf(suffix, sizeof suffix, "-%04d-%02d-%02d", ti.year, ti.month, ti.day);
    AddToString(name, suffix, kNameSize);
}

void mainFileName(char* out, int tail, const TimeInfo& today)
{
    LogState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.configMutex);
        ensureBaseName(s);
        AssignString(out, s.sysLogFileName, kNameSize);
    }
    if (tail > 0)
        appendDateSuffix(out, today);
    AddToString(out, ".log", kNameSize);
}

void sideFileName(char* out, const char* suffix)
{
    LogState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.configMutex);
        ensureBaseName(s);
        AssignString(out, s.sysLogFileName, kNameSize);
    }
    AddToString(out, suffix, kNameSize);
}

void appendTimeAndIds(StringBuffer& out)
{
    TimeInfo ti;
    CurrentTimeInfo(&ti);
    char prefix[96];
    int n = snprintf(prefix, sizeof prefix, "%04d/%02d/%02d %02d:%02d:%02d:%03d ", ti.year, ti.month, ti.day, ti.hour,
                     ti.min, ti.sec, ti.msec);
    out.Append(prefix, static_cast<size_t>(n));
    out << '[' << static_cast<long>(getpid()) << ',' << static_cast<uint32_t>(CurrentThreadId()) << "] ";
}

const char* levelWord(LogLevel level)
{
    switch (level) {
    case Dbg: return "DBG";
    case Info: return "INFO ";
    case Warn: return "WARN";
    case Err: return "ERR";
    case Ddl: return "DDL";
    case Danger: return "DANGER";
    case Sec: return "SEC";
    }
    return "";
}

void PrepareLogMessage(LogLevel level, const char* text, StringBuffer& out)
{
    appendTimeAndIds(out);
    out.Append(levelWord(level));
    if (level == Err) {
        LogState& s = state();
        LongString extra;
        {
            std::lock_guard<std::mutex> lock(s.configMutex);
            extra = s.errorLogLevelText;
        }
        if (!extra.IsEmpty())
            out << ' ' << extra;
    }
    out << ' ';
    out.Append(text);
    out << '\n';
}

bool writeAll(int fd, const char* data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool preadAll(int fd, char* data, size_t len, off_t offset)
{
    while (len > 0) {
        ssize_t n = pread(fd, data, len, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool pwriteAll(int fd, const char* data, size_t len, off_t offset)
{
    while (len > 0) {
        ssize_t n = pwrite(fd, data, len, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        len -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

void writeStartLine(int fd)
{
    LogState& s = state();
    StringBuffer line;
    appendTimeAndIds(line);
    char path[kNameSize + 1];
    path[0] = 0;
    try {
        exePath(path, sizeof path);
    } catch (const std::exception&) {
    }
    int tail;
    {
        std::lock_guard<std::mutex> lock(s.configMutex);
        tail = s.sysLogTail;
    }
    line << "Program start: " << path << " logtail: " << tail << '\n';
    writeAll(fd, line.Begin(), static_cast<size_t>(line.Length()));
}

// Appends text to a file, trimming it first when it has reached its limit. Failures drop the text.
void AppendToFile(const char* path, const char* text, size_t len, const LogSettings& settings)
{
    LogState& s = state();
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (settings.maxSize != 0 && size >= settings.maxSize) {
        bool trimmed = false;
        if (settings.keepSize != 0 && settings.keepSize < size) {
            LongString cut;
            {
                std::lock_guard<std::mutex> lock(s.configMutex);
                cut = s.sysLogCutLogMessage;
            }
            char* kept = static_cast<char*>(malloc(settings.keepSize));
            if (kept) {
                size_t head = static_cast<size_t>(cut.Length());
                if (preadAll(fd, kept, settings.keepSize, static_cast<off_t>(size - settings.keepSize)) &&
                    pwriteAll(fd, cut.c_str(), head, 0) && pwriteAll(fd, kept, settings.keepSize, static_cast<off_t>(head)))
                    trimmed = ftruncate(fd, static_cast<off_t>(head + settings.keepSize)) == 0;
                free(kept);
            }
        }
        if (!trimmed && ftruncate(fd, 0) != 0) {
            close(fd);
            return;
        }
    }
    if (lseek(fd, 0, SEEK_END) < 0) {
        close(fd);
        return;
    }
    if (!s.log_used.exchange(true)) {
        int tail;
        {
            std::lock_guard<std::mutex> lock(s.configMutex);
            tail = s.sysLogTail;
        }
        if (tail == 0 && fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > kStaleFileSize) {
            if (ftruncate(fd, 0) == 0)
                lseek(fd, 0, SEEK_SET);
        }
        writeStartLine(fd);
    }
    writeAll(fd, text, len);
    close(fd);
}

void InternalWriteToOtherFile(const char* text, size_t len, const char* suffix)
{
    LogState& s = state();
    char name[kNameSize + 1];
    try {
        sideFileName(name, suffix);
        MutexLocker lock(s.errLogMutex);
        AppendToFile(name, text, len, LogSettings{kSideMaxSize, kSideKeepSize});
    } catch (const IOException&) {
    }
}

void InternalWriteToStdFile(const char* text, size_t len)
{
    LogState& s = state();
    try {
        TimeInfo today;
        CurrentTimeInfo(&today);
        MutexLocker lock(s.stdWriterLogMutex);
        int tail;
        LogSettings settings;
        {
            std::lock_guard<std::mutex> config(s.configMutex);
            tail = s.sysLogTail;
            settings = s.sysLogSettings;
        }
        if (tail > 0) {
            int day = dayNumber(today.year, today.month, today.day);
            if (day != s.checkedTailDate) {
                char base[kNameSize + 1];
                {
                    std::lock_guard<std::mutex> config(s.configMutex);
                    ensureBaseName(s);
                    AssignString(base, s.sysLogFileName, kNameSize);
                }
                for (int back = tail + 1; back <= tail + 9; ++back) {
                    TimeInfo old{};
                    decodeDayNumber(day - back, old.year, old.month, old.day);
                    char name[kNameSize + 1];
                    AssignString(name, base, kNameSize);
                    appendDateSuffix(name, old);
                    AddToString(name, ".log", kNameSize);
                    unlink(name);
                }
                s.checkedTailDate = day;
            }
        }
        char name[kNameSize + 1];
        mainFileName(name, tail, today);
        AppendToFile(name, text, len, settings);
    } catch (const IOException&) {
    }
}

void SystemWriteLog(LogLevel level, const char* text)
{
    LogState& s = state();
    StringBuffer line;
    PrepareLogMessage(level, text, line);
    switch (level) {
    case Err: InternalWriteToOtherFile(line.Begin(), static_cast<size_t>(line.Length()), ".err"); break;
    case Ddl: InternalWriteToOtherFile(line.Begin(), static_cast<size_t>(line.Length()), ".ddl.log"); break;
    case Danger: InternalWriteToOtherFile(line.Begin(), static_cast<size_t>(line.Length()), ".danger.log"); break;
    case Sec: writeSysLog(SysLogNotice, text); break;
    default: break;
    }

    // Only one thread writes the main file; the others leave their lines in the queue.
    StringBuffer taken;
    s.sysLogMutex.Lock();
    if (s.sysLogWriting) {
        if (s.sysLogTextQueue.Length() > kHandOverQueueLimit)
            s.sysLogTextQueue.Clear();
        try {
            s.sysLogTextQueue << line;
        } catch (...) {
        }
        s.sysLogMutex.Unlock();
        return;
    }
    taken.Swap(s.sysLogTextQueue);
    s.sysLogWriting = true;
    s.sysLogMutex.Unlock();

    try {
        if (!taken.IsEmpty())
            InternalWriteToStdFile(taken.Begin(), static_cast<size_t>(taken.Length()));
        InternalWriteToStdFile(line.Begin(), static_cast<size_t>(line.Length()));
        s.sysLogMutex.Lock();
        if (!s.sysLogTextQueue.IsEmpty()) {
            taken.Clear();
            taken.Swap(s.sysLogTextQueue);
            s.sysLogMutex.Unlock();
            InternalWriteToStdFile(taken.Begin(), static_cast<size_t>(taken.Length()));
            s.sysLogMutex.Lock();
        }
        s.sysLogWriting = false;
        s.sysLogMutex.Unlock();
    } catch (...) {
        s.sysLogMutex.Lock();
        s.sysLogWriting = false;
        s.sysLogMutex.Unlock();
        throw;
    }
}

void takeCollected(StringBuffer& from, StringBuffer& to)
{
    if (from.IsEmpty())
        return;
    to.Swap(from);
    from = StringBuffer(kAsyncBufferRoom);
}

} // namespace

void WriteLog(LogLevel level, const char* text)
{
    if (!text)
        text = "";
    LogWriterProc proc = state().logWriterProc.load(std::memory_order_acquire);
    if (proc) {
        proc(level, text);
        return;
    }
    SystemWriteLog(level, text);
}

void SetLogWriter(LogWriterProc proc)
{
    state().logWriterProc.store(proc, std::memory_order_release);
}

void SetSystemLogFileName(const char* name)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.configMutex);
    AssignString(s.sysLogFileName, name, kNameSize);
    size_t len = strlen(s.sysLogFileName);
    if (len >= 5 && s.sysLogFileName[len - 4] == '.')
        s.sysLogFileName[len - 4] = 0;
}

bool TrySetSystemLogFileNameFromArguments(int argc, const char** argv)
{
    if (argc < 3)
        return false;
    for (int i = 1; i <= argc - 2; ++i) {
        if (!argv[i] || strcmp(argv[i], "--log") != 0)
            continue;
        const char* given = argv[i + 1] ? argv[i + 1] : "";
        FilePath path;
        if (FilePath::IsRelative(given)) {
            path.Assign(argv[0] ? argv[0] : "");
            path.ExtractPath();
            path.AppendName(given);
            path.FullPath();
        } else {
            path.Assign(given);
        }
        size_t len = strlen(path.c_str());
        if (len > 4 && strcmp(path.c_str() + len - 4, ".log") == 0)
            path.data()[len - 4] = 0;
        FilePath folder(path.c_str());
        folder.ExtractPath();
        // A bare name lives in the current folder, which exists.
        if (!folder.IsEmpty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            ThrowLastErrorFmt("mkdir(%s)", folder.c_str());
        SetSystemLogFileName(path.c_str());
        return true;
    }
    return false;
}

void GetSystemLogFileName(FilePath& out)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.configMutex);
    ensureBaseName(s);
    out.Assign(s.sysLogFileName);
}

void GetSystemLogFullFileName(StringBuffer& out)
{
    LogState& s = state();
    char name[kNameSize + 1];
    int tail;
    {
        std::lock_guard<std::mutex> lock(s.configMutex);
        ensureBaseName(s);
        AssignString(name, s.sysLogFileName, kNameSize);
        tail = s.sysLogTail;
    }
    if (tail > 0) {
        TimeInfo today;
        CurrentTimeInfo(&today);
        appendDateSuffix(name, today);
    }
    out.Append(name);
}

void SetSystemLogTail(int days)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.configMutex);
    s.sysLogTail = days;
}

void SetSystemLogMaxSize(uint64_t maxSize, uint32_t keepSize, const char* cutMessage)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.configMutex);
    if (s.sysLogTail > 0)
        return;
    if (maxSize < 128) {
        s.sysLogSettings = LogSettings{0, 0};
        return;
    }
    s.sysLogSettings.maxSize = maxSize;
    s.sysLogSettings.keepSize = keepSize > maxSize ? static_cast<uint32_t>(std::min<uint64_t>(maxSize / 4, UINT32_MAX)) : keepSize;
    if (cutMessage)
        s.sysLogCutLogMessage = LongString(cutMessage);
}

void SetErrorLogLevelText(const char* text)
{
    LogState& s = state();
    LongString value(text);
    std::lock_guard<std::mutex> lock(s.configMutex);
    s.errorLogLevelText = value;
}

void SetAsyncLogMode(bool on)
{
    LogState& s = state();
    MutexLocker lock(s.sysLogMutex);
    if (!on)
        FlushSystemAsyncLog();
    s.isAsyncLog = on;
}

void SystemAsyncPushLog(LogLevel level, const char* text)
{
    LogState& s = state();
    if (!text)
        text = "";
    bool deferred;
    bool overflow = false;
    {
        MutexLocker lock(s.sysLogMutex);
        deferred = s.isAsyncLog;
        if (deferred) {
            StringBuffer line;
            PrepareLogMessage(level, text, line);
            s.cachedSystemLog << line;
            switch (level) {
            case Err: s.cachedErrorLog << line; break;
            case Ddl: s.cachedDDLLog << line; break;
            case Danger: s.cachedDANGERLog << line; break;
            case Sec: writeSysLog(SysLogNotice, text); break;
            default: break;
            }
            overflow = s.cachedSystemLog.Length() > kAsyncLimit;
        }
    }
    if (!deferred) {
        SystemWriteLog(level, text);
        return;
    }
    if (overflow) {
        FlushSystemAsyncLog();
        static const char kOverflow[] = "async log overflow\n";
        InternalWriteToStdFile(kOverflow, sizeof kOverflow - 1);
    }
}

bool FlushSystemAsyncLog()
{
    LogState& s = state();
    StringBuffer errors, ddl, danger, main;
    {
        MutexLocker lock(s.sysLogMutex);
        takeCollected(s.cachedErrorLog, errors);
        takeCollected(s.cachedDDLLog, ddl);
        takeCollected(s.cachedDANGERLog, danger);
        takeCollected(s.cachedSystemLog, main);
    }
    if (!errors.IsEmpty())
        InternalWriteToOtherFile(errors.Begin(), static_cast<size_t>(errors.Length()), ".err");
    if (!ddl.IsEmpty())
        InternalWriteToOtherFile(ddl.Begin(), static_cast<size_t>(ddl.Length()), ".ddl.log");
    if (!danger.IsEmpty())
        InternalWriteToOtherFile(danger.Begin(), static_cast<size_t>(danger.Length()), ".danger.log");
    if (main.IsEmpty())
        return false;
    InternalWriteToStdFile(main.Begin(), static_cast<size_t>(main.Length()));
    return true;
}

int AppendSysLogLastLines(int n, StringBuffer& out)
{
    if (n < 1)
        return 0;
    LogState& s = state();
    char name[kNameSize + 1];
    {
        TimeInfo today;
        CurrentTimeInfo(&today);
        int tail;
        {
            std::lock_guard<std::mutex> lock(s.configMutex);
            tail = s.sysLogTail;
        }
        mainFileName(name, tail, today);
    }
    StringBuffer block;
    int got = 0;
    try {
        MutexLocker lock(s.sysLogMutex);
        if (s.isAsyncLog)
            FlushSystemAsyncLog();
        int fd = open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            ThrowLastErrorFmt("\"%s\"", name);
        struct stat st;
        if (fstat(fd, &st) != 0) {
            int e = errno;
            close(fd);
            errno = e;
            ThrowLastErrorFmt("fstat(handle, &st)");
        }
        off_t offset = st.st_size > n ? st.st_size - n : 0;
        block = StringBuffer(n);
        char* buf = block.Begin();
        while (got < n) {
            ssize_t r = pread(fd, buf + got, static_cast<size_t>(n - got), offset + got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                int e = errno;
                close(fd);
                errno = e;
                ThrowLastErrorFmt("read(handle, buffer, len)");
            }
            if (r == 0)
                break;
            got += static_cast<int>(r);
        }
        close(fd);
    } catch (const IOException& e) {
        StringBuffer line;
        line << "Не удалось открыть файл \"" << name << "\" для чтения";
        WriteLog(Warn, line.c_str());
        WriteLog(Warn, e.what());
        return 0;
    } catch (const std::exception& e) {
        StringBuffer line;
        line << "Не удалось открыть файл \"" << name << "\" для чтения.";
        WriteLog(Err, line.c_str());
        WriteLog(Err, e.what());
        return 0;
    }
    const char* data = block.Begin();
    int limit = std::min(n - 1, got);
    const char* lf = limit > 0 ? static_cast<const char*>(memchr(data, '\n', static_cast<size_t>(limit))) : nullptr;
    if (!lf)
        return got;
    int rest = got - static_cast<int>(lf - data) - 1;
    out.Append(lf + 1, static_cast<size_t>(rest));
    return rest;
}

void LogMutexWarning(const char* text)
{
    StringBuffer line;
    PrepareLogMessage(Warn, text ? text : "", line);
    InternalWriteToOtherFile(line.Begin(), static_cast<size_t>(line.Length()), ".err");
}

void initSysLog(const char* ident, SysLogLevel level)
{
    LogState& s = state();
    int index = level >= 0 && level <= 7 ? level : 7;
    // openlog keeps the pointer, so the identity lives in the log state.
    AssignString(s.sysLogIdent, ident, sizeof s.sysLogIdent - 1);
    setlogmask(LOG_UPTO(LEVELS[index]));
    openlog(s.sysLogIdent, LOG_PID | LOG_NDELAY, LOG_USER);
    s.sysLogInitialized = true;
}

void writeSysLog(SysLogLevel level, const char* text)
{
    LogState& s = state();
    if (!s.sysLogInitialized)
        return;
    int index = level >= 0 && level <= 7 ? level : 7;
    syslog(LEVELS[index], "%s", text ? text : "");
}

ExecutionTimeChecker::ExecutionTimeChecker(const char* name, unsigned thresholdMs, double value)
    : _name(name), _value(value), _threshold(thresholdMs), _start(static_cast<uint32_t>(Clock()))
{
}

ExecutionTimeChecker::~ExecutionTimeChecker()
{
    try {
        uint32_t elapsed = static_cast<uint32_t>(Clock()) - _start;
        if (elapsed <= _threshold)
            return;
        StringBuffer line;
        line << _name;
        if (_value != 0)
            line << " [" << _value << ']';
        line << ' ' << elapsed << " (" << _threshold << ") msec";
        WriteLog(Warn, line.c_str());
    } catch (...) {
    }
}

} // namespace adt

#pragma once
// The process-wide text log: one main file that receives every line, side files with copies of
// the ERR, DDL and DANGER lines, SEC lines for syslog. Any thread may log.

#include "adt/adt_strings.h"

#include <cstdint>

namespace adt {

class FilePath;

enum LogLevel : int {
    Dbg = 0,
    Info = 1,
    Warn = 2,
    Err = 3,
    Ddl = 4,
    Danger = 5,
    Sec = 6,
};

// Mapped onto the syslog priorities emergency (0) to debug (7).
enum SysLogLevel : int {
    SysLogEmergency = 0,
    SysLogAlert = 1,
    SysLogCritical = 2,
    SysLogError = 3,
    SysLogWarning = 4,
    SysLogNotice = 5,
    SysLogInfo = 6,
    SysLogDebug = 7,
};

// Limits of one log file.
struct LogSettings {
    uint64_t maxSize;  // trimmed before the next write at or above this size; 0: no limit
    uint32_t keepSize; // bytes kept from the end when trimming
};

using LogWriterProc = void (*)(LogLevel level, const char* text);

void WriteLog(LogLevel level, const char* text);
inline void WriteLog(LogLevel level, const StringBuffer& text) { WriteLog(level, text.c_str()); }
inline void WriteLog(LogLevel level, const LongString& text) { WriteLog(level, text.c_str()); }
void SetLogWriter(LogWriterProc proc);

void SetSystemLogFileName(const char* name);
bool TrySetSystemLogFileNameFromArguments(int argc, const char** argv);
void GetSystemLogFileName(FilePath& out);
void GetSystemLogFullFileName(StringBuffer& out);
void SetSystemLogTail(int days);
void SetSystemLogMaxSize(uint64_t maxSize, uint32_t keepSize, const char* cutMessage);
void SetErrorLogLevelText(const char* text);

void SetAsyncLogMode(bool on);
void SystemAsyncPushLog(LogLevel level, const char* text);
bool FlushSystemAsyncLog();

int AppendSysLogLastLines(int n, StringBuffer& out);
void LogMutexWarning(const char* text);

void initSysLog(const char* ident, SysLogLevel level);
void writeSysLog(SysLogLevel level, const char* text);

// Writes a WARN line when it lives longer than its threshold.
class ExecutionTimeChecker {
public:
    ExecutionTimeChecker(const char* name, unsigned thresholdMs, double value = 0);
    ~ExecutionTimeChecker();
    ExecutionTimeChecker(const ExecutionTimeChecker&) = delete;
    ExecutionTimeChecker& operator=(const ExecutionTimeChecker&) = delete;

private:
    LongString _name;
    double _value;
    uint32_t _threshold;
    uint32_t _start;
};

} // namespace adt

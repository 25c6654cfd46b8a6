#pragma once
// Process and machine information from the Linux kernel, and closing
// inherited descriptors in a child before it runs another program.
#include "adt/adt_date.h"
#include "adt/adt_strings.h"

#include <cstdint>
#include <sys/select.h>

namespace adt {

struct ProcessState {
    DateTime startTime; // local date-time of the process start
    uint64_t rss;     // resident memory, bytes
    uint64_t swap;    // swapped-out memory, bytes
};

void GetExeFileName(char* buf, unsigned long size);
void getExeFileName(LongString& out);
long GetNumberOfProcessors();
void GetGlobalPhysicalMemoryStatus(uint64_t& total, uint64_t& available);
// Processor times since boot, in days.
void GetSystemTimes(double* idle, double* total);
bool GetProcessState(unsigned pid, ProcessState& out);
void CloseFrom(int first);
void CloseAllBut(const fd_set& keep);

// The parsers behind the /proc readers, for any text of those files.
void ParseMemInfo(const char* text, uint64_t& total, uint64_t& available);

} // namespace adt

extern "C" uint64_t Clock64_Linux();
extern "C" double __wrap_pow(double x, double y);

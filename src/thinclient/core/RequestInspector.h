#pragma once
// Where every request reports its life for the developer tools' request history. The
// history itself is kept by those tools; until then the reports are dropped here.

#include "core/Request.h"

#include "adt/adt_membuf.h"

class RequestInspector {
public:
    void requestCreated(const PerformanceRequestStat&) {}
    void requestExecuted(double, const PerformanceRequestStat&, const adt::MemoryBuffer&, const Query&, const char*) {}
    void requestReady(double, const PerformanceRequestStat&, const adt::MemoryBuffer&, const char*, const char*,
                      const char*)
    {
    }
    void requestNotSended(const PerformanceRequestStat&) {}
    void requestRemoved(double, const PerformanceRequestStat&) {}
    void traceLabel(const char*, double) {}
};

extern RequestInspector requestInspector;

#pragma once
// The flight recorder of server requests for developers and support: every request
// reports its creation, sending and end here, other code adds trace entries, and the
// recent history is kept within a count and a memory limit. Snapshots of it are shown,
// dumped to the log and stored as a ZIP file by the developer tools.
//
// Bodies of requests that carry credentials (password changes, user management,
// database connections) are never kept: entries show their statistics only.

#include "core/Request.h"

#include "adt/adt_array.h"
#include "adt/adt_date.h"
#include "adt/adt_list.h"
#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

#include <cstdint>

namespace zip {
class ZipWriter;
}

class RequestInspectingItem : public adt::ListItem {
public:
    size_t weight() const;
    void clear();

    PerformanceRequestStat stat{};
    double nodeId = 0;
    adt::MemoryBuffer params;
    adt::MemoryBuffer extraParams;
    adt::LongString error;
    adt::StringBuffer note;
};

class FreeInpectingItems : public adt::GenericList {
public:
    // Clears the item before keeping it.
    void append(RequestInspectingItem* item);
    RequestInspectingItem* take();
};

class RequestInspecting : public adt::RcObject {
public:
    enum Flags : uint32_t {
        FAILED = 1,
        CONTEXT_BYTE1 = 2,
        HAS_PARAMS = 4,
        HAS_EXTRA_PARAMS = 8,
        HAS_ERROR = 16,
        HAS_NOTE = 32,
    };

    void dump(adt::StringBuffer& out) const;
    uint32_t sendingTime() const;
    uint32_t runningTime() const;
    uint32_t receivingTime() const;
    // Elapsed milliseconds from a to b on the wrapping clock; 0 when either is 0.
    static uint32_t time(uint32_t a, uint32_t b);

    struct DefaultComparator {
        // Larger ids first; null entries last.
        bool operator()(const adt::SharedPtr<RequestInspecting>& a, const adt::SharedPtr<RequestInspecting>& b) const;
    };

    int32_t id = 0;
    double tableId = 0, filterId = 0, formId = 0, nodeId = 0;
    int32_t code = 0, number = 0, contextWord1 = 0, contextWord2 = 0, datamodelId = 0, datasourceId = 0, userId = 0;
    uint32_t createdAt = 0, queuedAt = 0, sendingAt = 0, sentAt = 0, resultAt = 0, changedAt = 0;
    int64_t bodySize = 0, receivedBytes = 0;
    uint32_t recordCount = 0;
    uint32_t flags = 0;
    int32_t contextWord3 = 0;
    int32_t listKind = 0; // 0 created, 1 executed, 2 ready
    int32_t sendCount = 0;
    uint32_t w5 = 0, w6 = 0, w7 = 0;
    int32_t createdFrame = 0, queuedFrame = 0, firstChunkFrame = 0, doneFrame = 0;
    int64_t contextWordA = 0, contextWordB = 0;
    bool contextByte2 = false;
    int32_t contextWord4 = 0;
    adt::MemoryBuffer params;
    adt::MemoryBuffer extraParams;
    adt::LongString note;
    adt::LongString error;
};

using RequestInspectingArray = adt::Array<adt::SharedPtr<RequestInspecting>>;

class RequestInspectorSlice : public adt::RcObject {
public:
    void getRequestNos(adt::Array<int>& out) const;
    void dump(double nodeId) const;
    void dumpWithRecords() const;
    static void store(RequestInspectingArray& entries, adt::TaggedWriter& writer, adt::DateTime dateTime,
                      unsigned clock);

    RequestInspectingArray created;
    RequestInspectingArray executed;
    RequestInspectingArray ready;
    RequestInspectingArray all;
};

class RequestInspector {
public:
    static constexpr int kTraceLabel = 9001;
    static constexpr int kTraceParams = 9003;
    static constexpr int kTraceDiagnostics = 9004;

    RequestInspector();
    ~RequestInspector();
    RequestInspector(const RequestInspector&) = delete;
    RequestInspector& operator=(const RequestInspector&) = delete;

    void requestCreated(const PerformanceRequestStat& stat);
    void requestExecuted(double nodeId, const PerformanceRequestStat& stat, const adt::MemoryBuffer& params,
                         const Query& header, const char* text);
    void requestReady(double nodeId, const PerformanceRequestStat& stat, const adt::MemoryBuffer& params,
                      const char* error, const char* text, const char* trace);
    void requestNotSended(const PerformanceRequestStat& stat);
    void requestRemoved(double nodeId, const PerformanceRequestStat& stat);

    void traceLabel(const char* label, double nodeId);
    void traceDiagnostics(const char* text, double nodeId);
    void traceParams(double nodeId, double unused, int datamodelId, const adt::MemoryBuffer& params);
    void clear();
    void getRequestInspectorSlice(RequestInspectorSlice& slice, bool sorted);

    static int requestLimit();
    static void requestLimit(int limit);
    static int requestMemoryLimit();
    static void requestMemoryLimit(int mebibytes);
    static bool keepAllRequestParams();
    static void keepAllRequestParams(bool keep);
    static bool saveSSRQL();
    static void saveSSRQL(bool save);

    // Whether a request of this code carries credentials in its body.
    static bool isSensitiveCode(int code);

    size_t poolCount() const { return _freeCount; }
    size_t createdCount() const { return _createdCount; }
    size_t executedCount() const { return _executedCount; }
    size_t readyCount() const { return _readyCount; }
    int64_t readyMemory() const { return _readyMemory; }

private:
    RequestInspectingItem* newItem();
    void recycle(RequestInspectingItem* item);
    RequestInspectingItem* find(adt::GenericList& list, int32_t id);
    void pushReady(RequestInspectingItem* item);
    void trim();
    void addTrace(int code, double nodeId, const char* note, const adt::MemoryBuffer* params, int datamodelId);

    FreeInpectingItems _free;
    size_t _freeCount = 0;
    adt::GenericList _created;
    size_t _createdCount = 0;
    adt::GenericList _executed;
    size_t _executedCount = 0;
    adt::GenericList _ready;
    size_t _readyCount = 0;
    int64_t _readyMemory = 0;
};

extern RequestInspector requestInspector;

// Stores the entries as the two ZIP entries ".data" and ".readme.txt".
void storeRQLToZip(RequestInspectingArray& entries, zip::ZipWriter& zip);
// The same for a sorted snapshot of everything the inspector holds.
void storeRQLToZip(zip::ZipWriter& zip);

namespace core::inspectorhooks {

// The login's user name and the agent name of the server connection, for the readme.
// Defaults: empty.
extern adt::LongString (*userName)();
extern adt::LongString (*agentName)();
// The application's start clock and date-time, for the dates of the dumps.
extern uint32_t applicationStartClock;
extern double applicationStartDateTime;

void resetAll();

} // namespace core::inspectorhooks

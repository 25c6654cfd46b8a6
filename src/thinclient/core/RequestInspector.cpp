#include "core/RequestInspector.h"

#include "core/AppVersion.h"
#include "core/Hooks.h"

#include "common/ZipWriter.h"

#include "adt/adt_clock.h"
#include "adt/adt_date.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_unicode.h"

#include <cstring>

RequestInspector requestInspector;

namespace {

int g_requestLimit = 8096;
int g_requestMemoryLimit = 64;
bool g_keepAllRequestParams = false;
bool g_saveSSRQL = true;

constexpr size_t kItemOverhead = 296;
constexpr int kPoolAtStart = 10;

RequestInspectingItem* asItem(adt::ListItem* i)
{
    return static_cast<RequestInspectingItem*>(i);
}

adt::LongString noText()
{
    return adt::LongString();
}

} // namespace

namespace core::inspectorhooks {

adt::LongString (*userName)() = noText;
adt::LongString (*agentName)() = noText;

static const adt::HookRegistrar registrars[] = {
    {userName, "core::inspectorhooks::userName"},
    {agentName, "core::inspectorhooks::agentName"},
};
uint32_t applicationStartClock = 0;
double applicationStartDateTime = 0;

void resetAll()
{
    userName = noText;
    agentName = noText;
}

} // namespace core::inspectorhooks

// ---------------------------------------------------------------------------

size_t RequestInspectingItem::weight() const
{
    return params.Size() + extraParams.Size() + static_cast<size_t>(error.Length()) +
           static_cast<size_t>(note.Length()) + kItemOverhead;
}

void RequestInspectingItem::clear()
{
    params.Clear();
    extraParams.Clear();
    error.Clear();
    note.Clear();
}

void FreeInpectingItems::append(RequestInspectingItem* item)
{
    item->clear();
    PushBack(item);
}

RequestInspectingItem* FreeInpectingItems::take()
{
    return asItem(PopFront());
}

// ---------------------------------------------------------------------------

RequestInspector::RequestInspector()
{
    for (int i = 0; i < kPoolAtStart; ++i) {
        _free.append(new RequestInspectingItem);
        ++_freeCount;
    }
}

RequestInspector::~RequestInspector()
{
    for (adt::GenericList* list : {static_cast<adt::GenericList*>(&_free), &_created, &_executed, &_ready})
        while (adt::ListItem* i = list->PopFront())
            delete asItem(i);
}

int RequestInspector::requestLimit()
{
    return g_requestLimit;
}
void RequestInspector::requestLimit(int limit)
{
    g_requestLimit = limit;
}
int RequestInspector::requestMemoryLimit()
{
    return g_requestMemoryLimit;
}
void RequestInspector::requestMemoryLimit(int mebibytes)
{
    g_requestMemoryLimit = mebibytes;
}
bool RequestInspector::keepAllRequestParams()
{
    return g_keepAllRequestParams;
}
void RequestInspector::keepAllRequestParams(bool keep)
{
    g_keepAllRequestParams = keep;
}
bool RequestInspector::saveSSRQL()
{
    return g_saveSSRQL;
}
void RequestInspector::saveSSRQL(bool save)
{
    g_saveSSRQL = save;
}

bool RequestInspector::isSensitiveCode(int code)
{
    switch (code) {
    case 20:  // test of a database connection: its login and password
    case 106: // password change
    case 537: // user creation
    case 538: // user change
    case 549: // content with a database configuration
        return true;
    default:
        return false;
    }
}

RequestInspectingItem* RequestInspector::newItem()
{
    if (RequestInspectingItem* item = _free.take()) {
        --_freeCount;
        return item;
    }
    return new RequestInspectingItem;
}

void RequestInspector::recycle(RequestInspectingItem* item)
{
    if (_freeCount > static_cast<size_t>(std::max(g_requestLimit, 0))) {
        delete item;
        return;
    }
    _free.append(item);
    ++_freeCount;
}

RequestInspectingItem* RequestInspector::find(adt::GenericList& list, int32_t id)
{
    for (adt::ListItem* i = list.head; i; i = i->next)
        if (asItem(i)->stat.id == id)
            return asItem(i);
    return nullptr;
}

void RequestInspector::pushReady(RequestInspectingItem* item)
{
    _ready.PushFront(item);
    ++_readyCount;
    _readyMemory += static_cast<int64_t>(item->weight());
    trim();
}

void RequestInspector::trim()
{
    int64_t memoryLimit = static_cast<int64_t>(g_requestMemoryLimit) * 1048576;
    while (_ready.tail && (_readyCount > static_cast<size_t>(std::max(g_requestLimit, 0)) || _readyMemory > memoryLimit)) {
        RequestInspectingItem* oldest = asItem(_ready.PopBack());
        --_readyCount;
        _readyMemory -= static_cast<int64_t>(oldest->weight());
        recycle(oldest);
    }
}

void RequestInspector::requestCreated(const PerformanceRequestStat& stat)
{
    RequestInspectingItem* item = newItem();
    item->stat = stat;
    item->nodeId = 0;
    _created.PushBack(item);
    ++_createdCount;
}

void RequestInspector::requestExecuted(double nodeId, const PerformanceRequestStat& stat,
                                       const adt::MemoryBuffer& params, const Query& header, const char* text)
{
    RequestInspectingItem* item = find(_created, stat.id);
    if (item) {
        _created.UnlinkItem(item);
        --_createdCount;
    } else {
        item = newItem();
    }
    item->stat = stat;
    item->nodeId = nodeId;
    item->params.Clear();
    item->extraParams.Clear();
    if (!isSensitiveCode(stat.code)) {
        if (!params.IsEmpty()) {
            item->params.Assign(params.Data(), params.Size());
        } else if (g_keepAllRequestParams) {
            if (header.body && header.bodySize)
                item->params.Assign(header.body, header.bodySize);
            if (header.extra && header.extraSize)
                item->extraParams.Assign(header.extra, header.extraSize);
        }
    }
    item->note.Clear();
    if (text)
        item->note << text;
    _executed.PushBack(item);
    ++_executedCount;
}

void RequestInspector::requestReady(double nodeId, const PerformanceRequestStat& stat, const adt::MemoryBuffer& params,
                                    const char* error, const char* text, const char* trace)
{
    RequestInspectingItem* item = find(_executed, stat.id);
    if (item) {
        _executed.UnlinkItem(item);
        --_executedCount;
    } else if ((item = find(_created, stat.id))) {
        _created.UnlinkItem(item);
        --_createdCount;
    } else if ((item = find(_ready, stat.id))) {
        _ready.UnlinkItem(item);
        --_readyCount;
        _readyMemory -= static_cast<int64_t>(item->weight());
    } else {
        item = newItem();
    }
    item->stat = stat;
    item->nodeId = nodeId;
    if (item->params.IsEmpty() && !params.IsEmpty() && !isSensitiveCode(stat.code))
        item->params.Assign(params.Data(), params.Size());
    item->error = error ? error : "";
    item->note.Clear();
    if (text)
        item->note << text;
    if (trace) {
        if (!item->note.IsEmpty())
            item->note << "\n";
        item->note << trace;
    }
    pushReady(item);
}

void RequestInspector::requestNotSended(const PerformanceRequestStat& stat)
{
    RequestInspectingItem* item = find(_created, stat.id);
    if (!item)
        return;
    _created.UnlinkItem(item);
    --_createdCount;
    recycle(item);
}

void RequestInspector::requestRemoved(double nodeId, const PerformanceRequestStat& stat)
{
    RequestInspectingItem* item = find(_created, stat.id);
    if (item) {
        _created.UnlinkItem(item);
        --_createdCount;
    } else if ((item = find(_executed, stat.id))) {
        _executed.UnlinkItem(item);
        --_executedCount;
    } else {
        return;
    }
    item->stat = stat;
    item->nodeId = nodeId;
    pushReady(item);
}

void RequestInspector::addTrace(int code, double nodeId, const char* note, const adt::MemoryBuffer* params,
                                int datamodelId)
{
    RequestInspectingItem* item = newItem();
    Request::createVirtualRequest(code, item->stat);
    item->stat.datamodelId = datamodelId;
    item->nodeId = nodeId;
    item->note.Clear();
    if (note)
        item->note << note;
    if (params)
        item->params.Assign(params->Data(), params->Size());
    pushReady(item);
}

void RequestInspector::traceLabel(const char* label, double nodeId)
{
    addTrace(kTraceLabel, nodeId, label, nullptr, 0);
}

void RequestInspector::traceDiagnostics(const char* text, double nodeId)
{
    addTrace(kTraceDiagnostics, nodeId, text, nullptr, 0);
}

void RequestInspector::traceParams(double nodeId, double, int datamodelId, const adt::MemoryBuffer& params)
{
    if (!params.IsEmpty())
        addTrace(kTraceParams, nodeId, nullptr, &params, datamodelId);
}

void RequestInspector::clear()
{
    while (adt::ListItem* i = _ready.PopFront())
        recycle(asItem(i));
    _readyCount = 0;
    _readyMemory = 0;
}

void RequestInspector::getRequestInspectorSlice(RequestInspectorSlice& slice, bool sorted)
{
    struct Source {
        adt::GenericList* list;
        int kind;
        RequestInspectingArray* out;
    };
    for (Source s : {Source{&_created, 0, &slice.created}, Source{&_executed, 1, &slice.executed},
                     Source{&_ready, 2, &slice.ready}}) {
        for (adt::ListItem* i = s.list->head; i; i = i->next) {
            const RequestInspectingItem& item = *asItem(i);
            const PerformanceRequestStat& st = item.stat;
            adt::SharedPtr<RequestInspecting> e(new RequestInspecting);
            e->listKind = s.kind;
            e->id = st.id;
            e->tableId = st.tableId;
            e->filterId = st.filterId;
            e->formId = st.formId;
            e->nodeId = item.nodeId;
            e->code = st.code;
            e->number = st.number;
            e->contextWord1 = st.contextWord1;
            e->contextWord2 = st.contextWord2;
            e->datamodelId = st.datamodelId;
            e->datasourceId = st.datasourceId;
            e->userId = st.userId;
            e->createdAt = st.createdAt;
            e->queuedAt = st.queuedAt;
            e->sendingAt = st.sendingAt;
            e->sentAt = st.sentAt;
            e->resultAt = st.resultAt;
            e->changedAt = st.changedAt;
            e->bodySize = static_cast<int64_t>(st.bodySize);
            e->receivedBytes = static_cast<int64_t>(st.receivedBytes);
            e->recordCount = st.recordCount;
            e->contextWord3 = st.contextWord3;
            e->sendCount = st.sendCount;
            e->w5 = st.w5;
            e->w6 = st.w6;
            e->w7 = st.w7;
            e->createdFrame = st.createdFrame;
            e->queuedFrame = st.queuedFrame;
            e->firstChunkFrame = st.firstChunkFrame;
            e->doneFrame = st.doneFrame;
            e->contextWordA = st.contextWordA;
            e->contextWordB = st.contextWordB;
            e->contextByte2 = st.contextByte2;
            e->contextWord4 = st.contextWord4;
            e->params.Assign(item.params.Data(), item.params.Size());
            e->extraParams.Assign(item.extraParams.Data(), item.extraParams.Size());
            e->note = item.note;
            e->error = item.error;
            uint32_t f = 0;
            if (st.failed || !item.error.IsEmpty())
                f |= RequestInspecting::FAILED;
            if (st.contextByte1)
                f |= RequestInspecting::CONTEXT_BYTE1;
            if (!item.params.IsEmpty())
                f |= RequestInspecting::HAS_PARAMS;
            if (!item.extraParams.IsEmpty())
                f |= RequestInspecting::HAS_EXTRA_PARAMS;
            if (!item.error.IsEmpty())
                f |= RequestInspecting::HAS_ERROR;
            if (!item.note.IsEmpty())
                f |= RequestInspecting::HAS_NOTE;
            e->flags = f;
            s.out->pushBack(e);
            slice.all.pushBack(e);
        }
    }
    if (sorted)
        slice.all.sort(RequestInspecting::DefaultComparator());
}

// ---------------------------------------------------------------------------

uint32_t RequestInspecting::time(uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    if (a <= b)
        return b - a;
    return a - b - 1;
}

uint32_t RequestInspecting::sendingTime() const
{
    return changedAt && sendingAt ? sendingAt - createdAt : 0;
}

uint32_t RequestInspecting::runningTime() const
{
    return changedAt && sendingAt && resultAt ? resultAt - sendingAt : 0;
}

uint32_t RequestInspecting::receivingTime() const
{
    return changedAt && sendingAt && resultAt ? changedAt - resultAt : 0;
}

bool RequestInspecting::DefaultComparator::operator()(const adt::SharedPtr<RequestInspecting>& a,
                                                      const adt::SharedPtr<RequestInspecting>& b) const
{
    if (!a || !b)
        return a && !b;
    return a->id > b->id;
}

void RequestInspecting::dump(adt::StringBuffer& out) const
{
    out << (listKind == 0 ? "!" : listKind == 1 ? "*" : " ");
    double created = core::inspectorhooks::applicationStartDateTime +
                     static_cast<double>(static_cast<int32_t>(createdAt - core::inspectorhooks::applicationStartClock)) /
                         86400000.0;
    adt::LongString when = core::hooks::dateTimeToString(created);
    if (code == 9001 || code == 9002) {
        out << id << " trace " << when << " " << note;
        if (nodeId != 0)
            out << " " << nodeId;
        return;
    }
    out << id << " rq: " << code << " " << when << " time: " << time(createdAt, changedAt) << "("
        << time(queuedAt, changedAt) << ") ms " << " records: " << recordCount << " f: " << formId << " n: " << nodeId
        << " " << (filterId != 0 ? filterId : tableId) << " dm: " << datamodelId << " " << datasourceId << " "
        << userId << " crc: " << contextWord1 << " " << contextWord2 << " traffic: " << static_cast<long long>(bodySize)
        << " " << static_cast<long long>(receivedBytes);
    if (!note.IsEmpty())
        out << " note: " << note;
}

// ---------------------------------------------------------------------------

void RequestInspectorSlice::getRequestNos(adt::Array<int>& out) const
{
    for (const auto& e : all)
        if (e->code != 9004 && e->code != 112 && e->code != 9001 && e->code != 9002)
            out.pushBack(e->id);
}

namespace {

void dumpLine(const RequestInspecting& e)
{
    adt::StringBuffer line;
    line << "rql:";
    e.dump(line);
    adt::WriteLog(adt::Info, line);
}

} // namespace

void RequestInspectorSlice::dump(double nodeId) const
{
    for (const auto& e : all)
        if (nodeId == 0 || e->formId == nodeId || e->nodeId == nodeId || e->filterId == nodeId ||
            e->tableId == nodeId)
            dumpLine(*e);
}

void RequestInspectorSlice::dumpWithRecords() const
{
    for (const auto& e : all)
        if (e->code == 30 || e->code == 31 || e->code == 9001 || e->code == 9002 || e->recordCount != 0)
            dumpLine(*e);
}

void RequestInspectorSlice::store(RequestInspectingArray& entries, adt::TaggedWriter& writer, adt::DateTime dateTime,
                                  unsigned clock)
{
    for (const auto& ep : entries) {
        if (!ep)
            continue;
        const RequestInspecting& e = *ep;
        adt::MemoryTaggedWriter w;
        w.Put(1, e.id);
        w.Put(2, e.tableId);
        w.Put(3, e.filterId);
        w.Put(4, e.formId);
        w.Put(5, e.nodeId);
        w.Put(6, e.code);
        w.Put(7, e.number);
        w.Put(8, e.contextWord1);
        w.Put(9, e.contextWord2);
        w.Put(10, e.datamodelId);
        w.Put(11, e.datasourceId);
        w.Put(12, e.userId);
        w.Put(13, e.createdAt);
        w.Put(14, e.queuedAt);
        w.Put(15, e.sendingAt);
        w.Put(16, e.sentAt);
        w.Put(17, e.resultAt);
        w.Put(18, e.changedAt);
        w.Put(19, e.bodySize);
        w.Put(20, e.receivedBytes);
        w.Put(21, e.recordCount);
        w.Put(37, e.contextWordA);
        w.Put(38, e.contextWordB);
        if (e.flags & RequestInspecting::FAILED)
            w.PutEmpty(22);
        w.Put(23, e.contextWord3);
        if (e.flags & RequestInspecting::CONTEXT_BYTE1)
            w.PutEmpty(24);
        w.Put(25, e.listKind);
        if (!e.params.IsEmpty())
            w.Put(26, e.params);
        if (!e.error.IsEmpty())
            w.PutUtf8(27, e.error);
        if (!e.note.IsEmpty())
            w.PutUtf8(28, e.note);
        w.Put(29, e.w5);
        w.Put(30, e.w6);
        w.Put(31, e.w7);
        if (!e.extraParams.IsEmpty())
            w.Put(32, e.extraParams);
        w.Put(33, e.createdFrame);
        w.Put(34, e.queuedFrame);
        w.Put(35, e.firstChunkFrame);
        w.Put(36, e.doneFrame);
        writer.Put(1, w);
    }
    writer.Put(2, dateTime);
    writer.Put(3, static_cast<uint32_t>(clock));
}

void storeRQLToZip(RequestInspectingArray& entries, zip::ZipWriter& zip)
{
    adt::DateTime now = adt::CurrentDateTime();
    uint32_t clock = requestClock();
    {
        adt::MemoryBuffer data;
        adt::TaggedBufferWriter w(data);
        RequestInspectorSlice::store(entries, w, now, clock);
        w.Flush();
        zip.nextEntry(adt::LongString(".data"), adt::NoCompression, adt::DateTime(-1));
        zip.Write(data.Data(), static_cast<unsigned>(data.Size()));
    }
    adt::StringBuffer text;
    text << core::hooks::dateTimeToString(now) << "\n";
    text << "Пользователь: " << core::inspectorhooks::userName() << "\n";
    text << "БД: " << core::inspectorhooks::agentName() << "\n";
    text << "Версия тонкого клиента: ";
    core::versionText(core::app_version, text);
    text << "\n";
    text << "Количество запросов: " << static_cast<long long>(entries.count());
    adt::LongString ansi;
    adt::Utf8LongStringToAnsiLongString(adt::LongString(text), ansi);
    zip.nextEntry(adt::LongString(".readme.txt"), adt::NoCompression, adt::DateTime(-1));
    zip.Write(ansi.c_str(), static_cast<unsigned>(ansi.Length()));
}

void storeRQLToZip(zip::ZipWriter& zip)
{
    RequestInspectorSlice slice;
    requestInspector.getRequestInspectorSlice(slice, true);
    storeRQLToZip(slice.all, zip);
}

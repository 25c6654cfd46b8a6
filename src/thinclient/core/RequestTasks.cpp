#include "core/RequestTasks.h"

#include "core/Hooks.h"
#include "core/NetLink.h"
#include "core/RequestInspector.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_hooks.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"

#include <atomic>
#include <cstring>
#include <ctime>

namespace core {

namespace {

constexpr int32_t kAllBits = -1;
constexpr int32_t kVersion5_2_3000 = 84020152;
constexpr int32_t kVersion5_2_3034 = 84020186;

// Writes a tagged stream into a fixed area; returns the byte count.
class AreaWriter : public adt::TaggedWriter {
public:
    AreaWriter(unsigned char* area, size_t capacity) : _area(area), _capacity(capacity) {}
    ~AreaWriter() override = default;

    void Write(const void* data, unsigned int size) override
    {
        ADT_ASSERT(_size + size <= _capacity);
        std::memcpy(_area + _size, data, size);
        _size += size;
    }
    size_t finish()
    {
        Flush();
        return _size;
    }

private:
    unsigned char* _area;
    size_t _capacity;
    size_t _size = 0;
};

void pointAt(Query& header, const adt::MemoryBuffer& body)
{
    if (body.IsEmpty()) {
        header.body = nullptr;
        header.bodySize = 0;
        return;
    }
    header.body = body.Data();
    header.bodySize = static_cast<uint32_t>(body.Size());
}

std::atomic<uint32_t> ownIdCounter{0};

bool ownUniqueId(double& id)
{
    // Seconds since 2020 in the high part keep ids of separate runs apart.
    double base = static_cast<double>(static_cast<uint64_t>(std::time(nullptr)) - 1577836800u) * 1000000.0;
    id = base + ownIdCounter.fetch_add(1) + 1;
    return true;
}

void plainLogLine(const char* text, bool)
{
    adt::StringBuffer line;
    line << "[JS] " << (text ? text : "");
    adt::WriteLog(adt::Info, line);
}

} // namespace

namespace taskhooks {

bool (*generateUniqueNumberIdentifier)(double&) = ownUniqueId;
void (*writeLogLine)(const char*, bool) = plainLogLine;

static const adt::HookRegistrar registrars[] = {
    {generateUniqueNumberIdentifier, "core::taskhooks::generateUniqueNumberIdentifier"},
    {writeLogLine, "core::taskhooks::writeLogLine"},
};

void resetAll()
{
    generateUniqueNumberIdentifier = ownUniqueId;
    writeLogLine = plainLogLine;
}

} // namespace taskhooks

int nodeContentCode(NodeContentType type)
{
    int32_t v = netlink::serverVersionNumber();
    if (type == NODE_CONTENT_TRANSLATED)
        return 13;
    if (v > kVersion5_2_3000) {
        if (type == NODE_CONTENT_ACCOUNT_LAUNCH)
            return 572;
        if (type == NODE_CONTENT_RUNTIME)
            return v >= kVersion5_2_3034 ? 574 : 10;
    }
    return 10;
}

// ---------------------------------------------------------------------------

BodyCallbackTask::BodyCallbackTask(int code, double nodeId, int32_t param, RequestCallback* callback)
    : RequestCallbackTask(code, nodeId, callback)
{
    header.param = param;
}

BodyCallbackTask::BodyCallbackTask(int code, double nodeId, int32_t param, RequestCallback* callback,
                                   adt::MemoryBuffer&& body)
    : BodyCallbackTask(code, nodeId, param, callback)
{
    _body = std::move(body);
    useBody();
}

void BodyCallbackTask::useBody()
{
    pointAt(header, _body);
}

RevokeRolesCallbackTask::RevokeRolesCallbackTask(RequestCallback* callback, adt::MemoryBuffer&& body)
    : BodyCallbackTask(130, netlink::currentUserId(), kAllBits, callback, std::move(body))
{
}

PivotNamedConfCallbackTask::PivotNamedConfCallbackTask(RequestCallback* callback, adt::MemoryBuffer&& body)
    : BodyCallbackTask(547, netlink::currentUserId(), kAllBits, callback, std::move(body))
{
}

GenerateReportCallbackTask::GenerateReportCallbackTask(RequestCallback* callback, adt::MemoryBuffer&& body,
                                                       double nodeId)
    : BodyCallbackTask(200, nodeId, kAllBits, callback, std::move(body))
{
}

GetExtensionsCallbackTask::GetExtensionsCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& body)
    : BodyCallbackTask(586, 0, 0, callback)
{
    _body.Assign(body.Data(), body.Size());
    useBody();
}

CustomRequestTaskWithArgs::CustomRequestTaskWithArgs(RequestCallback* callback, double nodeId, unsigned code,
                                                     adt::MemoryBuffer&& body)
    : BodyCallbackTask(static_cast<int>(code), nodeId, 0, callback, std::move(body))
{
}

GetUserConfContent::GetUserConfContent(RequestCallback* callback, double nodeId)
    : BodyCallbackTask(10, nodeId, 0, callback)
{
    adt::TaggedBufferWriter w(_body);
    w.PutEmpty(6);
    w.Flush();
    useBody();
}

GetNodeContentCallbackTask::GetNodeContentCallbackTask(RequestCallback* callback, double nodeId,
                                                       NodeContentType type)
    : RequestCallbackTask(nodeContentCode(type), nodeId, callback)
{
}

GetNodeContentTask::GetNodeContentTask(double nodeId, NodeContentType type)
    : RequestTask(nodeContentCode(type), nodeId), nodeId(nodeId)
{
}

GetNodeContentIfModifiesCallbackTask::GetNodeContentIfModifiesCallbackTask(RequestCallback* callback, double nodeId,
                                                                           NodeContentType type,
                                                                           unsigned cachedStamp, unsigned cachedSize)
    : BodyCallbackTask(88, nodeId, 0, callback)
{
    adt::TaggedBufferWriter w(_body);
    w.Put(1, static_cast<uint32_t>(cachedStamp));
    w.Put(4, static_cast<uint32_t>(cachedSize));
    if (type == NODE_CONTENT_TRANSLATED)
        w.PutEmpty(3);
    w.Put(7, static_cast<int32_t>(type));
    w.Flush();
    params.Assign(_body.Data(), _body.Size());
    useBody();
}

GetFormContentTask::GetFormContentTask(double nodeId) : RequestTask(575, nodeId) {}

GetDSLPresentationTask::GetDSLPresentationTask(RequestCallback* callback, double nodeId)
    : RequestCallbackTask(571, nodeId, callback)
{
}

SetNodeContentCallbackTask::SetNodeContentCallbackTask(RequestCallback* callback, double nodeId, int64_t value,
                                                       NodeContentKind kind, const void* data, size_t size)
    : RequestCallbackTask(kind == NODE_CONTENT_KIND_SPECIAL ? 573 : 11, nodeId, callback)
{
    if (size > 0xFFFFFFFFu)
        throw adt::Exception("The content size is too large");
    header.param = kAllBits;
    header.body = size ? data : nullptr;
    header.bodySize = static_cast<uint32_t>(size);
    if (value != 0) {
        AreaWriter w(_extraParams, sizeof _extraParams);
        w.Put(1, value);
        size_t extraSize = w.finish();
        ADT_ASSERT(extraSize <= sizeof(_extraParams));
        header.extra = _extraParams;
        header.extraSize = static_cast<uint32_t>(extraSize);
    }
}

SetConfContentTask::SetConfContentTask(double nodeId, adt::MemoryBuffer&& content)
    : RequestTask(134, nodeId), _body(std::move(content))
{
    pointAt(header, _body);
}

SetConfigurationTask::SetConfigurationTask(double nodeId, ConfigurationType type, adt::MemoryBuffer&& content)
    : RequestTask(138, nodeId), _body(std::move(content))
{
    pointAt(header, _body);
    AreaWriter w(_extraParams, sizeof _extraParams);
    w.Put(1, static_cast<int32_t>(type));
    header.extra = _extraParams;
    header.extraSize = static_cast<uint32_t>(w.finish());
}

GetConfigurationTask::GetConfigurationTask(RequestCallback* callback, double nodeId, ConfigurationType type)
    : RequestCallbackTask(137, nodeId, callback), type(type), nodeId(nodeId)
{
    AreaWriter w(_bodyArea, sizeof _bodyArea);
    w.Put(1, static_cast<int32_t>(type));
    header.body = _bodyArea;
    header.bodySize = static_cast<uint32_t>(w.finish());
}

LockNodeCallbackTask::LockNodeCallbackTask(RequestCallback* callback, double nodeId, double lockKey, bool flag)
    : BodyCallbackTask(70, nodeId, 0, callback)
{
    if (lockKey != 0) {
        adt::TaggedBufferWriter w(_body);
        w.Put(2, lockKey);
        if (flag)
            w.Put(3, lockKey);
        w.Flush();
    }
    useBody();
}

GetTicketsCallbackTask::GetTicketsCallbackTask(RequestCallback* callback, double nodeId)
    : BodyCallbackTask(558, 0, 0, callback), nodeId(nodeId)
{
    adt::TaggedBufferWriter w(_body);
    w.Put(1, nodeId);
    w.Put(2, static_cast<int32_t>(GetTicketsTask::OPEN_NODE));
    w.Flush();
    useBody();
}

GetTicketsTask::GetTicketsTask(double nodeId, Operation operation, const adt::LongString& extra, bool flag)
    : RequestTask(558, 0), nodeId(nodeId), extra(extra), flag(flag)
{
    adt::TaggedBufferWriter w(_body);
    w.Put(1, nodeId);
    w.Put(2, static_cast<int32_t>(operation));
    w.Flush();
    pointAt(header, _body);
}

void GetTicketsTask::execute()
{
    adt::TaggedBufferReader r;
    getResultReader(r);
    adt::LongString ticket;
    while (adt::Tag tag = r.NextTag()) {
        if (tag == 3) {
            adt::LongString failure;
            r.GetUtf8(failure);
            if (!failure.IsEmpty()) {
                hooks::errorDialog("Запрос rqGetTickets выполнился с ошибками.", failure.c_str(), false);
                return;
            }
        } else if (tag == 4) {
            r.GetUtf8(ticket);
        }
    }
    netlink::httpOpenNode(nodeId, false, &ticket, extra, flag);
}

void GetTicketsTask::error(const adt::LongString& text, const adt::LongString& detail)
{
    hooks::errorDialog(text.c_str(), detail.c_str(), false);
}

// ---------------------------------------------------------------------------

ExecuteServerTaskCallbackTask::ExecuteServerTaskCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& args,
                                                             double nodeId, adt::SharedPtr<TaskStateProcess> process)
    : RequestCallbackTask(501, nodeId, callback), nodeId(nodeId), _process(std::move(process))
{
    header.param = kAllBits;
    params.Assign(args.Data(), args.Size());
    pointAt(header, params);
}

ExecuteServerTaskCallbackTask::~ExecuteServerTaskCallbackTask() = default;

void ExecuteServerTaskCallbackTask::processServerRequestState(adt::MemoryBuffer& message)
{
    ++stateMessages;
    adt::TaggedBufferReader r(message);
    TaskStateProcess* p = _process.get();
    auto text = [&r] {
        adt::LongString t;
        r.GetUtf8(t);
        return t;
    };
    auto number = [&r] {
        int32_t n;
        r.Get(n);
        return static_cast<int>(n);
    };
    while (adt::Tag tag = r.NextTag()) {
        if (tag == 9 || tag == 10) {
            adt::LongString line = text();
            taskhooks::writeLogLine(line.c_str(), false);
            continue;
        }
        if (tag == 15) {
            adt::MemoryTaggedReader nested;
            r.Get(nested);
            adt::LongString label;
            if (getTraceLabel(nested, label))
                requestInspector.traceLabel(label.c_str(), nodeId);
            continue;
        }
        if (!p)
            continue;
        switch (tag) {
        case 1:
            p->caption(text());
            break;
        case 2:
            p->text(text());
            break;
        case 3:
            p->appendLogLine(text());
            break;
        case 4:
            p->progressMin(number());
            break;
        case 5:
            p->progressMax(number());
            break;
        case 6:
            p->progressPos(number());
            break;
        case 8:
            p->instruction(text());
            break;
        case 11:
            p->enter();
            break;
        case 12:
            p->leave();
            break;
        case 16:
            p->resultText(text());
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------

GetUpdateInfoRequestTask::GetUpdateInfoRequestTask() : RequestCallbackTask(nullptr) {}

void GetUpdateInfoRequestTask::getClientUpdateInfo()
{
    _body.Clear();
    adt::TaggedBufferWriter w(_body);
    w.PutEmpty(7);
    w.PutEmpty(4);
    w.Flush();
}

void GetUpdateInfoRequestTask::getRenewalUpdateInfo(const adt::LongString& name)
{
    _body.Clear();
    adt::TaggedBufferWriter w(_body);
    w.PutEmpty(7);
    w.PutAnsiUtf8(5, name);
    w.Flush();
}

void GetUpdateInfoRequestTask::getFullUpdateInfo(const adt::LongString& version)
{
    _body.Clear();
    adt::TaggedBufferWriter w(_body);
    w.PutEmpty(8);
    if (!version.IsEmpty())
        w.PutAnsiUtf8(5, version);
    w.Flush();
}

GetUpdateInfoRequestTask* GetUpdateInfoRequestTask::getAboutInfo(RequestCallback* callback, int kind)
{
    attachCallback(callback);
    taskType = kind;
    _body.Clear();
    adt::TaggedBufferWriter w(_body);
    w.PutEmpty(7);
    w.PutEmpty(4);
    w.PutEmpty(9);
    w.Flush();
    return this;
}

bool GetUpdateInfoRequestTask::start()
{
    header.code = 78;
    pointAt(header, _body);
    asyncSend();
    return true;
}

// ---------------------------------------------------------------------------

namespace {

void logAuditLine(const char* verb, double nodeId, double node2)
{
    adt::StringBuffer line;
    line << verb << " [node: " << nodeId;
    if (node2 != 0)
        line << ", node2: " << node2;
    line << "]";
    adt::WriteLog(adt::Info, line);
}

} // namespace

RegisterAuditEventTask::RegisterAuditEventTask(RequestCallback* callback, double nodeId, AuditEventType event,
                                               const char* text, double node2, int extra)
    : RequestCallbackTask(callback), nodeId(nodeId), event(event), node2(node2),
      auditCode(event == AUDIT_ACTIVATION ? 4 : 3), extra(extra), auditText(text ? text : "")
{
    if (event == AUDIT_ACTIVATION) {
        this->text = "Активация";
    } else if (event == AUDIT_FRAME_FORM) {
        this->text = "Запуск формы во фрейме";
    } else {
        this->text = "Запуск";
        logAuditLine("open", nodeId, node2);
    }
}

bool RegisterAuditEventTask::start()
{
    double id = 0;
    if (!taskhooks::generateUniqueNumberIdentifier(id))
        return true;
    eventId = id;
    _body.Clear();
    adt::TaggedBufferWriter w(_body);
    if (node2 != 0)
        w.Put(8, node2);
    w.Put(3, auditCode);
    if (extra != 0)
        w.Put(4, extra);
    if (!auditText.IsEmpty())
        w.PutUtf8(6, auditText);
    w.Put(7, eventId);
    w.Flush();
    header.code = 112;
    header.nodeId = nodeId;
    pointAt(header, _body);
    asyncSend();
    return true;
}

void RegisterAuditEventTask::execute()
{
    RequestCallbackTask::execute();
    if (sendCompletion && eventId != 0)
        netlink::addNetTask(new UpdateCompleteAuditEvent(eventId, nodeId, event, node2));
}

UpdateCompleteAuditEvent::UpdateCompleteAuditEvent(double eventId, double nodeId, AuditEventType event,
                                                   double node2)
    : RequestTask(112, nodeId)
{
    adt::TaggedBufferWriter w(_body);
    if (node2 != 0)
        w.Put(8, node2);
    w.Put(7, eventId);
    w.Flush();
    pointAt(header, _body);
    if (event == AUDIT_LAUNCH) {
        text = "Закрытие";
        logAuditLine("close", nodeId, node2);
    } else if (event == AUDIT_FRAME_FORM) {
        text = "Закрытие формы во фрейме";
    }
}

} // namespace core

#pragma once
// The common request tasks of the client's subsystems: each fixes its request code, node
// id, parameter word, body and extra parameters, and a few carry their own completion.
// All are created with new and handed to ServerConnection::addNetTask.

#include "core/Constants.h"
#include "core/NetTask.h"

#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace core {

enum NodeContentType : int {
    NODE_CONTENT_BINARY = 0,
    NODE_CONTENT_TRANSLATED = 1,
    NODE_CONTENT_RUNTIME = 3,
    NODE_CONTENT_ACCOUNT_LAUNCH = 4,
};

enum NodeContentKind : int {
    NODE_CONTENT_KIND_PLAIN = 0,
    NODE_CONTENT_KIND_SPECIAL = 1,
};

enum AuditEventType : int {
    AUDIT_LAUNCH = 0,
    AUDIT_ACTIVATION = 1,
    AUDIT_FRAME_FORM = 2,
};

// The request code that fetches a node's content of this type from the connected server.
int nodeContentCode(NodeContentType type);

// A callback task whose request body is a buffer of its own.
class BodyCallbackTask : public RequestCallbackTask {
public:
    BodyCallbackTask(int code, double nodeId, int32_t param, RequestCallback* callback, adt::MemoryBuffer&& body);

protected:
    BodyCallbackTask(int code, double nodeId, int32_t param, RequestCallback* callback);
    // Points the request at the buffer; no body while it is empty.
    void useBody();

    adt::MemoryBuffer _body;
};

#define CORE_BODY_TASK(Name, code, param)                                                                             \
    class Name : public BodyCallbackTask {                                                                            \
    public:                                                                                                           \
        Name(RequestCallback* callback, adt::MemoryBuffer&& body)                                                     \
            : BodyCallbackTask(code, 0, param, callback, std::move(body))                                             \
        {                                                                                                             \
        }                                                                                                             \
    }

CORE_BODY_TASK(CheckSpellingTask, 555, 0);
CORE_BODY_TASK(SpellSuggestTask, 556, 0);
CORE_BODY_TASK(DataFilterTask, 534, 0);
CORE_BODY_TASK(GetFontsTask, 557, 0);
CORE_BODY_TASK(GetIconsCallbackTask, 563, 0);
CORE_BODY_TASK(GetAllIconIdsCallbackTask, 564, 0);
CORE_BODY_TASK(GetHelpContentCallbackTask, 568, 0);
CORE_BODY_TASK(ServerVariableCallbackTask, 81, -1);

#undef CORE_BODY_TASK

class RevokeRolesCallbackTask : public BodyCallbackTask {
public:
    RevokeRolesCallbackTask(RequestCallback* callback, adt::MemoryBuffer&& body);
};

class PivotNamedConfCallbackTask : public BodyCallbackTask {
public:
    PivotNamedConfCallbackTask(RequestCallback* callback, adt::MemoryBuffer&& body);
};

class GenerateReportCallbackTask : public BodyCallbackTask {
public:
    GenerateReportCallbackTask(RequestCallback* callback, adt::MemoryBuffer&& body, double nodeId);
};

class GetExtensionsCallbackTask : public BodyCallbackTask {
public:
    GetExtensionsCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& body);
};

class CustomRequestTaskWithArgs : public BodyCallbackTask {
public:
    CustomRequestTaskWithArgs(RequestCallback* callback, double nodeId, unsigned code, adt::MemoryBuffer&& body);
};

class GetUserConfContent : public BodyCallbackTask {
public:
    GetUserConfContent(RequestCallback* callback, double nodeId);
};

class GetNodeContentCallbackTask : public RequestCallbackTask {
public:
    GetNodeContentCallbackTask(RequestCallback* callback, double nodeId, NodeContentType type);
};

class GetNodeContentTask : public RequestTask {
public:
    GetNodeContentTask(double nodeId, NodeContentType type);

    double nodeId;
};

class GetNodeContentIfModifiesCallbackTask : public BodyCallbackTask {
public:
    GetNodeContentIfModifiesCallbackTask(RequestCallback* callback, double nodeId, NodeContentType type,
                                         unsigned cachedStamp, unsigned cachedSize);
};

class GetFormContentTask : public RequestTask {
public:
    explicit GetFormContentTask(double nodeId);
};

class GetDSLPresentationTask : public RequestCallbackTask {
public:
    GetDSLPresentationTask(RequestCallback* callback, double nodeId);
};

class SetNodeContentCallbackTask : public RequestCallbackTask {
public:
    // The bytes are referenced, not copied: they must outlive the task unchanged.
    SetNodeContentCallbackTask(RequestCallback* callback, double nodeId, int64_t value, NodeContentKind kind,
                               const void* data, size_t size);

    unsigned char _extraParams[16];
};

class SetConfContentTask : public RequestTask {
public:
    SetConfContentTask(double nodeId, adt::MemoryBuffer&& content);

private:
    adt::MemoryBuffer _body;
};

class SetConfigurationTask : public RequestTask {
public:
    SetConfigurationTask(double nodeId, ConfigurationType type, adt::MemoryBuffer&& content);

private:
    adt::MemoryBuffer _body;
    unsigned char _extraParams[16];
};

class GetConfigurationTask : public RequestCallbackTask {
public:
    GetConfigurationTask(RequestCallback* callback, double nodeId, ConfigurationType type);

    ConfigurationType type;
    double nodeId;

private:
    unsigned char _bodyArea[16];
};

class LockNodeCallbackTask : public BodyCallbackTask {
public:
    LockNodeCallbackTask(RequestCallback* callback, double nodeId, double lockKey, bool flag);
};

class GetTicketsCallbackTask : public BodyCallbackTask {
public:
    GetTicketsCallbackTask(RequestCallback* callback, double nodeId);

    double nodeId;
};

class GetTicketsTask : public RequestTask {
public:
    enum Operation : int32_t { OPEN_NODE = 1 };

    GetTicketsTask(double nodeId, Operation operation, const adt::LongString& extra, bool flag);

    void execute() override;
    void error(const adt::LongString& text, const adt::LongString& detail) override;

    double nodeId;
    adt::LongString extra;
    bool flag;

private:
    adt::MemoryBuffer _body;
};

// The receiver of a server task's progress (the server-task items of the form launchers).
class TaskStateProcess : public adt::RcObject {
public:
    virtual void enter() {}
    virtual void leave() {}
    virtual void caption(adt::LongString) {}
    virtual void progressMin(int) {}
    virtual void progressMax(int) {}
    virtual void progressPos(int) {}
    virtual void instruction(adt::LongString) {}
    virtual void text(adt::LongString) {}
    virtual void clearLog() {}
    virtual void appendLogLine(adt::LongString) {}
    virtual void resultText(adt::LongString) {}
};

class ExecuteServerTaskCallbackTask : public RequestCallbackTask {
public:
    ExecuteServerTaskCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& args, double nodeId,
                                  adt::SharedPtr<TaskStateProcess> process);
    ~ExecuteServerTaskCallbackTask() override;

    void processServerRequestState(adt::MemoryBuffer& message) override;

    double nodeId;
    int32_t stateMessages = 0;

private:
    adt::SharedPtr<TaskStateProcess> _process;
};

class GetUpdateInfoRequestTask : public RequestCallbackTask {
public:
    GetUpdateInfoRequestTask();

    void getClientUpdateInfo();
    void getRenewalUpdateInfo(const adt::LongString& name);
    void getFullUpdateInfo(const adt::LongString& version);
    GetUpdateInfoRequestTask* getAboutInfo(RequestCallback* callback, int kind);

    bool start() override;

private:
    adt::MemoryBuffer _body;
};

class RegisterAuditEventTask : public RequestCallbackTask {
public:
    RegisterAuditEventTask(RequestCallback* callback, double nodeId, AuditEventType event, const char* text,
                           double node2, int extra);

    bool start() override;
    void execute() override;

    double eventId = 0;
    double nodeId;
    AuditEventType event;
    double node2;
    int32_t auditCode;
    int32_t extra;
    adt::LongString auditText;
    adt::MemoryBuffer _body;
    bool sendCompletion = true;
};

class UpdateCompleteAuditEvent : public RequestTask {
public:
    UpdateCompleteAuditEvent(double eventId, double nodeId, AuditEventType event, double node2);

private:
    adt::MemoryBuffer _body;
};

namespace taskhooks {

// A new unique object id; false (id unchanged) while the server's id template is being
// fetched. Default: the client's own counter.
extern bool (*generateUniqueNumberIdentifier)(double& id);
// A script log line of the client ("[JS] " in the log, and the debug log window).
// Default: the log line alone.
extern void (*writeLogLine)(const char* text, bool silent);

void resetAll();

} // namespace taskhooks

} // namespace core

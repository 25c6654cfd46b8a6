#include "core/NetLink.h"

#include "core/NetTask.h"

#include "adt/adt_hooks.h"

bool is_connection_possible = true;
bool canRebalancingHeavyRequests = false;
int netActivityCmdOption = 0;
int32_t globalFrameNo = 0;

namespace core::netlink {

void (*flush)() = nullptr;
bool (*waitStep)(unsigned timeoutMs) = nullptr;

namespace {

bool dropTask(NetTask* task)
{
    delete task;
    return false;
}
int32_t noVersion()
{
    return 0;
}
double noUser()
{
    return 0;
}
bool noBrowser(double, bool, adt::LongString*, adt::LongString, bool)
{
    return false;
}

} // namespace

bool (*addNetTask)(NetTask*) = dropTask;
int32_t (*serverVersionNumber)() = noVersion;
double (*currentUserId)() = noUser;
bool (*httpOpenNode)(double, bool, adt::LongString*, adt::LongString, bool) = noBrowser;

static const adt::HookRegistrar registrars[] = {
    {flush, "core::netlink::flush"},
    {waitStep, "core::netlink::waitStep"},
    {addNetTask, "core::netlink::addNetTask"},
    {serverVersionNumber, "core::netlink::serverVersionNumber"},
    {currentUserId, "core::netlink::currentUserId"},
    {httpOpenNode, "core::netlink::httpOpenNode"},
};

void reset()
{
    flush = nullptr;
    waitStep = nullptr;
    addNetTask = dropTask;
    serverVersionNumber = noVersion;
    currentUserId = noUser;
    httpOpenNode = noBrowser;
}

} // namespace core::netlink

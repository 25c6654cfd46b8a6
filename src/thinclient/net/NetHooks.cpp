#include "net/NetHooks.h"

#include "net/TLSConnection.h"

#include "adt/adt_hooks.h"
#include "adt/adt_sysfunc.h"

namespace net::hooks {

namespace {

void noAfterLogin() {}
core::NetTask* noTask()
{
    return nullptr;
}
void noTemplate(int, double, int) {}
void noReplicate(double, const unsigned char*, unsigned) {}
void noRefresh(double) {}
void noRefreshAll() {}
bool noShift()
{
    return false;
}
adt::LongString ownExecutable()
{
    adt::LongString path;
    adt::getExeFileName(path);
    return path;
}

} // namespace

void (*afterLogin)() = noAfterLogin;
core::NetTask* (*userUiSettingsTask)() = noTask;
void (*initIDTemplate)(int, double, int) = noTemplate;
void (*replicate)(double, const unsigned char*, unsigned) = noReplicate;
void (*refreshNode)(double) = noRefresh;
void (*refreshAllNodes)() = noRefreshAll;
std::unique_ptr<TlsConnection> (*startTls)(adt::Socket&, const adt::LongString&) = startOpenSslTls;
adt::LongString (*executablePath)() = ownExecutable;
bool (*isShiftKey)() = noShift;

static const adt::HookRegistrar registrars[] = {
    {afterLogin, "net::hooks::afterLogin"},
    {userUiSettingsTask, "net::hooks::userUiSettingsTask"},
    {initIDTemplate, "net::hooks::initIDTemplate"},
    {replicate, "net::hooks::replicate"},
    {refreshNode, "net::hooks::refreshNode"},
    {refreshAllNodes, "net::hooks::refreshAllNodes"},
    {startTls, "net::hooks::startTls"},
    {executablePath, "net::hooks::executablePath"},
    {isShiftKey, "net::hooks::isShiftKey"},
};

void resetAll()
{
    afterLogin = noAfterLogin;
    userUiSettingsTask = noTask;
    initIDTemplate = noTemplate;
    replicate = noReplicate;
    refreshNode = noRefresh;
    refreshAllNodes = noRefreshAll;
    startTls = startOpenSslTls;
    executablePath = ownExecutable;
    isShiftKey = noShift;
}

} // namespace net::hooks

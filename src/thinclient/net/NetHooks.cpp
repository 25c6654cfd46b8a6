#include "net/NetHooks.h"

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
bool noKey(const unsigned char*, adt::TaggedWriter&)
{
    return false;
}
std::unique_ptr<AuthenticationClient> noAuthentication(int)
{
    return nullptr;
}
std::unique_ptr<TlsConnection> noTls(adt::Socket&, const adt::LongString&)
{
    return nullptr;
}
bool noTicket(double, const adt::LongString&, bool)
{
    return false;
}

} // namespace

void (*afterLogin)() = noAfterLogin;
core::NetTask* (*userUiSettingsTask)() = noTask;
void (*initIDTemplate)(int, double, int) = noTemplate;
void (*replicate)(double, const unsigned char*, unsigned) = noReplicate;
void (*refreshNode)(double) = noRefresh;
void (*refreshAllNodes)() = noRefreshAll;
bool (*keyLogin)(const unsigned char[8], adt::TaggedWriter&) = noKey;
std::unique_ptr<AuthenticationClient> (*createAuthenticationClient)(int) = noAuthentication;
std::unique_ptr<TlsConnection> (*startTls)(adt::Socket&, const adt::LongString&) = noTls;
bool (*requestTicket)(double, const adt::LongString&, bool) = noTicket;

void resetAll()
{
    afterLogin = noAfterLogin;
    userUiSettingsTask = noTask;
    initIDTemplate = noTemplate;
    replicate = noReplicate;
    refreshNode = noRefresh;
    refreshAllNodes = noRefreshAll;
    keyLogin = noKey;
    createAuthenticationClient = noAuthentication;
    startTls = noTls;
    requestTicket = noTicket;
}

} // namespace net::hooks

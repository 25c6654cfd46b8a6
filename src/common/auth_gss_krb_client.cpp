#include "common/auth_gss_krb_client.h"

#include "adt/adt_assert.h"

#include <gssapi/gssapi_generic.h>

GssKerberosClient::~GssKerberosClient()
{
    // The context goes before the error object it reports to.
    _authorization.reset();
    _error.reset();
}

void GssKerberosClient::init()
{
    if (!_error)
        _error = std::make_unique<gss::Error>();
    {
        gss::ErrorMessage m(*_error, "Cannot initialze kerberos mechanism");
        gss::init(*_error);
        _error->raise();
    }
    // A second login or single sign-on on one client is a program error.
    ADT_ASSERT(!_authorization);
    _authorization = std::make_unique<gss::ClientAuthorization>(*_error);
}

void GssKerberosClient::prepare()
{
    gss::ErrorMessage m(*_error, "Cannot determine server");
    if (!_target.IsEmpty())
        _authorization->target.import(_target.c_str(), gss_nt_service_name, *_error);
    _error->raise();
}

void GssKerberosClient::service(const char* principal)
{
    adt::LongString name, host, realm;
    parseAuthenticationService(principal, name, host, realm);
    _target.Clear();
    _target << name;
    if (!host.IsEmpty())
        _target << "@" << host;
}

void GssKerberosClient::login(const char* user, const char*, const char* password)
{
    init();
    {
        gss::ErrorMessage m(*_error, "Cannot get user credentional");
        _authorization->credentional.user(user, password, *_error);
        _error->raise();
    }
    prepare();
}

void GssKerberosClient::sso(const char*, const char*)
{
    init();
    {
        gss::ErrorMessage m(*_error, "Cannot get current user credentional");
        _authorization->credentional.free();
        _error->raise();
    }
    prepare();
}

void GssKerberosClient::write(adt::MemoryBuffer& out)
{
    if (!_authorization)
        error(S_BAD_CREDENTIAL, nullptr);
    gss::ErrorMessage m(*_error, "Cannot negotiate with server");
    _authorization->output(out);
    _error->raise();
}

void GssKerberosClient::read(adt::MemoryBuffer&& in)
{
    if (!_authorization)
        error(S_BAD_CREDENTIAL, nullptr);
    gss::ErrorMessage m(*_error, "Cannot negotiate with server");
    _authorization->input(std::move(in));
    _error->raise();
}

void UnsupportedAuthenticationClient::read(adt::MemoryBuffer&&)
{
    error(S_BAD_LOGIN, nullptr);
}

void UnsupportedAuthenticationClient::write(adt::MemoryBuffer&)
{
    error(S_BAD_LOGIN, nullptr);
}

void UnsupportedAuthenticationClient::service(const char*)
{
    error(S_BAD_LOGIN, nullptr);
}

void UnsupportedAuthenticationClient::login(const char*, const char*, const char*)
{
    error(S_BAD_LOGIN, nullptr);
}

void UnsupportedAuthenticationClient::sso(const char*, const char*)
{
    error(S_BAD_LOGIN, nullptr);
}

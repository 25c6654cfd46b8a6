#pragma once
// Kerberos authentication over GSS-API, and the client that refuses every other type.

#include "common/auth_common.h"
#include "common/gss_utils.h"

#include <memory>

class GssKerberosClient : public AuthenticationClient {
public:
    GssKerberosClient() = default;
    ~GssKerberosClient() override;

    void read(adt::MemoryBuffer&& in) override;
    void write(adt::MemoryBuffer& out) override;
    void service(const char* principal) override;
    void login(const char* user, const char* domain, const char* password) override;
    void sso(const char* user, const char* domain) override;

    const adt::StringBuffer& target() const { return _target; }
    gss::ClientAuthorization* authorization() const { return _authorization.get(); }

private:
    void init();
    void prepare();

    std::unique_ptr<gss::Error> _error;
    std::unique_ptr<gss::ClientAuthorization> _authorization;
    adt::StringBuffer _target;
};

class UnsupportedAuthenticationClient : public AuthenticationClient {
public:
    void read(adt::MemoryBuffer&& in) override;
    void write(adt::MemoryBuffer& out) override;
    void service(const char* principal) override;
    void login(const char* user, const char* domain, const char* password) override;
    void sso(const char* user, const char* domain) override;
};

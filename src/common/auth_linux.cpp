#include "common/auth_gss_krb_client.h"

AuthenticationClient* createAuthenticationClient(AuthenticationType type)
{
    if (type == AUTHENTICATION_DEFAULT || type == AUTHENTICATION_KERBEROS)
        return new GssKerberosClient;
    return new UnsupportedAuthenticationClient;
}

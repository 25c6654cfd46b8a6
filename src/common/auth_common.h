#pragma once
// The client side of domain authentication in the login dialogue: an authentication
// client is told the server's service principal, started with the user's own ticket
// (single sign-on) or with the typed user name and password, and then relays opaque
// security tokens with the server until the server ends the dialogue.

#include "adt/adt_membuf.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

#include <cstdint>

extern const char* const S_BAD_LOGIN;
extern const char* const S_BAD_CREDENTIAL;

enum AuthenticationType : int {
    AUTHENTICATION_DEFAULT = 0,
    AUTHENTICATION_NTLM = 1,
    AUTHENTICATION_KERBEROS = 2,
};

class Authentication {
public:
    Authentication() = default;
    Authentication(const Authentication&) = delete;
    Authentication& operator=(const Authentication&) = delete;
    virtual ~Authentication() = default;

    // Takes a token from the server.
    virtual void read(adt::MemoryBuffer&& in) = 0;
    // Produces the next token for the server (empty: none).
    virtual void write(adt::MemoryBuffer& out) = 0;

    // Writes the next token as element 45; returns whether the dialogue goes on.
    bool process(adt::TaggedWriter& out);
    // Reads the server's element 45; returns whether the dialogue goes on.
    bool process(adt::TaggedReader& in);
    // Ends the dialogue and throws adt::DetailedException with the text and detail.
    [[noreturn]] void error(const char* text, const char* detail);

    bool isProcessing() const { return processing; }

    uint32_t kind = 0;
    bool processing = true;
    adt::LongString errorText;
    adt::LongString errorDetail;
};

class AuthenticationClient : public Authentication {
public:
    virtual void service(const char* principal) = 0;
    virtual void login(const char* user, const char* domain, const char* password) = 0;
    virtual void sso(const char* user, const char* domain) = 0;
};

// A new client of the type, owned by the caller: types 0 and 2 are Kerberos, every other
// type refuses.
AuthenticationClient* createAuthenticationClient(AuthenticationType type);

// service/host@realm, service@host or service alone.
void parseAuthenticationService(const char* text, adt::LongString& service, adt::LongString& host,
                                adt::LongString& realm);

#pragma once
// What the connection needs of the subsystems above it (metadata caches, data models,
// the login window, the theme, client tools, key login, domain authentication and TLS).
// Each is a function pointer the owning subsystem sets at start-up; until then the plain
// default serves, and tests set their own.

#include "core/NetTask.h"

#include "adt/adt_socket.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

#include <cstdint>
#include <memory>

namespace net {

// One end of a TLS session over the connection's socket.
class TlsConnection {
public:
    virtual ~TlsConnection() = default;
    // At least one byte, waiting up to the socket's receive time-out; 0 when none came.
    virtual unsigned read(void* data, unsigned size) = 0;
    virtual void write(const void* data, unsigned size) = 0;
    // Decrypted bytes waiting to be read.
    virtual size_t pending() = 0;
    virtual void shutdown() = 0;
};

// A domain or Kerberos authentication running inside the login dialogue.
class AuthenticationClient {
public:
    virtual ~AuthenticationClient() = default;
    virtual void service(const adt::LongString& principal) = 0;
    virtual void sso(const adt::LongString& user, const adt::LongString& domain) = 0;
    virtual void login(const adt::LongString& user, const adt::LongString& domain, const adt::LongString& password) = 0;
    // Writes the next token (tag 45) to the server.
    virtual void process(adt::TaggedWriter& writer) = 0;
    // Takes the server's token element.
    virtual void process(adt::TaggedReader& reader) = 0;
    virtual bool isProcessing() const = 0;
};

namespace hooks {

// After every successful login: the theme and its icons, the node locks. Default: nothing.
extern void (*afterLogin)();
// The net task that fetches the user's interface settings. Default: none.
extern core::NetTask* (*userUiSettingsTask)();
// How new object ids are made: kind 0 the client's own, kind 1 the server's template.
// Default: nothing.
extern void (*initIDTemplate)(int kind, double id, int max);
// Rows changed on the server (32-byte records). Default: nothing.
extern void (*replicate)(double id, const unsigned char* rows, unsigned count);
// Cached contents of one node, or of all nodes, are stale. Default: nothing.
extern void (*refreshNode)(double nodeId);
extern void (*refreshAllNodes)();
// Signs the key-login challenge and writes tag 136 with the signature; false when no key
// could sign it. Default: false.
extern bool (*keyLogin)(const unsigned char challenge[8], adt::TaggedWriter& writer);
// The authentication client of a kind (0 or 2). Default: none.
extern std::unique_ptr<AuthenticationClient> (*createAuthenticationClient)(int type);
// Starts TLS on a connected socket, checking the server's certificate against peerName.
// Default: none, and a connection that must use TLS then fails.
extern std::unique_ptr<TlsConnection> (*startTls)(adt::Socket& socket, const adt::LongString& peerName);
// Queues the task that fetches a ticket for opening a node in the browser; false when it
// cannot. Default: false.
extern bool (*requestTicket)(double nodeId, const adt::LongString& extra, bool flag);

// Restores every default (tests).
void resetAll();

} // namespace hooks
} // namespace net

#pragma once
// What the connection needs of the subsystems above it (metadata caches, data models,
// the login window, the theme, client tools), and its seams for tests (TLS, the
// executable's path).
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
// Starts TLS on a connected socket, checking the server's certificate against peerName;
// throws when it cannot. Default: OpenSSL (TLSConnection.h).
extern std::unique_ptr<TlsConnection> (*startTls)(adt::Socket& socket, const adt::LongString& peerName);
// The running executable's full path; its folder holds "cert" and is what a self-update
// replaces. Default: the process's own executable.
extern adt::LongString (*executablePath)();
// Whether a Shift key is held (the toolkit). Default: false.
extern bool (*isShiftKey)();

// Restores every default (tests).
void resetAll();

} // namespace hooks
} // namespace net

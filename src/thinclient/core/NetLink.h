#pragma once
// What requests need of the server connection above them. The connection installs the
// hooks while it exists and keeps the flags; the request layer only reads them.

#include "adt/adt_strings.h"

#include <cstdint>

namespace core {
class NetTask;
}

// False once the connection gave up after its attempt limit; requests then fail at once.
extern bool is_connection_possible;
// The server lets heavy requests wait for a connection of their own.
extern bool canRebalancingHeavyRequests;
// The command line's network-activity option; 2 sends every queued request at once.
extern int netActivityCmdOption;
// The main loop's turn counter.
extern int32_t globalFrameNo;

namespace core::netlink {

// Sends what is queued now; null while no connection exists.
extern void (*flush)();
// One network turn, then a wait of at most timeoutMs for input. False when the connection
// cannot make progress (none exists, or it is closed or failed). Null while no connection
// exists.
extern bool (*waitStep)(unsigned timeoutMs);
// Hands a task to the connection's task queue; false (the task deleted) while no
// connection exists.
extern bool (*addNetTask)(NetTask* task);
// The server's packed version number received at login; 0 while unknown.
extern int32_t (*serverVersionNumber)();
// The logged-in user's node id; 0 while unknown.
extern double (*currentUserId)();
// Opens a node in the web browser through the server's HTTP port.
extern bool (*httpOpenNode)(double nodeId, bool needTicket, adt::LongString* ticket, adt::LongString extra,
                            bool flag);

// Restores the defaults (no connection).
void reset();

} // namespace core::netlink

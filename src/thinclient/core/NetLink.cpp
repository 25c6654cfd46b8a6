#include "core/NetLink.h"

bool is_connection_possible = true;
bool canRebalancingHeavyRequests = false;
int netActivityCmdOption = 0;
int32_t globalFrameNo = 0;

namespace core::netlink {

void (*flush)() = nullptr;
bool (*waitStep)(unsigned timeoutMs) = nullptr;

} // namespace core::netlink

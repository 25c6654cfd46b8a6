#pragma once
// How the program ends once it was asked to quit.

#include <cstdint>

namespace core {

enum Rule : int32_t {
    ruleWaitRequests = 0, // requests already queued are sent first
    ruleImmediate = 1,    // the run ends at once
};

} // namespace core

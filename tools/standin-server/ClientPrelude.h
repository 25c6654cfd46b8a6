#pragma once
// The client's prelude checked as a real server checks it: the protocol version, the
// fixed elements in their order with their widths and constants, a user named.

#include "Wire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

constexpr uint32_t kProtocolVersion = 10;
constexpr uint32_t kVersionMismatchCode = 8193;

struct PreludeVerdict {
    bool ok = true;
    uint32_t code = 0;   // sent before the message (tag 101) when not 0
    std::string message; // UTF-8, the server's error text (tag 13)
};

// The prelude from the signature to its end mark (tag 9), as read.
PreludeVerdict checkClientPrelude(const std::vector<Element>& prelude);

} // namespace standin

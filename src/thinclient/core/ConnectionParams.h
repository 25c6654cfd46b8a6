#pragma once
// What the login routine hands to the server connection.

#include "adt/adt_strings.h"

#include <cstdint>

namespace core {

struct ConnectionParams {
    enum Flags : uint32_t {
        SingleSignOn = 1u << 1, // the operating-system user, without a password
        PackTraffic = 1u << 5,  // offer compressed request bodies
    };

    uint32_t flags = 0;
    adt::LongString serverAddress; // host[:port][/agent], UTF-8
    adt::LongString agentName;
    adt::LongString userName;
    adt::LongString password;
    uint32_t clientVersion[4] = {0, 0, 0, 0}; // major, minor, build, number
    adt::LongString clientChannel;
    adt::LongString proxyAddress;
    adt::LongString proxyUser;
    adt::LongString proxyPassword;
};

} // namespace core

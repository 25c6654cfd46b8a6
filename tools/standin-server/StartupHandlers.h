#pragma once
// What the stand-in serves from the login to the metadata-tree tab for the program's
// start-up: each user's start node and start script (116), password changes (106), the
// font and icon requests (557, 563, answered empty), and the server side of the password
// policy (runtime settings content 2) read from policy.ini in the solution folder.

#include <string>

namespace standin {

class Server;

void registerStartupHandlers(Server& server);

// The runtime settings content 2 built from "policy.ini" of the solution folder: element 2
// the minimum length, 4 the flags byte (bit 0 passwords must differ, bit 1 complex), 9 the
// salt text, 34 and 35 the administrator and service minimums. Empty when the file is
// missing.
std::string passwordPolicyContent(const std::string& solutionDir);

} // namespace standin

// The reason handed along with an operation; each caller gives its own
// meaning to the small values it passes (for example how an edit ended).
#pragma once

namespace core {

enum Rule : int { RULE_0 = 0, RULE_1 = 1, RULE_2 = 2 };

}  // namespace core

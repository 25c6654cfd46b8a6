#pragma once
// The user interface settings of the logged-in user, filled after login.

#include "adt/adt_array.h"

#include <cstdint>

namespace core {

struct UserUiSettings {
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    adt::Array<int> restrictedNodeTypes;
    int32_t userInterfaceMode = 0; // 0 or 1
    double scale = 1.0;
    int32_t value = 0;
    double userNodeId = 0; // the logged-in user's node

    void reset() { *this = UserUiSettings(); }
};

extern UserUiSettings userUiSettings;

} // namespace core

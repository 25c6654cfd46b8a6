#pragma once
// A request to open a node: from the command line, an activation URL, D-Bus or the user's
// start node. The process keeps one that arrived before the main window could open it.

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

struct ActivationURLParam {
    adt::LongString name;
    adt::LongString value;
};

struct NodeActivation {
    double nodeId = 0; // 0: none
    bool newInstance = false;
    adt::LongString windowKey;
    adt::Array<ActivationURLParam, false> params;
    // The script function (or form event) to run once the node is open.
    adt::LongString activationFunction;

    bool empty() const { return nodeId == 0; }
    void clear();
    // Moves everything out, leaving this one empty.
    NodeActivation take();
};

} // namespace core

extern core::NodeActivation nodeActivation;

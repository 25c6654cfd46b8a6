#include "core/NodeActivation.h"

#include <utility>

core::NodeActivation nodeActivation;

namespace core {

void NodeActivation::clear()
{
    nodeId = 0;
    newInstance = false;
    windowKey = adt::LongString();
    params.clear();
    activationFunction = adt::LongString();
}

NodeActivation NodeActivation::take()
{
    NodeActivation out(std::move(*this));
    clear();
    return out;
}

} // namespace core

#include "core/NodeInfo.h"

namespace core {

void NodeInfo::clear()
{
    *this = NodeInfo();
}

void NodeInfo::assign(const NodeInfo& o)
{
    id = o.id;
    type = o.type;
    name = o.name;
    parentID = o.parentID;
    imageID = o.imageID;
    font = o.font;
    cTime = o.cTime;
    mTime = o.mTime;
    mAttrTime = o.mAttrTime;
    aTime = o.aTime;
    modificationUserID = o.modificationUserID;
    description = o.description;
    identifier = o.identifier;
    isSymLink = o.isSymLink;
    symLinkTarget = o.symLinkTarget;
    path = o.path;
    nodeIdList = o.nodeIdList;
    size = o.size;
    actionID = o.actionID;
    accessMask = o.accessMask;
    extraEntries = o.extraEntries;
    value27 = o.value27;
    flag56 = o.flag56;
    value57 = o.value57;
    flagged = o.flagged;
    flag52 = o.flag52;
    flag70 = o.flag70;
}

void NodeInfo::toString(adt::StringBuffer& out) const
{
    out << '[' << id << "] " << name;
}

adt::LongString NodeInfo::toString() const
{
    adt::StringBuffer b;
    toString(b);
    return adt::LongString(b);
}

} // namespace core

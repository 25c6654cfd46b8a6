#pragma once
// The description of one metadata node as the node info record carries it.

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

#include <cstdint>

namespace core {

// An entry the server gives meaning to; the client keeps and forwards it unchanged.
struct NodeInfoEntry {
    unsigned char bytes[16];
};

class NodeInfo {
public:
    NodeInfo() = default;
    NodeInfo(const NodeInfo& other) { assign(other); }
    NodeInfo& operator=(const NodeInfo& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }

    // Every number 0, every flag false, every text and list empty.
    void clear();
    void assign(const NodeInfo& other);
    // "[id] name".
    adt::LongString toString() const;
    void toString(adt::StringBuffer& out) const;

    double id = 0;
    int32_t type = 0;
    adt::LongString name;
    double parentID = 0;
    int32_t imageID = 0;
    uint32_t font = 0; // low 24 bits colour, high 8 bits style
    double cTime = 0;
    double mTime = 0;
    double mAttrTime = 0;
    double aTime = 0;
    double modificationUserID = 0;
    adt::LongString description;
    adt::LongString identifier;
    bool isSymLink = false;
    double symLinkTarget = 0;
    adt::LongString path;
    adt::Array<double> nodeIdList;
    int32_t size = 0;
    int32_t actionID = 0;
    uint32_t accessMask = 0;
    adt::Array<NodeInfoEntry> extraEntries;
    int32_t value27 = 0;
    bool flag56 = false;
    int32_t value57 = 0;
    bool flagged = false;
    bool flag52 = false;
    bool flag70 = false;
};

} // namespace core

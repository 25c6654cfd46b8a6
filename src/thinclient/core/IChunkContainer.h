#pragma once
// A source of the pieces of an upload, asked for one piece just before it is sent.

#include "adt/adt_membuf.h"
#include "adt/adt_rcobject.h"

namespace core {

class IError;

class IChunkContainer : public adt::RcObject {
public:
    // True with the next piece in chunk (empty when there is no more); false, or an
    // error set, when the source failed.
    virtual bool nextChunk(adt::MemoryBuffer& chunk, adt::OwnedPtr<IError>& error) = 0;
};

} // namespace core

#pragma once
// A reference-counted stream of bytes that callers read in pieces (a request's result
// read as it arrives).

#include <cstdint>

namespace core {

class IInputStream {
public:
    virtual ~IInputStream() = default;
    virtual int64_t AddRef() = 0;
    virtual int64_t Release() = 0;
    // The count copied; 0 at the end, -1 on failure.
    virtual int read(char* buf, int size) = 0;
    virtual void close() = 0;
};

} // namespace core

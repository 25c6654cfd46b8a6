#pragma once
// Objects that a host owns and closes with itself, and that may leave the host first.

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"

namespace core {

class CloseableHost;

class Closeable {
public:
    Closeable() = default;
    Closeable(const Closeable&) = delete;
    Closeable& operator=(const Closeable&) = delete;
    virtual ~Closeable();

    CloseableHost* host() const noexcept { return _host; }

private:
    friend class CloseableHost;
    CloseableHost* _host = nullptr;
};

class CloseableHost {
public:
    CloseableHost() = default;
    CloseableHost(const CloseableHost&) = delete;
    CloseableHost& operator=(const CloseableHost&) = delete;
    virtual ~CloseableHost();

    // Takes ownership.
    virtual void registerCloseable(adt::UniquePtr<Closeable>&& closeable);
    // Gives the closeable up without deleting it.
    virtual void unregisterCloseable(Closeable* closeable);

    size_t closeableCount() const noexcept { return _closeables.count(); }

private:
    adt::Array<adt::UniquePtr<Closeable>> _closeables;
};

} // namespace core

// Adds the time of its life to an accumulator when it goes (milliseconds, clock seam).
class ElapsedTime {
public:
    ElapsedTime(unsigned int& accumulator, bool enabled);
    ~ElapsedTime();
    ElapsedTime(const ElapsedTime&) = delete;
    ElapsedTime& operator=(const ElapsedTime&) = delete;

private:
    bool _enabled;
    unsigned _start;
    unsigned* _accumulator;
};

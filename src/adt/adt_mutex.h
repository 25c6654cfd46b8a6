#pragma once
// Recursive lock used across the system (the log relies on re-entry from one thread).

#include <pthread.h>

namespace adt {

class Mutex {
public:
    explicit Mutex(const char* name = nullptr);
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex();

    void Lock(const char* where = nullptr);
    void Unlock();
    // For condition variables.
    pthread_mutex_t* native() noexcept { return &_mutex; }

private:
    pthread_mutex_t _mutex;
    Mutex* original_this;
};

// Holds a Mutex for its lifetime.
class MutexLocker {
public:
    explicit MutexLocker(Mutex& mutex, const char* where = nullptr) : _mutex(mutex) { _mutex.Lock(where); }
    ~MutexLocker() { _mutex.Unlock(); }
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;

private:
    Mutex& _mutex;
};

} // namespace adt

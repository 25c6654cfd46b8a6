#include "adt/adt_mutex.h"

#include "adt/adt_assert.h"

namespace adt {

static pthread_mutexattr_t* recursiveAttributes()
{
    static pthread_mutexattr_t attributes;
    static bool ready = [] {
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        return true;
    }();
    (void)ready;
    return &attributes;
}

Mutex::Mutex(const char*) : original_this(this)
{
    pthread_mutex_init(&_mutex, recursiveAttributes());
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&_mutex);
}

void Mutex::Lock(const char*)
{
    ADT_ASSERT(original_this==this);
    pthread_mutex_lock(&_mutex);
}

void Mutex::Unlock()
{
    pthread_mutex_unlock(&_mutex);
}

} // namespace adt

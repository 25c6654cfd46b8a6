#include "core/CompleteWaiter.h"

#include "adt/adt_assert.h"

namespace core {

CompleteWaiter::~CompleteWaiter()
{
    // Not the virtual: a derived waiter is already gone here.
    CompleteWaiter::cleanupCompleteCallback();
}

void CompleteWaiter::notifyComplete(CompleteNotifier* cc)
{
    detachCompleteCallback(cc);
}

void CompleteWaiter::notifyError(CompleteNotifier* cc)
{
    detachCompleteCallback(cc);
}

void CompleteWaiter::registerCompleteCallback(CompleteNotifier* cc)
{
    ADT_ASSERT(cc != nullptr);
    if (_callbacks.contains(cc))
        adt::assertFailHook("!_callbacks.find(cc)", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    _callbacks.pushBack(cc);
}

void CompleteWaiter::detachCompleteCallback(CompleteNotifier* cc)
{
    ADT_ASSERT(cc != nullptr);
    for (size_t i = _callbacks.count(); i-- > 0;) {
        if (_callbacks[i] == cc) {
            _callbacks.deleteAt(i);
            cc->detachCompleteWaiter(this);
            return;
        }
    }
    adt::assertFailHook("_callbacks.find(cc)", __FILE__, __LINE__, __PRETTY_FUNCTION__);
}

void CompleteWaiter::cleanupCompleteCallback()
{
    adt::Array<CompleteNotifier*> all;
    all.swap(_callbacks);
    for (CompleteNotifier* cc : all)
        cc->detachCompleteWaiter(this);
}

CompleteNotifier::~CompleteNotifier()
{
    if (_waiter)
        _waiter->detachCompleteCallback(this);
}

void CompleteNotifier::attachCompleteWaiter(CompleteWaiter* w)
{
    if (w == _waiter)
        return;
    if (_waiter)
        _waiter->detachCompleteCallback(this);
    _waiter = w;
    if (w)
        w->registerCompleteCallback(this);
}

void CompleteNotifier::detachCompleteWaiter(CompleteWaiter* w)
{
    ADT_ASSERT(_waiter == w);
    _waiter = nullptr;
}

void CompleteNotifier::notifyWaiterForComplete()
{
    if (_waiter)
        _waiter->notifyComplete(this);
}

void CompleteNotifier::notifyWaiterForError()
{
    if (_waiter)
        _waiter->notifyError(this);
}

} // namespace core

#pragma once
// Completion links between loaders and the objects that wait for them. A notifier has at
// most one waiter; the waiter keeps the list of its notifiers. Either side may die first.

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"

namespace core {

class CompleteNotifier;

class CompleteWaiter {
public:
    CompleteWaiter() = default;
    CompleteWaiter(const CompleteWaiter&) = delete;
    CompleteWaiter& operator=(const CompleteWaiter&) = delete;
    virtual ~CompleteWaiter();

    virtual void notifyComplete(CompleteNotifier* cc);
    virtual void notifyError(CompleteNotifier* cc);
    virtual void registerCompleteCallback(CompleteNotifier* cc);
    virtual void detachCompleteCallback(CompleteNotifier* cc);
    virtual void cleanupCompleteCallback();

    const adt::Array<CompleteNotifier*>& callbacks() const noexcept { return _callbacks; }

private:
    adt::Array<CompleteNotifier*> _callbacks;
};

class CompleteNotifier {
public:
    CompleteNotifier() = default;
    CompleteNotifier(const CompleteNotifier&) = delete;
    CompleteNotifier& operator=(const CompleteNotifier&) = delete;
    virtual ~CompleteNotifier();

    void attachCompleteWaiter(CompleteWaiter* w);
    void detachCompleteWaiter(CompleteWaiter* w);
    void notifyWaiterForComplete();
    void notifyWaiterForError();
    CompleteWaiter* waiter() const noexcept { return _waiter; }

private:
    CompleteWaiter* _waiter = nullptr;
};

// A reference-counted token: its holders keep a reference while they wait for a load.
class CompletionWaiter : public adt::RcObject {
};

} // namespace core

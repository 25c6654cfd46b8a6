#pragma once
// One connection from an event source to a plain function bound to one receiving object.
// The receiver remembers the signals bound to it and disarms them when it dies, so an
// event fired after the receiver is gone does nothing.

#include "adt/adt_array.h"

#include <cstdint>

namespace core {

class CallbackReceiver;
class Signal;

// Base of objects that fire signals; the signal passes its pointer along.
class CallbackSender {
public:
    virtual ~CallbackSender() = default;
};

class Signal {
public:
    using Callback = void (*)(Signal&);
    using Invoker = void (*)(CallbackReceiver*, Signal&);

    Signal() noexcept = default;
    Signal(const Signal& other) { *this = other; }
    Signal& operator=(const Signal& other);
    ~Signal() { unbind(); }

    void attach(CallbackReceiver* receiver, Callback callback);
    void attach(CallbackReceiver* receiver, Callback callback, void* data);
    void attach(CallbackReceiver* receiver, Callback callback, int data);
    void attachReceiver(CallbackReceiver* receiver);
    void detach(const CallbackReceiver* receiver);
    void cleanup();
    void call(CallbackSender* sender);

    CallbackSender* sender() const noexcept { return _sender; }
    CallbackReceiver* receiver() const noexcept { return _receiver; }
    Callback callback() const noexcept { return _callback; }
    void* data() const noexcept { return reinterpret_cast<void*>(_data); }
    int intData() const noexcept { return static_cast<int>(_data); }
    bool isArmed() const noexcept { return _callback != nullptr; }

private:
    friend class CallbackReceiver;

    void unbind();
    void bind(CallbackReceiver* receiver);
    void zero() noexcept;

    CallbackSender* _sender = nullptr;
    CallbackReceiver* _receiver = nullptr;
    Callback _callback = nullptr;
    Invoker _invoker = nullptr;
    intptr_t _data = 0; // a pointer or an int given at attach time
};

class CallbackReceiver {
public:
    CallbackReceiver() = default;
    // A copy starts with no signals: bindings belong to the original.
    CallbackReceiver(const CallbackReceiver&) {}
    CallbackReceiver& operator=(const CallbackReceiver&) { return *this; }
    virtual ~CallbackReceiver();

    void registerSignal(Signal* signal);
    void unregisterSignal(Signal* signal);
    const adt::Array<Signal*>& signals() const noexcept { return _signals; }

private:
    adt::Array<Signal*> _signals;
};

} // namespace core

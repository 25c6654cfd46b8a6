#include "core/Signal.h"

namespace core {

namespace {

void invoke(CallbackReceiver*, Signal& signal)
{
    Signal::Callback callback = signal.callback();
    // Nothing of the signal is read after this: the callback may destroy its owner.
    callback(signal);
}

} // namespace

void Signal::zero() noexcept
{
    _sender = nullptr;
    _receiver = nullptr;
    _callback = nullptr;
    _invoker = nullptr;
    _data = 0;
}

void Signal::unbind()
{
    if (_receiver)
        _receiver->unregisterSignal(this);
    _receiver = nullptr;
}

void Signal::bind(CallbackReceiver* receiver)
{
    unbind();
    _receiver = receiver;
    if (receiver)
        receiver->registerSignal(this);
}

Signal& Signal::operator=(const Signal& other)
{
    if (this == &other)
        return *this;
    _sender = nullptr;
    bind(other._receiver);
    _callback = other._callback;
    _invoker = other._invoker;
    _data = other._data;
    return *this;
}

void Signal::attach(CallbackReceiver* receiver, Callback callback)
{
    bind(receiver);
    _callback = callback;
    _invoker = callback ? invoke : nullptr;
}

void Signal::attach(CallbackReceiver* receiver, Callback callback, void* data)
{
    attach(receiver, callback);
    _data = reinterpret_cast<intptr_t>(data);
}

void Signal::attach(CallbackReceiver* receiver, Callback callback, int data)
{
    attach(receiver, callback);
    _data = data;
}

void Signal::attachReceiver(CallbackReceiver* receiver)
{
    bind(receiver);
}

void Signal::detach(const CallbackReceiver* receiver)
{
    if (receiver != _receiver)
        return;
    unbind();
    zero();
}

void Signal::cleanup()
{
    unbind();
    zero();
}

void Signal::call(CallbackSender* sender)
{
    if (!_callback)
        return;
    Invoker invoker = _invoker;
    CallbackReceiver* receiver = _receiver;
    _sender = sender;
    invoker(receiver, *this);
}

CallbackReceiver::~CallbackReceiver()
{
    adt::Array<Signal*> bound;
    bound.swap(_signals);
    for (Signal* s : bound)
        if (s->_receiver == this)
            s->zero();
}

void CallbackReceiver::registerSignal(Signal* signal)
{
    _signals.pushBack(signal);
}

void CallbackReceiver::unregisterSignal(Signal* signal)
{
    for (size_t i = _signals.count(); i-- > 0;)
        if (_signals[i] == signal)
            _signals.deleteAt(i);
}

} // namespace core

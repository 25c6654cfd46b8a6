#include "core/Closeable.h"

#include "adt/adt_clock.h"

namespace core {

Closeable::~Closeable()
{
    CloseableHost* host = _host;
    _host = nullptr;
    if (host)
        host->unregisterCloseable(this);
}

CloseableHost::~CloseableHost()
{
    adt::Array<adt::UniquePtr<Closeable>> owned;
    owned.swap(_closeables);
    for (auto& c : owned)
        if (c)
            c->_host = nullptr;
    owned.clear();
}

void CloseableHost::registerCloseable(adt::UniquePtr<Closeable>&& closeable)
{
    if (!closeable)
        return;
    closeable->_host = this;
    _closeables.pushBack(std::move(closeable));
}

void CloseableHost::unregisterCloseable(Closeable* closeable)
{
    for (size_t i = 0; i < _closeables.count(); ++i) {
        if (_closeables[i].get() == closeable) {
            closeable->_host = nullptr;
            _closeables[i].detach();
            _closeables.deleteAt(i);
            return;
        }
    }
}

} // namespace core

ElapsedTime::ElapsedTime(unsigned int& accumulator, bool enabled)
    : _enabled(enabled), _start(static_cast<unsigned>(adt::Clock())), _accumulator(&accumulator)
{
}

ElapsedTime::~ElapsedTime()
{
    if (_enabled)
        *_accumulator += static_cast<unsigned>(adt::Clock()) - _start;
}

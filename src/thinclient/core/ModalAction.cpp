#include "core/ModalAction.h"

#include "core/Constants.h"

#include "adt/adt_clock.h"

namespace core {

ModalActionStack modalActionStack;
int ModalAction::_totalCount = 0;

unsigned ModalAction::now()
{
    return static_cast<unsigned>(adt::Clock());
}

ModalAction::ModalAction(ModalActionHolder* holder) : _serial(_totalCount++), _holder(holder)
{
    _created = _started = _running = _finished = _last = now();
}

ModalAction::~ModalAction() = default;

void ModalAction::start()
{
    _flags &= ~NotOnStack;
    modalActionStack.moveToTop(this);
    _state = Started;
    _started = _running = _finished = _last = now();
}

void ModalAction::run()
{
    if (_state == Running)
        return;
    _state = Running;
    _running = _finished = _last = now();
}

void ModalAction::finish()
{
    _state = Finished;
    _finished = _last = now();
}

void ModalAction::ready()
{
    _last = now();
    _state = Ready;
    if (modalActionStack.contains(this)) {
        _flags |= NotOnStack;
        // Last: the stack's reference may be the only one.
        modalActionStack.remove(this);
    }
}

void ModalAction::remove()
{
    if (_flags & NotOnStack)
        return;
    _flags |= NotOnStack;
    modalActionStack.remove(this);
}

unsigned ModalAction::startTime() const
{
    return _state == Started ? now() - _started : _running - _started;
}

unsigned ModalAction::workTime() const
{
    return _state == Running ? now() - _running : _finished - _running;
}

unsigned ModalAction::finishTime() const
{
    return _state == Finished ? now() - _finished : _last - _finished;
}

bool ModalAction::wantsWaitCursor() const
{
    return _state == Started && ((_flags & BlocksInterface) || startTime() > unsigned(WAIT_MODAL_ACTION_TIMEOUT));
}

adt::SharedPtr<ModalAction> ModalActionStack::current() const
{
    if (_actions.isEmpty())
        return nullptr;
    const adt::SharedPtr<ModalAction>& top = _actions.back();
    if (!top->holder() || !top->holder()->isCurrentModalAction())
        return nullptr;
    return top;
}

bool ModalActionStack::hasGuiModal() const
{
    for (const auto& a : _actions)
        if (a->holder() && a->holder()->isCurrentModalAction() && a->state() == ModalAction::Started &&
            (a->flags() & ModalAction::BlocksInterface))
            return true;
    return false;
}

void ModalActionStack::moveToTop(ModalAction* action)
{
    for (size_t i = 0; i < _actions.count(); ++i) {
        if (_actions[i].get() == action) {
            _actions.moveItem(_actions.count() - 1, i);
            return;
        }
    }
    _actions.pushBack(adt::SharedPtr<ModalAction>(action));
}

bool ModalActionStack::remove(ModalAction* action)
{
    for (size_t i = _actions.count(); i-- > 0;) {
        if (_actions[i].get() == action) {
            _actions.deleteAt(i);
            return true;
        }
    }
    return false;
}

bool ModalActionStack::contains(const ModalAction* action) const
{
    for (const auto& a : _actions)
        if (a.get() == action)
            return true;
    return false;
}

} // namespace core

#pragma once
// Work during which the user should wait. An action goes on the global stack when it starts
// and comes off when it is ready; the main window shows the wait cursor by the top action.
// Each phase is timed on the clock seam so that its duration can be logged.

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"

#include <cstdint>

namespace core {

class ModalActionHolder {
public:
    virtual ~ModalActionHolder() = default;
    // False while the holder's action should not count as the current one (its tab hidden).
    virtual bool isCurrentModalAction() { return true; }
};

class ModalAction : public adt::RcObject {
public:
    enum State { Created = 0, Started = 1, Running = 2, Finished = 3, Ready = 4 };
    enum Flags : unsigned char {
        NotOnStack = 0x01,
        BlocksInterface = 0x02,
    };

    explicit ModalAction(ModalActionHolder* holder);
    ~ModalAction() override;

    void start();
    void run();
    void finish();
    void ready();
    void remove();
    void dispose() override { remove(); }

    unsigned startTime() const;
    unsigned workTime() const;
    unsigned finishTime() const;
    unsigned runTime() const { return _last - _started; }
    unsigned lifeTime() const { return _last - _created; }

    int serial() const noexcept { return _serial; }
    ModalActionHolder* holder() const noexcept { return _holder; }
    int state() const noexcept { return _state; }
    unsigned char flags() const noexcept { return _flags; }
    void setBlocksInterface(bool on) noexcept
    {
        _flags = on ? (_flags | BlocksInterface) : (_flags & ~BlocksInterface);
    }
    // Whether the main window should show the wait cursor for this action as the current one.
    bool wantsWaitCursor() const;

    static int totalCount() noexcept { return _totalCount; }

private:
    static unsigned now();

    static int _totalCount;

    int _serial;
    ModalActionHolder* _holder;
    int _state = Created;
    unsigned char _flags = 0;
    unsigned _created;
    unsigned _started;
    unsigned _running;
    unsigned _finished;
    unsigned _last;
};

class ModalActionStack {
public:
    ModalActionStack() = default;
    ModalActionStack(const ModalActionStack&) = delete;
    ModalActionStack& operator=(const ModalActionStack&) = delete;
    ~ModalActionStack() { _actions.clear(); }

    // The top action when its holder counts it as current; null otherwise.
    adt::SharedPtr<ModalAction> current() const;
    // Some started action on the stack blocks the interface for a current holder.
    bool hasGuiModal() const;

    // Pushes the action, or moves it to the top when it is already on the stack.
    void moveToTop(ModalAction* action);
    bool remove(ModalAction* action);
    size_t count() const noexcept { return _actions.count(); }
    bool contains(const ModalAction* action) const;

private:
    adt::Array<adt::SharedPtr<ModalAction>> _actions;
};

extern ModalActionStack modalActionStack;

} // namespace core

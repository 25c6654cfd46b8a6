#pragma once
// Base of the objects the main loop steps cooperatively (the server connection and its
// sending and receiving steps): started once, stepped while running, stopped once.

class MainLoopIteration {
public:
    enum State { Created = 0, Initializing = 1, Running = 2, Stopped = 3 };

    virtual ~MainLoopIteration() = default;

    // One step, only while running.
    virtual void iterate();
    // From the created state only: initializing, then initialize().
    virtual void start();
    virtual void stop();
    // The default enters the running state; overrides end by calling it.
    virtual void initialize();
    virtual void iterationStep() {}
    virtual void finalize() {}

    int state() const noexcept { return _state; }

protected:
    int _operation = 0;
    int _type = 0;
    int _state = Created;
};

#include "core/MainLoopIteration.h"

void MainLoopIteration::iterate()
{
    if (_state == Running)
        iterationStep();
}

void MainLoopIteration::start()
{
    if (_state > Created)
        return;
    _state = Initializing;
    initialize();
}

void MainLoopIteration::stop()
{
    _state = Stopped;
    finalize();
}

void MainLoopIteration::initialize()
{
    _state = Running;
}

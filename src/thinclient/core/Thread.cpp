#include "core/Thread.h"

namespace core {

adt::TaskList<Thread> globalThreadPool;

} // namespace core

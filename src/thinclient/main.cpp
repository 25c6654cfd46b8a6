// The process entry: everything runs in mainEntry; what escapes it ends here.
#include "main.h"

#include "core/Constants.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"

#include <SDL.h>

#include <new>

int main(int argc, char** argv)
{
    entryHooks().dbgmallocInit();
    try {
        return mainEntry(argc, argv);
    } catch (const std::exception& e) {
        adt::WriteLog(adt::Err, e.what());
        adt::StringBuffer stack;
        adt::Exception::dumpStackTrace(e, stack, "Callstack:");
        adt::WriteLog(adt::Err, stack.c_str());
        const bool badAlloc = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VELT Client", badAlloc ? core::S_BAD_ALLOC : e.what(), nullptr);
    } catch (...) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VELT Client", "Unknown application error", nullptr);
    }
    return 1;
}

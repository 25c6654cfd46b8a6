// An SDL stream that writes into a growing buffer, from its end on.
#pragma once

#include <SDL2/SDL_rwops.h>

#include "adt/adt_membuf.h"

namespace gui {

// Closing the stream frees it; the buffer stays the caller's.
SDL_RWops* memoryWriteStream(adt::MemoryBuffer& buffer);

}  // namespace gui

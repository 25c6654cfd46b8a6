#include "paint/Painter.h"

namespace paint {

// The GLES2 painter takes this over at start-up; until then nothing draws.
Painter* draw = nullptr;

}  // namespace paint

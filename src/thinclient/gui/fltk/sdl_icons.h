// Icon files embedded in the program.
#pragma once

#include <stddef.h>

namespace velt_icons {
extern const unsigned char app_icon[];
extern const size_t app_icon_size;
extern const unsigned char console_icon[];
extern const size_t console_icon_size;
}  // namespace velt_icons

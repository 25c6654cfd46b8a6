// The icons the program can draw without the server, and the message-box
// icons; the pictures are generated at build time.
#pragma once

#include "gui_render_hooks.h"

extern IconDef icons[];
extern const int icons_count;
// Indexed by the message-box icon type less one: warning, question, error,
// information, shield.
extern IconDef dialog_icons[];
extern const int dialog_icons_count;

// The built-in definition of an id, or null.
const IconDef* findIconDefById(int id);

namespace globalImage {
int getIconId(int index);
int getIconsCount();
}  // namespace globalImage

#include "style_generic.h"

gui::GenericStyle::GenericStyle() : fontSize(FL_NORMAL_SIZE) {}

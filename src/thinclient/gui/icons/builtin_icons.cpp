// Lookups in the built-in icon table.
#include "icons/builtin_icons.h"

const IconDef* findIconDefById(int id) {
  for (int i = 0; i < icons_count; i++)
    if (icons[i].id == id) return &icons[i];
  return nullptr;
}

int globalImage::getIconId(int index) { return index >= 0 && index < icons_count ? icons[index].id : 0; }

int globalImage::getIconsCount() { return icons_count; }

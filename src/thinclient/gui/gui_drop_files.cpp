#include "gui_drop_files.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>

#include "adt/adt_hooks.h"
#include "gui_main_window.h"

namespace gui {

namespace {
IDropFiles* noFormControl(Fl_Widget*, int, int) { return nullptr; }
}  // namespace

DropHooks& dropHooks() {
  static DropHooks hooks{noFormControl};
  static const adt::HookRegistrar registrar(hooks, "gui::DropHooks");
  return hooks;
}

IDropFiles* asDropFiles(Fl_Widget* widget) { return dynamic_cast<IDropFiles*>(widget); }

IDropFiles* findWidgetForDrop(Fl_Group* group, int x, int y, bool searchForms) {
  if (!group) return nullptr;
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (!child || !child->visible_r() || !child->active_r()) continue;
    if (searchForms && dropHooks().formControlForDrop) {
      if (IDropFiles* control = dropHooks().formControlForDrop(child, x, y)) return control;
    }
    if (Fl_Group* sub = child->as_group()) {
      if (IDropFiles* found = findWidgetForDrop(sub, x, y, searchForms)) return found;
    }
    if (IDropFiles* target = asDropFiles(child)) {
      if (target->canDrop(x, y)) return target;
    }
  }
  return nullptr;
}

void sharedMainWindowDropFiles(int x, int y, unsigned long, char*, int, void*, unsigned long) {
  if (!mainWindow || !Fl::has_sdl_drop_ev || x < 0 || y < 0) return;
  Fl::e_x = Fl::e_x_root = x;
  Fl::e_y = Fl::e_y_root = y;
  IDropFiles* target = findWidgetForDrop(mainWindow.get(), x, y, true);
  if (!target) return;
  const char* text = Fl::e_text ? Fl::e_text : "";
  const int length = Fl::e_text ? Fl::e_length : 0;
  adt::StringBuffer path;
  unsigned long index = 0;
  // Line feeds never occur inside a UTF-8 sequence, so bytes can be copied as they are.
  for (int i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      if (target->multi()) target->dropFiles(index, adt::LongString(path.c_str(), path.Length()), false);
      ++index;
      path.Clear();
    } else {
      path << text[i];
    }
  }
  target->dropFiles(index, adt::LongString(path.c_str(), path.Length()), true);
}

}  // namespace gui

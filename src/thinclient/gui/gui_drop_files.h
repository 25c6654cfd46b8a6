// Files dropped from the desktop onto the application window go to the first widget
// under the drop point that takes files.
#pragma once

#include "adt/adt_strings.h"

class Fl_Group;
class Fl_Widget;

namespace gui {

class IDropFiles {
 public:
  virtual ~IDropFiles() = default;
  // Whether the widget takes a drop at this main-window position.
  virtual bool canDrop(int x, int y) = 0;
  // Whether it takes several files in one drop; otherwise it gets only the last one.
  virtual bool multi() = 0;
  virtual void dropFiles(unsigned long index, adt::LongString path, bool last) = 0;
  virtual void dropFiles(void* data, unsigned long size, unsigned long index, adt::LongString name, bool last) {
    (void)data, (void)size, (void)index, (void)name, (void)last;
  }
};

// The widget's own drop interface, when it has one (a cross cast: widgets implement
// IDropFiles beside their toolkit base).
IDropFiles* asDropFiles(Fl_Widget* widget);

// The accepting control of a form (the forms layer installs it): the first visible and
// active control of the form under the point. Default: none.
struct DropHooks {
  IDropFiles* (*formControlForDrop)(Fl_Widget* form, int x, int y);
};
DropHooks& dropHooks();

// The first accepting widget under the point among the group's children, searched from
// the first child down, forms first when searchForms is set.
IDropFiles* findWidgetForDrop(Fl_Group* group, int x, int y, bool searchForms);

// The SDL driver's drop-complete handler: the paths are in Fl::e_text, one per line.
void sharedMainWindowDropFiles(int x, int y, unsigned long, char*, int, void*, unsigned long);

}  // namespace gui

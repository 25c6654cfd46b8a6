#include <FL/Fl_Group.H>
#include <FL/Fl_Tooltip.H>

Fl_Widget* Fl_Tooltip::widget_ = nullptr;

void Fl_Tooltip::current(Fl_Widget* w) {
  Fl_Widget* found = nullptr;
  for (Fl_Widget* p = w; p; p = p->parent())
    if (p->tooltip()) {
      found = w;
      break;
    }
  widget_ = found;
}

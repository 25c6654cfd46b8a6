#include "gui_widget.h"

gui::Ranking* gui::Alignable::rank() {
  Ranking* r = new Ranking();
  ranking(r);
  return r;
}

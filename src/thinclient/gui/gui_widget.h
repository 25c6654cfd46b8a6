// Interfaces of widgets that take part in layouts.
#pragma once

#include "gui_layout.h"

namespace gui {

class Alignable {
 public:
  virtual ~Alignable() {}
  virtual const Ranking* ranking() const = 0;
  // Takes ownership of the record.
  virtual void ranking(Ranking* r) = 0;
  // Gives the widget a ranking with the defaults and returns it for adjusting.
  Ranking* rank();
};

}  // namespace gui

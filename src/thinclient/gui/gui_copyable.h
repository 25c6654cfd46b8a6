// Widgets whose content can be copied by the application's copy commands.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

class ICopyable {
 public:
  virtual ~ICopyable() {}
  virtual bool onlyTextFormat() { return true; }
  virtual bool canCopyText() = 0;
  virtual adt::LongString copyingText() = 0;
  virtual void copyAllFormats() = 0;
};

}  // namespace gui

// Widgets whose content can be copied by the application's copy commands,
// and widgets that tell the paste popup where their text cursor is.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

class ICopyable {
 public:
  virtual ~ICopyable() {}
  virtual bool onlyTextFormat() { return true; }
  virtual bool canCopyText() { return false; }
  virtual adt::LongString copyingText() { return adt::LongString(); }
  virtual void copyAllFormats() = 0;
};

class IPasteInputReceiver {
 public:
  virtual ~IPasteInputReceiver() {}
  // The rectangle the paste popup is anchored to, and the cursor's offset in it.
  virtual bool getPasteInputRect(int& x, int& y, int& w, int& h, int& dx, int& dy) = 0;
};

}  // namespace gui

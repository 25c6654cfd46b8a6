// The stack of modal windows: each modal window links the one that was modal
// before it and the one that became modal over it.
#pragma once

#include "adt/adt_array.h"

namespace gui {

class Window;

class Modality {
 public:
  Modality() = default;
  ~Modality();
  Modality(const Modality&) = delete;
  Modality& operator=(const Modality&) = delete;

  // Makes w the current modal window on top of the current one (unlinking
  // this link first when it is active); a null w only unlinks.
  void setModal(Window* w);
  // Takes this window out of the stack wherever it is; false when it was not in it.
  bool clearModal();
  // This window, then the windows below it.
  void getModals(adt::Array<Window*>& out) const;

  bool active() const { return _window != nullptr; }
  Window* prevModal() const { return _prevModal; }
  Window* window() const { return _window; }
  Window* nextModal() const { return _nextModal; }

  Window* _prevModal = nullptr;
  Window* _window = nullptr;
  Window* _nextModal = nullptr;
};

}  // namespace gui

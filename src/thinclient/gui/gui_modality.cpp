#include "gui_modality.h"

#include "gui_system.h"
#include "gui_window.h"

#include "adt/adt_assert.h"

#define MODALITY_ASSERT(cond) \
  ((cond) ? (void)0 : adt::assertFailHook(#cond, __FILE__, __LINE__, "bool gui::Modality::clearModal()"))

gui::Modality::~Modality() {
  // A failed unlink must not leave the destructor by an exception.
  try {
    clearModal();
  } catch (...) {
  }
}

void gui::Modality::setModal(Window* w) {
  if (active()) clearModal();
  if (!w) return;
  _prevModal = modal_window();
  _window = w;
  modal_window(w);
  if (_prevModal) _prevModal->modality._nextModal = w;
}

bool gui::Modality::clearModal() {
  if (!active()) return false;
  if (_window == modal_window()) {
    MODALITY_ASSERT(_nextModal == nullptr);
    modal_window(_prevModal);
    if (_prevModal) _prevModal->modality._nextModal = nullptr;
  } else {
    MODALITY_ASSERT(_nextModal);
    if (_prevModal) _prevModal->modality._nextModal = _nextModal;
    _nextModal->modality._prevModal = _prevModal;
    _nextModal = nullptr;
  }
  _prevModal = nullptr;
  _window = nullptr;
  return true;
}

void gui::Modality::getModals(adt::Array<Window*>& out) const {
  if (_window) out.pushBack(_window);
  if (_prevModal) _prevModal->getModals(out);
}

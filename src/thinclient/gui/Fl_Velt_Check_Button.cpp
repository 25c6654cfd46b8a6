#include "Fl_Velt_Check_Button.h"

#include <FL/Fl.H>

namespace {

constexpr unsigned char RELAYOUT_REASONS = 0x04 | 0x08 | 0x80;

bool hoverOf(const Fl_Widget& w) {
  int ex = Fl::event_x(), ey = Fl::event_y();
  return ex >= w.x() && ex <= w.x() + w.w() && ey >= w.y() && ey <= w.y() + w.h();
}

unsigned char alignBits(int align) {
  if (align == FL_ALIGN_RIGHT) return gui::RadioButtonStyle::STATE_BOX_RIGHT;
  if (align == 0) return gui::RadioButtonStyle::STATE_CENTERED;
  return 0;
}

unsigned char commonState(const Fl_Widget& w, int align) {
  unsigned char s = alignBits(align);
  if (hoverOf(w)) s |= gui::RadioButtonStyle::STATE_HOVER;
  if (Fl::pushed() == &w) s |= gui::RadioButtonStyle::STATE_PUSHED;
  if (Fl::focus() == &w) s |= gui::RadioButtonStyle::STATE_FOCUSED;
  return s;
}

// Sizes an auto-sized control by its style: the size policy in the top three
// flag bits says which of width and height are computed.
void autosize(Fl_Widget& w, const gui::RadioButtonStyle& style, int minHeight) {
  unsigned policy = w.all_flags() >> 29;
  bool width = policy == 0 || policy == 7 || policy == 1 || policy == 2;
  bool height = policy == 0 || policy == 7 || policy == 3 || policy == 4;
  int W = w.w(), H = w.h();
  if (height || width) {
    int h = style.calcHeight(w.h());
    if (height) H = h;
  }
  if (width) W = style.calcWidth(w.label());
  if (H < minHeight) H = minHeight;
  w.resize(w.x(), w.y(), W, H);
}

bool leftButton() { return Fl::event_button() == FL_LEFT_MOUSE; }

}  // namespace

Fl_Velt_Check_Button::Fl_Velt_Check_Button(int X, int Y, int W, int H, const char* L)
    : Fl_Check_Button(X, Y, W, H, L) {}

Fl_Velt_Check_Button::~Fl_Velt_Check_Button() = default;

void Fl_Velt_Check_Button::setCheckBoxState(CheckBoxState s) { setCheckBoxState(s, true); }

void Fl_Velt_Check_Button::setCheckBoxState(CheckBoxState s, bool writeField) {
  if (s == checkState) return;
  previousState = checkState;
  checkState = s;
  Fl_Button::value(s == CheckBoxChecked);
  if (writeField) setDataFieldValue(s);
}

void Fl_Velt_Check_Button::changeCheckBoxState() {
  CheckBoxState next;
  if (!allowNull)
    next = checkState == CheckBoxChecked ? CheckBoxUnchecked : CheckBoxChecked;
  else if (checkState == CheckBoxUnchecked)
    next = CheckBoxNull;
  else if (checkState == CheckBoxNull)
    next = CheckBoxChecked;
  else
    next = CheckBoxUnchecked;
  previousState = checkState;
  checkState = next;
  Fl_Button::value(next == CheckBoxChecked);
  setDataFieldValue(next);
  redraw();
}

unsigned char Fl_Velt_Check_Button::getStyleState() const {
  unsigned char s = commonState(*this, getAlign());
  if (checkState == CheckBoxChecked) s |= gui::RadioButtonStyle::STATE_CHECKED;
  if (checkState == CheckBoxNull) s |= gui::RadioButtonStyle::STATE_NULL;
  return s;
}

bool Fl_Velt_Check_Button::isHover() const { return hoverOf(*this); }

void Fl_Velt_Check_Button::layout() {
  if (!(layout_flags() & RELAYOUT_REASONS)) {
    Fl_Widget::layout();
    return;
  }
  const gui::CheckboxStyle& s = currentStyle();
  if (isAutosize()) autosize(*this, s, 21);
  s.measure(w(), h(), label(), getStyleState(), metrics);
  Fl_Widget::layout();
}

void Fl_Velt_Check_Button::draw() {
  unsigned char state = getStyleState();
  if (active_r()) state |= gui::RadioButtonStyle::STATE_ACTIVE;
  currentStyle().draw(metrics, x(), y(), w(), h(), label(), state);
}

int Fl_Velt_Check_Button::handle(int event) {
  switch (event) {
    case FL_PUSH:
      if (!leftButton()) return 0;
      if (getReadOnly() || !canChange()) {
        Fl::focus(this);
        return 1;
      }
      break;
    case FL_RELEASE:
      value(checkState == CheckBoxChecked);
      if (!leftButton()) return 0;
      if (getReadOnly() || !canChange()) return 1;
      if (!externalState) changeCheckBoxState();
      do_callback(this, user_data());
      return 1;
    case FL_DRAG:
      return 1;
    case FL_KEYBOARD:
      if (Fl::focus() != this) break;
      if (Fl::event_key() == ' ') {
        if (getReadOnly() || !canChange()) return 1;
        // Shown toggled while the key is down; the state changes on its release.
        value(!value());
        return 1;
      }
      if (Fl::event_key() == FL_Delete) {
        if (getReadOnly() || !canChange()) return 1;
        if (allowNull && !externalState && checkState != CheckBoxNull) {
          previousState = checkState;
          checkState = CheckBoxNull;
          value(0);
          setDataFieldValue(CheckBoxNull);
          redraw();
        }
        return 1;
      }
      break;
    case FL_KEYUP:
      if (Fl::focus() == this && Fl::event_key() == ' ') {
        if (getReadOnly() || !canChange()) return 1;
        if (!externalState) changeCheckBoxState();
        value(checkState == CheckBoxChecked);
        do_callback(this, user_data());
        return 1;
      }
      break;
    default:
      break;
  }
  return Fl_Light_Button::handle(event);
}

Fl_Velt_Radio_Button::Fl_Velt_Radio_Button(int X, int Y, int W, int H, const char* L)
    : Fl_Radio_Round_Button(X, Y, W, H, L) {}

Fl_Velt_Radio_Button::~Fl_Velt_Radio_Button() = default;

unsigned char Fl_Velt_Radio_Button::collectButtonState() const {
  unsigned char s = commonState(*this, getAlign());
  if (value()) s |= gui::RadioButtonStyle::STATE_CHECKED;
  if (active_r()) s |= gui::RadioButtonStyle::STATE_ACTIVE;
  return s;
}

bool Fl_Velt_Radio_Button::isHover() const { return hoverOf(*this); }

void Fl_Velt_Radio_Button::layout() {
  if (!(layout_flags() & RELAYOUT_REASONS)) return;
  const gui::RadioButtonStyle& s = currentStyle();
  if (isAutosize()) autosize(*this, s, 0);
  s.measure(w(), h(), label(), collectButtonState(), metrics);
}

void Fl_Velt_Radio_Button::draw() {
  currentStyle().draw(metrics, x(), y(), w(), h(), label(), collectButtonState());
}

int Fl_Velt_Radio_Button::handle(int event) {
  if ((event == FL_PUSH || event == FL_RELEASE) && !leftButton()) return 0;
  return Fl_Light_Button::handle(event);
}

// The label-type table and widget label drawing.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

void fl_no_label(const Fl_Label*, int, int, int, int, Fl_Align) {}

void fl_normal_label(const Fl_Label* o, int X, int Y, int W, int H, Fl_Align align) {
  fl_font(o->font, o->size);
  fl_color(o->color);
  fl_draw(o->value, X, Y, W, H, align, o->image);
}

void fl_normal_label_with_special_symbols(const Fl_Label* o, int X, int Y, int W, int H, Fl_Align align) {
  fl_font(o->font, o->size);
  fl_color(o->color);
  fl_draw_with_special_symbols(o->value, X, Y, W, H, align, o->image);
}

// Images attached to labels take no space.
void fl_normal_measure(const Fl_Label* o, int& W, int& H) {
  fl_font(o->font, o->size);
  fl_measure(o->value, W, H);
}

namespace {

constexpr int MAX_LABELTYPE = 16;

Fl_Label_Draw_F* table[MAX_LABELTYPE] = {
    fl_normal_label, fl_no_label,
    fl_normal_label,  // shadow, until defined
    fl_normal_label,  // engraved, until defined
    fl_normal_label,  // embossed, until defined
    fl_no_label,      fl_no_label, fl_no_label, fl_no_label, fl_no_label, fl_no_label,
    fl_no_label,      fl_no_label, fl_no_label, fl_no_label, fl_no_label};

Fl_Label_Measure_F* measure_table[MAX_LABELTYPE];

}  // namespace

void Fl::set_labeltype(Fl_Labeltype t, Fl_Label_Draw_F* f, Fl_Label_Measure_F* m) {
  if ((int)t < 0 || t >= MAX_LABELTYPE) return;
  table[t] = f;
  measure_table[t] = m;
}

void Fl_Label::draw(int X, int Y, int W, int H, Fl_Align align) const {
  if (!value && !image) return;
  if (type >= MAX_LABELTYPE) return;
  table[type](this, X, Y, W, H, align);
}

void Fl_Label::draw_with_special_symbols(int X, int Y, int W, int H, Fl_Align align) const {
  if (!value && !image) return;
  if (type >= MAX_LABELTYPE) return;
  Fl_Label_Draw_F* f = table[type];
  if (f == fl_normal_label) f = fl_normal_label_with_special_symbols;
  f(this, X, Y, W, H, align);
}

void Fl_Label::measure(int& W, int& H) const {
  if ((!value && !image) || type >= MAX_LABELTYPE) {
    W = H = 0;
    return;
  }
  Fl_Label_Measure_F* f = measure_table[type];
  if (!f) f = fl_normal_measure;
  f(this, W, H);
}

void Fl_Widget::draw_label() const {
  int X = x() + Fl::box_dx(box());
  int W = w() - Fl::box_dw(box());
  if (W > 11 && (align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
    X += 3;
    W -= 6;
  }
  draw_label(X, y() + Fl::box_dy(box()), W, h() - Fl::box_dh(box()));
}

void Fl_Widget::draw_label(int X, int Y, int W, int H) const {
  // Outside labels are drawn by the parent group.
  if ((align() & 15) && !(align() & FL_ALIGN_INSIDE)) return;
  draw_label(X, Y, W, H, align());
}

void Fl_Widget::draw_label(int X, int Y, int W, int H, Fl_Align a) const {
  if (flags() & SHORTCUT_LABEL) fl_draw_shortcut = 1;
  Fl_Label l1 = label_data();
  if (!active_r()) {
    l1.color = fl_inactive(l1.color);
    if (l1.deimage) l1.image = l1.deimage;
  }
  if (special_symbols())
    l1.draw_with_special_symbols(X, Y, W, H, a);
  else
    l1.draw(X, Y, W, H, a);
  fl_draw_shortcut = 0;
}

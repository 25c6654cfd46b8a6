// The container widget; a group owns and deletes its children.
#pragma once

#include <FL/Fl_Widget.H>

class Fl_Group : public Fl_Widget {
  Fl_Widget** array_;
  Fl_Widget* savedfocus_;
  Fl_Widget* resizable_;
  int children_;
  int* sizes_;

  int navigation_focus(int key);
  Fl_Widget* const* array_ptr() const;
  void insert_(Fl_Widget& o, int index);

  Fl_Group(const Fl_Group&) = delete;
  Fl_Group& operator=(const Fl_Group&) = delete;

 protected:
  void draw() override;
  void draw_child(Fl_Widget& widget) const;
  void draw_children();
  void draw_outside_label(const Fl_Widget& widget) const;
  void update_child(Fl_Widget& widget) const;
  int* sizes();

 public:
  static Fl_Group* current_;

  Fl_Group(int x, int y, int w, int h, const char* label = nullptr);
  ~Fl_Group() override;

  void layout() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;
  Fl_Group* as_group() override { return this; }
  virtual int navigation(int key);

  void begin();
  void end();
  static Fl_Group* current();
  static void current(Fl_Group* g);

  int children() const { return children_; }
  Fl_Widget* child(int n) const;
  int find(const Fl_Widget* w) const;
  int find(const Fl_Widget& w) const { return find(&w); }
  Fl_Widget* const* array() const;

  void add(Fl_Widget& w);
  void add(Fl_Widget* w) { add(*w); }
  void insert(Fl_Widget& w, int index);
  void insert(Fl_Widget& o, Fl_Widget* before) { insert(o, find(before)); }
  void remove(int index);
  void remove(Fl_Widget& w);
  void remove(Fl_Widget* w) { remove(*w); }
  void clear();

  void resizable(Fl_Widget& o) { resizable_ = &o; }
  void resizable(Fl_Widget* o) { resizable_ = o; }
  Fl_Widget* resizable() const { return resizable_; }
  void add_resizable(Fl_Widget& o) {
    resizable_ = &o;
    add(o);
  }
  void init_sizes();
  void free_sizes();

  void setSavedFocus(Fl_Widget* w);
  void clearSavedFocus() { savedfocus_ = nullptr; }
  Fl_Widget* savedFocus() const { return savedfocus_; }

  void clip_children(int c) {
    if (c)
      set_flag(CLIP_CHILDREN);
    else
      clear_flag(CLIP_CHILDREN);
  }
  unsigned int clip_children() { return (flags() & CLIP_CHILDREN) != 0; }

  void focus(Fl_Widget* W) { W->take_focus(); }
  void forms_end();
};

// A group that ends itself at once, for code that builds children later.
class Fl_End {
 public:
  Fl_End() { Fl_Group::current()->end(); }
};

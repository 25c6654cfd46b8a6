// Small drawing routines shared by the widgets, text aligned in a box, batches
// of lines and triangles by colour, and the conversion of colours stored by
// the older designer (red in the lowest byte) to toolkit colours and back.
#pragma once

#include "adt/adt_array.h"

namespace gui {

// Stored colours

unsigned int delphi2fltk_color(unsigned int stored);
// `isSystem`: the value is above 0xFFFFFF; `alpha`: the top byte of a value
// that is neither a marker nor a system colour.
unsigned int delphi2fltk_color(unsigned int stored, bool& isSystem, unsigned char& alpha);
// The toolkit default where the stored colour is (or converts to) the
// stored default.
unsigned int delphi2fltk_color(unsigned int stored, unsigned int storedDefault, unsigned int toolkitDefault);
unsigned int fltk2delphi_color(unsigned int colour);
// As fltk2delphi_color, recognising the toolkit values of system colours.
unsigned int fltk2delphi_sysColor(unsigned int colour);

// Drawing routines, in logical coordinates

void draw_check_glyph(int x, int y);
// Downward chevron (expanded) and rightward chevron (collapsed).
void draw_vert_tick(int x, int y, int along, int across, int size);
void draw_horz_tick(int x, int y, int along, int across, int size);
void draw_diagonal_cross(int x, int y, int w, int h, int size);
void draw_frame_rect(int x, int y, int w, int h);
void draw_selection_bg(unsigned colour, int x, int y, int w, int h);
void draw_hover_bg(int x, int y, int w, int h);
void draw_tab_frame(int x, int y, int w, int h, bool bottom);
void draw_chrome_tab_frame(unsigned frame, unsigned fill, int x, int y, int w, int h);
void draw_appended_record_mark(int x, int y, int w, int h);
void draw_modified_record_mark(int x, int y, int w, int h);
void draw_hint_mark(int x, int y, int w, int lines, unsigned colour);
void wavyUnderline(int x, int y, int w, unsigned colour);

// Text in the current font and colour aligned in the box (alignment bits:
// 1 top, 2 bottom, 4 left, 8 right, 0x10 inside, 0x40 clip, 0x80 wrap);
// with `ellipsis` lines too wide end in "…".
void draw_text(const char* text, int x, int y, int w, int h, unsigned align, bool ellipsis, int clipX, int clipY,
               int clipW, int clipH);
void draw_text(const char* text, int x, int y, int w, int h, unsigned align, bool ellipsis);

// Lines and triangles grouped by colour, drawn in one call per layer and
// kind. Online batches are drawn and emptied in one paint; offline ones keep
// their geometry and are drawn with an offset.
class Lines {
 public:
  struct Layer {
    unsigned colour = 0;
    adt::Array<int> lines;
    adt::Array<int> triangles;
    bool enabled = true;
  };

  int addLayer(unsigned colour);
  // The first layer of that colour, appended when there is none.
  int getLayer(unsigned colour);
  void enabled(int layer, bool on);
  void addLine(int layer, int x1, int y1, int x2, int y2);
  void addLine(int layer, int x1, int y1, int x2, int y2, int x3, int y3);
  void addTriangle(int layer, int x1, int y1, int x2, int y2, int x3, int y3);
  void addRect(int layer, int x, int y, int w, int h);
  void addFilledRect(int layer, int x, int y, int w, int h);
  void draw();
  void draw(int dx, int dy);
  void clear();
  int count() const { return (int)layers.count(); }

  adt::Array<Layer*> layers;
  bool online = true;

  Lines() = default;
  ~Lines() { clear(); }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

 private:
  Layer* at(int layer) { return layer >= 0 && layer < (int)layers.count() ? layers[(size_t)layer] : nullptr; }
  void drawLayers(int dx, int dy);
};

}  // namespace gui

// A small markup renderer for captions, column titles and hints: bold,
// italic and underlined runs, font faces, sizes and colours, backgrounds,
// line breaks and icons, laid out in rows for a box and drawn aligned in it.
// It recognises a handful of tags by their first letters; it is not an HTML
// parser.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "font_manager.h"

namespace gui {

// Gives the toolkit's widgets their icons and markup (at font start-up).
void installMarkupServices();

// True when the text holds "<" and, after it, ">".
bool ensureHtml(const char* text);

// One run of equal style.
class HTMLRenderItem {
 public:
  enum Flags {
    BOLD = 0x1,
    ITALIC = 0x2,
    UNDERLINE = 0x4,
    LINE_BREAK = 0x10,
    SIZE_GIVEN = 0x20,
    FACE_GIVEN = 0x40,
    COLOUR_GIVEN = 0x80,
    BACKGROUND_GIVEN = 0x100,
    IMAGE = 0x200,
    SU_OPEN = 0x400,
    // The run was split off at a space that the split dropped; a later
    // layout puts the space back when it merges the parts again.
    WRAPPED = 0x800
  };

  // 16 for image runs, else the measured value.
  int w() const { return (flags & IMAGE) ? 16 : _w; }
  int h() const { return (flags & IMAGE) ? 16 : _h; }
  bool isImage() const { return (flags & IMAGE) != 0; }
  bool isBreak() const { return (flags & LINE_BREAK) != 0; }
  // Equal font requests, colour and background.
  bool isFontEquals(const HTMLRenderItem& other) const;
  void merge(const HTMLRenderItem& other);
  // A new run with the text after the space at `position` (the break
  // position counts the space); this run keeps the text before it.
  HTMLRenderItem* split(int position);
  // A run of the same style, without text.
  HTMLRenderItem* sameStyle() const;

  adt::StringBuffer text;
  adt::StringBuffer fontName;
  int flags = 0;
  FontDesc font;
  unsigned colour = 0;
  unsigned bgColour = 0xFFFFFF1F;
  int _w = 0;
  int _h = 0;
  int row = 0;
  int textLength = 0;
  int imageId = 0;
};

class SimpleHTMLRender {
 public:
  SimpleHTMLRender();
  ~SimpleHTMLRender();
  SimpleHTMLRender(const SimpleHTMLRender&) = delete;
  SimpleHTMLRender& operator=(const SimpleHTMLRender&) = delete;

  void clear();
  // Builds the runs from `str` once; lays out unless told not to.
  void parse(bool skipLayout);
  void setFont(int font, int size, unsigned colour);
  // Lays out for the box when it changed; returns the size needed.
  void measure(int& w, int& h, unsigned align);
  void draw(int x, int y, int w, int h, unsigned align, bool inactive);
  void drawRow(int x, int y, int row);
  void layout();
  // Makes the run's font (or the renderer's, for null) the current one.
  void mergeFont(const HTMLRenderItem* run);
  void mergeItems();
  void killSpecSymb();
  void replaceBr();

  static bool isOpenedTag(const char* s);
  static bool isOpenedTag(const char* s, const char* tag);
  static bool isClosedTag(const char* s);
  static bool isClosedTag(const char* s, const char* tag);
  static int hexVal(const char* s);
  static unsigned hex2Color(const char* s);
  static unsigned text2Color(const char* s);
  // The attributes of the open font tags of `lower` for a run.
  void fillFontDesc(const char* lower, int depth, HTMLRenderItem* run);
  // The id after "src=" in an image tag.
  static int fillImageDesc(const char* tag, const char* end);

  int font = 0;
  int size = 0;
  unsigned colour = 0xFFFFFF1F;
  bool hasBreaks = false;
  bool parsed = false;
  bool needLayout = true;
  int width = 0;
  int height = 0;
  int measuredWidth = 0;
  int measuredHeight = 0;
  int rowHeight = 0;
  int rowCount = 1;
  bool inactive = false;
  unsigned align = 21;
  adt::LongString str;
  adt::Array<HTMLRenderItem*> items;
  adt::Array<int> fontTags;

 private:
  HTMLRenderItem* newRun(int counts[4], const char* lower, bool image, const char* tagStart, const char* end);
  void measureRun(HTMLRenderItem* run);
};

}  // namespace gui

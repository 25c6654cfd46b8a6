// The small markup renderer: parsing into runs, normalisation, layout in
// rows and drawing.
#include "gui_html_render.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "global_image_list.h"
#include "gui_draw.h"
#include "gui_widget_services.h"

namespace gui {

namespace {

constexpr unsigned kNoColour = 0xFFFFFF1F;
constexpr unsigned kWrap = 0x80;

bool isTagLetter(char c) { return c == 'b' || c == 'f' || c == 'h' || c == 'i' || c == 's' || c == 'u'; }

// Length of a well-formed UTF-8 sequence at p (at most `left` bytes), or 0.
int validSequence(const unsigned char* p, int left) {
  int n = p[0] < 0x80 ? 1 : (p[0] >> 5) == 6 ? 2 : (p[0] >> 4) == 14 ? 3 : (p[0] >> 3) == 30 ? 4 : 0;
  if (!n || n > left) return 0;
  for (int i = 1; i < n; i++)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return n;
}

// Byte length of the character at p, never past the end.
int charLength(const char* p, int left) {
  int n = validSequence((const unsigned char*)p, left);
  return n ? n : 1;
}

// A value that starts after one optional opening quote and ends at the next
// quote or the end of the text.
std::string quotedValue(const char* p) {
  if (*p == '"' || *p == '\'') p++;
  const char* e = p;
  while (*e && *e != '"' && *e != '\'') e++;
  return std::string(p, (size_t)(e - p));
}

}  // namespace

bool ensureHtml(const char* text) {
  if (!text) return false;
  const char* lt = strchr(text, '<');
  return lt && strchr(lt + 1, '>');
}

// Runs

bool HTMLRenderItem::isFontEquals(const HTMLRenderItem& other) const {
  return font.equals(other.font) && colour == other.colour && bgColour == other.bgColour;
}

void HTMLRenderItem::merge(const HTMLRenderItem& other) {
  text << other.text;
  textLength = text.Length();
}

HTMLRenderItem* HTMLRenderItem::sameStyle() const {
  HTMLRenderItem* r = new HTMLRenderItem;
  r->fontName = fontName;
  r->flags = flags & ~LINE_BREAK;
  r->font = font;
  r->font.name = r->fontName.c_str();
  r->colour = colour;
  r->bgColour = bgColour;
  r->imageId = imageId;
  return r;
}

HTMLRenderItem* HTMLRenderItem::split(int position) {
  HTMLRenderItem* second = sameStyle();
  second->flags &= ~IMAGE;
  second->flags |= WRAPPED;
  second->text.Append(text.c_str() + position, (size_t)(text.Length() - position));
  second->textLength = second->text.Length();
  second->_h = _h;
  adt::StringBuffer first;
  first.Append(text.c_str(), (size_t)(position > 0 ? position - 1 : 0));
  text = first;
  textLength = text.Length();
  return second;
}

// The renderer

SimpleHTMLRender::SimpleHTMLRender() {
  FontDesc d;
  d.size = (uint8_t)FL_NORMAL_SIZE;
  if (fontCache.count()) get_font(font, d);
  size = d.size;
}

SimpleHTMLRender::~SimpleHTMLRender() { clear(); }

void SimpleHTMLRender::clear() {
  for (HTMLRenderItem* r : items) delete r;
  items.clear();
  fontTags.clear();
  str.Clear();
  hasBreaks = false;
  parsed = false;
  needLayout = true;
  rowHeight = 0;
  rowCount = 1;
  inactive = false;
  align = 21;
  width = height = 0;
  measuredWidth = measuredHeight = 0;
}

void SimpleHTMLRender::replaceBr() {
  adt::StringBuffer out;
  const char* p = str.c_str();
  const char* end = p + str.Length();
  while (p < end) {
    if (*p == '\n') {
      out << " <br>";
      p++;
      continue;
    }
    int n = charLength(p, (int)(end - p));
    out.Append(p, (size_t)n);
    p += n;
  }
  str = out;
}

bool SimpleHTMLRender::isOpenedTag(const char* s) { return s[0] == '<' && isTagLetter(s[1]); }

bool SimpleHTMLRender::isOpenedTag(const char* s, const char* tag) {
  if (s[0] != '<' || !tag[0] || s[1] != tag[0]) return false;
  return tag[1] ? s[2] == tag[1] : s[2] == '>';
}

bool SimpleHTMLRender::isClosedTag(const char* s) { return s[0] == '<' && s[1] == '/' && isTagLetter(s[2]); }

bool SimpleHTMLRender::isClosedTag(const char* s, const char* tag) {
  return s[0] == '<' && s[1] == '/' && tag[0] && s[2] == tag[0];
}

int SimpleHTMLRender::hexVal(const char* s) {
  if (!s || !s[0] || !s[1]) return 0;
  auto digit = [](char c) { return c < 'a' ? c - '0' : c - 'a' + 10; };
  return 16 * digit(s[0]) + digit(s[1]);
}

unsigned SimpleHTMLRender::hex2Color(const char* s) {
  if (!s || strlen(s) <= 5) return 0;
  unsigned r = (unsigned)hexVal(s) & 0xFF, g = (unsigned)hexVal(s + 2) & 0xFF, b = (unsigned)hexVal(s + 4) & 0xFF;
  return (r << 24) | (g << 16) | (b << 8);
}

unsigned SimpleHTMLRender::text2Color(const char* s) {
  static const struct {
    const char* name;
    unsigned colour;
  } names[] = {{"red", 0xFF000000},    {"black", 0},          {"blue", 0x0000FF00},   {"green", 0x00800000},
               {"aqua", 0x7FFFD400},   {"yellow", 0xFFFF0000}, {"white", 0xFFFFFF00}, {"lime", 0x32CD3200},
               {"silver", 0xC0C0C000}, {"gray", 0x80808000},   {"olive", 0x80800000}, {"navy", 0x00008000},
               {"purple", 0x9370D800}, {"teal", 0x00808000},   {"maroon", 0x80000000}};
  if (!s) return 0;
  const char* bare = strncasecmp(s, "cl", 2) == 0 ? s + 2 : s;
  for (const auto& n : names)
    if (strcasecmp(s, n.name) == 0 || strcasecmp(bare, n.name) == 0) return n.colour;
  return 0;
}

void SimpleHTMLRender::fillFontDesc(const char* lower, int depth, HTMLRenderItem* run) {
  bool size = false, face = false, colour = false, background = false;
  for (int k = depth - 1; k >= 0; k--) {
    const char* tag = lower + fontTags[(size_t)k];
    const char* limit = tag + strlen(tag);
    if (const char* close = strstr(tag, "</font>")) limit = close < limit ? close : limit;
    if (const char* next = strstr(tag + 1, "<font")) limit = next < limit ? next : limit;
    auto find = [&](const char* key) -> const char* {
      const char* p = strstr(tag, key);
      return p && p < limit ? p + strlen(key) : nullptr;
    };
    const char* p;
    if (!size && (p = find("size="))) {
      size = true;
      if (*p == '"' || *p == '\'') p++;
      long v = strtol(p, nullptr, 10);
      static const int points[] = {8, 10, 12, 14, 16};
      run->font.size = (uint8_t)(v >= 1 && v <= 5 ? points[v - 1] : v);
      run->flags |= HTMLRenderItem::SIZE_GIVEN;
    }
    if (!face && (p = find("face="))) {
      face = true;
      run->fontName.Clear();
      run->fontName << quotedValue(p).c_str();
      run->font.name = run->fontName.c_str();
      run->flags |= HTMLRenderItem::FACE_GIVEN;
    }
    auto colourOf = [](const char* v) {
      if (*v == '"' || *v == '\'') v++;
      if (*v == '#') return hex2Color(quotedValue(v + 1).c_str());
      return text2Color(quotedValue(v).c_str());
    };
    if (!colour && (p = find(" color="))) {
      colour = true;
      run->colour = colourOf(p);
      run->flags |= HTMLRenderItem::COLOUR_GIVEN;
    }
    if (!background && (p = find("bgcolor="))) {
      background = true;
      run->bgColour = colourOf(p);
      run->flags |= HTMLRenderItem::BACKGROUND_GIVEN;
    }
  }
}

int SimpleHTMLRender::fillImageDesc(const char* tag, const char* end) {
  const char* gt = (const char*)memchr(tag, '>', (size_t)(end - tag));
  if (!gt) gt = end;
  std::string inside(tag, (size_t)(gt - tag));
  size_t at = inside.find("src=");
  if (at == std::string::npos) return 0;
  const char* p = inside.c_str() + at + 4;
  if (*p == '"' || *p == '\'') p++;
  if (*p == 'i' || *p == 'I')
    for (int i = 0; i < 4 && *p; i++) p++;
  return (int)strtol(p, nullptr, 10);
}

HTMLRenderItem* SimpleHTMLRender::newRun(int counts[4], const char* lower, bool image, const char* tagStart,
                                         const char* end) {
  HTMLRenderItem* r = new HTMLRenderItem;
  FontDesc d;
  get_font(0, d);
  r->fontName << (d.name ? d.name : "");
  r->font = d;
  r->font.name = r->fontName.c_str();
  if (counts[0] > 0) r->flags |= HTMLRenderItem::BOLD;
  if (counts[1] > 0) r->flags |= HTMLRenderItem::ITALIC;
  if (counts[2] > 0) r->flags |= HTMLRenderItem::UNDERLINE;
  if (counts[3] > 0) r->flags |= HTMLRenderItem::SU_OPEN;
  if (!fontTags.isEmpty()) fillFontDesc(lower, (int)fontTags.count(), r);
  if (image) {
    r->flags |= HTMLRenderItem::IMAGE;
    r->imageId = fillImageDesc(tagStart, end);
  }
  return r;
}

void SimpleHTMLRender::parse(bool skipLayout) {
  if (parsed) return;
  replaceBr();
  const char* src = str.c_str();
  const int len = str.Length();
  // Tags and attribute values are read from a lower-cased copy of the same
  // byte length; visible characters from the text as written.
  std::string lowerCopy(src, (size_t)len);
  for (char& c : lowerCopy)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  const char* lower = lowerCopy.c_str();
  const char* end = lower + len;

  for (HTMLRenderItem* r : items) delete r;
  items.clear();
  fontTags.clear();
  int counts[4] = {0, 0, 0, 0};  // bold, italic, underline, "<su"
  HTMLRenderItem* current = newRun(counts, lower, false, nullptr, end);
  items.pushBack(current);
  bool inTag = false, skipping = false, pendingBreak = false;
  auto startRun = [&](HTMLRenderItem* run) {
    if (pendingBreak) {
      run->flags |= HTMLRenderItem::LINE_BREAK;
      items.pushBack(run);
      run = run->sameStyle();
    }
    items.pushBack(run);
    current = run;
    inTag = skipping = pendingBreak = false;
  };
  int i = 0;
  while (i < len) {
    const char c = src[i];
    const int n = charLength(src + i, len - i);
    if (!inTag && !skipping) {
      if (c == '<' && isOpenedTag(lower + i)) {
        const char* t = lower + i;
        if ((t[1] == 'b' || t[1] == 'i' || t[1] == 'u') && t[2] == '>') counts[t[1] == 'b' ? 0 : t[1] == 'i' ? 1 : 2]++;
        if (t[1] == 's' && t[2] == 'u') counts[3]++;
        if (t[1] == 'f' && t[2] == 'o') fontTags.pushBack(i);
        if (t[1] == 'b' && t[2] == 'r') hasBreaks = pendingBreak = true;
        if (t[1] == 'i' && t[2] == 'm') {
          startRun(newRun(counts, lower, true, t, end));
          // Skipping lasts until the tag's ">", which starts the next run.
          skipping = true;
          const char* gt = (const char*)memchr(t, '>', (size_t)(end - t));
          i = gt ? (int)(gt - lower) : len;
          continue;
        }
        inTag = true;
        i += n;
        continue;
      }
      if (c == '<' && isClosedTag(lower + i)) {
        switch (lower[i + 2]) {
          case 'b':
            if (counts[0] > 0) counts[0]--;
            break;
          case 'i':
            if (counts[1] > 0) counts[1]--;
            break;
          case 'u':
            if (counts[2] > 0) counts[2]--;
            break;
          case 's':
            if (counts[3] > 0) counts[3]--;
            break;
          case 'f':
            if (!fontTags.isEmpty()) fontTags.popBack();
            break;
          default:
            break;
        }
        skipping = true;
        inTag = false;
        i += n;
        continue;
      }
      current->text.Append(src + i, (size_t)n);
    }
    if (c == '>' && i != len - 1) startRun(newRun(counts, lower, false, nullptr, end));
    i += n;
  }
  for (HTMLRenderItem* r : items) {
    if (r->flags & HTMLRenderItem::BOLD) r->font.style |= 1;
    if (r->flags & HTMLRenderItem::ITALIC) r->font.style |= 2;
    if (r->flags & HTMLRenderItem::UNDERLINE) r->font.style |= 4;
    if (r->flags & HTMLRenderItem::SU_OPEN) r->font.style |= 0x10;
  }
  parsed = true;
  if (!skipLayout) layout();
}

void SimpleHTMLRender::killSpecSymb() {
  for (HTMLRenderItem* r : items) {
    adt::StringBuffer out;
    const char* p = r->text.c_str();
    const char* end = p + r->text.Length();
    while (p < end) {
      int n = validSequence((const unsigned char*)p, (int)(end - p));
      if (!n) {
        p++;
        continue;
      }
      unsigned char c = (unsigned char)*p;
      bool keep = n > 1 || (c >= ' ' && !(c == ' ' && out.Length() && out.c_str()[out.Length() - 1] == ' '));
      if (keep) out.Append(p, (size_t)n);
      p += n;
    }
    r->text = out;
    r->textLength = r->text.Length();
  }
}

void SimpleHTMLRender::mergeItems() {
  for (size_t i = 0; i < items.count();) {
    HTMLRenderItem* r = items[i];
    if (r->flags & HTMLRenderItem::WRAPPED) {
      adt::StringBuffer whole;
      whole << ' ' << r->text;
      r->text = whole;
      r->flags &= ~HTMLRenderItem::WRAPPED;
    }
    if (r->text.IsEmpty() && !r->isImage() && !r->isBreak()) {
      delete r;
      items.deleteAt(i);
      continue;
    }
    if (i > 0) {
      HTMLRenderItem* prev = items[i - 1];
      if (!r->isImage() && !r->isBreak() && !prev->isImage() && r->isFontEquals(*prev)) {
        prev->merge(*r);
        delete r;
        items.deleteAt(i);
        continue;
      }
    }
    i++;
  }
}

void SimpleHTMLRender::mergeFont(const HTMLRenderItem* run) {
  FontDesc d;
  get_font(font, d);
  adt::LongString name(d.name ? d.name : "");
  if (run) {
    if (strcmp(run->font.name ? run->font.name : "", SYSTEM_FONT_NAME) != 0) name = run->font.name;
    if (run->font.size != FL_NORMAL_SIZE) d.size = run->font.size;
    if (run->flags & HTMLRenderItem::BOLD) d.style |= 1;
    if (run->flags & HTMLRenderItem::ITALIC) d.style |= 2;
    if (run->flags & HTMLRenderItem::UNDERLINE) d.style |= 4;
    if (run->flags & HTMLRenderItem::SU_OPEN) d.style |= 0x10;
  }
  d.name = name.c_str();
  set_font(get_font(d));
}

void SimpleHTMLRender::measureRun(HTMLRenderItem* run) {
  mergeFont(run);
  run->_w = run->isImage() ? 16 : (int)fl_width(run->text.c_str(), run->text.Length());
  run->_h = run->isImage() ? 16 : fl_height();
}

void SimpleHTMLRender::layout() {
  if (!needLayout) return;
  rowCount = 1;
  killSpecSymb();
  mergeItems();
  const bool wrap = (align & kWrap) != 0;
  int x = 0, row = 0;
  bool rowShowsText = false;
  for (size_t i = 0; i < items.count();) {
    HTMLRenderItem* r = items[i];
    if (!r) {
      items.deleteAt(i);
      continue;
    }
    mergeFont(r);
    r->row = row;
    if (r->isBreak() && i > 0 && items[i - 1]->row == row) {
      row++;
      rowCount++;
      x = 0;
      rowShowsText = false;
      r->row = row;
    }
    if (r->isImage()) {
      r->textLength = 0;
      x += 16;
      i++;
      continue;
    }
    // The longest prefix that fits: prefix widths grow with the prefix, so
    // doubling probes and then halving find it, measuring about as much text
    // as fits rather than the whole run.
    const char* text = r->text.c_str();
    const int len = r->text.Length();
    adt::Array<int> ends;  // byte ends of the characters looked at so far
    auto charCount = [&](size_t wanted) {
      while (ends.count() < wanted) {
        int p = ends.isEmpty() ? 0 : ends.back();
        if (p >= len) break;
        ends.pushBack(p + charLength(text + p, len - p));
      }
      return ends.count();
    };
    auto fits = [&](size_t count) { return x + (int)fl_width(text, ends[count - 1]) <= width; };
    size_t lo = 0, hi = 0;  // a prefix of lo characters fits, one of hi + 1 does not
    for (size_t probe = 1;; probe *= 2) {
      size_t have = charCount(probe);
      if (have < probe) {
        hi = have;
        break;
      }
      if (!fits(probe)) {
        hi = probe - 1;
        break;
      }
      lo = probe;
    }
    while (lo < hi) {
      size_t mid = (lo + hi + 1) / 2;
      if (fits(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    const bool allFit = lo == ends.count() && (ends.isEmpty() ? len == 0 : ends.back() >= len);
    const size_t fitting = lo;
    const int fitted = fitting ? ends[fitting - 1] : 0;
    if (allFit) {
      r->textLength = len;
      if (len) rowShowsText = true;
      x += (int)fl_width(text, len);
      i++;
      continue;
    }
    if (!wrap) {
      r->textLength = fitted;
      if (fitted) rowShowsText = true;
      x = width + (fitted ? (int)fl_width(text, fitted) : 0);
      i++;
      continue;
    }
    int breakAt = 0;
    for (size_t k = 0; k < fitting; k++)
      if (text[ends[k] - 1] == ' ' && (k == 0 ? ends[k] : ends[k] - ends[k - 1]) == 1) breakAt = ends[k];
    bool retry = false;
    if (breakAt > 0) {
      HTMLRenderItem* second = r->split(breakAt);
      second->row = row + 1;
      measureRun(r);
      measureRun(second);
      items.insert(i + 1, second);
      if (r->textLength) rowShowsText = true;
      i++;
    } else {
      r->textLength = fitted;
      if (fitted) {
        rowShowsText = true;
        i++;
      } else {
        retry = true;
      }
    }
    const bool finishedEmpty = !rowShowsText;
    row++;
    rowCount++;
    x = 0;
    rowShowsText = false;
    // A run that fits no row shows nothing instead of being tried forever.
    if (retry && finishedEmpty) i++;
  }

  measuredWidth = measuredHeight = rowHeight = 0;
  for (HTMLRenderItem* r : items) {
    measureRun(r);
    if (r->h() > rowHeight) rowHeight = r->h();
  }
  if (wrap || hasBreaks) {
    for (int rw = 0; rw < rowCount; rw++) {
      int sum = 0;
      for (HTMLRenderItem* r : items)
        if (r->row == rw) sum += r->w();
      if (sum > measuredWidth) measuredWidth = sum;
    }
    measuredHeight = (int)ceil(rowCount * rowHeight * 1.1);
  } else {
    for (HTMLRenderItem* r : items) measuredWidth += r->w();
    measuredHeight = (int)ceil(rowHeight * 1.1);
  }
  needLayout = false;
}

void SimpleHTMLRender::setFont(int f, int s, unsigned c) {
  colour = c;
  if (f != font || s != size) {
    font = f;
    size = s;
    needLayout = true;
    layout();
  } else {
    needLayout = false;
  }
}

void SimpleHTMLRender::measure(int& w, int& h, unsigned a) {
  if (w != width || h != height || (a & kWrap) != (align & kWrap)) {
    width = w;
    height = h;
    align = a;
    needLayout = true;
    layout();
  } else {
    align = a;
    height = h;
  }
  w = measuredWidth;
  h = measuredHeight;
}

void SimpleHTMLRender::draw(int x, int y, int w, int h, unsigned a, bool inact) {
  if (!parsed || x < 0 || y < 0 || w < 0 || h < 0) return;
  inactive = inact;
  int mw = w, mh = h;
  measure(mw, mh, a);
  for (int row = 0; row < rowCount; row++) drawRow(x, y, row);
}

void SimpleHTMLRender::drawRow(int x, int y, int row) {
  if (row < 0 || row >= rowCount || items.isEmpty() || (row + 1) * rowHeight > height) return;
  int rowWidth = 0;
  for (HTMLRenderItem* r : items)
    if (r->row == row) rowWidth += r->w();
  int left;
  if (align & FL_ALIGN_LEFT)
    left = x;
  else if (align & FL_ALIGN_RIGHT)
    left = x + width - rowWidth > x ? x + width - rowWidth : x;
  else
    left = x + (int)ceil((width - rowWidth) / 2.0) > x ? x + (int)ceil((width - rowWidth) / 2.0) : x;
  int top;
  if (align & FL_ALIGN_TOP)
    top = y + row * rowHeight;
  else if (align & FL_ALIGN_BOTTOM)
    top = y + height + (row - rowCount) * rowHeight;
  else
    top = y + row * rowHeight + (int)ceil((height - rowCount * rowHeight) / 2.0);
  int d = 0;
  for (HTMLRenderItem* r : items) {
    if (r->row != row) continue;
    const int runTop = top + rowHeight - r->h();
    if (r->bgColour != kNoColour) {
      fl_color(inactive ? fl_inactive(r->bgColour) : r->bgColour);
      fl_rectf(left + d, runTop, r->w(), r->h());
    }
    if (r->isImage()) {
      if (d + 16 < width && top - y + 16 <= height)
        draw_image(r->imageId, IMAGE_16, left + d, top + rowHeight - 16, inactive, nullptr);
      d += 16;
      continue;
    }
    mergeFont(r);
    unsigned c = r->colour ? r->colour : colour != kNoColour ? colour : FL_BLACK;
    fl_color(inactive ? fl_inactive(c) : c);
    if (r->textLength > 0) {
      std::string part(r->text.c_str(), (size_t)std::min(r->textLength, r->text.Length()));
      draw_text(part.c_str(), left + d, runTop, r->w(), r->h(), 21, false);
    }
    d += r->w();
  }
}

}  // namespace gui

// The toolkit widgets' icons and markup, once fonts exist.

namespace gui {

namespace {

void measureMarkup(const char* text, int font, int size, Fl_Color colour, int& w, int& h, unsigned align) {
  SimpleHTMLRender r;
  r.str = text ? text : "";
  r.parse(true);
  r.setFont(font, size, colour);
  r.measure(w, h, align);
}

void drawMarkup(const char* text, int font, int size, Fl_Color colour, int x, int y, int w, int h, unsigned align) {
  SimpleHTMLRender r;
  r.str = text ? text : "";
  r.parse(true);
  r.setFont(font, size, colour);
  r.draw(x, y, w, h, align, false);
}

}  // namespace

void installMarkupServices() {
  WidgetServices& s = widgetServices();
  s.drawImage = draw_image;
  s.measureHtml = measureMarkup;
  s.drawHtml = drawMarkup;
}

}  // namespace gui

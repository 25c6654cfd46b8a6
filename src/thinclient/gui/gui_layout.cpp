#include "gui_layout.h"

#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <vector>

#include "gui_group.h"

namespace gui {

namespace {

// Integers of stored layouts are 4-byte little-endian values; shorter or
// longer payloads are read as far as they go.
int32_t getInt(adt::TaggedReader& r) {
  int32_t v = 0;
  r.GetEx(&v, sizeof v);
  return v;
}

// Sizes, spacings and spans of stored layouts are kept within what a screen
// can hold, so that sums over rows and columns cannot overflow.
constexpr int32_t STORED_LIMIT = 32767;
int32_t getSize(adt::TaggedReader& r) { return std::clamp(getInt(r), -STORED_LIMIT, STORED_LIMIT); }

void putInt(adt::TaggedWriter& w, adt::Tag tag, int32_t v) { w.Put(tag, v); }

}  // namespace

const Ranking& defaultRanking() {
  static const Ranking r;
  return r;
}

void Ranking::load(adt::TaggedReader& r) {
  while (adt::Tag tag = r.NextTag()) {
    switch (tag) {
      case 1: flags |= NewRow; break;
      case 9: flags |= Glued; break;
      case 2: colSpan = getSize(r); break;
      case 3: rowSpan = getSize(r); break;
      case 5: {
        uint32_t v = (uint32_t)getInt(r);
        hSizing = v >= 3 ? 0 : (uint8_t)v;
        break;
      }
      case 6: {
        uint32_t v = (uint32_t)getInt(r);
        vSizing = v >= 3 ? 0 : (uint8_t)v;
        break;
      }
      // Indices below -1 mean nothing: the widget is placed automatically.
      case 7: column = std::max(getInt(r), -1); break;
      case 8: row = std::max(getInt(r), -1); break;
      case 10: {
        uint32_t v = (uint32_t)getInt(r);
        hAlign = v >= 7 ? 6 : (uint8_t)v;
        break;
      }
      case 11: {
        uint32_t v = (uint32_t)getInt(r);
        vAlign = v >= 7 ? 6 : (uint8_t)v;
        break;
      }
      default: break;
    }
  }
}

void Ranking::store(adt::TaggedWriter& w) const {
  if (flags & NewRow) w.PutEmpty(1);
  if (column != -1) putInt(w, 7, column);
  if (row != -1) putInt(w, 8, row);
  if (colSpan != 1) putInt(w, 2, colSpan);
  if (rowSpan != 1) putInt(w, 3, rowSpan);
  if (hSizing != 0) putInt(w, 5, hSizing);
  if (vSizing != 0) putInt(w, 6, vSizing);
  if (flags & Glued) w.PutEmpty(9);
  if (hAlign != 6) putInt(w, 10, hAlign);
  if (vAlign != 6) putInt(w, 11, vAlign);
}

void LayoutItem::load(adt::TaggedReader& r) {
  while (r.NextTag()) loadTag(r);
}

void LayoutItem::loadTag(adt::TaggedReader& r) {
  switch (r.CurrentTag()) {
    case 1: {
      uint32_t v = (uint32_t)getInt(r);
      ranging = v >= 3 ? lrContent : (LayoutRanging)v;
      break;
    }
    case 2:
      size = getSize(r);
      if (size > 0) flags &= ~Automatic;
      break;
    case 3: weight = std::max(getSize(r), 0); break;
    case 4: gap = getSize(r); break;
    case 5: minimum = getSize(r); break;
    default: break;
  }
}

void LayoutItem::store(adt::TaggedWriter& w) const {
  if (ranging != lrContent) putInt(w, 1, ranging);
  if (ranging != lrStretch) {
    if (!(flags & Automatic) && size > 0) putInt(w, 2, size);
  } else if (weight != 0) {
    // The reader takes tag 3 as the weight, which is what a stretching
    // item's share depends on.
    putInt(w, 3, weight);
  }
  if (gap >= 0) putInt(w, 4, gap);
  if (minimum != 0) putInt(w, 5, minimum);
}

void LayoutItems::load(adt::TaggedReader& r) {
  clear();
  bool pending = false;
  while (adt::Tag tag = r.NextTag()) {
    if (tag == 1) {
      pending = true;
    } else if (tag == 202 && pending) {
      pending = false;
      adt::MemoryTaggedReader nested;
      r.Get(nested);
      if (count() >= (size_t)MAX_LAYOUT_ITEMS) continue;
      LayoutItem item;
      item.load(nested);
      pushBack(item);
    } else {
      pending = false;
    }
  }
}

void LayoutItems::store(adt::TaggedWriter& w) const {
  for (const LayoutItem& item : *this) {
    w.PutEmpty(1);
    adt::MemoryTaggedWriter rec;
    item.store(rec);
    w.Put(202, rec);
  }
}

void LayoutItems::fillColumnsLog(adt::StringBuffer& out) const {
  out.Clear();
  for (const LayoutItem& item : *this) {
    adt::StringBuffer n;
    n << item.size;
    out << n.c_str();
    for (int i = (int)n.Length(); i < 5; i++) out << ' ';
  }
}

Layout::~Layout() {
  delete _columns;
  delete _rows;
}

void Layout::automaticLayoutSize(bool width, bool height) { _autoSize = (width ? 1 : 0) | (height ? 2 : 0); }
void Layout::automaticLayoutWidth(bool width) { _autoSize = (width ? 1 : 0) | 2; }
void Layout::automaticLayoutHeight(bool height) { _autoSize = 1 | (height ? 2 : 0); }

void Layout::setColumns(LayoutColumns* c) {
  if (c == _columns) return;
  delete _columns;
  _columns = c;
}

void Layout::setRows(LayoutRows* r) {
  if (r == _rows) return;
  delete _rows;
  _rows = r;
}

void Layout::load(adt::TaggedReader& r) {
  while (adt::Tag tag = r.NextTag()) {
    switch (tag) {
      case 1: _hSpacing = getSize(r); break;
      case 2: _vSpacing = getSize(r); break;
      case 6: _marginLeft = getSize(r); break;
      case 7: _marginRight = getSize(r); break;
      case 8: _marginTop = getSize(r); break;
      case 9: _marginBottom = getSize(r); break;
      case 4: {
        uint32_t v = (uint32_t)getInt(r);
        _defHAlign = v >= 7 ? 0 : (uint8_t)v;
        break;
      }
      case 5: {
        uint32_t v = (uint32_t)getInt(r);
        _defVAlign = v >= 7 ? 1 : (uint8_t)v;
        break;
      }
      case 10:
      case 11: {
        if (layoutType() != ltGrid) break;
        adt::MemoryTaggedReader nested;
        r.Get(nested);
        if (tag == 10) {
          LayoutColumns* c = new LayoutColumns;
          try {
            c->load(nested);
          } catch (...) {
            delete c;
            throw;
          }
          setColumns(c);
        } else {
          LayoutRows* rows = new LayoutRows;
          try {
            rows->load(nested);
          } catch (...) {
            delete rows;
            throw;
          }
          setRows(rows);
        }
        break;
      }
      default: loadTag(r); break;
    }
  }
}

void Layout::store(adt::TaggedWriter& w) const {
  if (layoutType() == ltNone) return;
  if (_hSpacing != 0) putInt(w, 1, _hSpacing);
  if (_vSpacing != 0) putInt(w, 2, _vSpacing);
  if (_defHAlign != 0) putInt(w, 4, _defHAlign);
  if (_defVAlign != 1) putInt(w, 5, _defVAlign);
  if (_marginLeft != 0) putInt(w, 6, _marginLeft);
  if (_marginRight != 0) putInt(w, 7, _marginRight);
  if (_marginTop != 0) putInt(w, 8, _marginTop);
  if (_marginBottom != 0) putInt(w, 9, _marginBottom);
  if (layoutType() != ltGrid) return;
  if (_columns) {
    adt::MemoryTaggedWriter m;
    _columns->store(m);
    if (!m.IsEmpty()) w.Put(10, m);
  }
  if (_rows) {
    adt::MemoryTaggedWriter m;
    _rows->store(m);
    if (!m.IsEmpty()) w.Put(11, m);
  }
}

void Layout::storeTo(unsigned char tag, adt::TaggedWriter& w) const {
  adt::MemoryTaggedWriter m;
  store(m);
  if (m.IsEmpty()) return;
  w.PutEmpty(tag);
  w.Put(202, m);
}

Layout* createLayout(LayoutType type) {
  switch (type) {
    case ltHorz: return new HorzLayout;
    case ltGrid: return new GridLayout;
    case ltVert: return new VertLayout;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Row layout

namespace {

const Ranking& rankingOf(Fl_Widget* w) {
  if (Alignable* a = dynamic_cast<Alignable*>(w))
    if (const Ranking* r = a->ranking()) return *r;
  return defaultRanking();
}

bool managed(Fl_Widget* w) { return w->visible() && (w->all_flags() & LAYOUT_MANAGED); }

int minWidthOf(Fl_Widget* w) {
  int minW, maxW, minH, maxH;
  w->get_size_constraints(minW, maxW, minH, maxH);
  return minW;
}

int minHeightOf(Fl_Widget* w) {
  int minW, maxW, minH, maxH;
  w->get_size_constraints(minW, maxW, minH, maxH);
  return minH;
}

}  // namespace

bool HorzLayout::layout(Group* g) {
  _computedW = _computedH = 0;
  std::vector<LayoutCell> cells;
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (!managed(w)) continue;
    const Ranking& r = rankingOf(w);
    w->layout();
    int cw = minWidthOf(w);
    if (r.hSizing != 1) {
      cw = std::max(cw, w->w());
    } else {
      int natural = w->w();
      int l, t, rr, b;
      if (formControlHooks().storedRect && formControlHooks().storedRect(w, l, t, rr, b)) natural = rr - l;
      cw = std::max(cw, natural);
    }
    cells.push_back(LayoutCell{w, dynamic_cast<Group*>(w), &r, cw});
  }
  int cx, cy, cw, ch;
  g->client_rect(cx, cy, cw, ch);
  cy += _vOffset;
  const int s = _hSpacing;
  const int n = (int)cells.size();
  bool changed = false;
  std::vector<std::pair<int, int>> rows;  // first cell, count
  int rowStart = 0;
  int r = 0;
  auto finish = [&](int end) {
    if (end <= rowStart) return;
    changed |= layoutRow(cx, cy + _computedH, cw, &cells[rowStart], end - rowStart);
    rows.emplace_back(rowStart, end - rowStart);
    rowStart = end;
  };
  auto addWidth = [&](int w) { r += w + (r != 0 ? s : 0); };
  int i = 0;
  while (i < n) {
    if (i == rowStart) {
      r = 0;
      addWidth(cells[i].width);
      i++;
      continue;
    }
    const int32_t flags = cells[i].ranking->flags;
    if (flags & Ranking::NewRow) {
      finish(i);
      continue;
    }
    int j = i + 1;
    if (!(flags & Ranking::Glued))
      while (j < n && (cells[j].ranking->flags & Ranking::Glued) && !(cells[j].ranking->flags & Ranking::NewRow))
        j++;
    if (j == i + 1) {
      addWidth(cells[i].width);
      if (r >= cw)
        finish(i);
      else
        i++;
      continue;
    }
    int run = 0;
    for (int k = i; k < j; k++) run += cells[k].width + s;
    r += run;
    if (r >= cw)
      finish(i);
    else
      i = j;
  }
  finish(n);
  if (_computedW > cw) {
    _computedH = 0;
    for (const auto& row : rows) layoutRow(cx, cy + _computedH, _computedW, &cells[row.first], row.second);
  }
  _computedH += g->client_dh() + _vOffset;
  _computedW += g->client_dw();
  int nw = g->w(), nh = g->h();
  if (_autoSize & 1) nw = std::max(_computedW, g->w());
  if (_autoSize & 2) nh = _computedH;
  if (nw != g->w() || nh != g->h()) {
    g->resize(g->x(), g->y(), nw, nh);
    changed = true;
  }
  return changed;
}

bool HorzLayout::layoutRow(int x, int y, int width, LayoutCell* cells, int n) {
  if (n <= 0) return false;
  const int s = _hSpacing;
  bool changed = false;
  int sum = (n - 1) * s, fixed = (n - 1) * s, k = 0;
  for (int i = 0; i < n; i++) {
    sum += cells[i].width;
    if (cells[i].ranking->hSizing != 1)
      fixed += cells[i].width;
    else
      k++;
  }
  const bool slack = sum < width && k == 0;
  int extra = width - fixed, remaining = k;
  for (int i = 0; i < n && extra != 0; i++) {
    if (cells[i].ranking->hSizing != 1) continue;
    int share;
    if (remaining <= 1) {
      share = std::max(extra, 0);
      extra = 0;
      remaining = 0;
    } else {
      int q = extra / remaining;
      share = std::max(q, 0);
      extra -= q;
      remaining--;
    }
    Fl_Widget* w = cells[i].widget;
    if (w->w() != share) {
      w->resize(w->x(), w->y(), share, w->h());
      w->layout();
      changed = true;
    }
    cells[i].width = w->w();
  }
  int rowH = 0;
  for (int i = 0; i < n; i++) rowH = std::max(rowH, cells[i].widget->h());
  if (_computedH != 0) {
    y += _vSpacing;
    _computedH += _vSpacing;
  }
  _computedH += rowH;
  std::vector<int> xs(n);
  if (!slack) {
    int cx = x;
    for (int i = 0; i < n; i++) {
      xs[i] = cx;
      cx += cells[i].width + s;
    }
  } else {
    std::vector<int> group(n);
    int cur = 0;
    for (int i = 0; i < n; i++) {
      int a = cells[i].ranking->hAlign == 6 ? _defHAlign : cells[i].ranking->hAlign;
      if (i == 0 || a >= cur) cur = a;
      group[i] = cur == 1 ? 1 : cur == 2 ? 2 : 0;
    }
    int ext[3] = {0, 0, 0}, cnt[3] = {0, 0, 0};
    for (int i = 0; i < n; i++) {
      ext[group[i]] += cells[i].width + (cnt[group[i]] ? s : 0);
      cnt[group[i]]++;
    }
    const int L = ext[0], M = ext[1], R = ext[2];
    int cursor[3];
    cursor[0] = x;
    cursor[2] = x + width - R;
    int c0 = x + (width - M) / 2;
    const int leftLimit = x + L + (L > 0 ? s : 0);
    const int rightLimit = x + width - R - (R > 0 ? s : 0);
    if (leftLimit > c0)
      c0 = leftLimit;
    else if (c0 + M > rightLimit)
      c0 = rightLimit - M;
    cursor[1] = c0;
    int run = x;
    for (int i = 0; i < n; i++) {
      int p = std::max(run, cursor[group[i]]);
      xs[i] = p;
      cursor[group[i]] = p + cells[i].width + s;
      run = p + cells[i].width + s;
    }
  }
  int rowW = (n - 1) * s;
  for (int i = 0; i < n; i++) {
    Fl_Widget* w = cells[i].widget;
    int v = cells[i].ranking->vAlign == 6 ? _defVAlign : cells[i].ranking->vAlign;
    int ny = v == 3 ? y : v == 4 ? y + rowH - w->h() : y + (rowH - w->h()) / 2;
    if (w->x() != xs[i] || w->y() != ny) {
      w->resize(xs[i], ny, w->w(), w->h());
      w->layout();
      changed = true;
    }
    rowW += cells[i].width;
  }
  _computedW = std::max(_computedW, rowW);
  return changed;
}

// ---------------------------------------------------------------------------
// Grid layout

struct GridLayout::LayoutCell {
  Fl_Widget* widget;
  Group* group;
  int colSpan, rowSpan;
  int32_t flags;
  uint8_t hSizing, vSizing;
  int column, row;
  uint8_t hAlign, vAlign;
  bool covered;
};

bool GridLayout::SpanComparatorComparator::LessThan(const SpanInfo& a, const SpanInfo& b) const {
  if (a.required != b.required) return a.required < b.required;
  if (a.last != b.last) return a.last < b.last;
  return a.first < b.first;
}

namespace {

struct Track {
  LayoutItem item;
  int size = 0;
  int minimum = 0;
  bool used = false;
};

int gapOf(const Track& t, int spacing) { return t.item.gap < 0 ? spacing : t.item.gap; }

// Sizes, shares and gaps of one direction (columns or rows). `along` gives a
// cell's start, span, sizing, minimum, current and base extent.
struct Axis {
  std::vector<Track> tracks;
  int spacing = 0;
  int sum = 0;
  int weightSum = 0;
  int stretchCount = 0;
  int total = 0;     // W or H
  int computed = 0;  // running computed extent
};

}  // namespace

bool GridLayout::canAffectLayoutWidth() const {
  if (_columns)
    for (const LayoutItem& c : *_columns)
      if (c.ranging == lrStretch) return false;
  return true;
}

bool GridLayout::canAffectLayoutHeight() const {
  if (_rows)
    for (const LayoutItem& r : *_rows)
      if (r.ranging == lrStretch) return false;
  return true;
}

void GridLayout::newLayout(unsigned columns, unsigned rows, unsigned columnWeight, unsigned rowWeight) {
  LayoutItem proto;
  proto.gap = 0;
  LayoutColumns* c = new LayoutColumns;
  for (unsigned i = 0; i < columns; i++) c->pushBack(proto);
  LayoutRows* r = new LayoutRows;
  for (unsigned i = 0; i < rows; i++) r->pushBack(proto);
  setColumns(c);
  setRows(r);
  for (LayoutItem& i : *_columns) i.weight = (int32_t)columnWeight;
  for (LayoutItem& i : *_rows) i.weight = (int32_t)rowWeight;
}

void GridLayout::columnGap(unsigned index, unsigned gap) {
  if (_columns && index < _columns->count()) (*_columns)[index].gap = (int32_t)gap;
}

void GridLayout::rowGap(unsigned index, unsigned gap) {
  if (_rows && index < _rows->count()) (*_rows)[index].gap = (int32_t)gap;
}

LayoutRanging GridLayout::columnRanging(unsigned index) const {
  return _columns && index < _columns->count() ? (*_columns)[index].ranging : lrContent;
}

LayoutRanging GridLayout::rowRanging(unsigned index) const {
  return _rows && index < _rows->count() ? (*_rows)[index].ranging : lrContent;
}

void GridLayout::columnRanging(unsigned index, LayoutRanging r) {
  if (_columns && index < _columns->count()) (*_columns)[index].ranging = r;
}

void GridLayout::rowRanging(unsigned index, LayoutRanging r) {
  if (_rows && index < _rows->count()) (*_rows)[index].ranging = r;
}

namespace {

struct CellAxis {
  int start, span;
  uint8_t sizing;
  int minimum, current, base;
};

// Steps 6 to 9 of the pass for one direction.
void measureAxis(Axis& ax, const std::vector<CellAxis>& cells, int available, bool fit) {
  const int n = (int)ax.tracks.size();
  std::vector<GridLayout::SpanInfo> spans;
  ax.sum = ax.weightSum = ax.stretchCount = 0;
  for (int i = 0; i < n; i++) {
    Track& t = ax.tracks[i];
    t.minimum = t.item.minimum;
    if (t.item.ranging == lrStretch) {
      ax.weightSum += t.item.weight;
      ax.stretchCount++;
      for (const CellAxis& c : cells) {
        if (c.start != i || c.span != 1) continue;
        t.minimum = std::max(t.minimum, c.minimum);
        if (c.sizing != 1) t.minimum = std::max(t.minimum, c.base > 0 ? c.base : c.current);
      }
      t.size = t.minimum;
    } else {
      int w = t.minimum;
      for (const CellAxis& c : cells) {
        if (c.start != i) continue;
        if (c.span == 1) w = std::max(w, c.current);
      }
      t.size = t.minimum = w;
      ax.sum += w;
    }
    for (const CellAxis& c : cells)
      if (c.start == i && c.span > 1)
        spans.push_back(GridLayout::SpanInfo{0, 0, i, i + c.span - 1, c.span, c.base > 0 ? c.base : c.current});
    if (i < n - 1) ax.sum += gapOf(t, ax.spacing);
  }
  GridLayout::SpanComparatorComparator cmp;
  std::sort(spans.begin(), spans.end(),
            [&](const GridLayout::SpanInfo& a, const GridLayout::SpanInfo& b) { return cmp.LessThan(a, b); });
  for (const GridLayout::SpanInfo& sp : spans) {
    bool stretch = false;
    int have = 0;
    for (int k = sp.first; k <= sp.last; k++) {
      stretch = stretch || ax.tracks[k].item.ranging == lrStretch;
      have += ax.tracks[k].size;
      if (k < sp.last) have += gapOf(ax.tracks[k], ax.spacing);
    }
    if (stretch) continue;
    int missing = sp.required - have;
    if (missing <= 0) continue;
    Track& last = ax.tracks[sp.last];
    last.minimum += missing;
    if (last.minimum > last.size) {
      ax.sum += last.minimum - last.size;
      last.size = last.minimum;
    }
  }
  int minSum = 0;
  for (const Track& t : ax.tracks) minSum += t.minimum;
  ax.total = std::max(minSum, available);
  int extra = ax.total - ax.sum;
  int remaining = ax.stretchCount;
  int weightSum = ax.weightSum;
  ax.computed = 0;
  for (int i = 0; i < n; i++) {
    Track& t = ax.tracks[i];
    bool share = t.item.ranging == lrStretch && remaining > 0;
    if (i > 0 && !share) ax.computed += gapOf(ax.tracks[i - 1], ax.spacing);
    if (share) {
      int s;
      if (remaining == 1) {
        s = std::max(extra, 0);
        extra = 0;
      } else if (weightSum > 0 && t.item.weight != 0) {
        s = (int)((int64_t)t.item.weight * extra / weightSum);
        weightSum -= t.item.weight;
      } else {
        s = extra / remaining;
      }
      s = std::max(s, 0);
      remaining--;
      extra -= s;
      t.size = std::max(s, t.minimum);
    }
    ax.computed += t.size;
  }
  int lastUsed = -1;
  for (int i = 0; i < n; i++) {
    if (!ax.tracks[i].used) ax.tracks[i].item.gap = 0;
    if (ax.tracks[i].used) lastUsed = i;
  }
  if (lastUsed >= 0) ax.tracks[lastUsed].item.gap = 0;
  if (fit && ax.stretchCount == 0) {
    int total = 0;
    for (const Track& t : ax.tracks) total += t.size + gapOf(t, ax.spacing);
    ax.total = ax.computed = total;
  }
}

}  // namespace

bool GridLayout::layout(Group* g) {
  Axis cols, rows;
  cols.spacing = _hSpacing;
  rows.spacing = _vSpacing;
  if (_columns && _columns->count()) {
    for (const LayoutItem& c : *_columns) cols.tracks.push_back(Track{c});
  } else {
    cols.tracks.push_back(Track{});
  }
  if (_rows)
    for (const LayoutItem& r : *_rows) rows.tracks.push_back(Track{r});
  _computedW = _computedH = 0;
  const int ncols = (int)cols.tracks.size();
  std::vector<LayoutCell> cells;
  // grid[row][col]: index of the cell whose own slot it is, or -1.
  std::vector<std::vector<int>> grid;
  auto ensureRows = [&](int row) {
    while ((int)grid.size() <= row) {
      grid.emplace_back(ncols, -1);
      if ((int)rows.tracks.size() < (int)grid.size()) rows.tracks.push_back(Track{});
    }
  };
  ensureRows((int)rows.tracks.size() - 1);
  std::vector<int> autoCells;
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (!managed(w)) continue;
    const Ranking& r = rankingOf(w);
    LayoutCell c{w, dynamic_cast<Group*>(w), r.colSpan, r.rowSpan, r.flags, r.hSizing, r.vSizing,
                 r.column, r.row, r.hAlign, r.vAlign, false};
    if (c.column >= ncols || c.column < -1) c.column = -1;
    // Rows grow with the cells that name them, but not without bound.
    if (c.row < -1 || (c.row >= MAX_LAYOUT_ITEMS && c.row >= (int)grid.size())) c.row = -1;
    ensureRows(c.row < 0 ? 0 : c.row);
    int idx = (int)cells.size();
    cells.push_back(c);
    if (c.column < 0 || c.row < 0 || grid[c.row][c.column] >= 0)
      autoCells.push_back(idx);
    else
      grid[c.row][c.column] = idx;
  }
  if (cells.empty()) return false;
  bool fitW = false, fitH = false;
  if (LayoutContainer* lc = dynamic_cast<LayoutContainer*>(g->parent()))
    if (lc->shrinkable())
      if (const Ranking* own = g->ranking()) {
        fitW = own->hSizing != 1;
        fitH = own->vSizing != 1;
      }
  int cr = 0, cc = 0;
  for (int idx : autoCells) {
    LayoutCell& c = cells[idx];
    while (grid[cr][cc] >= 0) {
      if ((c.flags & Ranking::NewRow) || cc + 1 >= ncols) {
        cr++;
        cc = 0;
        ensureRows(cr);
      } else {
        cc++;
      }
    }
    grid[cr][cc] = idx;
    c.row = cr;
    c.column = cc;
  }
  const int nrows = (int)grid.size();
  std::vector<std::vector<char>> covered(nrows, std::vector<char>(ncols, 0));
  for (LayoutCell& c : cells) {
    if (c.colSpan <= 0) c.colSpan = 1;
    if (c.colSpan > ncols - c.column) c.colSpan = ncols - c.column;
    if (c.rowSpan <= 0) c.rowSpan = 1;
    if (c.rowSpan > nrows - c.row) c.rowSpan = nrows - c.row;
    for (int r = c.row; r < c.row + c.rowSpan; r++)
      for (int k = c.column; k < c.column + c.colSpan; k++) covered[r][k] = 1;
  }
  for (int r = 0; r < nrows; r++)
    for (int k = 0; k < ncols; k++)
      if (covered[r][k]) {
        cols.tracks[k].used = true;
        rows.tracks[r].used = true;
      }
  std::vector<CellAxis> ch, cv;
  for (const LayoutCell& c : cells) {
    ch.push_back(CellAxis{c.column, c.colSpan, c.hSizing, minWidthOf(c.widget), c.widget->w(),
                          c.widget->initial_width()});
    cv.push_back(CellAxis{c.row, c.rowSpan, c.vSizing, minHeightOf(c.widget), c.widget->h(),
                          c.widget->initial_height()});
  }
  measureAxis(cols, ch, g->w() - g->client_dw(), fitW);
  measureAxis(rows, cv, g->h() - g->client_dh() - _vOffset, fitH);
  bool changed = false;
  int y = g->y() + g->client_dy() + _vOffset;
  for (int r = 0; r < nrows; r++) {
    int x = g->x() + g->client_dx();
    for (int k = 0; k < ncols; k++) {
      int idx = grid[r][k];
      if (idx >= 0) {
        const LayoutCell& c = cells[idx];
        Fl_Widget* w = c.widget;
        int cw = 0, chh = 0;
        for (int i = c.column; i < c.column + c.colSpan; i++) {
          cw += cols.tracks[i].size;
          if (i < c.column + c.colSpan - 1) cw += gapOf(cols.tracks[i], _hSpacing);
        }
        for (int i = c.row; i < c.row + c.rowSpan; i++) {
          chh += rows.tracks[i].size;
          if (i < c.row + c.rowSpan - 1) chh += gapOf(rows.tracks[i], _vSpacing);
        }
        int ww = c.hSizing == 1 ? cw : w->w();
        int wh = c.vSizing == 1 ? chh : w->h();
        int ha = c.hAlign == 6 ? _defHAlign : c.hAlign;
        int va = c.vAlign == 6 ? _defVAlign : c.vAlign;
        int nx = ha == 1 ? x + (cw - ww) / 2 : ha == 2 ? x + cw - ww : x;
        int ny = va == 1 ? y + (chh - wh) / 2 : va == 4 ? y + chh - wh : y;
        if (nx != w->x() || ny != w->y() || ww != w->w() || wh != w->h()) {
          w->resize(nx, ny, ww, wh);
          changed = true;
        }
        w->layout();
      }
      x += cols.tracks[k].size + gapOf(cols.tracks[k], _hSpacing);
    }
    y += rows.tracks[r].size + gapOf(rows.tracks[r], _vSpacing);
  }
  const int newW = g->client_dw() + std::max(cols.computed, cols.total);
  const int newH = std::max(rows.computed, rows.total) + g->client_dh() + _vOffset;
  _computedW = cols.computed + g->client_dw();
  _computedH = rows.computed + g->client_dh() + _vOffset;
  const bool aw = _autoSize & 1, ah = _autoSize & 2;
  if (aw && ah) {
    if (newW != g->w()) {
      g->resize(g->x(), g->y(), newW, newH);
      changed = true;
    } else if (newH != g->h()) {
      g->resize(g->x(), g->y(), g->w(), newH);
      changed = true;
    }
  } else if (aw) {
    if (newW != g->w()) {
      g->resize(g->x(), g->y(), newW, g->h());
      changed = true;
    }
  } else if (ah) {
    if (newH != g->h()) {
      g->resize(g->x(), g->y(), g->w(), newH);
      changed = true;
    }
  }
  auto offsets = [](adt::Array<int32_t>& out, const Axis& ax) {
    out.clear();
    int32_t o = 0;
    out.pushBack(o);
    for (size_t i = 0; i < ax.tracks.size(); i++) {
      o += ax.tracks[i].size;
      if (i + 1 < ax.tracks.size()) o += gapOf(ax.tracks[i], ax.spacing);
      out.pushBack(o);
    }
  };
  offsets(_columnOffsets, cols);
  offsets(_rowOffsets, rows);
  return changed;
}

void GridLayout::draw(Group* g) {
  int cx, cy, cw, ch;
  g->client_rect(cx, cy, cw, ch);
  fl_push_no_clip();
  fl_color((Fl_Color)72);
  fl_font(0, 8);
  const int fh = fl_height();
  for (size_t i = 0; i < _columnOffsets.count(); i++) {
    adt::StringBuffer n;
    n << (int)i;
    // Top-left aligned at (x, cy - fh): the baseline is one ascent below.
    fl_draw(n.c_str(), cx + _columnOffsets[i], cy - fh + fh - fl_descent());
  }
  fl_color((Fl_Color)88);
  for (int32_t o : _columnOffsets) fl_line(cx + o, cy, cx + o, cy + ch + 2);
  for (int32_t o : _rowOffsets) fl_line(cx, cy + o, cx + cw + 1, cy + o);
  fl_pop_clip();
}

// ---------------------------------------------------------------------------
// Column layout

void VertLayout::loadTag(adt::TaggedReader& r) {
  if (r.CurrentTag() != 12) return;
  uint32_t v = (uint32_t)getInt(r);
  _mode = v >= 3 ? 0 : (uint8_t)v;
}

bool VertLayout::layout(Group* g) {
  if (!_columns) {
    LayoutColumns* c = new LayoutColumns;
    LayoutItem col;
    col.ranging = _mode == 2 ? lrContentFixed : lrStretch;
    c->pushBack(col);
    setColumns(c);
  }
  if (!_rows || (int)_rows->count() != g->children()) {
    LayoutRows* rows = new LayoutRows;
    for (int i = 0; i < g->children(); i++) rows->pushBack(LayoutItem{});
    setRows(rows);
    for (int i = 0; i < g->children(); i++) {
      Fl_Widget* w = g->child(i);
      if (!(w->all_flags() & LAYOUT_MANAGED)) continue;
      Alignable* a = dynamic_cast<Alignable*>(w);
      if (!a || !a->ranking()) continue;
      // The column layout owns the placement of its children.
      Ranking* r = const_cast<Ranking*>(a->ranking());
      (*_rows)[i].ranging = r->vSizing;
      r->colSpan = 1;
      r->rowSpan = 1;
      r->flags = 0;
      r->column = 0;
      r->row = i;
    }
  }
  return GridLayout::layout(g);
}

}  // namespace gui

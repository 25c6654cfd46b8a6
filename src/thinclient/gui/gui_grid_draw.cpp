// Painting the grid: buffered or direct, the header, rows, indicator
// glyphs, cells with their highlight, buttons and batched borders, the
// message line, footer, scroll bars and zoom percentage.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "font_manager.h"
#include "gui_draw.h"
#include "gui_grid.h"
#include "gui_inplace_edit.h"
#include "gui_paint_offscreen.h"
#include "gui_system.h"
#include "gui_utils.h"

namespace gui {

namespace {

constexpr unsigned COLOR_CELL_BORDER = 0xDEDEDE00;
constexpr unsigned COLOR_FIXED_BORDER = 0xB9B9B900;
constexpr unsigned COLOR_HEADER_BORDER = 0xD4D4D400;
constexpr unsigned COLOR_MARKER = 39;

void fill(int x, int y, int w, int h, unsigned colour) {
  if (w > 0 && h > 0) fl_rectf(x, y, w, h, (Fl_Color)colour);
}

struct Seg {
  int x1, y1, x2, y2;
};

// Joins the collinear horizontal and vertical segments of each layer that
// touch or overlap: the cell edges of a row or a column become one line, so
// a frame strokes tens of lines instead of thousands.
void compactLines(Lines& lines) {
  std::vector<Seg> horz, vert, other;
  for (Lines::Layer* layer : lines.layers) {
    adt::Array<int>& v = layer->lines;
    if (v.count() < 8) continue;
    horz.clear();
    vert.clear();
    other.clear();
    for (size_t i = 0; i + 3 < v.count(); i += 4) {
      Seg s{v[i], v[i + 1], v[i + 2], v[i + 3]};
      if (s.y1 == s.y2) {
        if (s.x1 > s.x2) std::swap(s.x1, s.x2);
        horz.push_back(s);
      } else if (s.x1 == s.x2) {
        if (s.y1 > s.y2) std::swap(s.y1, s.y2);
        vert.push_back(s);
      } else {
        other.push_back(s);
      }
    }
    std::sort(horz.begin(), horz.end(), [](const Seg& a, const Seg& b) {
      return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
    });
    std::sort(vert.begin(), vert.end(), [](const Seg& a, const Seg& b) {
      return a.x1 != b.x1 ? a.x1 < b.x1 : a.y1 < b.y1;
    });
    v.clear();
    auto put = [&](const Seg& s) {
      const int q[4] = {s.x1, s.y1, s.x2, s.y2};
      v.append(q, 4);
    };
    for (size_t i = 0; i < horz.size();) {
      Seg s = horz[i++];
      while (i < horz.size() && horz[i].y1 == s.y1 && horz[i].x1 <= s.x2 + 1) s.x2 = std::max(s.x2, horz[i++].x2);
      put(s);
    }
    for (size_t i = 0; i < vert.size();) {
      Seg s = vert[i++];
      while (i < vert.size() && vert[i].x1 == s.x1 && vert[i].y1 <= s.y2 + 1) s.y2 = std::max(s.y2, vert[i++].y2);
      put(s);
    }
    for (const Seg& s : other) put(s);
  }
}

}  // namespace

void Grid::postPaint() {
  if (_offscreen) _offscreen->invalidate();
  redraw();
}

void Grid::ensureLineLayers() {
  if (_lines.count() == 0) {
    _fixedLayer = _lines.addLayer(COLOR_FIXED_BORDER);
    _currentLayer = _lines.addLayer(gridStyle().currentBorderColor);
    _headerLayer = _lines.addLayer(COLOR_HEADER_BORDER);
    _cellLayer = _lines.addLayer(COLOR_CELL_BORDER);
    _markerLayer = _lines.addLayer(COLOR_MARKER);
  }
  // The style may have changed since the first paint.
  _lines.layers[(size_t)_currentLayer]->colour = gridStyle().currentBorderColor;
}

void Grid::draw() {
  if (_options & goBuffered) {
    if (_damageViewportRequest) {
      _damageViewportRequest = 0;
      damage_viewport();
    } else if (!_offscreen || (_offscreen->needRepaint() && repaintable())) {
      paint::OffScreenDraw scope(_offscreen, *this);
      fl_push_no_clip();
      internal_draw();
      fl_pop_clip();
    }
    if (_offscreen) {
      _offscreen->draw(x(), y());
      draw_children();
    }
    return;
  }
  internal_draw();
  draw_children();
}

void Grid::internal_draw() {
  struct Painting {
    unsigned& state;
    explicit Painting(unsigned& s) : state(s) { state |= gsPainting; }
    ~Painting() { state &= ~gsPainting; }
  } painting(_state);
  fl_font(labelfont(), labelsize());
  const bool styled = box() == FL_THIN_UP_BOX;
  if (styled)
    gridStyle().drawGridBox(SDL_Rect{x(), y(), w(), h()});
  else
    draw_box();
  int cx, cy, cw, ch;
  client_rect(cx, cy, cw, ch);
  fl_push_clip(cx - 1, cy, cw + 1, ch);
  ensureLineLayers();
  _currentCellPainted = 0;
  try {
    drawGrid(cx, cy, cw, ch);
  } catch (...) {
    fl_pop_clip();
    throw;
  }
  fl_pop_clip();
  if (styled) {
    const unsigned char mask = (unsigned char)((isLeftBorder() ? 1 : 0) | (isRightBorder() ? 2 : 0) |
                                               (isTopBorder() ? 4 : 0) | (isBottomBorder() ? 8 : 0));
    gridStyle().drawGridBorders(SDL_Rect{x(), y(), w(), h()}, parent() ? parent()->color() : 0xFFFFFF00, mask);
  }
}

void Grid::dragPositions(DrawInfo& info) {
  int x = info.x + zoomed(_indicatorWidth);
  const int shown = columnCount();
  for (int i = 0; i < shown && x < info.right; i++) {
    if (i >= _fixedCols && i < _leftCol) continue;
    const int w = columnWidth(i) + 1;
    if (i == _dragSource) info.moveX = x;
    if (i == _dragTarget) info.dropX = _dragSource < i ? x + w : x;
    x += w;
  }
}

void Grid::drawGrid(int x, int y, int w, int h) {
  DrawInfo info{};
  if (hasOption(goHeaderHidden)) {
    y += 1;
    h -= 1;
  }
  const int Iw = zoomed(_indicatorWidth), H = _headerHeight;
  info.x = x;
  info.y = y;
  info.w = w;
  info.h = h;
  info.right = x + w;
  info.bottom = y + h;
  info.cellX = x + Iw;
  info.rowY = y + H;
  info.moveX = info.dropX = -1;
  info.columnSelection = hasColumnSelection();
  _currentCellPainted = 0;
  if (horzNeeded()) info.bottom -= scrollDrawHorzSize(this);
  if (vertNeeded()) info.right -= scrollDrawVertSize(this);
  info.bottom -= zoomed(_footerHeight) + zoomed(_footerLabelHeight);

  if (!hasOption(goHeaderHidden)) drawHeader(x, y, info.right, info.bottom);
  if (fastFilterVisible())
    drawHeaderFastFilter(x, y + (hasOption(goHeaderHidden) ? 0 : _titleHeight), info.right, info.bottom);
  if (isFakeRow()) drawFakeRow(info);

  const int F = actualFixedRowCount();
  bool fixedAllDrawn = true;
  for (int i = 0; i < F; i++) {
    if (info.rowY >= info.bottom) {
      fixedAllDrawn = false;
      break;
    }
    info.row = i;
    info.selected = isRowSelected(i);
    info.rowHeight = zoomedRowHeight(i);
    drawRow(info);
  }
  const int fixedLineY = info.rowY - 1;
  bool scrolledDrawn = false;
  for (int r = std::max(_topRow, F); r < _rowCount && info.rowY < info.bottom; r++) {
    info.row = r;
    info.selected = isRowSelected(r);
    info.rowHeight = zoomedRowHeight(r);
    drawRow(info);
    scrolledDrawn = true;
  }

  if (_fixedCols > 0 && _fixedCols < columnCount()) {
    const int sepX = x + Iw + zoomed(_fixedColsWidth) - 1;
    const int y1 = y + H, y2 = std::min(info.bottom, info.rowY) - 1;
    if (sepX <= info.right && y2 >= y1) {
      Border border;
      bool set = terminalColumn(_leftCol)->getDrawCellBorder(bsLeft, border);
      if (!set) set = terminalColumn(_fixedCols - 1)->getDrawCellBorder(bsRight, border);
      if (!set || (border.style == 2 && border.colour == 0xA0A0A000))
        _lines.addLine(_fixedLayer, sepX, y1, sepX, y2);
    }
  }
  if (F > 0 && fixedAllDrawn) {
    const int x2 = std::min(info.cellX, info.right) - 1;
    if (x2 >= x + Iw) _lines.addLine(_fixedLayer, x + Iw, fixedLineY, x2, fixedLineY);
  }
  if (!scrolledDrawn) dragPositions(info);

  if (Fl::pushed() == this) {
    if (_resizingColumn >= 0) {
      _lines.addLine(_markerLayer, _resizeRightX, y, _resizeRightX, info.rowY);
    } else if (_dragSource >= 0) {
      if (info.moveX >= x && info.moveX < x + w) {
        for (int d = 1; d <= 2; d++)
          _lines.addLine(_markerLayer, info.moveX - d, _headerPressY, info.moveX - d,
                         _headerPressY + _headerPressH + 1);
      }
      if (_dragTarget != _dragSource && validCol(_dragTarget) && info.dropX >= x && info.dropX < x + w) {
        for (int d = 0; d <= 2; d++) _lines.addLine(_markerLayer, info.dropX - d, y, info.dropX - d, y + h);
      }
    }
  }

  _footerLabelY = -1;
  if (info.rowY < info.bottom) {
    const GridStyle& st = gridStyle();
    if (isColor(st.color)) fill(x, info.rowY, w, info.bottom - info.rowY, st.color);
    if (_footerLabelHeight != 0) {
      _footerLabelY = info.rowY;
      set_font(labelfont(), zoomed(labelsize()), (uint8_t)1);
      fl_color(_messageColor);
      fl_draw(_message.c_str(), x, info.rowY + zoomed(_footerLabelHeight));
    }
  }
  compactLines(_lines);
  _lines.draw();
  drawFooter(x, info.bottom, info.right, info.bottom + zoomed(_footerHeight) + zoomed(_footerLabelHeight));
  drawOverGrid();
  scroll_draw(*this, this->x() + this->w(), this->y() + this->h());
  if (_showZoom) {
    int size = std::min((int)std::lround(h * 0.2), (int)std::lround(w * 0.2));
    size = std::max(_defaultRowHeight, std::min(size, 5 * _defaultRowHeight));
    set_font(labelfont(), size, (uint8_t)1);
    fl_color(0x80808000);
    char text[32];
    snprintf(text, sizeof text, "%ld%%", std::lround(100 * _zoom));
    draw_text(text, x, y, w, h, FL_ALIGN_CENTER, false);
  }
}

void Grid::drawHeader(int x, int y, int right, int) {
  if (hasOption(goHeaderHidden)) return;
  const int Iw = zoomed(_indicatorWidth), H = _headerHeight;
  GridColumn::DrawInfo ci;
  ci.x = ci.clipLeft = x + Iw;
  ci.first = _fixedCols;
  ci.end = _leftCol;
  for (size_t i = 0; i < _columns.count() && ci.x <= right; i++) {
    GridColumn& c = _columns.at(i);
    if (hasOption(goHideEmptyGroups) && !c._children.isEmpty() && c._visibleCount == 0) continue;
    if (c.visible()) c.draw(y, ci);
  }
  if (Iw > 0) {
    fill(x, y, Iw - 1, H, gridStyle().indicatorColor);
    drawIndicatorHeader(x, y, Iw - 1, H);
    _lines.addLine(_fixedLayer, x, y + H - 1, x + Iw - 1, y + H - 1, x + Iw - 1, y);
  }
}

void Grid::drawIndicatorHeader(int, int, int, int) {}

void Grid::drawRow(DrawInfo& info) {
  const int Iw = zoomed(_indicatorWidth);
  if (Iw > 0) {
    fill(info.x, info.rowY, Iw - 1, info.rowHeight, gridStyle().indicatorColor);
    const unsigned char state =
        (unsigned char)((info.selected == ssMarked ? 0x1 : 0) | (info.row == _row ? 0x8 : 0));
    drawIndicator(info.row, state, info.x, info.rowY, Iw - 1, info.rowHeight);
    _lines.addLine(_fixedLayer, info.x, info.rowY + info.rowHeight, info.x + Iw - 1, info.rowY + info.rowHeight,
                   info.x + Iw - 1, info.y);
  }
  info.cellX = info.x + Iw;
  if (_fixedCols > 0) drawRowCells(info, 0, _fixedCols - 1);
  drawRowCells(info, _leftCol, columnCount() - 1);
  info.rowY += info.rowHeight + 1;
}

void Grid::drawFakeRow(DrawInfo&) {}

bool Grid::isFakeRow() { return false; }

void Grid::drawIndicator(int, unsigned char state, int x, int y, int w, int h) {
  if (state & 0x8) {
    const int s = zoomed(6), tipX = x + w - 2, midY = y + h / 2, baseX = tipX - s;
    const bool marked = state & 0x1;
    fl_color(marked ? 0xFF505000 : 0x9966FF00);
    fl_polygon(tipX, midY, baseX, midY - s, baseX, midY + s);
    fl_color(marked ? 0x500F0F00 : 0x0F0F8000);
    fl_loop(tipX, midY, baseX, midY - s, baseX, midY + s);
  } else if (state & 0x1) {
    const int cx = x + w / 2 - 1, cy = y + h / 2 - 1;
    fl_color(0xFF505000);
    fl_polygon(cx - 2, cy + 1, cx - 4, cy + 2, cx, cy + 6);
    fl_polygon(cx - 2, cy + 1, cx, cy + 6, cx, cy + 3);
    fl_polygon(cx, cy + 3, cx, cy + 6, cx + 1, cy + 6);
    fl_polygon(cx, cy + 3, cx + 1, cy + 6, cx + 2, cy - 3);
    fl_polygon(cx + 2, cy - 3, cx + 1, cy + 6, cx + 4, cy - 3);
    fl_color(0x500F0F00);
    fl_begin_loop();
    fl_vertex(cx - 2, cy + 1);
    fl_vertex(cx - 4, cy + 2);
    fl_vertex(cx, cy + 6);
    fl_vertex(cx + 1, cy + 6);
    fl_vertex(cx + 4, cy - 3);
    fl_vertex(cx + 2, cy - 3);
    fl_vertex(cx, cy + 3);
    fl_end_loop();
  }
}

void Grid::drawFooter(int x, int y, int right, int) {
  if (!_footer) return;
  int cellX = x + zoomed(_indicatorWidth);
  bool flag = true;
  if (_fixedCols > 0) drawFooterCells(0, _fixedCols - 1, x, cellX, y, flag, x, right);
  drawFooterCells(_leftCol, columnCount() - 1, x, cellX, y, flag, x, right);
}

void Grid::drawFooterCells(int first, int last, int x, int& cellX, int y, bool& flag, int minX, int maxX) {
  const int shown = columnCount();
  for (int i = first; i <= last && i < shown; i++) {
    adt::SharedPtr<GridColumn> col = terminalColumn(i);
    if (!col->visible()) continue;
    const int w = columnWidth(i);
    if (minX <= cellX && cellX < maxX) {
      const bool isLast = i == shown - 1 || cellX + w + 1 >= maxX;
      drawFooterCell(col, x, cellX, y, w + 1, flag, isLast);
    }
    cellX += w + 1;
  }
}

void Grid::drawFooterCell(adt::SharedPtr<GridColumn>&, int, int, int, int, bool&, bool) {}

// Cells

unsigned Grid::getDrawCellColor(adt::SharedPtr<GridColumn>& col, int, int) { return col->_cellColor; }

void Grid::drawDataCell(adt::SharedPtr<GridColumn>&, unsigned char, int, int, int, int, int, int) {}

void Grid::beforeDrawCell(int, int) {}

bool Grid::containCell(int col, int row, int currentCol, int currentRow) {
  return col == currentCol && row == currentRow;
}

bool Grid::updateCellRect(adt::SharedPtr<GridColumn>, int, int, int&, int&, int&, int&) { return true; }

int Grid::drawInMultipleCells(DrawInfo&, int colIndex, int, bool) { return colIndex; }

Border Grid::resolvedBorder(GridColumn& col, BorderSide side, bool& set) {
  Border b;
  set = col.getDrawCellBorder(side, b);
  if (!set) b = Border();
  return b;
}

Border Grid::rightBorder(int colIndex, GridColumn& col) {
  bool set;
  Border right = resolvedBorder(col, bsRight, set);
  if (colIndex + 1 < columnCount()) {
    Border next = resolvedBorder(*terminalColumn(colIndex + 1), bsLeft, set);
    if (set) return next;
  }
  return right;
}

void Grid::drawCellBorders(int colIndex, int, adt::SharedPtr<GridColumn> col, int x, int y, int w, int h) {
  const int x2 = x + w, y2 = y + h;
  bool set;
  if (!hasOption(goHorzLinesHidden)) {
    Border top = resolvedBorder(*col, bsTop, set);
    if (set) addBorderLines(top, x, y, x2, y, 0, 1);
    Border bottom = resolvedBorder(*col, bsBottom, set);
    addBorderLines(bottom, x, y2, x2, y2, 0, -1);
  }
  if (!hasOption(goVertLinesHidden)) {
    if (colIndex == 0) {
      Border left = resolvedBorder(*col, bsLeft, set);
      addBorderLines(left, x - 1, y, x - 1, y2, 1, 0);
    }
    Border right = rightBorder(colIndex, *col);
    addBorderLines(right, x2, y, x2, y2, -1, 0);
  }
}

void Grid::addBorderLines(Border& border, int x1, int y1, int x2, int y2, int dx, int dy) {
  if (!isColor(border.colour) || border.style < 2 || border.style > 4) return;
  static const int lineCount[3] = {1, 2, 4};
  const int layer = _lines.getLayer(border.colour);
  for (int k = 0; k < lineCount[border.style - 2]; k++)
    _lines.addLine(layer, x1 + k * dx, y1 + k * dy, x2 + k * dx, y2 + k * dy);
}

void Grid::drawTrackButton(int x, int y, int w, int h, DrawTrackButton state) {
  if (state == dtbHot) {
    draw_hover_bg(x + 2, y + 2, w - 4, h - 4);
    fl_color(0xDBEAFD00);
    draw_frame_rect(x + 1, y + 1, w - 2, h - 2);
  } else {
    fill(x + 1, y + 1, w - 2, h - 2, state == dtbPressed ? 0xC1DCFC00 : COLOR_HEADER_BACKGROUND);
  }
  fl_color(FL_LIGHT1);
  draw_frame_rect(x, y, w, h);
}

void Grid::drawCellButton(int colIndex, int row, unsigned char style, int cellX, int y, int bx, int bw, int h,
                          int bottom) {
  const bool tracking = Fl::pushed() == this;
  auto stateOf = [&](int by, int bh) {
    if (tracking) return isButtonTracked(colIndex, row, bx - cellX, by - y, bw, bh) ? dtbPressed : dtbNormal;
    return Fl::event_inside(bx, by, bw, bh) ? dtbHot : dtbNormal;
  };
  if (style == 4) {
    const int half = h / 2;
    drawTrackButton(bx, y, bw, half, stateOf(y, half));
    drawTrackButton(bx, y + half, bw, half, stateOf(y + half, half));
    fl_color(0x99999900);
    fl_xyline(bx, y + half, bx + bw - 1);
    fl_color(FL_BLACK);
    const int cx = bx + half, h2 = 2 * half;
    const int upY = y + (half - 2) / 2, downY = y + h2 - (half - 2) / 2;
    fl_polygon(cx, upY, cx - 2, upY + 2, cx + 2, upY + 2);
    fl_polygon(cx, downY, cx - 2, downY - 2, cx + 2, downY - 2);
    return;
  }
  drawTrackButton(bx, y, bw, h, stateOf(y, h));
  if (style == 1) {
    fl_color(labelcolor());
    draw_text("...", bx, y, bw, std::min(h, bottom - y), FL_ALIGN_CENTER, false);
  } else if (style == 2 || style == 3) {
    fl_color(FL_BLACK);
    const int ax = bx + bw / 2, ay = y + h - (h - 3) / 2;
    fl_polygon(ax, ay, ax - 3, ay - 3, ax + 3, ay - 3);
  }
}

void Grid::drawRowCells(DrawInfo& info, int firstCol, int lastCol) {
  const bool focused = Fl::focus() == this;
  const bool fakeRow = isFakeRow() && _rowCount == 0;
  const int shown = columnCount();
  const GridStyle& st = gridStyle();
  if (hasOption(goPrintLayout)) {
    const int saved = info.cellX;
    for (int i = 0; i < shown;) {
      adt::SharedPtr<GridColumn> col = terminalColumn(i);
      if (col->columnKind() == 2) {
        i = drawInMultipleCells(info, i, lastCol, true) + 1;
      } else {
        info.cellX += col->_width + 1;
        i++;
      }
    }
    info.cellX = saved;
  }
  const int row = info.row;
  for (int i = firstCol; i <= lastCol && i < shown; i++) {
    adt::SharedPtr<GridColumn> col = terminalColumn(i);
    if (row == _row && i == _col) _currentCellPainted = 1;
    if (col->columnKind() == 2) {
      i = drawInMultipleCells(info, i, lastCol, false);
      continue;
    }
    int x = info.cellX, y = info.rowY, w = zoomed(col->_width), h = info.rowHeight;
    const int advance = w + 1;
    if (i == _dragSource) {
      info.moveX = x;
      if (i == _dragTarget) info.dropX = x;
    } else if (i == _dragTarget) {
      info.dropX = _dragSource < i ? x + w + 1 : x;
    }
    if (!updateCellRect(col, i, row, x, y, w, h)) {
      if (!hasOption(goVertLinesHidden)) {
        bool set;
        if (i == 0) {
          Border left = resolvedBorder(*col, bsLeft, set);
          addBorderLines(left, x - 1, y, x - 1, y + h, 1, 0);
        }
        Border right = rightBorder(i, *col);
        addBorderLines(right, x + w, y, x + w, y + h, -1, 0);
      }
      info.cellX += advance;
      if (info.cellX >= info.right) break;
      continue;
    }
    beforeDrawCell(i, row);
    const bool current = fakeRow ? i == _col : containCell(i, row, _col, _row);
    const bool showCurrent = focused || _showUnfocusedCurrent;
    bool highlighted = false;
    if (info.selected == ssCurrent)
      highlighted = current && showCurrent;
    else if (info.selected == ssMarked)
      highlighted = !info.columnSelection || isColumnSelected(i) == ssMarked;
    else
      highlighted = current && !info.columnSelection && showCurrent;
    if (isCellSelected(row, i) == ssMarked) highlighted = true;

    drawCellBorders(i, row, col, x, y, w, h);

    int hx = x, hw = w;
    unsigned char cellState, rowState, colState, otherState;
    bool filled = false;
    if (highlighted && !hasOption(goNoSelection) &&
        ((st.flags & GridStyle::HILIGHT_CURRENT_CELL) || st.selectedRowColor != 0)) {
      if (i == 0) {
        hx = x + _selectionIndent;
        hw = _selectionWidth ? _selectionWidth : w - _selectionIndent;
      }
      if (hw > 0) {
        const unsigned colour = info.selected == ssMarked && !current && isColor(st.selectedRowColor)
                                    ? st.selectedRowColor
                                    : st.currentCellColor;
        if (st.flags & GridStyle::SELECTED_GRADIENT) {
          draw_selection_bg(colour, hx, y, hw, h);
          fl_color(st.borderInCellColor);
          draw_frame_rect(hx, y, hw, h);
        } else {
          fill(hx, y, hw, h, colour);
        }
        filled = true;
      }
      if (i == 0 && _selectionIndent > 0) {
        unsigned c = getDrawCellColor(col, 0, row);
        if (!isColor(c)) c = (row & 1) && (st.flags & GridStyle::COLOR2_SET) ? st.color2 : st.color;
        if (isColor(c)) fill(x, y, _selectionIndent, h, c);
      }
    }
    if (filled) {
      cellState = 0x19, rowState = 0x09, colState = 0x11, otherState = 0x01;
    } else {
      cellState = 0x18, rowState = 0x08, colState = 0x10, otherState = 0;
      if (!highlighted || hasOption(goNoSelection) ||
          !((st.flags & GridStyle::HILIGHT_CURRENT_CELL) || st.selectedRowColor != 0)) {
        const unsigned c = getDrawCellColor(col, i, row);
        if (isColor(c))
          fill(x, y, w + 1, h + 1, c);
        else if (focused && row == _row && (st.flags & GridStyle::HILIGHT_CURRENT_ROW))
          fill(x, y, w, h, st.currentRowColor);
      }
    }
    unsigned char state;
    int contentW = w;
    unsigned char style = 0;
    if (current) {
      state = cellState;
      if (!_columns.isEmpty()) {
        style = editStyle(col);
        if (style) contentW = w - _cellButtonWidth;
      }
    } else if (i != _col) {
      state = row == _row ? rowState : otherState;
    } else {
      state = colState;
    }
    if (col->_dataFont.inherits)
      fl_font(labelfont(), zoomed(labelsize()));
    else
      fl_font(col->_dataFont.font, zoomed(col->_dataFont.size));
    drawDataCell(col, state, i, row, x, y, contentW, h);
    if (current && style) {
      const int bx = contentW > 0 ? x + contentW : x;
      drawCellButton(i, row, style, x, y, bx, std::min(_cellButtonWidth, w), h, info.bottom);
    } else if (!current && col->alwaysVisibleButton(row) && editStyle(col)) {
      const int bx = w > _cellButtonWidth ? x + w - _cellButtonWidth : x, bw = std::min(_cellButtonWidth, w);
      drawTrackButton(bx, y, bw, h, dtbNormal);
      fl_color(labelcolor());
      draw_text("...", bx, y, bw, h, FL_ALIGN_CENTER, false);
    }
    if (current && (focused || editorShown())) {
      if (shown == 1 && i == 0 && _indicatorWidth == 0)
        _lines.addRect(_currentLayer, hx, y - 1, hw + 1, h + 2);
      else
        _lines.addRect(_currentLayer, hx - 1, y - 1, hw + 2, h + 2);
    }
    info.cellX += advance;
    if (info.cellX >= info.right) break;
  }
}

}  // namespace gui

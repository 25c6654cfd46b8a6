#include "gui_inplace.h"

#include <FL/fl_draw.H>
#include <SDL2/SDL_timer.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "adt/adt_exception.h"
#include "core/Strings.h"
#include "gui_draw.h"
#include "gui_system.h"
#include "theme_vars.h"

namespace gui {

int inplaceImageSize(int index) {
  static const int sizes[7] = {16, 24, 32, 48, 64, 128, 256};
  return index >= 0 && index < 7 ? sizes[index] : 0;
}

namespace {

// A long search gives the main loop back after this many milliseconds of
// the turn.
constexpr uint32_t SEARCH_SLICE_MS = 100;

struct SavedFont {
  Fl_Font face = fl_font();
  Fl_Fontsize size = fl_size();
  ~SavedFont() { fl_font(face, size); }
};

}  // namespace

int InplaceListData::calcRowHeight() { return fl_height() + 4; }

int InplaceListData::calcColWidth(int) {
  double widest = 0;
  adt::LongString text;
  const int n = getRowCount();
  for (int i = 0; i < n; i++) {
    getRowText(i, text);
    widest = std::max(widest, fl_width(text.c_str()));
  }
  return (int)std::lround(widest);
}

void InplaceListData::drawRow(const DrawParam& p) {
  InplaceListItem item;
  getItem(p.row, item);
  draw_text(item.text.c_str(), p.x, p.y, p.w, p.h, 68, false);
}

bool InplaceListData::rowStartsWith(int row, const adt::LongString& needle, bool caseSensitive,
                                    adt::LongString& text) {
  getRowText(row, text);
  const int len = needle.Length();
  if (caseSensitive) return text.Length() >= len && memcmp(text.c_str(), needle.c_str(), (size_t)len) == 0;
  adt::LongString upper = core::utf8Upper(adt::StringView(text.c_str(), text.Length()));
  // Upper-casing may change a text's byte length; the row's own length holds.
  const int have = std::min(upper.Length(), text.Length());
  return have >= len && memcmp(upper.c_str(), needle.c_str(), (size_t)len) == 0;
}

int InplaceListData::indexOfTextStart(const adt::LongString& text, adt::LongString& found, bool caseSensitive) {
  const int count = getRowCount();
  const int start = std::min(std::max(currentRow, 0), std::max(count, 0));
  const adt::LongString needle =
      caseSensitive ? text : core::utf8Upper(adt::StringView(text.c_str(), text.Length()));
  adt::LongString rowText;
  for (int i = start; i < count; i++) {
    const bool match = needle.IsEmpty() ? (getRowText(i, rowText), rowText.IsEmpty())
                                        : rowStartsWith(i, needle, caseSensitive, rowText);
    if (match) {
      found = rowText;
      return i;
    }
  }
  for (int i = 0; i < start; i++) {
    if (rowStartsWith(i, needle, caseSensitive, rowText)) {
      found = rowText;
      return i;
    }
  }
  if (count > 0 && searchActive()) {
    getRowText(0, found);
    return 0;
  }
  return -1;
}

int InplaceListData::indexOfTextLike(const adt::LongString& text, adt::LongString& found, bool caseSensitive,
                                     int& index) {
  if (generation != likeGeneration) {
    likeGeneration = generation;
    likeState = 0;
  }
  const adt::LongString needle =
      caseSensitive ? text : core::utf8Upper(adt::StringView(text.c_str(), text.Length()));
  adt::LongString rowText;
  if (likeState == 0) {
    likeRow = std::max(currentRow, 0);
    likeEnd = getRowCount();
    likeState = 1;
  }
  while (likeState == 1 || likeState == 2) {
    while (likeRow < likeEnd) {
      if (SDL_GetTicks() - frameTick > SEARCH_SLICE_MS) return 1;
      if (rowStartsWith(likeRow, needle, caseSensitive, rowText)) {
        found = rowText;
        index = likeRow;
        return 0;
      }
      likeRow++;
    }
    if (likeState == 1) {
      likeState = 2;
      likeRow = 0;
      likeEnd = currentRow;
    } else {
      break;
    }
  }
  likeState = 0;
  index = -1;
  return 0;
}

// Pick lists of items

PickListData::PickListData(const InplaceListItem* list, unsigned long count) {
  for (unsigned long i = 0; i < count; i++) items.pushBack(list[i]);
}

int PickListData::calcRowHeight() { return std::max(fl_height(), inplaceImageSize(imageSizeIndex)) + theme::cellMarginH; }

int PickListData::calcColWidth(int) {
  SavedFont saved;
  double widest = 0;
  for (const InplaceListItem& item : items) {
    fl_font(item.font >= 0 ? item.font : saved.face, saved.size);
    double w = fl_width(item.text.c_str()) + item.indent;
    if (item.image > 0) w += inplaceImageSize(imageSizeIndex) + 2;
    widest = std::max(widest, w);
  }
  return (int)std::lround(widest + theme::cellMarginW + theme::cellMarginLeft);
}

void PickListData::getRowText(int row, adt::LongString& out) { out = items[(size_t)row].text; }

void PickListData::getItem(int row, InplaceListItem& item) { item = items[(size_t)row]; }

int PickListData::indexOf(int id) const {
  for (size_t i = 0; i < items.count(); i++)
    if (items[i].id == id) return (int)i;
  return -1;
}

// Text lists

TextInplaceListData::TextInplaceListData(const char** texts) {
  if (!texts) return;
  for (int i = 0; texts[i] && i < 1024; i++) rows.pushBack(adt::LongString(texts[i]));
}

int TextInplaceListData::calcRowHeight() { return fl_height() + theme::cellMarginH; }

int TextInplaceListData::calcColWidth(int n) {
  const int count = std::min(n, getRowCount());
  double widest = 0;
  adt::LongString text;
  for (int i = 0; i < count; i++) {
    getDrawText(i, text);
    widest = std::max(widest, fl_width(text.c_str()));
  }
  return (int)std::lround(widest + theme::cellMarginW + theme::cellMarginLeft);
}

int TextInplaceListData::mapRow(int row) { return searchActive() ? filteredRows[(size_t)row] : row; }

int TextInplaceListData::getRowCount() { return searchActive() ? (int)filteredRows.count() : (int)rows.count(); }

void TextInplaceListData::getRowText(int row, adt::LongString& out) { out = rows[(size_t)mapRow(row)]; }

void TextInplaceListData::setRowText(int row, const adt::LongString& text) { rows[(size_t)mapRow(row)] = text; }

void TextInplaceListData::stopSearch() {
  filterText.Clear();
  filteredRows.clear();
}

bool TextInplaceListData::searchActive() {
  if (filterPending) filter(filterText);
  return searchEnabled && !filterText.IsEmpty();
}

void TextInplaceListData::filter(const adt::LongString& value) {
  if (!searchEnabled) return;
  if (!filterPending && core::compareString(value, filterText) == 0) return;
  filterPending = false;
  filterText = value;
  if (value.IsEmpty()) return;
  filteredRows.clear();
  int firstStarting = -1;
  for (size_t i = 0; i < rows.count(); i++) {
    if (i > (size_t)INT_MAX) {
      adt::LongString message("Ошибка преобразования ");
      message += adt::LongString(std::to_string(i).c_str());
      message += " в 32-битное целое";
      throw adt::Exception(message.c_str());
    }
    const adt::LongString& row = rows[i];
    if (containsMode) {
      if (!core::containsString(value, row)) continue;
      if (firstStarting < 0 && core::startsString(value, row)) firstStarting = (int)filteredRows.count();
      filteredRows.pushBack((int)i);
    } else if (core::compareText(value, row) != 0) {
      filteredRows.pushBack((int)i);
    }
  }
  if (filteredRows.isEmpty()) return;
  generation++;
  pendingRow = firstStarting >= 0 ? firstStarting : 0;
}

// Font names

int FontSchemeEditorInplaceListData::calcRowHeight() { return fl_height() + theme::cellMarginH; }

int FontSchemeEditorInplaceListData::calcColWidth(int n) { return TextInplaceListData::calcColWidth(n); }

int FontSchemeEditorInplaceListData::getRowCount() { return (int)(specialTexts.count() + fontNames.count()); }

void FontSchemeEditorInplaceListData::getRowText(int row, adt::LongString& out) { out = getFontName(row); }

void FontSchemeEditorInplaceListData::setRowText(int row, const adt::LongString& text) {
  const int special = getSpecialTextsCount();
  if (row < special)
    specialTexts[(size_t)row] = text;
  else
    fontNames[(size_t)(row - special)] = text;
}

adt::LongString FontSchemeEditorInplaceListData::getFontName(int row) {
  const int special = getSpecialTextsCount();
  if (row < special) return specialTexts[(size_t)row];
  return fontNames[(size_t)(row - special)];
}

void FontSchemeEditorInplaceListData::addSpecialTexts(adt::LongString text) {
  for (const adt::LongString& s : specialTexts)
    if (core::compareString(s, text) == 0) return;
  if (maxSpecialTexts > 0 && (int64_t)specialTexts.count() >= maxSpecialTexts) specialTexts.popBack();
  specialTexts.insert(0, text);
}

}  // namespace gui

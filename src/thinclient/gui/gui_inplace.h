// Pick lists: the rows a drop-down list shows (list data with search and
// filtering), and the two host interfaces through which a list and an
// in-place editor report to the widget that opened them.
#pragma once

#include <FL/Fl_Widget.H>

#include "adt/adt_array.h"
#include "adt/adt_rcobject.h"
#include "adt/adt_strings.h"
#include "core/Rule.h"

namespace gui {

// A text input a drop-down list attaches to: while attached the list gets
// the input's change callback, reads its text and hands keys back to it.
class InplaceListHost {
 public:
  virtual ~InplaceListHost() {}
  virtual void inplaceListHostAttachInputCallback(void (*callback)(Fl_Widget*, void*), void* data) = 0;
  virtual void inplaceListHostDetachInputCallback() = 0;
  virtual void inplaceListHostGetValue(adt::LongString& out) = 0;
  virtual int inplaceListHostHandle(int event) = 0;
};

// The widget an in-place editor works for.
class InplaceEditHost {
 public:
  virtual ~InplaceEditHost() {}
  virtual void cancelEdit() = 0;
  // rule: 0 ended by Enter or Tab, 1 by the loss of focus.
  virtual void notifyInplaceEndEdit(bool ok, core::Rule rule) = 0;
  virtual void notifyInplaceEditEvent(int event) { (void)event; }
  virtual void notifyInplaceEditModified() {}
  virtual void notifyInplaceEditChanged() {}
  // Asked whether to drop the pick list down after a paste or a typed key.
  virtual bool notifyInplaceEditAutoDropDown(bool pasted) { return (void)pasted, false; }
};

// One row of a pick list.
struct InplaceListItem {
  InplaceListItem(int id = 0, const adt::LongString& text = adt::LongString()) : id(id), text(text) {}

  int id;
  int image = -1;
  adt::LongString text;
  int indent = 0;
  // Negative: the list grid's font.
  int font = -1;
  // No colour keeps the grid's.
  unsigned colour = 0xFFFFFF1F;
  bool separator = false;
  adt::LongString secondText;
};

// The pixel size of an image size index (0 to 6); 0 for any other index.
int inplaceImageSize(int index);

class InplaceListData : public adt::RcObject {
 public:
  struct DrawParam {
    int row, x, y, w, h;
  };

  InplaceListData() = default;
  ~InplaceListData() override {}

  // Current font height + 4.
  virtual int calcRowHeight();
  // The widest row text with the current font.
  virtual int calcColWidth(int rows);
  virtual int imageSize() { return 0; }
  virtual int getRowCount() = 0;
  virtual void getRowText(int row, adt::LongString& out) = 0;
  virtual void setRowText(int row, const adt::LongString& text) { (void)row, (void)text; }
  virtual void getDrawText(int row, adt::LongString& out) { getRowText(row, out); }
  virtual void getItem(int row, InplaceListItem& item) { getDrawText(row, item.text); }
  virtual void currentIndex(int index) { (void)index; }
  virtual void notifyChosen() {}
  virtual void drawRow(const DrawParam& p);
  // The first row from the current index on (then from the top) whose text
  // starts with text; its text in found; -1 when none.
  virtual int indexOfTextStart(const adt::LongString& text, adt::LongString& found, bool caseSensitive);
  // The same search spread over main-loop turns: 1 while not finished.
  virtual int indexOfTextLike(const adt::LongString& text, adt::LongString& found, bool caseSensitive,
                              int& index);
  virtual void stopSearch() {}
  virtual bool searchActive() { return false; }
  virtual bool searchWaiting() { return false; }
  virtual void filter(const adt::LongString& value) { (void)value; }
  virtual adt::LongString filterValue() const { return adt::LongString(); }
  virtual bool isReady() { return true; }

  int currentRow = -1;
  int defaultRow = -1;
  int chosenRow = -1;
  int pendingRow = -1;
  int savedChosenRow = -1;
  int font = 0;
  int fontSize = 0;
  int maxRows = -1;
  int likeState = 0;
  int likeRow = 0;
  int likeEnd = 0;
  int generation = 0;
  int likeGeneration = -1;
  // Any text is allowed; the rows are only suggestions.
  bool freeText = true;
  bool searchEnabled = false;
  bool keepChosen = false;

 protected:
  // Whether row's text starts with the needle (already upper-cased unless
  // caseSensitive).
  bool rowStartsWith(int row, const adt::LongString& needle, bool caseSensitive, adt::LongString& text);
};

// Items with ids, images, fonts and colours.
class PickListData : public InplaceListData {
 public:
  PickListData() = default;
  PickListData(const InplaceListItem* items, unsigned long count);
  explicit PickListData(const adt::Array<InplaceListItem>& items) : items(items) {}
  explicit PickListData(adt::Array<InplaceListItem>&& items) : items(std::move(items)) {}

  int calcRowHeight() override;
  int calcColWidth(int rows) override;
  int imageSize() override { return imageSizeIndex; }
  int getRowCount() override { return (int)items.count(); }
  void getRowText(int row, adt::LongString& out) override;
  void getItem(int row, InplaceListItem& item) override;

  int indexOf(int id) const;

  adt::Array<InplaceListItem> items;
  int imageSizeIndex = 0;
};

// Plain texts with a filter that keeps the rows containing the typed text.
class TextInplaceListData : public InplaceListData {
 public:
  TextInplaceListData() = default;
  // At most 1024 rows from a null-terminated array; null gives none.
  explicit TextInplaceListData(const char** texts);

  int calcRowHeight() override;
  int calcColWidth(int rows) override;
  int getRowCount() override;
  void getRowText(int row, adt::LongString& out) override;
  void setRowText(int row, const adt::LongString& text) override;
  void stopSearch() override;
  bool searchActive() override;
  void filter(const adt::LongString& value) override;
  adt::LongString filterValue() const override { return filterText; }

  adt::Array<adt::LongString> rows;
  adt::Array<int> filteredRows;
  adt::LongString filterText;
  bool filterPending = true;
  bool containsMode = true;

 protected:
  // The row of the whole list that a visible index stands for.
  int mapRow(int row);
};

// Font names under a short list of recently used entries.
class FontSchemeEditorInplaceListData : public TextInplaceListData {
 public:
  FontSchemeEditorInplaceListData() = default;

  int calcRowHeight() override;
  int calcColWidth(int rows) override;
  int getRowCount() override;
  void getRowText(int row, adt::LongString& out) override;
  void setRowText(int row, const adt::LongString& text) override;

  adt::LongString getFontName(int row);
  int getSpecialTextsCount() const { return (int)specialTexts.count(); }
  // Puts text first unless it is already listed; the oldest goes when full.
  void addSpecialTexts(adt::LongString text);

  adt::Array<adt::LongString> fontNames;
  adt::Array<adt::LongString> specialTexts;
  int64_t maxSpecialTexts = 5;
};

}  // namespace gui

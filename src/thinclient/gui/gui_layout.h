// Layout objects: a group hands the placement of its children to one of
// them. Widgets say where they go with a Ranking; grids describe their
// columns and rows with LayoutItem records. Both are stored in form
// descriptions as tagged streams.
#pragma once

#include <stdint.h>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

class Fl_Widget;
class Fl_Group;

namespace gui {

class Group;

// A widget's placement inside a row, column or grid layout.
struct Ranking {
  enum { NewRow = 0x01, Glued = 0x02 };

  int32_t colSpan = 0;  // 0 and 1 both mean one column
  int32_t rowSpan = 0;
  int32_t flags = 0;
  uint8_t hSizing = 0;  // 1: stretched; 0 and 2: the widget's own size
  uint8_t vSizing = 0;
  int32_t column = -1;  // -1: placed automatically
  int32_t row = -1;
  uint8_t hAlign = 6;   // 0 left, 1 centre, 2 right, 6 the layout's default
  uint8_t vAlign = 6;

  void load(adt::TaggedReader& r);
  void store(adt::TaggedWriter& w) const;
};

// The ranking of widgets that have none.
const Ranking& defaultRanking();

typedef uint8_t LayoutRanging;
constexpr LayoutRanging lrContent = 0;
constexpr LayoutRanging lrStretch = 1;
constexpr LayoutRanging lrContentFixed = 2;

// A column or row record of a grid.
struct LayoutItem {
  enum { Automatic = 0x01 };

  int32_t flags = Automatic;
  LayoutRanging ranging = lrContent;
  int32_t size = 0;     // kept and stored for the creator; the pass does not read it
  int32_t weight = 0;   // share of a stretching item in the free space
  int32_t minimum = 0;
  int32_t gap = -1;     // space after the item; negative: the layout's spacing

  void load(adt::TaggedReader& r);
  void loadTag(adt::TaggedReader& r);
  void store(adt::TaggedWriter& w) const;
};
typedef LayoutItem LayoutColumn;
typedef LayoutItem LayoutRow;

class LayoutItems : public adt::Array<LayoutItem> {
 public:
  // Loads the records of a nested stream; each is an empty element 1
  // followed by element 202 holding the record's own elements.
  void load(adt::TaggedReader& r);
  void store(adt::TaggedWriter& w) const;
  // The size field of every record, each padded to five characters.
  void fillColumnsLog(adt::StringBuffer& out) const;
};
class LayoutColumns : public LayoutItems {};
class LayoutRows : public LayoutItems {};

enum LayoutType { ltNone = 0, ltHorz = 1, ltGrid = 2, ltVert = 3 };

// Stored streams hold at most this many column or row records, and grid
// rows are never extended past this index.
constexpr int MAX_LAYOUT_ITEMS = 1024;

class Layout {
 public:
  Layout() = default;
  virtual ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  virtual LayoutType layoutType() const = 0;
  // Places the group's children; true when anything moved or was resized.
  virtual bool layout(Group* group) = 0;
  virtual bool canAffectLayoutWidth() const { return false; }
  virtual bool canAffectLayoutHeight() const { return false; }
  // Guide lines for debugging.
  virtual void draw(Group* group) { (void)group; }
  // One element that the base loader does not know.
  virtual void loadTag(adt::TaggedReader& r) { (void)r; }

  void automaticLayoutSize(bool width, bool height);
  void automaticLayoutWidth(bool width);
  void automaticLayoutHeight(bool height);

  void load(adt::TaggedReader& r);
  void store(adt::TaggedWriter& w) const;
  void storeTo(unsigned char tag, adt::TaggedWriter& w) const;

  void setColumns(LayoutColumns* c);
  void setRows(LayoutRows* r);
  LayoutColumns* columns() const { return _columns; }
  LayoutRows* rows() const { return _rows; }

  int32_t _computedW = 0;
  int32_t _computedH = 0;
  int32_t _hSpacing = 0;
  int32_t _vSpacing = 0;
  int32_t _marginLeft = 0;
  int32_t _marginRight = 0;
  int32_t _marginTop = 0;
  int32_t _marginBottom = 0;
  int32_t _vOffset = 0;
  uint8_t _defHAlign = 0;
  uint8_t _defVAlign = 1;
  LayoutColumns* _columns = nullptr;
  LayoutRows* _rows = nullptr;
  uint8_t _autoSize = 3;  // bit 0: width, bit 1: height
};

// Children flow left to right into rows that wrap.
class HorzLayout : public Layout {
 public:
  struct LayoutCell {
    Fl_Widget* widget;
    Group* group;
    const Ranking* ranking;
    int width;
  };

  LayoutType layoutType() const override { return ltHorz; }
  bool layout(Group* group) override;

 private:
  bool layoutRow(int x, int y, int width, LayoutCell* cells, int n);
};

// Children in the cells of a grid of columns and rows.
class GridLayout : public Layout {
 public:
  LayoutType layoutType() const override { return ltGrid; }
  bool layout(Group* group) override;
  bool canAffectLayoutWidth() const override;
  bool canAffectLayoutHeight() const override;
  void draw(Group* group) override;

  void newLayout(unsigned columns, unsigned rows, unsigned columnWeight, unsigned rowWeight);
  void columnGap(unsigned index, unsigned gap);
  void rowGap(unsigned index, unsigned gap);
  LayoutRanging columnRanging(unsigned index) const;
  LayoutRanging rowRanging(unsigned index) const;
  void columnRanging(unsigned index, LayoutRanging r);
  void rowRanging(unsigned index, LayoutRanging r);

  const adt::Array<int32_t>& columnOffsets() const { return _columnOffsets; }
  const adt::Array<int32_t>& rowOffsets() const { return _rowOffsets; }

  struct LayoutCell;
  struct SpanInfo {
    int column, row;
    int first, last;
    int span;
    int required;
  };
  struct SpanComparatorComparator {
    bool LessThan(const SpanInfo& a, const SpanInfo& b) const;
  };

 protected:
  adt::Array<int32_t> _columnOffsets;
  adt::Array<int32_t> _rowOffsets;
};

// One column, one child per row.
class VertLayout : public GridLayout {
 public:
  LayoutType layoutType() const override { return ltVert; }
  bool layout(Group* group) override;
  void loadTag(adt::TaggedReader& r) override;

  uint8_t _mode = 0;  // 2: as wide as the widest child; else stretched
};

// A new layout object of a stored type; null for an unknown type.
Layout* createLayout(LayoutType type);

}  // namespace gui

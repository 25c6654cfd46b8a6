// Static text of dialogs, forms and panels: plain or HTML, with an optional
// icon, paddings and frame from its style, sizing itself to its text on
// request; and the link label.
#pragma once

#include <FL/Fl_Box.H>

#include "gui_group.h"
#include "style_label.h"

namespace gui {

class Label : public TextWidget<Fl_Box> {
 public:
  enum : uint8_t { autoSize = 0x01, htmlText = 0x02, zeroUnsized = 0x04 };

  Label(const char* text, WidgetSize size);
  Label(Fl_Group* parent, const char* text, WidgetSize size);

  virtual void insertNewLines();
  virtual void sizeConstraints(int& minW, int& minH, int& maxW, int& maxH) { minW = minH = maxW = maxH = 0; }

  void layout() override;
  void draw() override;
  int calc_w() override;
  int calc_h() override;
  int client_dx() const override { return TextWidget<Fl_Box>::client_dx() + labelStyle().paddingLeft; }
  int client_dy() const override { return TextWidget<Fl_Box>::client_dy() + labelStyle().paddingTop; }
  int client_dw() const override {
    return TextWidget<Fl_Box>::client_dw() + labelStyle().paddingLeft + labelStyle().paddingRight;
  }
  int client_dh() const override {
    return TextWidget<Fl_Box>::client_dh() + labelStyle().paddingTop + labelStyle().paddingBottom;
  }

  void style(adt::SharedPtr<LabelStyle>&& s);
  const LabelStyle& labelStyle() const { return _style ? *_style : LabelStyle::defaultStyleRef(); }
  void imageId(int id);
  int imageId() const { return _imageId; }
  bool htmlFormatted() const { return labelFlags & htmlText; }
  void htmlFormatted(bool on);
  void applyHtml() {}
  void initFields();
  void estimateRowSize();

  int _imageId = 0;
  int imageSize = 0;
  uint8_t labelFlags = 0;
  int maxRowWidth = 0;
  int rowHeight = 0;
  int rowCount = 1;

 private:
  const char* text() const { return label() ? label() : ""; }
  unsigned htmlAlign() const { return (align() & FL_ALIGN_WRAP) ? 213 : 85; }
  adt::SharedPtr<LabelStyle> _style;
};

class LinkLabel : public Label {
 public:
  LinkLabel(const char* text, WidgetSize size);
  int handle(int event) override;
};

// A group drawn as a thin frame with a caption in its top line.
class GroupBox : public Group {
 public:
  GroupBox(const char* caption, Fl_Group* parent, WidgetSize size);
  ~GroupBox() override;
  void init();
  void draw() override;

  bool initialised = false;
  int32_t bottomSpacing = 0;
  Spacer captionLead{10};
  Spacer captionTail{10};
  Spacer leftBorder{10};
  Spacer rightBorder{10};
  Spacer bottomBorder{10};
  Label captionLabel{"", wsEdit};
  Group captionRow{nullptr, wsPanel};
  Group content{nullptr, wsPanel};
};

}  // namespace gui

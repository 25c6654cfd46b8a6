// The ribbon's parts: the split button with its image, label and drop-down
// arrow, the frames of ribbon lines and groups that the scheme editor's
// ribbon fills, and the thin delimiter between commands.
#pragma once

#include <FL/Fl_Button.H>

#include "adt/adt_rcobject.h"
#include "core/Rect.h"
#include "core/Size.h"
#include "gui_group.h"
#include "gui_image_size.h"
#include "gui_layout.h"
#include "gui_surface.h"
#include "gui_widget.h"
#include "style_button.h"

namespace gui {

// Arrow directions of the split button, as draw_arrow_icon takes them.
enum ArrowType : unsigned char { atNone = 0, atLeft = 1, atRight = 2, atUp = 3, atDown = 4 };

class SplitButton : public TextWidget<Fl_Button> {
 public:
  enum LayoutType : unsigned char { Vertical = 1, Horizontal = 2 };
  enum ImageSource : unsigned char { ImageId = 0, Surface = 1 };
  typedef unsigned char StateUnderlayingType;
  // The part under the mouse or pressed.
  enum State : StateUnderlayingType {
    Idle = 0,
    ImageHover = 1,
    ImagePushed = 2,
    DropDownHover = 4,
    DropDownPushed = 8,
  };
  struct ArrowInfo {
    int arrowSize = 0;
    int arrowDirection = atNone;
  };
  // Bits of the flag word.
  enum : uint16_t {
    ArrowDirectionMask = 0x07,
    AutoSizeFlag = 0x08,
    OwnArrowTooltip = 0x20,
    ToggleImagePart = 0x40,
    ToggleDropDownPart = 0x80,
    DevicePixelSurface = 0x100,
  };

  SplitButton(const char* label, LayoutType type);
  ~SplitButton() override;

  virtual core::Rect textRect() const;
  virtual core::Rect arrowRect() const;
  virtual void idle();
  virtual void handlePush();

  void layout() override;
  void draw() override;
  int handle(int event) override;

  int imageId() const { return _imageId; }
  void imageId(int id);
  ImageSize imageSize() const { return _imageSize; }
  void imageSize(ImageSize s);
  const adt::SharedPtr<SdlSurface>& imageSurface() const { return _surface; }
  // Exchanges the surfaces: the argument then holds the old one.
  void imageSurface(adt::SharedPtr<SdlSurface>&& s);
  ImageSource imageSource() const { return _imageSource; }
  void imageSource(ImageSource s);
  bool hasImage() const;
  int imageWidth() const;
  int imageHeight() const;

  ArrowInfo arrowInfo() const;
  void arrowInfo(const ArrowInfo& info);
  int minArrowBoxSize() const;
  void setArrowCallback(Fl_Callback* cb, void* data) {
    arrowCallback = cb;
    arrowUserData = data;
  }
  void setArrowTooltip(const char* text, bool copy);
  const char* getArrowTooltip() const { return arrowTooltip; }
  bool monolithButton() const { return arrowCallback == nullptr; }

  StateUnderlayingType necessaryForToggleButtonPart() const;
  void necessaryForToggleButtonPart(State part);
  bool togglePartPushed() const;
  StateUnderlayingType actualState() const;
  const char* actualTooltip() const;
  void doCallback();
  void handleMovement();
  template <bool toggle>
  void handleDrag();

  bool autoSize() const { return flags & AutoSizeFlag; }
  void autoSize(bool on);
  LayoutType layoutType() const { return _layoutType; }
  StateUnderlayingType getState() const { return state; }
  void style(adt::SharedPtr<ButtonStyle> s) { _style = s; }
  const ButtonStyle& buttonStyle() const { return _style ? *_style : ButtonStyle::defaultStyleRef(); }
  void deviceSurface(bool on) { flags = on ? flags | DevicePixelSurface : flags & ~DevicePixelSurface; }
  bool drawEdges() const { return state == 1 || state == 2 || state == 4 || state == 8; }

  // Layout: the part rectangles relative to the widget's origin.
  void calculateRects(core::Rect& image, core::Rect& text, core::Rect& arrow) const;
  core::Size calculateSplitButtonSize() const;
  core::Rect imageDrawSpace() const;
  core::Rect textDrawSpace() const;
  core::Rect arrowDrawSpace() const;
  core::Rect imageRectInWindow() const { return toWindow(imageRect); }

  int _imageId = 0;
  ImageSize _imageSize = IMAGE_16;
  core::Rect imageRect, textPartRect, arrowPartRect;
  int arrowSize = 0;
  Fl_Color arrowColor = 0;
  Fl_Callback* arrowCallback = nullptr;
  void* arrowUserData = nullptr;
  const char* arrowTooltip = nullptr;
  adt::SharedPtr<ButtonStyle> _style;
  LayoutType _layoutType;
  State state = Idle;
  uint16_t flags = AutoSizeFlag | ToggleImagePart;
  ImageSource _imageSource = ImageId;
  adt::SharedPtr<SdlSurface> _surface;

 private:
  core::Rect toWindow(const core::Rect& r) const;
  core::Rect drawSpace(int part) const;
  void setState(State s);
  void relayoutParts();
  bool inside(const core::Rect& r, int x, int y) const;
  void surfaceSize(int& w, int& h) const;
};

class RibbonLine : public Group {
 public:
  RibbonLine() : Group(nullptr, wsPanel) {}
  void layout() override;
  virtual bool allObjectsSameHeight() const = 0;
  virtual int currentHorizontalOffset() const = 0;

 private:
  void layoutPass(bool again);
};

class RibbonGroup : public Group {
 public:
  enum MinimizedState : unsigned char { Normal = 1, NormalMinimizable = 2, Minimized = 3 };

  // The group's content.
  class InternalGroup : public Group {
   public:
    InternalGroup() : Group(nullptr, wsPanel) {}
    virtual void addWidgetToGroup(adt::UniquePtr<Fl_Widget> widget) = 0;
    virtual void newLayout(adt::UniquePtr<Layout> layout) = 0;
  };

  RibbonGroup() : Group(nullptr, wsPanel) {}
  void layout() override;

  virtual int groupNameMargin() const = 0;
  virtual void groupNameMargin(int m) = 0;
  virtual int groupContentTopMargin() const = 0;
  virtual void groupContentTopMargin(int m) = 0;
  virtual InternalGroup* internalGroup() = 0;
  virtual const InternalGroup* internalGroup() const = 0;
  virtual MinimizedState minimizedState() = 0;
  virtual void onMinimizedButtonClick() = 0;
  virtual Fl_Widget* minimizedGroupWidget() = 0;
  virtual void layoutMinimized() = 0;

  // Split buttons, check buttons and delimiters: the alignable widgets.
  template <class T>
  void addWidgetToGroup(adt::UniquePtr<T>&& widget) {
    static_assert(std::is_base_of_v<Alignable, T>, "only alignable widgets go into a ribbon group");
    adt::UniquePtr<Fl_Widget> w(widget.detach());
    internalGroup()->addWidgetToGroup(std::move(w));
  }
  void newLayout(adt::UniquePtr<Layout> layout) { internalGroup()->newLayout(std::move(layout)); }
  void layoutNormal();
};

class Delimiter : public Widget<Fl_Widget> {
 public:
  Delimiter();
  ~Delimiter() override;
  void draw() override;

  double widthRatio = 0.75;
};

// Errors of states that must not occur.
[[noreturn]] void resultUndefined(const char* file, int line, const char* what = nullptr);
[[noreturn]] void somethingElseWasIntended(int line);

}  // namespace gui

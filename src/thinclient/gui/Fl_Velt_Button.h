// The system's push button: drawn entirely by its button style, with an
// optional icon beside the caption and an optional drop-down mark.
#pragma once

#include <FL/Fl_Button.H>
#include <SDL2/SDL_rect.h>
#include <stdint.h>

#include "adt/adt_rcobject.h"
#include "gui_image_size.h"
#include "style_button.h"

class Fl_Velt_Button : public Fl_Button {
 public:
  uint8_t hovered = 0;
  uint8_t pressed = 0;
  adt::SharedPtr<gui::ButtonStyle> style;
  uint8_t dropDown = 0;
  int32_t imageId = 0;
  gui::ImageSize imageSize = gui::IMAGE_16;
  int32_t reserved[2] = {-1, -1};
  // 0 left of the caption, 1 right, 2 above, 3 below.
  uint32_t imagePos = 0;

  Fl_Velt_Button(int x, int y, int w, int h, const char* label = nullptr);
  ~Fl_Velt_Button() override;

  // Subclasses answer, for false, whether hover and focus looks are
  // suppressed and, for true, whether the button is to look pushed.
  virtual bool waitClickEvent(bool pushedLook);
  virtual unsigned short collectButtonState();
  virtual void executeImageCoord(int x, int y, int w, int h, int& labelX, int& labelY, int textW, int textH,
                                 int& imageX, int& imageY);

  Fl_Color drawButtonBox(const SDL_Rect& r, const gui::ButtonStyle& s);
  static int widthText(const char* text);
  void draw_focus(Fl_Boxtype t, int x, int y, int w, int h) const;
  const gui::ButtonStyle& currentStyle() const { return style ? *style : gui::ButtonStyle::defaultStyleRef(); }

  void draw() override;
  int handle(int event) override;

 private:
  void setCursor(Fl_Cursor c);
};

// The system's slider: a flat track, thick before the handle and thin after
// it, and a flat handle, coloured by state. The wheel steps the value by one.
#pragma once

#include <FL/Fl_Slider.H>
#include <stdint.h>

class FL_Velt_Slider : public Fl_Slider {
 public:
  uint8_t hovered = 0;
  uint8_t pressed = 0;
  Fl_Color handleColor = 0x80808000;
  Fl_Color handleHoverColor = 0x367EB000;
  Fl_Color handlePushColor = 0x1F496900;
  int32_t trackWidth = 3;
  Fl_Color trackColor = 0x80808000;
  Fl_Color trackHoverColor = 0x367EB000;
  Fl_Color trackPushColor = 0x1F496900;
  int32_t handlePos = 0;
  int32_t handleW = 0;
  int32_t handleH = 0;

  FL_Velt_Slider(int x, int y, int w, int h, const char* label = nullptr);

  void draw() override;
  void draw(int x, int y, int w, int h);
  void draw_bg(int x, int y, int w, int h);
  int handle(int event) override;

  // The colour with its HSL lightness 10 points lower or higher.
  static Fl_Color makeDarker(Fl_Color c);
  static Fl_Color makeBrighten(Fl_Color c);
};

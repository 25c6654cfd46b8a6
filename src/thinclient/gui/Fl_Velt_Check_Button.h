// The system's check box and radio button, drawn and sized by their styles.
// The check box adds a third, null state.
#pragma once

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Radio_Round_Button.H>
#include <stdint.h>

#include "adt/adt_rcobject.h"
#include "style_checkbox.h"


class Fl_Velt_Check_Button : public Fl_Check_Button {
 public:
  // When set, clicks, Space and Delete leave the state to the callback.
  int32_t externalState = 0;
  CheckBoxState checkState = CheckBoxUnchecked;
  CheckBoxState previousState = CheckBoxUnchecked;
  uint8_t allowNull = 0;
  adt::SharedPtr<gui::CheckboxStyle> style;
  gui::RadioButtonStyle::Metrics metrics;

  Fl_Velt_Check_Button(int x, int y, int w, int h, const char* label = nullptr);
  ~Fl_Velt_Check_Button() override;

  virtual bool getReadOnly() { return false; }
  virtual void setDataFieldValue(CheckBoxState) {}
  virtual bool canChange() { return true; }
  virtual int getAlign() const { return FL_ALIGN_LEFT; }
  virtual bool isAutosize() { return true; }
  virtual bool isTabStop() { return true; }

  void setCheckBoxState(CheckBoxState s);
  void setCheckBoxState(CheckBoxState s, bool writeField);
  void changeCheckBoxState();
  unsigned char getStyleState() const;
  bool isHover() const;
  const gui::CheckboxStyle& currentStyle() const {
    return style ? *style : gui::CheckboxStyle::defaultStyleRef();
  }

  void layout() override;
  void draw() override;
  int handle(int event) override;
};

class Fl_Velt_Radio_Button : public Fl_Radio_Round_Button {
 public:
  adt::SharedPtr<gui::RadioButtonStyle> style;
  gui::RadioButtonStyle::Metrics metrics;

  Fl_Velt_Radio_Button(int x, int y, int w, int h, const char* label = nullptr);
  ~Fl_Velt_Radio_Button() override;

  virtual int getAlign() const { return FL_ALIGN_LEFT; }
  virtual bool isAutosize() { return true; }
  virtual bool isTabStop() { return true; }

  unsigned char collectButtonState() const;
  bool isHover() const;
  const gui::RadioButtonStyle& currentStyle() const {
    return style ? *style : gui::RadioButtonStyle::defaultStyleRef();
  }

  void layout() override;
  void draw() override;
  int handle(int event) override;
};

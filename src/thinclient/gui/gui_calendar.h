// The drop-down calendar: the grid of days (or months, quarters,
// half-years), the panel with month and year navigation, the time field and
// the OK and Cancel buttons, and the window that holds the panel.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_clock.h"
#include "adt/adt_date.h"
#include "gui_button.h"
#include "gui_input.h"
#include "gui_menu.h"
#include "gui_navigator.h"
#include "gui_window.h"

namespace gui {

typedef int FormatID;

class CalendarPanel;

// The grid in the middle of the panel; shows the panel's date.
class CalendarTable : public TextWidget<Fl_Widget> {
 public:
  enum Kind { Days = 0, Months = 1, Quarters = 2, HalfYears = 3 };

  CalendarTable();
  ~CalendarTable() override;

  void draw() override;
  int handle(int event) override;
  void calc_size(int& w, int& h) override;

  adt::LongString cellText(int row, int col);
  void calcRowCol(adt::TimeInfo date);
  void cellByXY(int x, int y, int& col, int& row);
  void mouseMove(int x, int y);
  static adt::TimeInfo incDay(adt::TimeInfo date, int days);
  void shift(bool byDay, bool forward);
  void click(int x, int y);

  int _kind = Days;
  int _cellWidth = 0;
  int _cellHeight = 0;
  int _rows = 0;
  int _cols = 0;
  int _textIndent = 0;
  int _daysInMonth = 0;
  int _daysInPrevMonth = 0;
  int _firstShownDay = 0;
  int _selRow = -1, _selCol = -1;
  int _hoverRow = -1, _hoverCol = -1;

 private:
  CalendarPanel* panel() const;
  // Months a period row covers: 1, 3 or 6.
  int periodStep() const;
};

// The content of the drop-down calendar: owns the value being edited.
class CalendarPanel : public Widget<Fl_Group> {
 public:
  explicit CalendarPanel(FormatID id);
  ~CalendarPanel() override;

  int handle(int event) override;
  void calc_size(int& w, int& h) override;

  void dateTime(adt::DateTime value);
  void dateTimeInfo(adt::TimeInfo info);
  void setCurrentDate();
  void setCurrentDateTime();
  void correctDateByLimits();
  void updateControls();
  bool applayTimeChanges();
  void monthPopup();
  void timeButtonClick(bool up);
  void doClose(int result);

  static void callbackMonthDec(Fl_Widget* w, void* panel);
  static void callbackMonthInc(Fl_Widget* w, void* panel);
  static void callbackYearDec(Fl_Widget* w, void* panel);
  static void callbackYearInc(Fl_Widget* w, void* panel);
  static void callbackMonth(Fl_Widget* w, void* panel);
  static void callbackYearChanged(Fl_Widget* w, void* panel);
  static void callbackTimeButton1(Fl_Widget* w, void* panel);
  static void callbackTimeButton2(Fl_Widget* w, void* panel);
  static void callbackNow(Fl_Widget* w, void* panel);
  static void callbackOk(Fl_Widget* w, void* panel);
  static void callbackCancel(Fl_Widget* w, void* panel);
  static void monthItemClick(core::Signal& s);

  adt::TimeInfo _timeInfo = {};
  adt::DateTime _minDate;
  adt::DateTime _maxDate;
  FormatID _formatId;
  bool _showMonth = true, _showYear = true, _showTime = false;
  int _kind = CalendarTable::Days;
  Navigator _topBar;
  NavigatorButton _prevMonthButton, _monthButton, _nextMonthButton, _prevYearButton, _yearSlot, _nextYearButton;
  InputGroup _yearInput;
  adt::SharedPtr<ValueFormat> _yearFormat;
  InputGroup _timeInput;
  adt::SharedPtr<ValueFormat> _timeFormat;
  CalendarTable _table;
  Navigator _bottomBar;
  NavigatorButton _nowButton;
  Button _okButton;
  Button _cancelButton;
  PopupMenu _monthMenu;
  adt::Array<MenuItem> _monthItems;
  bool _updatingYear = false;

 private:
  // Takes an accepted date: validation, limits, refresh.
  bool accept(adt::TimeInfo info);
  void moveMonth(int delta);
  void moveYear(int delta);
  // Reports a failed conversion of a field's text and shows the value again.
  void conversionFailed(const std::exception& e);
};

class CalendarWindow : public Window {
 public:
  explicit CalendarWindow(FormatID id);
  CalendarWindow(FormatID id, unsigned flags, double minDate, double maxDate);
  ~CalendarWindow() override;

  using Window::show;
  void show() override;
  void hide() override;
  void calc_size(int& w, int& h) override;

  void setLimits(double minDate, double maxDate);

  CalendarPanel _panel;
};

}  // namespace gui

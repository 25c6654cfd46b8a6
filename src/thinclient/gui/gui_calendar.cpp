#include "gui_calendar.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <stdio.h>

#include <algorithm>

#include "core/AsyncErrorQueue.h"
#include "core/Constants.h"
#include "fltk/sdl_input.h"
#include "font_manager.h"
#include "gui_draw.h"
#include "gui_utils.h"
#include "theme_vars.h"

namespace gui {

namespace {

constexpr Fl_Color SELECTION = 0xDCEBFC00;  // 220, 235, 252
constexpr Fl_Color FRAME = 0x7F9DB900;      // 127, 157, 185
constexpr Fl_Color WEEKEND_HEADER = 0x80000000;
constexpr Fl_Color WEEKEND = 0xFF000000;
constexpr Fl_Color GREY = 0x80808000;

const char* const WEEKDAYS[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
const char* const ROMAN[4] = {"I", "II", "III", "IV"};

int prevMonthLength(int month, int year) {
  return month == 1 ? adt::DaysInMonth(12, year - 1) : adt::DaysInMonth(month - 1, year);
}

void hoverLook(int x, int y, int w, int h) {
  draw_hover_bg(x, y, w, h);
  fl_color(fl_color_average(FRAME, FL_WHITE, 0.67f));
  draw_frame_rect(x, y, w, h);
}

void boldFont(int font, int size) {
  if (fontCache.count() > 0)
    fl_font(get_font(font, size, (uint8_t)1), size);
  else
    fl_font(font, size);
}

}  // namespace

// ---- the grid

CalendarTable::CalendarTable() : TextWidget<Fl_Widget>(nullptr, wsNone) {
  labelfont(0);
  labelsize(FL_NORMAL_SIZE);
  align(0);
}

CalendarTable::~CalendarTable() {}

CalendarPanel* CalendarTable::panel() const { return dynamic_cast<CalendarPanel*>(parent()); }

int CalendarTable::periodStep() const { return _kind == Quarters ? 3 : _kind == HalfYears ? 6 : 1; }

void CalendarTable::calc_size(int& w, int& h) {
  w = h = 0;
  fl_font(labelfont(), labelsize());
  const int F = fl_height();
  _textIndent = F / 2;
  if (_kind == Days) {
    _cols = 7;
    _rows = 7;
    _cellHeight = F + 2 * (F / 4);
    _cellWidth = (int)fl_width("00") + 2 * _textIndent;
    w = _cellWidth * 7 + 2;
    h = _cellHeight * 7 + 2;
    return;
  }
  _cols = 1;
  _cellHeight = F;
  _rows = _kind == Months ? 12 : _kind == Quarters ? 4 : 2;
  adt::LongString widest = _kind == Months ? adt::LongString(adt::MonthName(9)) : cellText(_rows - 1, 0);
  _cellWidth = (int)fl_width(widest.c_str()) + 2 * _textIndent;
  w = _cellWidth + 2;
  h = _cellHeight * _rows;
}

adt::LongString CalendarTable::cellText(int row, int col) {
  if (_kind == Months) return adt::LongString(adt::MonthName(row + 1));
  if (_kind == Quarters || _kind == HalfYears) {
    if (row < 0 || row > 3) return adt::LongString();
    adt::StringBuffer b;
    b.Append(ROMAN[row]);
    b.Append(_kind == Quarters ? " квартал" : " полугодие");
    return adt::LongString(b);
  }
  if (row == 0) return adt::LongString(col >= 0 && col < 7 ? WEEKDAYS[col] : "");
  adt::StringBuffer b;
  b << col;
  return adt::LongString(b);
}

void CalendarTable::calcRowCol(adt::TimeInfo date) {
  if (_kind != Days) {
    _selCol = 0;
    _selRow = (date.month - 1) / periodStep();
    return;
  }
  _daysInMonth = adt::DaysInMonth(date.month, date.year);
  _daysInPrevMonth = prevMonthLength(date.month, date.year);
  const int w1 = adt::Date(date.year, date.month, 1).DayOfWeek();
  const int w = adt::Date(date.year, date.month, date.day).DayOfWeek();
  _selCol = w - 1;
  _selRow = (date.day + w1 - 2) / 7 + 1;
  if (w1 == 1) {
    _selRow++;
    _firstShownDay = _daysInPrevMonth - 6;
  } else {
    _firstShownDay = _daysInPrevMonth - w1 + 2;
  }
}

void CalendarTable::draw() {
  CalendarPanel* p = panel();
  if (!p) return;
  fl_font(labelfont(), labelsize());
  fl_rectf(x(), y(), w(), h(), FL_WHITE);
  const adt::TimeInfo& v = p->_timeInfo;
  if (_kind != Days) {
    _selRow = (v.month - 1) / periodStep();
    for (int r = 0; r < _rows; r++) {
      const int ry = y() + r * _cellHeight;
      if (r == _selRow) {
        draw_selection_bg(SELECTION, x(), ry, w(), _cellHeight);
        fl_color(FRAME);
        draw_frame_rect(x(), ry, w(), _cellHeight);
      }
      fl_color(FL_FOREGROUND_COLOR);
      fl_draw(cellText(r, 0).c_str(), x() + _textIndent, ry, w() - _textIndent, _cellHeight,
              (Fl_Align)(FL_ALIGN_LEFT | FL_ALIGN_INSIDE));
    }
    return;
  }
  calcRowCol(v);
  adt::TimeInfo today = {};
  adt::CurrentTimeInfo(&today);
  const int first = adt::Date(v.year, v.month, 1).value;
  const int minDay = (int)p->_minDate.value, maxDay = (int)p->_maxDate.value;
  const int cw = _cellWidth, ch = _cellHeight;
  for (int c = 0; c < 7; c++) {
    fl_color(c >= 5 ? WEEKEND_HEADER : FL_FOREGROUND_COLOR);
    fl_draw(WEEKDAYS[c], x() + 1 + c * cw, y() + 1, cw, ch, FL_ALIGN_CENTER);
  }
  fl_color((Fl_Color)50);
  fl_line(x() + 1, y() + ch, x() + w() - 2, y() + ch);
  int phase = 0;  // 0 previous month, 1 shown month, 2 next month
  int day = _firstShownDay;
  for (int r = 1; r < 7; r++) {
    for (int c = 0; c < 7; c++) {
      const int cx = x() + 1 + c * cw, cy = y() + 1 + r * ch;
      const bool selected = r == _selRow && c == _selCol && phase == 1;
      const bool hovered = _hoverRow > 0 && _hoverCol >= 0 && r == _hoverRow && c == _hoverCol;
      bool grey = phase != 1;
      bool bold = false;
      if (phase != 1) {
        if (hovered) hoverLook(cx, cy, cw, ch);
      } else {
        const bool isToday = day == today.day && v.month == today.month && v.year == today.year;
        if (minDay != 0 && minDay >= first && day <= minDay - first) grey = true;
        if (maxDay != 0 && first + day - 1 > maxDay) grey = true;
        if (isToday) {
          if (selected)
            draw_selection_bg(SELECTION, cx, cy, cw, ch);
          else if (hovered)
            draw_hover_bg(cx, cy, cw, ch);
          fl_color(FL_FOREGROUND_COLOR);
          draw_frame_rect(cx, cy, cw, ch);
          bold = true;
        } else if (selected) {
          draw_selection_bg(SELECTION, cx, cy, cw, ch);
          fl_color(FRAME);
          draw_frame_rect(cx, cy, cw, ch);
        } else if (hovered) {
          hoverLook(cx, cy, cw, ch);
        }
      }
      fl_color(grey ? GREY : c >= 5 ? WEEKEND : FL_FOREGROUND_COLOR);
      if (bold) boldFont(labelfont(), labelsize());
      fl_draw(cellText(r, day).c_str(), cx, cy, cw, ch, FL_ALIGN_CENTER);
      if (bold) fl_font(labelfont(), labelsize());
      day++;
      if (phase == 0 && day > _daysInPrevMonth) {
        phase = 1;
        day = 1;
      } else if (phase == 1 && day > _daysInMonth) {
        phase = 2;
        day = 1;
      }
    }
  }
}

void CalendarTable::cellByXY(int px, int py, int& col, int& row) {
  col = row = 0;
  if (_cellWidth <= 0 || _cellHeight <= 0) return;
  if (_kind == Days) {
    col = (px - x() - 1) / _cellWidth;
    row = (py - y() - 1) / _cellHeight;
  } else {
    row = (py - y()) / _cellHeight;
  }
  col = std::max(0, std::min(col, std::max(_cols, 1) - 1));
  row = std::max(0, std::min(row, std::max(_rows, 1) - 1));
}

void CalendarTable::mouseMove(int px, int py) {
  _hoverRow = _hoverCol = -1;
  if (px < 0 || py < 0) return;
  cellByXY(px, py, _hoverCol, _hoverRow);
}

adt::TimeInfo CalendarTable::incDay(adt::TimeInfo date, int days) {
  date.day += days;
  if (days < 0 && date.day <= 0) {
    date.month--;
    if (date.month < 1) {
      date.month = 12;
      date.year--;
    }
    date.day += adt::DaysInMonth(date.month, date.year);
  } else if (days > 0 && date.day > adt::DaysInMonth(date.month, date.year)) {
    date.day -= adt::DaysInMonth(date.month, date.year);
    date.month++;
    if (date.month > 12) {
      date.month = 1;
      date.year++;
    }
  }
  return date;
}

void CalendarTable::shift(bool byDay, bool forward) {
  CalendarPanel* p = panel();
  if (!p) return;
  adt::TimeInfo date = p->_timeInfo;
  if (_kind == Days) {
    const int step = byDay ? 1 : 7;
    p->dateTimeInfo(incDay(date, forward ? step : -step));
    return;
  }
  if (byDay) return;
  const int s = periodStep();
  const int last = _kind == Months ? 12 : _kind == Quarters ? 10 : 7;
  const int month = std::max(1, std::min(date.month + (forward ? s : -s), last));
  if (month == date.month) return;
  date.month = month;
  date.day = 1;
  p->dateTimeInfo(date);
}

void CalendarTable::click(int px, int py) {
  CalendarPanel* p = panel();
  if (!p) return;
  if (Fl::focus() != this) Fl::focus(this);
  if (!p->applayTimeChanges()) return;
  adt::TimeInfo date = p->_timeInfo;
  if (_kind == Days && py < y() + 1) return;
  int col, row;
  cellByXY(px, py, col, row);
  if (_kind != Days) {
    if (py < y()) row = 0;
    date.month = row * periodStep() + 1;
    date.day = 1;
    p->dateTimeInfo(date);
    return;
  }
  if (row == 0) return;
  calcRowCol(date);
  const int delta = (row * 7 + col) - (_selRow * 7 + _selCol);
  if (delta != 0) p->dateTimeInfo(incDay(date, delta));
}

int CalendarTable::handle(int event) {
  CalendarPanel* p = panel();
  if (!p) return 1;
  switch (event) {
    case FL_PUSH:
      waitDoubleClick();
      if (Fl::event_button() != FL_LEFT_MOUSE) return Fl_Widget::handle(event);
      if (Fl::event_clicks()) {
        CalendarWindow* w = dynamic_cast<CalendarWindow*>(p->parent());
        if (w && p->applayTimeChanges()) w->modalResult(1);
        return 1;
      }
      click(Fl::event_x(), Fl::event_y());
      return 1;
    case FL_ENTER:
    case FL_MOVE: mouseMove(Fl::event_x(), Fl::event_y()); return 1;
    case FL_LEAVE: _hoverRow = _hoverCol = -1; return 1;
    case FL_FOCUS: return 1;
    case FL_MOUSEWHEEL:
      if (_kind != Days || !Fl::event_inside(this)) return Fl_Widget::handle(event);
      if (Fl::event_dy() > 0) {
        if (!p->applayTimeChanges()) return 1;
        adt::TimeInfo d = p->_timeInfo;
        if (++d.month > 12) {
          d.month = 1;
          d.year++;
        }
        d.day = std::min(d.day, adt::DaysInMonth(d.month, d.year));
        p->dateTimeInfo(d);
      } else {
        CalendarPanel::callbackMonthDec(nullptr, p);
      }
      return 1;
    case FL_KEYBOARD:
      switch (Fl::event_key()) {
        case FL_Left: shift(true, false); return 1;
        case FL_Right: shift(true, true); return 1;
        case FL_Up: shift(false, false); return 1;
        case FL_Down: shift(false, true); return 1;
        default: return Fl_Widget::handle(event);
      }
    default: return Fl_Widget::handle(event);
  }
}

// ---- the panel

namespace {

struct Parts {
  int kind;
  bool month, year, time;
};

Parts partsOf(FormatID id) {
  using T = CalendarTable;
  switch (id) {
    case 0:
    case 401:
    case 403:
    case 412:
    case 451:
    case 455:
    case 457: return {T::Days, true, true, false};
    case 404:
    case 405:
    case 406:
    case 407:
    case 410: return {T::Days, true, true, true};
    case 402:
    case 452: return {T::Months, false, true, false};
    case 408: return {T::Days, false, false, false};
    case 409:
    case 453: return {T::Days, true, false, false};
    case 411:
    case 458: return {T::Quarters, false, true, false};
    case 413:
    case 454: return {T::Months, false, false, false};
    case 456: return {T::HalfYears, false, true, false};
    case 459: return {T::HalfYears, false, false, false};
    default: return {T::Days, false, false, false};
  }
}

void arrowButton(NavigatorButton& b, int arrow, const char* tip, Fl_Callback* cb, void* data) {
  b.arrow = arrow;
  b.tooltip(tip);
  b.callback(cb, data);
}

}  // namespace

CalendarPanel::CalendarPanel(FormatID id)
    : Widget<Fl_Group>(nullptr, wsNone),
      _formatId(id),
      _okButton(core::getString(core::S_OK_TEXT).c_str()),
      _cancelButton(core::getString(core::S_CANCEL_TEXT).c_str()) {
  Fl_Group::current(nullptr);
  box(FL_FLAT_BOX);
  resizable(nullptr);
  labelfont(0);
  labelsize(FL_NORMAL_SIZE);
  const Parts parts = partsOf(id);
  _kind = parts.kind;
  _showMonth = parts.month;
  _showYear = parts.year;
  _showTime = parts.time;

  if (_showMonth || _showYear) add(_topBar);
  if (_showMonth) {
    arrowButton(_prevMonthButton, 1, "Предыдущий месяц", callbackMonthDec, this);
    _monthButton.caption = adt::MonthName(9);
    _monthButton.tooltip("Нажмите для выбора месяца");
    _monthButton.callback(callbackMonth, this);
    arrowButton(_nextMonthButton, 2, "Следующий месяц", callbackMonthInc, this);
    _topBar << &_prevMonthButton << &_monthButton << &_nextMonthButton;
  }
  if (_showYear) {
    arrowButton(_prevYearButton, 1, "Предыдущий год", callbackYearDec, this);
    _yearSlot.caption = "0000";
    arrowButton(_nextYearButton, 2, "Следующий год", callbackYearInc, this);
    _topBar << &_prevYearButton << &_yearSlot << &_nextYearButton;

    Input& in = _yearInput.input();
    in.callback(callbackYearChanged, this);
    in.textFont = labelfont();
    in.textSize = labelsize();
    in.textColor = labelcolor();
    in.textAlign = Input::AlignCenter;
    in.allowedChars = "0123456789";
    _yearInput.uiType(0, 0);
    _yearFormat = valueFormatHooks().getFormat(403, 4);
    in.format = _yearFormat;
    _updatingYear = true;
    _yearInput.value("0000", true);
    _updatingYear = false;
    add(_yearInput);
  }
  if (_showTime) {
    Input& in = _timeInput.input();
    in.textFont = labelfont();
    in.textSize = labelsize();
    in.textColor = labelcolor();
    in.allowedChars = "0123456789:";
    _timeInput.uiType(3, 0);
    const bool seconds = id == 405 || id == 410;
    _timeFormat = valueFormatHooks().getFormat(seconds ? 405 : 404, 4);
    in.format = _timeFormat;
    _timeInput.value(seconds ? "00:00:00" : "00:00", true);
    _timeInput.btn1()->callback(callbackTimeButton1, this);
    _timeInput.btn2()->callback(callbackTimeButton2, this);
    add(_timeInput);
  }
  _table._kind = _kind;
  add(_table);
  add(_bottomBar);
  _nowButton.imageId = 90103;
  _nowButton.tooltip("Текущая дата (Home)");
  _nowButton.callback(callbackNow, this);
  _bottomBar << &_nowButton;
  _okButton.shortcut(FL_Enter);
  _okButton.clientMargins(10, 1);
  _okButton.callback(callbackOk, this);
  _cancelButton.shortcut(FL_Escape);
  _cancelButton.clientMargins(10, 1);
  _cancelButton.callback(callbackCancel, this);
  add(_okButton);
  add(_cancelButton);
  // The month items' handlers are delivered to the panel, which gets the
  // focus back when the menu closes.
  _monthMenu.afterPopupSignal.attach(this, nullptr);
  setCurrentDateTime();
}

CalendarPanel::~CalendarPanel() {}

bool CalendarPanel::accept(adt::TimeInfo info) {
  if (info.year < 1 || !adt::ValidDate(info.day, info.month, info.year)) return false;
  info.msec = 0;
  _timeInfo = info;
  correctDateByLimits();
  updateControls();
  return true;
}

void CalendarPanel::dateTime(adt::DateTime value) {
  adt::TimeInfo ti = {};
  value.Decode(&ti);
  ti.msec = 0;
  _timeInfo = ti;
  correctDateByLimits();
  updateControls();
}

void CalendarPanel::dateTimeInfo(adt::TimeInfo info) { accept(info); }

void CalendarPanel::setCurrentDate() {
  adt::TimeInfo now = {};
  adt::CurrentTimeInfo(&now);
  now.msec = now.sec = now.min = now.hour = 0;
  accept(now);
}

void CalendarPanel::setCurrentDateTime() {
  adt::TimeInfo now = {};
  adt::CurrentTimeInfo(&now);
  adt::TimeInfo v = now;
  if (_kind == CalendarTable::Quarters) {
    v.day = 1;
    v.month = (now.month - 1) / 3 * 3 + 1;
  }
  if (_showTime) {
    if (_formatId == 406) v.sec = 0;
  } else {
    v.hour = _timeInfo.hour;
    v.min = _timeInfo.min;
    v.sec = _timeInfo.sec;
  }
  accept(v);
}

void CalendarPanel::correctDateByLimits() {
  _timeInfo.msec = 0;
  if (_minDate.value == 0 && _maxDate.value == 0) return;
  const double v = adt::DateTime(_timeInfo).value;
  if (_minDate.value > 0 && v < _minDate.value)
    _minDate.Decode(&_timeInfo);
  else if (_maxDate.value > 0 && v > _maxDate.value)
    _maxDate.Decode(&_timeInfo);
  _timeInfo.msec = 0;
}

void CalendarPanel::updateControls() {
  if (_showMonth) _monthButton.caption = adt::MonthName(_timeInfo.month);
  if (_showYear) {
    char year[16];
    snprintf(year, sizeof year, "%04d", _timeInfo.year);
    _yearSlot.caption = year;
    _updatingYear = true;
    Input& in = _yearInput.input();
    if (strcmp(in.value(), year)) {
      in.value(year, false);
      in.do_callback(&in, in.user_data());
    }
    _updatingYear = false;
  }
  if (_showTime) {
    char t[16];
    if (_formatId == 405 || _formatId == 410)
      snprintf(t, sizeof t, "%02d:%02d:%02d", _timeInfo.hour, _timeInfo.min, _timeInfo.sec);
    else
      snprintf(t, sizeof t, "%02d:%02d", _timeInfo.hour, _timeInfo.min);
    Input& in = _timeInput.input();
    if (strcmp(in.value(), t)) {
      in.value(t, false);
      in.do_callback(&in, in.user_data());
    }
    in.position(0, 0);
  }
}

void CalendarPanel::conversionFailed(const std::exception& e) {
  updateControls();
  core::globalAsyncErrors.add(e);
}

bool CalendarPanel::applayTimeChanges() {
  if (!_showTime || !_timeFormat) return true;
  try {
    double v = 0;
    const adt::LongString text(_timeInput.input().value());
    if (!_timeFormat->fromString(text, v)) v = 0;
    adt::TimeInfo t = {};
    adt::DateTime(v).Decode(&t);
    if (t.hour != _timeInfo.hour || t.min != _timeInfo.min || t.sec != _timeInfo.sec) {
      adt::TimeInfo n = _timeInfo;
      n.hour = t.hour;
      n.min = t.min;
      n.sec = t.sec;
      adt::DateTime(n).Decode(&_timeInfo);
      _timeInfo.msec = 0;
      correctDateByLimits();
      updateControls();
    }
  } catch (const std::exception& e) {
    conversionFailed(e);
    return false;
  }
  return true;
}

void CalendarPanel::timeButtonClick(bool up) {
  if (!_timeFormat) return;
  Input& in = _timeInput.input();
  const int p = in.position();
  if (Fl::focus() != &in) Fl::focus(&in);
  if (!applayTimeChanges()) return;
  const double v = adt::DateTime(_timeInfo).value;
  const double stepped = up ? _timeFormat->doUpClick(v, p) : _timeFormat->doDownClick(v, p);
  adt::DateTime(stepped).Decode(&_timeInfo);
  _timeInfo.msec = 0;
  correctDateByLimits();
  updateControls();
  const adt::LongString shown = _timeFormat->toString(adt::DateTime(_timeInfo).value);
  if (strcmp(in.value(), shown.c_str())) in.value(shown.c_str(), false);
  in.position(p, p);
}

void CalendarPanel::doClose(int result) {
  CalendarWindow* w = dynamic_cast<CalendarWindow*>(parent());
  if (!w) return;
  if (result == 1 && !applayTimeChanges()) return;
  w->modalResult(result);
}

int CalendarPanel::handle(int event) {
  if (event == FL_KEYBOARD && Fl::event_key() == FL_Home) {
    setCurrentDateTime();
    return 1;
  }
  return Fl_Group::handle(event);
}

void CalendarPanel::moveMonth(int delta) {
  adt::TimeInfo d = _timeInfo;
  d.month += delta;
  if (d.month < 1) {
    d.month = 12;
    d.year--;
  } else if (d.month > 12) {
    d.month = 1;
    d.year++;
  }
  d.day = std::min(d.day, adt::DaysInMonth(d.month, d.year));
  accept(d);
}

void CalendarPanel::moveYear(int delta) {
  adt::TimeInfo d = _timeInfo;
  d.year += delta;
  if (d.year < 1) return;
  d.day = std::min(d.day, adt::DaysInMonth(d.month, d.year));
  accept(d);
}

void CalendarPanel::callbackMonthDec(Fl_Widget*, void* data) {
  CalendarPanel* p = static_cast<CalendarPanel*>(data);
  if (p && p->applayTimeChanges()) p->moveMonth(-1);
}

void CalendarPanel::callbackMonthInc(Fl_Widget*, void* data) {
  CalendarPanel* p = static_cast<CalendarPanel*>(data);
  if (p && p->applayTimeChanges()) p->moveMonth(1);
}

void CalendarPanel::callbackYearDec(Fl_Widget*, void* data) {
  CalendarPanel* p = static_cast<CalendarPanel*>(data);
  if (p && p->applayTimeChanges()) p->moveYear(-1);
}

void CalendarPanel::callbackYearInc(Fl_Widget*, void* data) {
  CalendarPanel* p = static_cast<CalendarPanel*>(data);
  if (p && p->applayTimeChanges()) p->moveYear(1);
}

void CalendarPanel::callbackMonth(Fl_Widget*, void* data) {
  CalendarPanel* p = static_cast<CalendarPanel*>(data);
  if (p && p->applayTimeChanges()) p->monthPopup();
}

void CalendarPanel::monthPopup() {
  _monthItems.clear();
  for (int m = 1; m <= 12; m++) {
    MenuItem item = {};
    item.id = m;
    item.text = adt::MonthName(m);
    item.flags = m == _timeInfo.month ? MenuItemFlag::Checked : 0;
    item.callback = monthItemClick;
    _monthItems.pushBack(item);
  }
  _monthItems.pushBack(*MenuItem::null());
  _monthMenu.popupAt(_monthButton.x(), _monthButton.y(), _monthButton.w(), _monthButton.h(), _monthItems.data());
}

void CalendarPanel::monthItemClick(core::Signal& s) {
  CalendarPanel* p = dynamic_cast<CalendarPanel*>(s.receiver());
  const MenuItem* item = static_cast<const MenuItem*>(s.data());
  if (!p || !item || item->id == p->_timeInfo.month) return;
  adt::TimeInfo d = p->_timeInfo;
  d.month = item->id;
  d.day = std::min(d.day, adt::DaysInMonth(d.month, d.year));
  p->accept(d);
}

void CalendarPanel::callbackYearChanged(Fl_Widget*, void* data) {
  CalendarPanel* p = static_cast<CalendarPanel*>(data);
  if (!p || !p->_showYear || !p->_yearFormat || p->_updatingYear) return;
  try {
    const adt::LongString text(p->_yearInput.input().value());
    double v = 0;
    if (!p->_yearFormat->fromString(text, v)) v = 0;
    if (!p->applayTimeChanges() || text.IsEmpty()) {
      p->updateControls();
      return;
    }
    adt::TimeInfo t = {};
    adt::DateTime(v).Decode(&t);
    if (t.year == p->_timeInfo.year) return;
    adt::TimeInfo n = p->_timeInfo;
    n.year = t.year;
    n.day = std::min(n.day, adt::DaysInMonth(n.month, n.year));
    adt::DateTime(n).Decode(&p->_timeInfo);
    p->_timeInfo.msec = 0;
    p->correctDateByLimits();
    p->updateControls();
  } catch (const std::exception& e) {
    p->conversionFailed(e);
  }
}

void CalendarPanel::callbackTimeButton1(Fl_Widget*, void* data) {
  if (CalendarPanel* p = static_cast<CalendarPanel*>(data)) p->timeButtonClick(true);
}

void CalendarPanel::callbackTimeButton2(Fl_Widget*, void* data) {
  if (CalendarPanel* p = static_cast<CalendarPanel*>(data)) p->timeButtonClick(false);
}

void CalendarPanel::callbackNow(Fl_Widget*, void* data) {
  if (CalendarPanel* p = static_cast<CalendarPanel*>(data)) p->setCurrentDateTime();
}

void CalendarPanel::callbackOk(Fl_Widget*, void* data) {
  if (CalendarPanel* p = static_cast<CalendarPanel*>(data)) p->doClose(1);
}

void CalendarPanel::callbackCancel(Fl_Widget*, void* data) {
  if (CalendarPanel* p = static_cast<CalendarPanel*>(data)) p->doClose(2);
}

void CalendarPanel::calc_size(int& w, int& h) {
  w = h = 0;
  const bool bar = _showMonth || _showYear;
  if (bar) {
    const adt::LongString shown = _monthButton.caption;
    _monthButton.caption = adt::MonthName(9);
    _topBar.updateSizes();
    _monthButton.caption = shown;
  }
  int tw = 0, th = 0;
  _table.calc_size(tw, th);
  _table.size(tw, th);
  _bottomBar.updateSizes();
  fl_font(_cancelButton.labelfont(), _cancelButton.labelsize());
  const char* cancel = _cancelButton.label() ? _cancelButton.label() : "";
  const int bw = Fl::box_dw(_cancelButton.box()) + (int)fl_width(cancel) + 2 * 10;
  const int bh = fl_height() + Fl::box_dh(_cancelButton.box()) + 2 * 1;
  _cancelButton.size(bw, bh);
  _okButton.size(bw, bh);
  int W = std::max(_bottomBar.w() + 2 * bw + 30, _table.w());
  if (bar) {
    W = std::max(W, _topBar.w());
    if (_table.w() < W) _table.size(W, th);
    const int E = W - _topBar.w();
    if (E > 0) {
      if (_showMonth && _showYear) {
        _monthButton.fixedWidth = _monthButton.w() + E / 2;
        _yearSlot.fixedWidth = _yearSlot.w() + (E - E / 2);
      } else if (_showMonth) {
        _monthButton.fixedWidth = _monthButton.w() + E;
      } else {
        _yearSlot.fixedWidth = _yearSlot.w() + E;
      }
      _topBar.updateSizes();
    }
  } else if (_table.w() < W) {
    _table.size(W, th);
  }
  const int ox = x() + 5, oy = y() + 5;
  int row = oy;
  if (bar) {
    _topBar.position(ox, oy);
    _topBar.updateSizes();
    if (_showYear) _yearInput.resize(_yearSlot.x(), _yearSlot.y(), _yearSlot.w(), _yearSlot.h());
    row = oy + _topBar.h() + 5;
  }
  if (_showTime) {
    fl_font(labelfont(), labelsize());
    int fh = fl_height() + 6 + (theme::editMarginTop > 0 ? theme::editMarginTop : 0) +
             (theme::editMarginBottom > 0 ? theme::editMarginBottom : 0);
    fh = std::max(fh, 14);
    const int fw = (int)(fl_width(_timeInput.value()) + 4 + fh + (theme::editMarginLeft >= 0 ? theme::editMarginLeft : 0) +
                         (theme::editMarginRight > 0 ? theme::editMarginRight : 0));
    _timeInput.resize(ox + (W - fw) / 2, row, fw, fh);
    _timeInput.updateSizes();
    row += fh + 5;
  }
  _table.resize(ox, row, W, th);
  const int by = row + th + 10;
  _bottomBar.position(ox, by + (bh - _bottomBar.h()) / 2);
  _okButton.position(ox + W - 2 * bw - 20, by);
  _cancelButton.position(ox + W - bw - 10, by);
  w = W + 10;
  h = by + bh + 10 - y();
  init_sizes();
}

// ---- the window

CalendarWindow::CalendarWindow(FormatID id) : Window("", 0x60A), _panel(id) { add(_panel); }

CalendarWindow::CalendarWindow(FormatID id, unsigned flags, double minDate, double maxDate)
    : Window("", flags), _panel(id) {
  add(_panel);
  _panel._minDate = minDate;
  _panel._maxDate = maxDate;
}

CalendarWindow::~CalendarWindow() { remove(_panel); }

void CalendarWindow::setLimits(double minDate, double maxDate) {
  _panel._minDate = minDate;
  _panel._maxDate = maxDate;
  if (minDate != 0 || maxDate != 0) {
    _panel.correctDateByLimits();
    _panel.updateControls();
  }
}

void CalendarWindow::calc_size(int& w, int& h) {
  int pw = 0, ph = 0;
  _panel.calc_size(pw, ph);
  _panel.size(pw, ph);
  w = pw + client_dw();
  h = ph + client_dh();
  _panel.position(x() + client_dx(), y() + client_dy());
}

void CalendarWindow::show() {
  Window::show();
  Fl::focus(&_panel._table);
}

void CalendarWindow::hide() {
  Window::hide();
  if (Fl_Window* first = Fl::first_window()) first->cursor(FL_CURSOR_DEFAULT);
}

}  // namespace gui

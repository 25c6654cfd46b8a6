// The drop-down calendar: the day grid's layout, marks and steps, the
// period grids, the panel's navigation, time field and limits, and the
// window's results.
#include <map>

#include "adt/adt_date.h"
#include "gui_calendar.h"
#include "input_fixture.h"
#include "support/FakeClock.h"

using namespace velt::test;
using namespace gui;

namespace {

adt::TimeInfo date(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    adt::TimeInfo t = {};
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = h;
    t.min = mi;
    t.sec = s;
    return t;
}

double when(int y, int m, int d, int h = 0, int mi = 0) { return adt::DateTime(date(y, m, d, h, mi)).value; }

std::string ymd(const adt::TimeInfo& t)
{
    char b[32];
    snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.min, t.sec);
    return b;
}

// The time and year formats of the formats layer, as far as the panel uses them.
class TimeFormat : public ValueFormat {
public:
    explicit TimeFormat(int id) : id_(id) {}
    uint8_t kind() const override { return DateTime; }
    int formatId() const override { return id_; }
    bool fromString(const adt::LongString& text, double& value) const override
    {
        int a = 0, b = 0, c = 0;
        if (id_ == 403) {
            if (sscanf(text.c_str(), "%d", &a) != 1 || a < 1) return false;
            value = when(a, 1, 1);
            return true;
        }
        if (sscanf(text.c_str(), "%d:%d:%d", &a, &b, &c) < 2) return false;
        value = (a * 3600 + b * 60 + c) / 86400.0;
        return true;
    }
    adt::LongString toString(double value) const override
    {
        adt::TimeInfo t = {};
        adt::DateTime(value).Decode(&t);
        char buf[16];
        if (id_ == 405)
            snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.min, t.sec);
        else
            snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.min);
        return adt::LongString(buf);
    }
    // The hours before position 3, else the minutes; wraps within the day.
    double doUpClick(double value, int position) const override { return step(value, position, 1); }
    double doDownClick(double value, int position) const override { return step(value, position, -1); }

private:
    double step(double value, int position, int dir) const
    {
        const double day = (double)(long)value;
        double part = value - day + dir * (position < 3 ? 1 / 24.0 : 1 / 1440.0);
        if (part < 0) part += 1;
        if (part >= 1) part -= 1;
        return day + part;
    }
    int id_;
};

adt::SharedPtr<ValueFormat> formats(int id, int) { return adt::SharedPtr<ValueFormat>(new TimeFormat(id)); }

class CalendarTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        valueFormatHooks().getFormat = formats;
        clock.setLocalTime(2024, 8, 15, 14, 35, 27);
    }
    // Lays the panel out as its window does before showing it.
    void lay(CalendarPanel& p)
    {
        int w, h;
        p.calc_size(w, h);
        p.size(w, h);
    }
    std::vector<PaintCall> drawnTexts(Fl_Widget& w)
    {
        painter.clear();
        w.draw();
        return painter.only("text");
    }
    FakeClock clock;
};

TEST_F(CalendarTest, DayGridShowsSixWeeksFromMonday)
{
    CalendarPanel p(401);
    lay(p);
    CalendarTable& t = p._table;
    t.calcRowCol(date(2021, 2, 1));
    EXPECT_EQ(t._firstShownDay, 25) << "February 2021 begins on a Monday: the week before it comes first";
    EXPECT_EQ(t._selRow, 2);
    EXPECT_EQ(t._selCol, 0);
    EXPECT_EQ(t._daysInMonth, 28);
    t.calcRowCol(date(2021, 8, 1));
    EXPECT_EQ(t._firstShownDay, 26) << "August 2021 begins on a Sunday: six days of July first";
    EXPECT_EQ(t._selRow, 1);
    EXPECT_EQ(t._selCol, 6);
    EXPECT_EQ(t.cellText(0, 5), adt::LongString("Сб"));

    CalendarTable fresh;
    EXPECT_EQ(fresh._cellWidth, 0);
    EXPECT_EQ(fresh._rows, 0);
}

TEST_F(CalendarTest, LimitsGreyTheDaysOutside)
{
    CalendarPanel p(401);
    lay(p);
    p._minDate = when(2024, 3, 10, 12);
    p.dateTimeInfo(date(2024, 3, 15));
    std::map<std::string, PaintCall> byText;
    for (const PaintCall& c : drawnTexts(p._table))
        if (!byText.count(c.text) || c.args[1] > byText[c.text].args[1]) byText[c.text] = c;
    auto grey = [&](const char* d) { return byText[d].r == 128 && byText[d].g == 128 && byText[d].b == 128; };
    EXPECT_TRUE(grey("9"));
    EXPECT_FALSE(grey("10"));

    p._minDate = 0;
    p._maxDate = when(2024, 2, 28);
    p._timeInfo = date(2024, 3, 15);
    byText.clear();
    for (const PaintCall& c : drawnTexts(p._table))
        byText[c.text] = c;
    EXPECT_TRUE(grey("15")) << "with a maximum in February all of March is grey";
}

TEST_F(CalendarTest, ClicksAndArrowsStepTheDate)
{
    CalendarPanel p(401);
    lay(p);
    CalendarTable& t = p._table;
    p.dateTimeInfo(date(2021, 2, 10, 9, 30));
    // The first cell of the first week row holds 25 January.
    t.click(t.x() + 1 + t._cellWidth / 2, t.y() + 1 + t._cellHeight + t._cellHeight / 2);
    EXPECT_EQ(ymd(p._timeInfo), "2021-01-25 09:30:00") << "a grey day of the previous month, time kept";
    t.click(t.x() + 5, t.y() - 3);
    EXPECT_EQ(p._timeInfo.day, 25) << "above the grid: nothing";

    p.dateTimeInfo(date(2023, 12, 31));
    t.shift(true, true);
    EXPECT_EQ(ymd(p._timeInfo), "2024-01-01 00:00:00");
    p.dateTimeInfo(date(2023, 3, 3));
    t.shift(false, false);
    EXPECT_EQ(ymd(p._timeInfo), "2023-02-24 00:00:00");
    p.dateTimeInfo(date(2024, 3, 3));
    key(t, FL_Up);
    EXPECT_EQ(ymd(p._timeInfo), "2024-02-25 00:00:00") << "a leap February";

    Fl::e_x = t.x() + 10, Fl::e_y = t.y() + 10, Fl::e_dy = 0;
    EXPECT_EQ(t.handle(FL_MOUSEWHEEL), 1);
    EXPECT_EQ(p._timeInfo.month, 1) << "a wheel step without a vertical part goes back a month";
    Fl::e_dy = 1;
    t.handle(FL_MOUSEWHEEL);
    EXPECT_EQ(p._timeInfo.month, 2);
    Fl::e_dy = 0;
}

TEST_F(CalendarTest, PeriodGrids)
{
    CalendarPanel months(402);
    EXPECT_FALSE(months._showMonth);
    EXPECT_TRUE(months._showYear);
    EXPECT_EQ(months._table._kind, CalendarTable::Months);
    lay(months);
    EXPECT_EQ(months._table._rows, 12);
    months.dateTimeInfo(date(2022, 7, 20, 8, 15));
    // "Март" is the third row.
    CalendarTable& t = months._table;
    t.click(t.x() + 5, t.y() + 2 * t._cellHeight + 2);
    EXPECT_EQ(ymd(months._timeInfo), "2022-03-01 08:15:00");

    CalendarPanel quarters(411);
    lay(quarters);
    EXPECT_EQ(ymd(quarters._timeInfo), "2024-07-01 00:00:00") << "now on 15 August: the third quarter; without a time field the time of day stays";
    quarters.dateTimeInfo(date(2024, 10, 1));
    key(quarters._table, FL_Down);
    EXPECT_EQ(quarters._timeInfo.month, 10) << "nothing after the fourth quarter";
    quarters.dateTimeInfo(date(2024, 1, 1));
    key(quarters._table, FL_Up);
    key(quarters._table, FL_Left);
    key(quarters._table, FL_Right);
    EXPECT_EQ(quarters._timeInfo.month, 1);
    key(quarters._table, FL_Down);
    EXPECT_EQ(quarters._timeInfo.month, 4);
    EXPECT_EQ(quarters._table.cellText(3, 0), adt::LongString("IV квартал"));
}

TEST_F(CalendarTest, TimeFieldFollowsTheFormat)
{
    CalendarPanel p406(406);
    EXPECT_STREQ(p406._timeInput.value(), "14:35");
    EXPECT_EQ(p406._timeInfo.sec, 0);
    CalendarPanel p410(410);
    EXPECT_STREQ(p410._timeInput.value(), "14:35:27");

    // A text the format cannot read, or none, is midnight.
    p406._timeInput.value("ерунда", true);
    EXPECT_TRUE(p406.applayTimeChanges());
    EXPECT_EQ(ymd(p406._timeInfo), "2024-08-15 00:00:00");
    p406._timeInput.value("10:05", true);
    p406._timeInput.input().position(4);
    p406.timeButtonClick(true);
    EXPECT_STREQ(p406._timeInput.value(), "10:06") << "the minutes under the cursor";
    EXPECT_EQ(p406._timeInput.input().position(), 4);
}

TEST_F(CalendarTest, MonthAndYearSteps)
{
    CalendarPanel p(401);
    p.dateTimeInfo(date(2024, 1, 31, 12));
    CalendarPanel::callbackMonthInc(nullptr, &p);
    EXPECT_EQ(ymd(p._timeInfo), "2024-02-29 12:00:00");
    CalendarPanel::callbackYearDec(nullptr, &p);
    EXPECT_EQ(ymd(p._timeInfo), "2023-02-28 12:00:00");
    EXPECT_EQ(p._monthButton.caption, adt::LongString("Февраль"));
    EXPECT_EQ(p._yearSlot.caption, adt::LongString("2023"));
    p.dateTimeInfo(date(1, 5, 5));
    CalendarPanel::callbackYearDec(nullptr, &p);
    EXPECT_EQ(p._timeInfo.year, 1) << "no year 0";
    p.dateTimeInfo(date(999, 5, 5));
    EXPECT_STREQ(p._yearInput.value(), "0999");
    p.dateTimeInfo(date(2024, 2, 30));
    EXPECT_EQ(p._timeInfo.year, 999) << "an invalid date is refused";

    // The month menu.
    p.dateTimeInfo(date(2024, 3, 31));
    p.monthPopup();
    ASSERT_EQ(p._monthItems.count(), 13u);
    EXPECT_TRUE(p._monthItems[2].flags & MenuItemFlag::Checked);
    core::Signal pick;
    pick.attach(&p, CalendarPanel::monthItemClick, (void*)&p._monthItems[1]);
    pick.call(nullptr);
    EXPECT_EQ(ymd(p._timeInfo), "2024-02-29 00:00:00");
    p._monthMenu._window.Free();
}

TEST_F(CalendarTest, TheYearField)
{
    CalendarPanel p(401);
    p.dateTimeInfo(date(2024, 2, 29));
    Input& year = p._yearInput.input();
    year.value("", false);
    year.do_callback(&year, year.user_data());
    EXPECT_STREQ(year.value(), "2024") << "an empty text shows the year again";
    year.value("2023", false);
    year.do_callback(&year, year.user_data());
    EXPECT_EQ(ymd(p._timeInfo), "2023-02-28 00:00:00");
    year.value("абв", false);
    year.do_callback(&year, year.user_data());
    EXPECT_EQ(p._timeInfo.year, 1899) << "an unreadable year is the date-time 0";
}

TEST_F(CalendarTest, LimitsCorrectTheValue)
{
    CalendarWindow w(401);
    clock.setLocalTime(2024, 3, 25, 9, 0, 0);
    w.setLimits(when(2024, 3, 10), when(2024, 3, 20, 18, 30));
    w._panel.setCurrentDateTime();
    EXPECT_EQ(ymd(w._panel._timeInfo), "2024-03-20 18:30:00") << "at the maximum's time of day";
    w._panel.dateTimeInfo(date(2024, 1, 1));
    EXPECT_EQ(w._panel._monthButton.caption, adt::LongString("Март")) << "the month texts show the limit too";

    CalendarWindow free(401);
    free.setLimits(0, 0);
    free._panel.dateTimeInfo(date(1850, 6, 1));
    EXPECT_EQ(ymd(free._panel._timeInfo), "1850-06-01 00:00:00") << "no limits: no correction before 1900 either";
}

TEST_F(CalendarTest, WindowResults)
{
    Fl_Window app(0, 0, 1024, 768);
    app.end();
    CalendarWindow w(406);
    w.show(&app);
    w.layout();
    EXPECT_EQ(Fl::focus(), &w._panel._table) << "the arrow keys move the date at once";
    const int day = w._panel._timeInfo.day;
    key(*Fl::focus(), FL_Right);
    EXPECT_EQ(w._panel._timeInfo.day, day + 1);
    EXPECT_GT(w._panel._table.w(), 0);
    EXPECT_GE(w.w(), w._panel.w());

    struct Result : core::CallbackReceiver {
        std::vector<int> got;
    } r;
    auto record = [](core::Signal& s) { static_cast<Result*>(s.receiver())->got.push_back(s.intData()); };
    w.hide();
    w.showPopup(&r, record, &app);
    CalendarPanel::callbackCancel(nullptr, &w._panel);
    w.showPopup(&r, record, &app);
    CalendarPanel::callbackOk(nullptr, &w._panel);
    EXPECT_EQ(r.got, (std::vector<int>{2, 1}));
    app.remove(w);
}

} // namespace

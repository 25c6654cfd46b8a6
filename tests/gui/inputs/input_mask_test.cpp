// Input masks and value-format templates: fixed-width fields in which
// typing overwrites positions, literals are stepped over and deleting
// restores the template; the interval separator; wheel stepping.
#include "input_fixture.h"

using namespace velt::test;
using namespace gui;

namespace {

// A date or time format of the formats layer, as far as inputs use it.
class FormatDouble : public ValueFormat {
public:
    FormatDouble(int id, const char* mask, uint8_t k = DateTime) : id_(id), mask_(mask), kind_(k) {}
    uint8_t kind() const override { return kind_; }
    int formatId() const override { return id_; }
    adt::LongString getMask() const override { return adt::LongString(mask_); }
    adt::LongString getZeroMask() const override
    {
        std::string z(mask_);
        for (char& c : z)
            if (c == '_') c = '0';
        return adt::LongString(z.c_str());
    }
    // "ЧЧ:ММ" as a fraction of a day; nothing read for other texts.
    bool fromString(const adt::LongString& text, double& value) const override
    {
        int h, m;
        if (sscanf(text.c_str(), "%d:%d", &h, &m) != 2) return false;
        value = 45000 + (h * 60 + m) / 1440.0;
        return true;
    }
    adt::LongString toString(double value) const override
    {
        int minutes = (int)((value - (int)value) * 1440 + 0.5);
        char buf[16];
        snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60 % 24, minutes % 60);
        return adt::LongString(buf);
    }
    // Hours before position 3, else minutes.
    double doUpClick(double value, int position) const override { return value + (position < 3 ? 60 : 1) / 1440.0; }
    double doDownClick(double value, int position) const override
    {
        return value - (position < 3 ? 60 : 1) / 1440.0;
    }
    bool isIntervalValidChar(char c) const override { return kind_ == Interval && strchr(":.;,", c) && c; }

private:
    int id_;
    const char* mask_;
    uint8_t kind_;
};

adt::SharedPtr<ValueFormat> format(int id, const char* mask, uint8_t kind = ValueFormat::DateTime)
{
    return adt::SharedPtr<ValueFormat>(new FormatDouble(id, mask, kind));
}

TEST(MaskHelpers, TokensTemplatesAndCases)
{
    std::vector<short> cases;
    EXPECT_EQ(converseMaskStr("99.99", nullptr), "__.__");
    EXPECT_EQ(converseMaskStr(">LL<ll", &cases), "LLll");
    EXPECT_EQ(cases, (std::vector<short>{1, 1, 0, 0})) << "< right after > ends the conversion";
    cases.clear();
    EXPECT_EQ(converseMaskStr(">L<l", &cases), "Ll");
    EXPECT_EQ(cases, (std::vector<short>{1, 0})) << "a < after > ends the conversion";
    EXPECT_EQ(maskLen(splitUtf8("<00>-л")), 4);
    EXPECT_EQ(getPositionUtf8(adt::LongString("жж1"), 4), 2);
    EXPECT_EQ(getPositionChar(adt::LongString("жж1"), 2, 0), 4);
    EXPECT_EQ(getPositionChar(adt::LongString("ж"), 2, 0), 0) << "fewer characters than asked";
    struct Case {
        const char* token;
        const char* ch;
        bool ok;
    };
    const Case cases2[] = {{"0", "5", true}, {"0", "_", false}, {"9", "_", true},  {"L", "ж", false},
                           {"L", "q", true}, {"A", "7", true},  {"C", "_", false}, {"C", "ж", true},
                           {"c", "_", true}, {"-", "-", true},  {"-", "+", false}, {"", "", true}};
    for (const Case& c : cases2)
        EXPECT_EQ(approveCharByMask(c.token, c.ch), c.ok) << c.token << " " << c.ch;
}

TEST_F(InputTest, MaskedTypingOverwritesPositions)
{
    Input in("");
    in.mask("00.00");
    EXPECT_EQ(text(in), "__.__");
    EXPECT_EQ(in.maximumSize, 5);
    in.position(0);
    typeText(in, "123");
    EXPECT_EQ(text(in), "12.3_") << "the point is stepped over";
    EXPECT_EQ(in.position(), 4);
    key(in, FL_BackSpace);
    EXPECT_EQ(text(in), "12.__");
    EXPECT_EQ(in.position(), 3) << "before the restored placeholder";
    in.position(0);
    key(in, FL_Delete);
    EXPECT_EQ(text(in), "_2.__");
    EXPECT_EQ(in.position(), 1) << "past the placeholder";
    in.position(0, in.size);
    key(in, FL_Delete);
    EXPECT_EQ(text(in), "__.__");

    in.position(0);
    typeText(in, "x");
    EXPECT_EQ(text(in), "__.__") << "a letter changes no character";
    EXPECT_EQ(in.position(), 5) << "and moves past the last position";
}

TEST_F(InputTest, MaskCaseConversionAndCharacterClasses)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {">LL", "ab", "AB"},  {">L<l", "ab", "Ab"}, {"<l", "Q", "q"},
        {"LL", "жq", "__"},   {"CC", "ж_ы", "ж_"}, {"cc", "_ы", "_ы"},
    };
    for (const Case& c : cases) {
        Input in("");
        in.mask(c.mask);
        in.position(0);
        typeText(in, c.typed);
        EXPECT_EQ(text(in), c.result) << c.mask;
    }
    Input in("");
    in.value("12", false);
    in.mask("0");
    EXPECT_EQ(text(in), "_") << "a text that does not fit becomes the template";
    in.value("12", false);
    in.mask("00");
    EXPECT_EQ(text(in), "12");
}

TEST_F(InputTest, DateTemplate)
{
    Input in("");
    in.format = format(401, "__.__.____");
    typeText(in, "25122024");
    EXPECT_EQ(text(in), "25.12.2024");
    typeText(in, "x");
    EXPECT_EQ(text(in), "25.12.2024");

    in.position(3);
    key(in, FL_BackSpace);
    EXPECT_EQ(text(in), "2_.12.2024") << "the point is stepped over";
    EXPECT_EQ(in.position(), 1);

    in.value("25.12.2024", false);
    in.position(3, 5);
    key(in, FL_Delete);
    EXPECT_EQ(text(in), "25.__.2024");
    EXPECT_EQ(in.position(), 3);

    in.value("25.12.2024", false);
    in.position(0, in.size);
    key(in, FL_Delete);
    EXPECT_EQ(text(in), "__.__.____") << "the correction restores the selected positions first";
    EXPECT_EQ(in.position(), 0);

    in.value("25.12.2024xy", false);
    EXPECT_EQ(in.correctValueByFormat(), 1);
    EXPECT_EQ(text(in), "25.12.2024");

    EXPECT_EQ(key(in, FL_Insert), 1) << "plain Insert does nothing";
    EXPECT_EQ(key(in, 'v'), 1);
    EXPECT_TRUE(in.isValidInputChar("5"));
    EXPECT_FALSE(in.isValidInputChar("a"));
    EXPECT_TRUE(in.isValidInputChar("-"));
}

class ClearingGroup : public InputGroup {
public:
    void inputKeyClear() override { clears++; }
    int clears = 0;
};

TEST_F(InputTest, BareTemplateDeletedWholeEmptiesTheField)
{
    ClearingGroup g;
    g.inputFormat(format(401, "__.__.____"));
    Input& in = g.input();
    in.value("__.__.____", false);
    in.position(0, in.size);
    key(in, FL_Delete);
    EXPECT_EQ(text(in), "");
    EXPECT_EQ(g.clears, 1);

    // A read-only group turns BackSpace into its clear signal.
    struct Receiver : core::CallbackReceiver {
        int n = 0;
    } r;
    g.clearSignal.attach(&r, [](core::Signal& s) { static_cast<Receiver*>(s.receiver())->n++; });
    g.value("01.02.2003", true);
    g.readOnly(true);
    key(in, FL_BackSpace);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(text(in), "01.02.2003");
}

TEST_F(InputTest, IntervalSeparatorAndWheel)
{
    Input in("");
    in.format = format(501, "", ValueFormat::Interval);
    in.allowedChars = "0123456789";
    typeText(in, "1.2");
    EXPECT_EQ(text(in), "1:2") << "the point becomes a colon and is not inserted itself";

    Input t("");
    t.format = format(404, "__:__");
    t.value("10:30", false);
    t.position(4);
    EXPECT_EQ(t.handleMouseWheel(false), 1);
    EXPECT_EQ(text(t), "10:31");
    EXPECT_EQ(t.position(), 4) << "the cursor stays on the minutes";
    t.position(1);
    t.handleMouseWheel(true);
    EXPECT_EQ(text(t), "09:31");
    t.format = format(401, "__.__.____");
    EXPECT_EQ(t.handleMouseWheel(true), 0) << "dates do not step";
}

} // namespace

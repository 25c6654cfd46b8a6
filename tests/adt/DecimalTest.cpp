#include "adt/adt_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace adt;

namespace {

std::string str(const Decimal& d)
{
    LongString s;
    d.toString(s);
    return s.c_str();
}

} // namespace

TEST(Decimal, PrintsThePlainForm)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.2300", "1.23"}, {"1E+3", "1000"},      {"-0", "0"},    {"0.000123", "0.000123"}, {"-12.5", "-12.5"},
        {"1.50", "1.5"},    {"1.2E+3", "1200"},    {"-0.00123", "-0.00123"}, {"0.5", "0.5"},  {"1E-8", "0.00000001"},
        {"abc", "NaN"},     {"", "NaN"},           {" 1", "NaN"},  {"Infinity", "NaN"},
        {"12345678901234567890123456789012345", "12345678901234567890123456789000000"},
        {"12345678901234567890123456789072345", "12345678901234567890123456789100000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(Decimal(c.in)), c.out) << c.in;
    // the plain form pads with at most a thousand zeros; beyond that the value stays readable
    EXPECT_EQ(str(Decimal("1E+1000")), "1" + std::string(1000, '0'));
    EXPECT_EQ(str(Decimal("-1E-1000")), "-0." + std::string(999, '0') + "1");
    EXPECT_EQ(str(Decimal("1E+1001")), "1E+1001");
    EXPECT_EQ(str(Decimal("-1.50E-999999990")), "-1.5E-999999990");
    EXPECT_EQ(str(Decimal("12E+999999990")), "1.2E+999999991");
    EXPECT_EQ(str(Decimal()), "0");
    EXPECT_TRUE(Decimal().isZero());
    EXPECT_TRUE(Decimal("-0").isZero());
    Decimal bad("abc");
    EXPECT_TRUE(bad.isNaN());
    EXPECT_TRUE(std::isnan(bad.toDouble()));
    EXPECT_EQ(bad.context.status, static_cast<uint32_t>(DEC_Conversion_syntax));
}

TEST(Decimal, ArithmeticAtThirtyDigits)
{
    EXPECT_EQ(str(Decimal("1.10").add(Decimal("2.205"))), "3.305");
    EXPECT_EQ(str(Decimal("5").sub(Decimal("7.5"))), "-2.5");
    EXPECT_EQ(str(Decimal("1").div(Decimal("4"))), "0.25");
    EXPECT_EQ(str(Decimal("1").div(Decimal("3"))), "0." + std::string(30, '3'));
    EXPECT_EQ(str(Decimal("2").div(Decimal("3"))), "0." + std::string(29, '6') + "7");
    EXPECT_EQ(str(Decimal("19.99").mul(Decimal("3"))), "59.97");
    Decimal inf("5");
    inf.div(Decimal("0"));
    EXPECT_TRUE(inf.isNaN());
    EXPECT_FALSE(inf.isFinite());
    EXPECT_TRUE(inf.testPlusInfinity());
    EXPECT_EQ(str(inf), "NaN");
    EXPECT_TRUE(inf.context.status & DEC_Division_by_zero);
    Decimal undefined("0");
    undefined.div(Decimal("0"));
    EXPECT_TRUE(undefined.testNaN());
}

TEST(Decimal, RoundTakesAnExponent)
{
    EXPECT_EQ(str(Decimal("2.345").round(Decimal("-2"))), "2.35");
    EXPECT_EQ(str(Decimal("2.5").round(Decimal("0"))), "3");
    EXPECT_EQ(str(Decimal("-2.5").round(Decimal("0"))), "-3");
    EXPECT_EQ(str(Decimal("1234").round(Decimal("2"))), "1200");
    EXPECT_TRUE(Decimal("1234567890123456789012345").round(Decimal("-6")).isNaN());
    EXPECT_TRUE(Decimal("1").round(Decimal("0.5")).isNaN());
}

TEST(Decimal, EqualityAndDoubles)
{
    Decimal a("1.0");
    EXPECT_TRUE(a.equals(Decimal("1.00")));
    Decimal nan("x");
    EXPECT_FALSE(nan.equals(nan));
    EXPECT_FALSE(Decimal("1").equals(INFINITY));
    Decimal infinite(INFINITY);
    EXPECT_FALSE(infinite.equals(INFINITY));
    EXPECT_TRUE(infinite.isNaN());
    EXPECT_TRUE(infinite.testNaN());
    EXPECT_TRUE(infinite.testPlusInfinity());
    EXPECT_TRUE(std::isnan(infinite.toDouble()));
    EXPECT_TRUE(Decimal(NAN).testNaN());

    // before any formatter is installed the built-in one is used
    EXPECT_TRUE(Decimal(0.1).equals(Decimal("0.1")));
    EXPECT_TRUE(Decimal(0.1).equals(0.1));
    EXPECT_DOUBLE_EQ(Decimal("123.456").toDouble(), 123.456);
    auto saved = Decimal::doubleToDecimalString;
    Decimal::doubleToDecimalString = nullptr;
    EXPECT_EQ(str(Decimal(2.5)), "2.5");
    Decimal::doubleToDecimalString = [](double, LongString& out) { out = "42"; };
    EXPECT_EQ(str(Decimal(2.5)), "42");
    Decimal::doubleToDecimalString = saved;
}

TEST(Decimal, ContextsAreNotCopiedButShared)
{
    Decimal a("1");
    a.div(Decimal("3"));
    ASSERT_NE(a.context.status, 0u);
    Decimal copy(a);
    EXPECT_EQ(copy.context.status, 0u); // a copy gets a fresh context
    Decimal b("7");
    b = a;
    EXPECT_EQ(b.context.status, 0u); // assignment keeps the target's context
    Decimal withContext(0.5, a.context);
    EXPECT_EQ(withContext.context.status, a.context.status);
    EXPECT_TRUE(withContext.equals(Decimal(0.5)));
}

#include "adt/decNumber/decNumber.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// A record with room for results of up to 60 digits.
struct Num {
    decNumber n;
    decNumberUnit more[12];
};

decContext context(int digits, rounding mode = DEC_ROUND_HALF_UP)
{
    decContext c;
    decContextDefault(&c, DEC_INIT_BASE);
    c.traps = 0;
    c.digits = digits;
    c.round = mode;
    return c;
}

std::string text(const decNumber& n)
{
    char buf[128];
    return decNumberToString(&n, buf);
}

std::string engText(const decNumber& n)
{
    char buf[128];
    return decNumberToEngString(&n, buf);
}

Num parse(const char* s, decContext& c)
{
    Num n;
    decNumberFromString(&n.n, s, &c);
    return n;
}

volatile sig_atomic_t fpeCount = 0;
void onFpe(int) { fpeCount = fpeCount + 1; }

TEST(DecNumber, ParsesTheNumberSyntaxOnly)
{
    struct Case {
        const char* in;
        const char* out;
        uint32_t status;
    } cases[] = {
        {"1.", "1", 0},
        {".5", "0.5", 0},
        {"+.5e-3", "0.0005", 0},
        {"-12.50", "-12.50", 0},
        {"1E+3", "1E+3", 0},
        {"INF", "Infinity", 0},
        {"-inFiNity", "-Infinity", 0},
        {"nan123", "NaN123", 0},
        {"sNaN", "sNaN", 0},
        {"1 ", "NaN", DEC_Conversion_syntax},
        {"1e", "NaN", DEC_Conversion_syntax},
        {"--1", "NaN", DEC_Conversion_syntax},
        {"1.2.3", "NaN", DEC_Conversion_syntax},
        {"e5", "NaN", DEC_Conversion_syntax},
        {"", "NaN", DEC_Conversion_syntax},
        {" 1", "NaN", DEC_Conversion_syntax},
        {"Infinit", "NaN", DEC_Conversion_syntax},
        {"NaN1234567890", "NaN", DEC_Conversion_syntax}, // payload longer than the precision
        {"123456789012", "1.23456789E+11", DEC_Rounded | DEC_Inexact},
        {"123456789000", "1.23456789E+11", DEC_Rounded},
        {"1E+99999999999", "Infinity", DEC_Overflow | DEC_Inexact | DEC_Rounded},
    };
    for (const Case& t : cases) {
        decContext c = context(9);
        Num n = parse(t.in, c);
        EXPECT_EQ(text(n.n), t.out) << t.in;
        EXPECT_EQ(c.status, t.status) << t.in;
    }
}

TEST(DecNumber, WritesScientificAndEngineeringText)
{
    struct Case {
        int32_t exponent;
        const char* sci;
        const char* eng;
    } cases[] = {
        {3, "1.23E+5", "123E+3"},
        {-8, "0.00000123", "0.00000123"},
        {-9, "1.23E-7", "123E-9"},
        {0, "123", "123"},
        {-2, "1.23", "1.23"},
    };
    for (const Case& t : cases) {
        decNumber n;
        decNumberFromInt32(&n, 123);
        n.exponent = t.exponent;
        EXPECT_EQ(text(n), t.sci);
        EXPECT_EQ(engText(n), t.eng);
    }
}

TEST(DecNumber, ArithmeticRoundsOnceToThePrecision)
{
    struct Case {
        char op;
        const char* a;
        const char* b;
        int digits;
        const char* out;
        uint32_t status;
    } cases[] = {
        {'+', "1.10", "2.205", 30, "3.305", 0},
        {'/', "1", "4", 30, "0.25", 0},
        {'/', "1", "3", 30, "0.333333333333333333333333333333", DEC_Inexact | DEC_Rounded},
        {'/', "2", "3", 30, "0.666666666666666666666666666667", DEC_Inexact | DEC_Rounded},
        {'/', "1.20", "2", 30, "0.60", 0},
        {'/', "5", "0", 30, "Infinity", DEC_Division_by_zero},
        {'/', "0", "0", 30, "NaN", DEC_Division_undefined},
        {'*', "1.20", "3", 30, "3.60", 0},
        {'*', "123456789", "987654321", 9, "1.21932631E+17", DEC_Inexact | DEC_Rounded},
        // a tiny addend only decides the rounding
        {'+', "1E+999999990", "1E-999999990", 9, "1.00000000E+999999990", DEC_Inexact | DEC_Rounded},
        {'-', "1E+100", "1E-100", 5, "1.0000E+100", DEC_Inexact | DEC_Rounded},
        {'-', "1", "1", 9, "0", 0},
        {'*', "9E+999999999", "10", 9, "Infinity", DEC_Overflow | DEC_Inexact | DEC_Rounded},
        {'*', "1E-999999999", "1E-6", 9, "1E-1000000005", DEC_Subnormal},
        {'*', "1E-999999999", "1E-20", 9, "0E-1000000007", DEC_Subnormal | DEC_Underflow | DEC_Inexact | DEC_Rounded | DEC_Clamped},
        {'-', "Infinity", "Infinity", 9, "NaN", DEC_Invalid_operation},
        {'+', "sNaN7", "1", 9, "NaN7", DEC_Invalid_operation},
        {'*', "0", "-Infinity", 9, "NaN", DEC_Invalid_operation},
    };
    for (const Case& t : cases) {
        decContext c = context(t.digits);
        decContext wide = context(40);
        Num a = parse(t.a, wide), b = parse(t.b, wide), r;
        switch (t.op) {
        case '+': decNumberAdd(&r.n, &a.n, &b.n, &c); break;
        case '-': decNumberSubtract(&r.n, &a.n, &b.n, &c); break;
        case '*': decNumberMultiply(&r.n, &a.n, &b.n, &c); break;
        default: decNumberDivide(&r.n, &a.n, &b.n, &c); break;
        }
        EXPECT_EQ(text(r.n), t.out) << t.a << t.op << t.b;
        EXPECT_EQ(c.status, t.status) << t.a << t.op << t.b;
    }
}

TEST(DecNumber, RoundingModesAtATie)
{
    // 2.5 and -2.5 rounded to one digit, then 1.05 to two
    const char* expected[][3] = {
        {"3", "-2", "1.1"}, {"3", "-3", "1.1"}, {"3", "-3", "1.1"}, {"2", "-2", "1.0"},
        {"2", "-2", "1.0"}, {"2", "-2", "1.0"}, {"2", "-3", "1.0"}, {"2", "-2", "1.1"},
    };
    for (int mode = 0; mode < 8; ++mode) {
        decContext one = context(1, static_cast<rounding>(mode));
        decContext two = context(2, static_cast<rounding>(mode));
        EXPECT_EQ(text(parse("2.5", one).n), expected[mode][0]) << mode;
        EXPECT_EQ(text(parse("-2.5", one).n), expected[mode][1]) << mode;
        EXPECT_EQ(text(parse("1.05", two).n), expected[mode][2]) << mode;
    }
    decContext bad = context(1, static_cast<rounding>(9));
    EXPECT_EQ(text(parse("2.5", bad).n), "NaN");
    EXPECT_TRUE(bad.status & DEC_Invalid_context);
    decContext exact = context(1, static_cast<rounding>(9));
    EXPECT_EQ(text(parse("2", exact).n), "2");
    EXPECT_EQ(exact.status, 0u);
}

TEST(DecNumber, RescaleCompareReduce)
{
    decContext c = context(30);
    struct Case {
        const char* a;
        const char* exp;
        const char* out;
    } rescales[] = {
        {"2.345", "-2", "2.35"},   {"2.5", "0", "3"},   {"1234", "2", "1.2E+3"}, {"1", "-29", "1.00000000000000000000000000000"},
        {"1", "-30", "NaN"},       {"1", "0.5", "NaN"}, {"Infinity", "0", "NaN"}, {"1234567890123456789012345", "-6", "NaN"},
        {"1", "1000000000", "NaN"},
    };
    for (const auto& t : rescales) {
        Num a = parse(t.a, c), e = parse(t.exp, c), r;
        decNumberRescale(&r.n, &a.n, &e.n, &c);
        EXPECT_EQ(text(r.n), t.out) << t.a << " " << t.exp;
    }
    Num one = parse("1.0", c), oneOO = parse("1.00", c), nan = parse("NaN", c), r;
    decNumberCompare(&r.n, &one.n, &oneOO.n, &c);
    EXPECT_EQ(text(r.n), "0");
    decNumberCompare(&r.n, &nan.n, &one.n, &c);
    EXPECT_EQ(text(r.n), "NaN");
    Num big = parse("1200.00", c);
    decNumberReduce(&r.n, &big.n, &c);
    EXPECT_EQ(text(r.n), "1.2E+3");
    Num zero = parse("-0.000", c);
    decNumberReduce(&r.n, &zero.n, &c);
    EXPECT_EQ(r.n.exponent, 0);
}

TEST(DecNumber, ContextKindsStatusTextsAndTraps)
{
    decContext c;
    decContextDefault(&c, DEC_INIT_DECIMAL128);
    EXPECT_EQ(c.digits, 34);
    EXPECT_EQ(c.emax, 6144);
    EXPECT_EQ(c.clamp, 1);

    auto old = std::signal(SIGFPE, onFpe);
    fpeCount = 0;
    decContextDefault(&c, 16);
    EXPECT_EQ(fpeCount, 1);
    EXPECT_EQ(c.digits, 9);
    EXPECT_EQ(c.status, static_cast<uint32_t>(DEC_Invalid_operation));
    Num x;
    decNumberFromString(&x.n, "bad", &c); // base traps include the syntax error
    EXPECT_EQ(fpeCount, 2);
    std::signal(SIGFPE, old);

    c.status = 0;
    EXPECT_STREQ(decContextStatusToString(&c), "No status");
    c.status = DEC_Inexact;
    EXPECT_STREQ(decContextStatusToString(&c), "Inexact");
    c.status = DEC_Inexact | DEC_Rounded;
    EXPECT_STREQ(decContextStatusToString(&c), "Multiple status");
    c.traps = 0;
    EXPECT_EQ(decContextSetStatusFromString(&c, "Multiple status"), nullptr);
    EXPECT_EQ(decContextSetStatusFromString(&c, "No status"), &c);
    EXPECT_STREQ(decNumberVersion(), "decNumber 3.68");
}

TEST(DecNumber, IntegersAndClasses)
{
    decContext c = context(9);
    decNumber ten;
    decNumberFromInt32(&ten, 1);
    ten.exponent = 1;
    EXPECT_EQ(decNumberToInt32(&ten, &c), 0);
    EXPECT_TRUE(c.status & DEC_Invalid_operation);
    decNumberFromInt32(&ten, -2147483647 - 1);
    c.status = 0;
    EXPECT_EQ(decNumberToInt32(&ten, &c), -2147483647 - 1);
    EXPECT_EQ(c.status, 0u);
    Num z = parse("-0", c);
    EXPECT_EQ(decNumberClass(&z.n, &c), DEC_CLASS_NEG_ZERO);
    EXPECT_STREQ(decNumberClassToString(decNumberClass(&z.n, &c)), "-Zero");
    EXPECT_STREQ(decNumberClassToString(static_cast<decClass>(42)), "Invalid");
}

} // namespace

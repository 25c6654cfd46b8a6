#include "adt/adt_decimal.h"

#include "adt/adt_assert.h"
#include "adt/adt_hooks.h"

#include <cmath>
#include <cstdlib>

namespace adt {

void (*Decimal::doubleToDecimalString)(double, LongString&) = &Decimal::defaultDoubleToDecimalString;
static const HookRegistrar decimalTextRegistrar(Decimal::doubleToDecimalString, "adt::Decimal::doubleToDecimalString");

namespace {

void defaultContext(decContext& ctx)
{
    decContextDefault(&ctx, DEC_INIT_BASE);
    ctx.digits = Decimal::kDigits;
    ctx.traps = 0;
}

} // namespace

void Decimal::defaultDoubleToDecimalString(double value, LongString& out)
{
    StringBuffer b;
    b << value;
    out = b;
}

Decimal::Decimal()
{
    defaultContext(context);
    decNumberZero(&number);
}

Decimal::Decimal(const char* text)
{
    defaultContext(context);
    decNumberFromString(&number, text, &context);
}

Decimal::Decimal(const Decimal& other)
{
    defaultContext(context);
    decNumberCopy(&number, &other.number);
}

Decimal::Decimal(double value, const decContext& ctx) : context(ctx)
{
    ADT_ASSERT(ctx.digits <= kDigits);
    decNumberZero(&number);
    setFromDouble(value);
}

Decimal::Decimal(double value)
{
    defaultContext(context);
    decNumberZero(&number);
    setFromDouble(value);
}

void Decimal::setFromDouble(double value)
{
    LongString text;
    // A decimal made before the application installed its formatter still
    // gets the system's text of the double.
    auto format = doubleToDecimalString ? doubleToDecimalString : &defaultDoubleToDecimalString;
    format(value, text);
    if (std::fabs(value) <= 1.7976931348623157e308) {
        decNumberFromString(&number, text.c_str(), &context);
    } else {
        decNumberZero(&number);
        number.bits = static_cast<uint8_t>((std::signbit(value) ? DECNEG : 0) | DECSPECIAL);
    }
}

Decimal& Decimal::fromString(const char* text)
{
    decNumberFromString(&number, text, &context);
    return *this;
}

Decimal& Decimal::fromDouble(double value)
{
    setFromDouble(value);
    return *this;
}

void Decimal::toString(LongString& out) const
{
    StringBuffer b;
    decNumber copy = number;
    decContext ctx = context;
    DecToStr(copy, ctx, b);
    out = b;
}

double Decimal::toDouble() const
{
    if (!isFinite())
        return std::nan("");
    char buf[128];
    decNumberToString(&number, buf);
    return strtod(buf, nullptr);
}

Decimal& Decimal::add(const Decimal& other)
{
    decNumberAdd(&number, &number, &other.number, &context);
    return *this;
}

Decimal& Decimal::sub(const Decimal& other)
{
    decNumberSubtract(&number, &number, &other.number, &context);
    return *this;
}

Decimal& Decimal::mul(const Decimal& other)
{
    decNumberMultiply(&number, &number, &other.number, &context);
    return *this;
}

Decimal& Decimal::div(const Decimal& other)
{
    decNumberDivide(&number, &number, &other.number, &context);
    return *this;
}

Decimal& Decimal::round(const Decimal& exponent)
{
    decNumberRescale(&number, &number, &exponent.number, &context);
    return *this;
}

Decimal& Decimal::operator=(const Decimal& other)
{
    decNumberCopy(&number, &other.number);
    return *this;
}

bool Decimal::equals(const Decimal& other)
{
    decNumber result;
    decNumberCompare(&result, &number, &other.number, &context);
    return decNumberIsZero(&result);
}

bool Decimal::equals(double value)
{
    Decimal other(value, context);
    return equals(other);
}

void Decimal::DecToStr(decNumber& n, decContext& ctx, StringBuffer& out)
{
    if (n.bits & DECSPECIAL) {
        out << "NaN";
        return;
    }
    // The work record holds 30 digits: never reduce to a longer precision.
    decContext work = ctx;
    if (work.digits > kDigits)
        work.digits = kDigits;
    decNumber reduced;
    decNumberReduce(&reduced, &n, &work);
    ctx.status |= work.status & ~ctx.status;
    if (reduced.bits & DECSPECIAL) {
        out << "NaN";
        return;
    }
    if (reduced.digits == 1 && reduced.lsu[0] == 0) {
        out << "0";
        return;
    }
    char digits[kDigits + 4];
    int len = 0;
    for (int u = static_cast<int>(D2U(reduced.digits)) - 1; u >= 0; --u) {
        unsigned v = reduced.lsu[u];
        char three[3] = {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                         static_cast<char>('0' + v % 10)};
        for (char c : three)
            if (len || c != '0')
                digits[len++] = c;
    }
    int64_t e = reduced.exponent;
    // Written plainly, 1E+999999999 would be a gigabyte of zeros: far beyond any amount the
    // plain form is meant for, the core's scientific text stands instead.
    int64_t padding = e > 0 ? e : -(len + e);
    if (padding > kMaxPlainZeros) {
        char text[kDigits + 16];
        decNumberToString(&reduced, text);
        out << text;
        return;
    }
    if (reduced.bits & DECNEG)
        out << '-';
    if (e == 0) {
        out.Append(digits, static_cast<size_t>(len));
    } else if (e > 0) {
        out.Append(digits, static_cast<size_t>(len));
        for (int64_t i = 0; i < e; ++i)
            out << '0';
    } else {
        int64_t p = len + e;
        if (p <= 0) {
            out << "0.";
            for (int64_t i = 0; i < -p; ++i)
                out << '0';
            out.Append(digits, static_cast<size_t>(len));
        } else {
            out.Append(digits, static_cast<size_t>(p));
            out << '.';
            out.Append(digits + p, static_cast<size_t>(len - p));
        }
    }
}

} // namespace adt

#pragma once
// Exact decimal numbers of at most 30 significant digits for money and
// totals. Each value carries its own arithmetic context; failures never
// throw: they give NaN or an infinity and a status bit in the context.
#include "adt/adt_strings.h"
#include "adt/decNumber/decNumber.h"

namespace adt {

class Decimal {
public:
    static constexpr int kDigits = 30;
    // The most zeros the plain text form pads with (a double's range needs about 330).
    static constexpr int kMaxPlainZeros = 1000;

    Decimal();
    Decimal(const char* text);
    Decimal(const Decimal& other);
    Decimal(double value, const decContext& ctx);
    Decimal(double value);

    Decimal& fromString(const char* text);
    Decimal& fromDouble(double value);
    void toString(LongString& out) const;
    double toDouble() const;

    Decimal& add(const Decimal& other);
    Decimal& sub(const Decimal& other);
    Decimal& mul(const Decimal& other);
    Decimal& div(const Decimal& other);
    // Rescales to the exponent given by the operand's integer value.
    Decimal& round(const Decimal& exponent);
    Decimal& operator=(const Decimal& other);

    bool equals(const Decimal& other);
    bool equals(double value);
    bool isNaN() const { return (number.bits & DECSPECIAL) != 0; }
    bool isFinite() const { return (number.bits & DECSPECIAL) == 0; }
    bool testNaN() const { return (number.bits & (DECNAN | DECSNAN)) != 0; }
    bool testPlusInfinity() const { return (number.bits & DECINF) && !(number.bits & DECNEG); }
    bool testMinusInfinity() const { return (number.bits & DECINF) && (number.bits & DECNEG); }
    bool isZero() const { return isFinite() && number.digits == 1 && number.lsu[0] == 0; }

    // Appends the plain text form: no exponent, no trailing zeros, "NaN" for
    // every special value; the scientific form when the plain one would pad with
    // more than kMaxPlainZeros zeros.
    static void DecToStr(decNumber& n, decContext& ctx, StringBuffer& out);

    // Writes a double's decimal text; the application installs its start-up
    // formatter here. The built-in default prints as StringBuffer does.
    static void (*doubleToDecimalString)(double, LongString&);
    static void defaultDoubleToDecimalString(double value, LongString& out);

    decNumber number;
    decContext context;

private:
    void setFromDouble(double value);
};

} // namespace adt

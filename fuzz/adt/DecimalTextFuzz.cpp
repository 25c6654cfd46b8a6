// Decimal text from outside (scripts, stored values, server data) through the parser, every
// operation the system uses and both ways back out.
#include "adt/adt_decimal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t split = all.find('\n');
    std::string left = all.substr(0, split);
    std::string right = split == std::string::npos ? "7" : all.substr(split + 1);

    adt::Decimal a(left.c_str()), b(right.c_str());
    adt::LongString text;
    a.toString(text);
    // The text form reads back as the same number.
    if (a.isFinite()) {
        adt::Decimal back(text.c_str());
        if (!back.equals(a))
            abort();
    }
    a.toDouble();

    adt::Decimal r;
    r = a;
    r.add(b).toString(text);
    r = a;
    r.sub(b).toString(text);
    r = a;
    r.mul(b).toString(text);
    r = a;
    r.div(b).toString(text);
    r = a;
    r.round(b).toString(text);
    if (a.equals(b) != b.equals(a))
        abort();
    a.equals(b.toDouble());

    // Exact results undo: (a + b) - b and (a * b) / b give a back.
    auto exact = [](const adt::Decimal& d) {
        return (d.context.status & (DEC_Inexact | DEC_Rounded | DEC_Overflow | DEC_Underflow | DEC_Subnormal |
                                    DEC_Clamped)) == 0;
    };
    if (a.isFinite() && b.isFinite()) {
        adt::Decimal sum(a);
        sum.add(b);
        adt::Decimal back(sum);
        back.sub(b);
        if (exact(sum) && exact(back) && !back.equals(a))
            abort();
        adt::Decimal product(a);
        product.mul(b);
        adt::Decimal quotient(product);
        quotient.div(b);
        if (!b.isZero() && exact(product) && exact(quotient) && !quotient.equals(a))
            abort();
    }
    return 0;
}

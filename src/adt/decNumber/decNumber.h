#pragma once
// Arbitrary-precision decimal floating point after the General Decimal
// Arithmetic rules. A number is a coefficient of three-digit units (least
// significant first), an exponent and flag bits. The record below has room
// for DECNUMDIGITS digits; a larger record is made by declaring more units
// right after it (operands may be of any length, results need room for the
// context's precision).
#include "adt/decNumber/decContext.h"

#define DECNUMDIGITS 30
#define DECDPUN 3
#define DECNUMUNITS ((DECNUMDIGITS + DECDPUN - 1) / DECDPUN)

#define DECNEG 0x80
#define DECINF 0x40
#define DECNAN 0x20
#define DECSNAN 0x10
#define DECSPECIAL (DECINF | DECNAN | DECSNAN)

typedef uint16_t decNumberUnit;

struct decNumber {
    int32_t digits;
    int32_t exponent;
    uint8_t bits;
    decNumberUnit lsu[DECNUMUNITS];
};

enum decClass {
    DEC_CLASS_SNAN,
    DEC_CLASS_QNAN,
    DEC_CLASS_NEG_INF,
    DEC_CLASS_NEG_NORMAL,
    DEC_CLASS_NEG_SUBNORMAL,
    DEC_CLASS_NEG_ZERO,
    DEC_CLASS_POS_ZERO,
    DEC_CLASS_POS_SUBNORMAL,
    DEC_CLASS_POS_NORMAL,
    DEC_CLASS_POS_INF
};

extern const uint8_t d2utable[50];
#define D2U(d) ((unsigned)((d) <= 49 ? d2utable[d] : ((d) + DECDPUN - 1) / DECDPUN))

// Conversions
decNumber* decNumberFromString(decNumber* res, const char* text, decContext* set);
char* decNumberToString(const decNumber* dn, char* out);
char* decNumberToEngString(const decNumber* dn, char* out);
decNumber* decNumberFromInt32(decNumber* res, int32_t value);
decNumber* decNumberFromUInt32(decNumber* res, uint32_t value);
int32_t decNumberToInt32(const decNumber* dn, decContext* set);
uint32_t decNumberToUInt32(const decNumber* dn, decContext* set);
uint8_t* decNumberGetBCD(const decNumber* dn, uint8_t* bcd);
decNumber* decNumberSetBCD(decNumber* dn, const uint8_t* bcd, uint32_t n);

// Arithmetic
decNumber* decNumberAdd(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberSubtract(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberMultiply(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberDivide(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberDivideInteger(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberRemainder(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberAbs(decNumber* res, const decNumber* rhs, decContext* set);
decNumber* decNumberMinus(decNumber* res, const decNumber* rhs, decContext* set);
decNumber* decNumberPlus(decNumber* res, const decNumber* rhs, decContext* set);

// Comparison
decNumber* decNumberCompare(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberMax(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberMin(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberSameQuantum(decNumber* res, const decNumber* lhs, const decNumber* rhs);

// Exponent and rounding
decNumber* decNumberQuantize(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberRescale(decNumber* res, const decNumber* lhs, const decNumber* rhs, decContext* set);
decNumber* decNumberReduce(decNumber* res, const decNumber* rhs, decContext* set);
decNumber* decNumberNormalize(decNumber* res, const decNumber* rhs, decContext* set);
decNumber* decNumberToIntegralValue(decNumber* res, const decNumber* rhs, decContext* set);
decNumber* decNumberToIntegralExact(decNumber* res, const decNumber* rhs, decContext* set);
decNumber* decNumberTrim(decNumber* dn);

// Copies, classification and utilities
decNumber* decNumberCopy(decNumber* dest, const decNumber* src);
decNumber* decNumberCopyAbs(decNumber* dest, const decNumber* src);
decNumber* decNumberCopyNegate(decNumber* dest, const decNumber* src);
decNumber* decNumberCopySign(decNumber* dest, const decNumber* src, const decNumber* sign);
decNumber* decNumberZero(decNumber* dn);
enum decClass decNumberClass(const decNumber* dn, decContext* set);
const char* decNumberClassToString(enum decClass cls);
int32_t decNumberIsNormal(const decNumber* dn, decContext* set);
int32_t decNumberIsSubnormal(const decNumber* dn, decContext* set);
const char* decNumberVersion(void);

#define decNumberIsNegative(dn) (((dn)->bits & DECNEG) != 0)
#define decNumberIsInfinite(dn) (((dn)->bits & DECINF) != 0)
#define decNumberIsNaN(dn) (((dn)->bits & (DECNAN | DECSNAN)) != 0)
#define decNumberIsQNaN(dn) (((dn)->bits & DECNAN) != 0)
#define decNumberIsSNaN(dn) (((dn)->bits & DECSNAN) != 0)
#define decNumberIsSpecial(dn) (((dn)->bits & DECSPECIAL) != 0)
#define decNumberIsZero(dn) (*(dn)->lsu == 0 && (dn)->digits == 1 && !decNumberIsSpecial(dn))

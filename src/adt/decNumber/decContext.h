#pragma once
// Arithmetic context of the decimal core: precision, exponent limits,
// rounding, trap mask and the accumulated status of the operations.
#include <stdint.h>

enum rounding {
    DEC_ROUND_CEILING,   // toward +infinity
    DEC_ROUND_UP,        // away from zero
    DEC_ROUND_HALF_UP,   // nearest, ties away from zero
    DEC_ROUND_HALF_EVEN, // nearest, ties to even
    DEC_ROUND_HALF_DOWN, // nearest, ties toward zero
    DEC_ROUND_DOWN,      // toward zero
    DEC_ROUND_FLOOR,     // toward -infinity
    DEC_ROUND_05UP,      // toward zero unless the kept digit is 0 or 5
    DEC_ROUND_MAX
};

struct decContext {
    int32_t digits;
    int32_t emax;
    int32_t emin;
    enum rounding round;
    uint32_t traps;
    uint32_t status;
    uint8_t clamp;
};

#define DEC_MAX_DIGITS 999999999
#define DEC_MIN_DIGITS 1
#define DEC_MAX_EMAX 999999999
#define DEC_MIN_EMIN -999999999

#define DEC_Conversion_syntax 0x00000001
#define DEC_Division_by_zero 0x00000002
#define DEC_Division_impossible 0x00000004
#define DEC_Division_undefined 0x00000008
#define DEC_Insufficient_storage 0x00000010
#define DEC_Inexact 0x00000020
#define DEC_Invalid_context 0x00000040
#define DEC_Invalid_operation 0x00000080
#define DEC_Overflow 0x00000200
#define DEC_Clamped 0x00000400
#define DEC_Rounded 0x00000800
#define DEC_Subnormal 0x00001000
#define DEC_Underflow 0x00002000

// Conditions that are errors (the traps of the base context).
#define DEC_Errors 0x000022DF
// Conditions whose result is a quiet NaN.
#define DEC_NaNs 0x000000DD

#define DEC_Condition_CS "Conversion syntax"
#define DEC_Condition_DZ "Division by zero"
#define DEC_Condition_DI "Division impossible"
#define DEC_Condition_DU "Division undefined"
#define DEC_Condition_IE "Inexact"
#define DEC_Condition_IS "Insufficient storage"
#define DEC_Condition_IC "Invalid context"
#define DEC_Condition_IO "Invalid operation"
#define DEC_Condition_OV "Overflow"
#define DEC_Condition_PA "Clamped"
#define DEC_Condition_RO "Rounded"
#define DEC_Condition_SU "Subnormal"
#define DEC_Condition_UN "Underflow"
#define DEC_Condition_ZE "No status"
#define DEC_Condition_MU "Multiple status"

#define DEC_INIT_BASE 0
#define DEC_INIT_DECIMAL32 32
#define DEC_INIT_DECIMAL64 64
#define DEC_INIT_DECIMAL128 128

decContext* decContextDefault(decContext* ctx, int32_t kind);
decContext* decContextSetStatus(decContext* ctx, uint32_t status);
decContext* decContextSetStatusQuiet(decContext* ctx, uint32_t status);
decContext* decContextClearStatus(decContext* ctx, uint32_t mask);
decContext* decContextZeroStatus(decContext* ctx);
uint32_t decContextGetStatus(decContext* ctx);
uint32_t decContextSaveStatus(decContext* ctx, uint32_t mask);
decContext* decContextRestoreStatus(decContext* ctx, uint32_t newStatus, uint32_t mask);
uint32_t decContextTestStatus(decContext* ctx, uint32_t mask);
uint32_t decContextTestSavedStatus(uint32_t saved, uint32_t mask);
const char* decContextStatusToString(const decContext* ctx);
decContext* decContextSetStatusFromString(decContext* ctx, const char* text);
decContext* decContextSetStatusFromStringQuiet(decContext* ctx, const char* text);
enum rounding decContextGetRounding(decContext* ctx);
decContext* decContextSetRounding(decContext* ctx, enum rounding mode);
uint32_t decContextTestEndian(uint8_t quiet);

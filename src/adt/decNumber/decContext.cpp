#include "adt/decNumber/decContext.h"

#include <signal.h>
#include <string.h>

namespace {

struct Condition {
    uint32_t bit;
    const char* text;
};

const Condition kConditions[] = {
    {DEC_Conversion_syntax, DEC_Condition_CS},   {DEC_Division_by_zero, DEC_Condition_DZ},
    {DEC_Division_impossible, DEC_Condition_DI}, {DEC_Division_undefined, DEC_Condition_DU},
    {DEC_Inexact, DEC_Condition_IE},             {DEC_Insufficient_storage, DEC_Condition_IS},
    {DEC_Invalid_context, DEC_Condition_IC},     {DEC_Invalid_operation, DEC_Condition_IO},
    {DEC_Overflow, DEC_Condition_OV},            {DEC_Clamped, DEC_Condition_PA},
    {DEC_Rounded, DEC_Condition_RO},             {DEC_Subnormal, DEC_Condition_SU},
    {DEC_Underflow, DEC_Condition_UN},
};

} // namespace

decContext* decContextDefault(decContext* ctx, int32_t kind)
{
    ctx->digits = 9;
    ctx->emax = DEC_MAX_EMAX;
    ctx->emin = DEC_MIN_EMIN;
    ctx->round = DEC_ROUND_HALF_UP;
    ctx->traps = DEC_Errors;
    ctx->status = 0;
    ctx->clamp = 0;
    switch (kind) {
    case DEC_INIT_BASE:
        break;
    case DEC_INIT_DECIMAL32:
        ctx->digits = 7;
        ctx->emax = 96;
        ctx->emin = -95;
        ctx->round = DEC_ROUND_HALF_EVEN;
        ctx->traps = 0;
        ctx->clamp = 1;
        break;
    case DEC_INIT_DECIMAL64:
        ctx->digits = 16;
        ctx->emax = 384;
        ctx->emin = -383;
        ctx->round = DEC_ROUND_HALF_EVEN;
        ctx->traps = 0;
        ctx->clamp = 1;
        break;
    case DEC_INIT_DECIMAL128:
        ctx->digits = 34;
        ctx->emax = 6144;
        ctx->emin = -6143;
        ctx->round = DEC_ROUND_HALF_EVEN;
        ctx->traps = 0;
        ctx->clamp = 1;
        break;
    default:
        decContextSetStatus(ctx, DEC_Invalid_operation);
        break;
    }
    return ctx;
}

decContext* decContextSetStatus(decContext* ctx, uint32_t status)
{
    ctx->status |= status;
    if (status & ctx->traps)
        raise(SIGFPE);
    return ctx;
}

decContext* decContextSetStatusQuiet(decContext* ctx, uint32_t status)
{
    ctx->status |= status;
    return ctx;
}

decContext* decContextClearStatus(decContext* ctx, uint32_t mask)
{
    ctx->status &= ~mask;
    return ctx;
}

decContext* decContextZeroStatus(decContext* ctx)
{
    ctx->status = 0;
    return ctx;
}

uint32_t decContextGetStatus(decContext* ctx)
{
    return ctx->status;
}

uint32_t decContextSaveStatus(decContext* ctx, uint32_t mask)
{
    return ctx->status & mask;
}

decContext* decContextRestoreStatus(decContext* ctx, uint32_t newStatus, uint32_t mask)
{
    ctx->status = (ctx->status & ~mask) | (newStatus & mask);
    return ctx;
}

uint32_t decContextTestStatus(decContext* ctx, uint32_t mask)
{
    return (ctx->status & mask) != 0;
}

uint32_t decContextTestSavedStatus(uint32_t saved, uint32_t mask)
{
    return (saved & mask) != 0;
}

const char* decContextStatusToString(const decContext* ctx)
{
    if (ctx->status == 0)
        return DEC_Condition_ZE;
    for (const Condition& c : kConditions)
        if (ctx->status == c.bit)
            return c.text;
    return DEC_Condition_MU;
}

static decContext* setFromString(decContext* ctx, const char* text, bool quiet)
{
    if (strcmp(text, DEC_Condition_ZE) == 0)
        return ctx;
    for (const Condition& c : kConditions)
        if (strcmp(text, c.text) == 0)
            return quiet ? decContextSetStatusQuiet(ctx, c.bit) : decContextSetStatus(ctx, c.bit);
    return nullptr;
}

decContext* decContextSetStatusFromString(decContext* ctx, const char* text)
{
    return setFromString(ctx, text, false);
}

decContext* decContextSetStatusFromStringQuiet(decContext* ctx, const char* text)
{
    return setFromString(ctx, text, true);
}

enum rounding decContextGetRounding(decContext* ctx)
{
    return ctx->round;
}

decContext* decContextSetRounding(decContext* ctx, enum rounding mode)
{
    ctx->round = mode;
    return ctx;
}

uint32_t decContextTestEndian(uint8_t)
{
    return 0;
}

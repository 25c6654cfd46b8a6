// Helpers shared by the integer, modular and Montgomery code.
#pragma once

#include "putty/mpint.h"

// Word i of x, or 0 beyond its size: operands of different sizes combine as
// if the shorter one were zero-extended.
static inline BignumInt mp_word(mp_int *x, size_t i)
{
    return i < x->nw ? x->w[i] : 0;
}

// 1 if v is non-zero, else 0, without a branch.
static inline BignumInt normalise_to_1(BignumInt v)
{
    v = (v >> 1) | (v & 1);
    v = (BignumInt)0 - v;
    return v >> (BIGNUM_INT_BITS - 1);
}

void mp_find_highest_nonzero_word_pair(mp_int *x, size_t *index_out, BignumInt *hi_out,
                                       BignumInt *lo_out, size_t init_index, BignumInt init_hi);

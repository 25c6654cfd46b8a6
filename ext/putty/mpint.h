// Fixed-size, constant-time multi-precision integers for the public-key code.
//
// An mp_int never changes its word count after it is made, so the size is
// public and the value is not: every operation below runs in time that depends
// on word counts (and on counts the caller declares public), never on values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "putty/marshal.h"

typedef uint64_t BignumInt;
#define BIGNUM_INT_BITS 64

struct mp_int {
    size_t nw;
    BignumInt *w;
};

// Creation, copying and release.
mp_int *mp_make_sized(size_t nw);
mp_int *mp_new(size_t maxbits);
mp_int *mp_from_integer(uint64_t n);
mp_int *mp_copy(mp_int *x);
void mp_copy_into(mp_int *dest, mp_int *src);
void mp_clear(mp_int *x);
void mp_free(mp_int *x);
size_t mp_max_bits(mp_int *x);

// Conversions and bit access.
mp_int *mp_from_bytes_be(ptrlen bytes);
mp_int *mp_from_bytes_le(ptrlen bytes);
mp_int *mp_from_hex(const char *hex);
mp_int *mp_from_hex_pl(ptrlen hex);
char *mp_get_hex(mp_int *x);
uint8_t mp_get_byte(mp_int *x, size_t byte);
unsigned mp_get_bit(mp_int *x, size_t bit);
void mp_set_bit(mp_int *x, size_t bit, unsigned val);
size_t mp_get_nbits(mp_int *x);

// SSH-2 wire form.
void BinarySink_put_mp_ssh2(BinarySink *bs, mp_int *x);
mp_int *BinarySource_get_mp_ssh2(BinarySource *src);
#define put_mp_ssh2(bs, x) BinarySink_put_mp_ssh2(BinarySink_UPCAST(bs), x)
#define get_mp_ssh2(src) BinarySource_get_mp_ssh2(BinarySource_UPCAST(src))

// Comparison: 0 or 1, computed without branching on the values.
unsigned mp_cmp_hs(mp_int *a, mp_int *b);
unsigned mp_cmp_eq(mp_int *a, mp_int *b);
unsigned mp_hs_integer(mp_int *x, uint64_t n);
unsigned mp_eq_integer(mp_int *x, uint64_t n);

// Addition and subtraction, modulo 2^(64*r->nw). r may alias a or b.
void mp_add_into(mp_int *r, mp_int *a, mp_int *b);
void mp_sub_into(mp_int *r, mp_int *a, mp_int *b);
void mp_cond_add_into(mp_int *r, mp_int *a, mp_int *b, unsigned yes);
void mp_cond_sub_into(mp_int *r, mp_int *a, mp_int *b, unsigned yes);
void mp_add_integer_into(mp_int *r, mp_int *a, uint64_t n);
void mp_sub_integer_into(mp_int *r, mp_int *a, uint64_t n);
void mp_neg_into(mp_int *r, mp_int *a);
mp_int *mp_add(mp_int *a, mp_int *b);
mp_int *mp_sub(mp_int *a, mp_int *b);

// Selection.
void mp_select_into(mp_int *dest, mp_int *src0, mp_int *src1, unsigned choose_src1);
void mp_cond_swap(mp_int *x0, mp_int *x1, unsigned swap);
void mp_cond_clear(mp_int *x, unsigned clear);
mp_int *mp_min(mp_int *x, mp_int *y);
mp_int *mp_max(mp_int *x, mp_int *y);

// Shifts. The _fixed forms take a public bit count; mp_rshift_safe does not.
void mp_lshift_fixed_into(mp_int *r, mp_int *a, size_t bits);
void mp_rshift_fixed_into(mp_int *r, mp_int *a, size_t bits);
mp_int *mp_rshift_fixed(mp_int *x, size_t bits);
mp_int *mp_rshift_safe(mp_int *x, size_t bits);
void mp_reduce_mod_2to(mp_int *x, size_t p);

// Multiplication.
mp_int *mp_mul(mp_int *a, mp_int *b);
void mp_mul_into(mp_int *r, mp_int *a, mp_int *b);
void mp_mul_internal(mp_int *r, mp_int *a, mp_int *b, mp_int scratch);
size_t mp_mul_scratchspace_unary(size_t n);
size_t mp_mul_scratchspace(size_t rw, size_t aw, size_t bw);

// Division, modular arithmetic and inverses.
void mp_divmod_into(mp_int *n, mp_int *d, mp_int *q_out, mp_int *r_out);
mp_int *mp_mod(mp_int *n, mp_int *d);
mp_int *mp_modmul(mp_int *x, mp_int *y, mp_int *modulus);
mp_int *mp_modadd(mp_int *x, mp_int *y, mp_int *modulus);
mp_int *mp_invert(mp_int *x, mp_int *modulus);
void mp_bezout_into(mp_int *a_coeff_out, mp_int *b_coeff_out, mp_int *gcd_out, mp_int *a_in, mp_int *b_in);
mp_int *mp_invert_mod_2to(mp_int *x, size_t p);

// Non-owning views and scratch carving, shared with the Montgomery code.
mp_int mp_make_alias(mp_int *in, size_t offset, size_t len);
mp_int mp_alloc_from_scratch(mp_int *pool, size_t len);
BignumInt mp_add_into_internal(mp_int *r, mp_int *a, mp_int *b);

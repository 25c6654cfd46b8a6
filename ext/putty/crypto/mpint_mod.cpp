// Division, modular operations and inverses over mp_int, all in constant
// time: division by a Newton-Raphson reciprocal rather than a data-dependent
// long division, inverses by a binary extended GCD that replays its steps.
#include <cassert>

#include "putty/misc.h"
#include "putty/mpint.h"

#include "mpint_i.h"

static inline BignumInt normalise_to_1_u64(uint64_t v)
{
    return normalise_to_1(v);
}

// An approximation of 2^63 / x for x with bit 31 set, from multiplications
// and shifts alone: the division instruction's timing varies with its inputs.
static uint32_t recip_approx_32(uint32_t x)
{
    uint64_t X = x, t = 0x92db03d6;
    t = 0xf63e71eaULL - ((t * X) >> 34);
    t = 0xb63721e8ULL - ((t * X) >> 34);
    t = 0x9c2da00eULL - ((t * X) >> 33);
    t = 0xaada0bb8ULL - ((t * X) >> 32);
    t = 0xf75cd403ULL - ((t * X) >> 31);
    t = 0xecf97a41ULL - ((t * X) >> 31);
    t = 0x90d876cdULL - ((t * X) >> 31);
    t = 0x6682799a0ULL - ((t * X) >> 26);
    return (uint32_t)t;
}

// r = a + n * 2^(64 * word_index), visiting every word whatever the index.
static void mp_add_integer_into_shifted_by_words(mp_int *r, mp_int *a, uint64_t n, size_t word_index)
{
    unsigned carry = 0;
    for (size_t i = 0; i < r->nw; i++) {
        BignumInt here = 1 ^ normalise_to_1((BignumInt)(i ^ word_index));
        BignumInt addend = n & (0 - here);
        unsigned __int128 t = (unsigned __int128)mp_word(a, i) + addend + carry;
        r->w[i] = (BignumInt)t;
        carry = (unsigned)(t >> 64);
    }
}

void mp_divmod_into(mp_int *n, mp_int *d, mp_int *q_out, mp_int *r_out)
{
    assert(!mp_eq_integer(d, 0));

    // The top two words of d, normalised so that bit 63 of hi is set.
    size_t hiword_index;
    BignumInt hi, lo;
    mp_find_highest_nonzero_word_pair(d, &hiword_index, &hi, &lo, 0, 0);

    size_t shift_up = 0;
    for (unsigned i = 64 / 2; i; i >>= 1) {
        BignumInt mask = 0 - (1 ^ normalise_to_1_u64(hi >> (64 - i)));
        BignumInt newhi = (hi << i) | (lo >> (64 - i));
        BignumInt newlo = lo << i;
        hi ^= (hi ^ newhi) & mask;
        lo ^= (lo ^ newlo) & mask;
        shift_up += i & (size_t)mask;
    }

    lo = (BignumInt)recip_approx_32((uint32_t)(hi >> 32)) << 32;
    hi = 0;

    for (unsigned i = 64 / 2; i; i >>= 1) {
        unsigned bit = 0;
        for (unsigned s = i; s > 1; s >>= 1)
            bit++;
        BignumInt mask = 0 - (BignumInt)((shift_up >> bit) & 1);
        BignumInt newhi = (hi << i) | (lo >> (64 - i));
        BignumInt newlo = lo << i;
        hi ^= (hi ^ newhi) & mask;
        lo ^= (lo ^ newlo) & mask;
    }

    size_t rbits = 64 * (n->nw + d->nw) + 63;

    mp_int *r_approx = mp_make_sized(n->nw + d->nw + 2);
    size_t word = n->nw + d->nw - 1 - hiword_index;
    mp_add_integer_into_shifted_by_words(r_approx, r_approx, lo, word);
    mp_add_integer_into_shifted_by_words(r_approx, r_approx, hi, word + 1);

    mp_int *two_R = mp_make_sized(r_approx->nw);
    mp_set_bit(two_R, rbits + 1, 1);

    mp_int *dr = mp_make_sized(r_approx->nw + d->nw);
    mp_int *diff = mp_make_sized(dr->nw);
    mp_int *product = mp_make_sized(r_approx->nw + diff->nw);
    size_t scratchsize = mp_mul_scratchspace(dr->nw, r_approx->nw, d->nw);
    size_t scratchsize2 = mp_mul_scratchspace(product->nw, r_approx->nw, diff->nw);
    if (scratchsize < scratchsize2)
        scratchsize = scratchsize2;
    mp_int *scratch = mp_make_sized(scratchsize);
    mp_int product_shifted = mp_make_alias(product, rbits / 64, product->nw);

    // Each iteration doubles the correct bits, less one; the count depends
    // only on n's size.
    for (size_t good_bits = 20, needed = 64 * n->nw + 4; good_bits < needed;
         good_bits = good_bits * 2 - 1) {
        mp_mul_internal(dr, r_approx, d, *scratch);
        mp_sub_into(diff, two_R, dr);
        mp_mul_internal(product, r_approx, diff, *scratch);
        mp_rshift_fixed_into(r_approx, &product_shifted, rbits % 64);
    }

    mp_free(dr);
    mp_free(diff);
    mp_free(product);
    mp_free(scratch);

    mp_int *quotient_full = mp_mul(r_approx, n);
    mp_int *quotient = mp_make_sized(n->nw);
    mp_rshift_fixed_into(quotient, quotient_full, rbits);

    mp_int *remainder = mp_make_sized(d->nw);
    mp_mul_into(remainder, quotient, d);
    mp_sub_into(remainder, n, remainder);

    // The estimate is at most 2 below the true quotient.
    unsigned correction = 0;
    for (int pass = 0; pass < 2; pass++) {
        unsigned c = mp_cmp_hs(remainder, d);
        mp_cond_sub_into(remainder, remainder, d, c);
        correction += c;
    }
    mp_add_integer_into(quotient, quotient, correction);

    assert(!mp_cmp_hs(remainder, d));

    if (q_out)
        mp_copy_into(q_out, quotient);
    if (r_out)
        mp_copy_into(r_out, remainder);

    mp_free(r_approx);
    mp_free(quotient_full);
    mp_free(quotient);
    mp_free(remainder);
    mp_free(two_R);
}

mp_int *mp_mod(mp_int *n, mp_int *d)
{
    mp_int *r = mp_make_sized(d->nw);
    mp_divmod_into(n, d, nullptr, r);
    return r;
}

mp_int *mp_modmul(mp_int *x, mp_int *y, mp_int *modulus)
{
    mp_int *product = mp_mul(x, y);
    mp_int *reduced = mp_mod(product, modulus);
    mp_free(product);
    return reduced;
}

mp_int *mp_modadd(mp_int *x, mp_int *y, mp_int *modulus)
{
    mp_int *sum = mp_add(x, y);
    mp_int *reduced = mp_mod(sum, modulus);
    mp_free(sum);
    return reduced;
}

void mp_bezout_into(mp_int *a_coeff_out, mp_int *b_coeff_out, mp_int *gcd_out, mp_int *a_in, mp_int *b_in)
{
    size_t nw = a_in->nw > b_in->nw ? a_in->nw : b_in->nw;
    if (nw < 1)
        nw = 1;

    mp_int *a = mp_make_sized(nw);
    mp_int *b = mp_make_sized(nw);
    mp_int *ac = mp_make_sized(nw + 1);
    mp_int *bc = mp_make_sized(nw + 1);
    mp_int *tmp = mp_make_sized(nw);
    mp_int *record = mp_make_sized(4 * nw);
    mp_copy_into(a, a_in);
    mp_copy_into(b, b_in);

    // Each step makes a even and halves it; the total bit length of a and b
    // shrinks by at least one per step, so this count always suffices.
    size_t steps = 2 * 64 * nw;
    for (size_t step = 0; step < steps; step++) {
        unsigned swap_if_both_odd = mp_cmp_hs(b, a);
        unsigned swap_if_one_even = (unsigned)(a->w[0] & 1);
        unsigned both_odd = (unsigned)(a->w[0] & b->w[0] & 1);
        unsigned swap = swap_if_one_even ^ ((swap_if_both_odd ^ swap_if_one_even) & both_odd);

        mp_cond_swap(a, b, swap);
        mp_cond_sub_into(a, a, b, both_odd);
        mp_rshift_fixed_into(a, a, 1);

        mp_set_bit(record, 2 * step, both_odd);
        mp_set_bit(record, 2 * step + 1, swap);
    }

    if (gcd_out)
        mp_add_into(gcd_out, a, b);

    if (a_coeff_out || b_coeff_out) {
        ac->w[0] = mp_get_bit(a, 0);
        bc->w[0] = mp_get_bit(b, 0);
        mp_copy_into(a, ac);
        mp_copy_into(b, bc);
        unsigned minus_d = (unsigned)(b->w[0] & 1);

        for (size_t step = steps; step-- > 0;) {
            unsigned both_odd = mp_get_bit(record, 2 * step);
            unsigned swap = mp_get_bit(record, 2 * step + 1);

            unsigned odd = (unsigned)(ac->w[0] & 1);
            mp_cond_add_into(ac, ac, b, odd);
            mp_cond_add_into(bc, bc, a, odd);
            mp_rshift_fixed_into(ac, ac, 1);
            mp_cond_add_into(bc, bc, ac, both_odd);

            mp_lshift_fixed_into(a, a, 1);
            mp_cond_add_into(a, a, b, both_odd);

            mp_cond_swap(a, b, swap);
            mp_cond_swap(ac, bc, swap);
            minus_d ^= swap;
        }

        mp_sub_into(tmp, b, ac);
        mp_select_into(ac, ac, tmp, minus_d);
        mp_sub_into(tmp, a, bc);
        mp_select_into(bc, bc, tmp, minus_d);

        if (a_coeff_out)
            mp_copy_into(a_coeff_out, ac);
        if (b_coeff_out)
            mp_copy_into(b_coeff_out, bc);
    }

    mp_free(a);
    mp_free(b);
    mp_free(ac);
    mp_free(bc);
    mp_free(tmp);
    mp_free(record);
}

mp_int *mp_invert(mp_int *x, mp_int *m)
{
    mp_int *result = mp_make_sized(m->nw);
    mp_bezout_into(result, nullptr, nullptr, x, m);
    return result;
}

mp_int *mp_invert_mod_2to(mp_int *x, size_t p)
{
    assert(x->nw > 0);
    assert(x->w[0] & 1);
    assert(p > 0);

    size_t rw = (p + 63) / 64;
    if (rw < 1)
        rw = 1;
    mp_int *r = mp_make_sized(rw);
    r->w[0] = 1;

    mp_int *scratch_orig = mp_make_sized(6 * rw + 6 * rw);
    mp_int scratch_per_iter = *scratch_orig;
    mp_int mul_scratch = mp_alloc_from_scratch(&scratch_per_iter, mp_mul_scratchspace(2 * rw, rw, rw));

    // r holds x^-1 mod 2^b; one Newton step lifts it to mod 2^(2b).
    for (size_t b = 1; b < p; b <<= 1) {
        mp_int scratch = scratch_per_iter;
        size_t Bw = (b + 63) / 64, B2w = (2 * b + 63) / 64;

        mp_int x0 = mp_alloc_from_scratch(&scratch, Bw);
        mp_copy_into(&x0, x);
        mp_reduce_mod_2to(&x0, b);
        mp_int r0 = mp_make_alias(r, 0, Bw);
        mp_int Kshift = mp_alloc_from_scratch(&scratch, B2w);
        mp_mul_internal(&Kshift, &x0, &r0, mul_scratch);
        mp_int K = mp_alloc_from_scratch(&scratch, Bw);
        mp_rshift_fixed_into(&K, &Kshift, b);

        mp_int x1 = mp_alloc_from_scratch(&scratch, Bw);
        mp_rshift_fixed_into(&x1, x, b);
        mp_reduce_mod_2to(&x1, b);

        mp_int r0x1 = mp_make_alias(&Kshift, 0, Bw);
        mp_mul_internal(&r0x1, &r0, &x1, mul_scratch);
        mp_add_into(&r0x1, &r0x1, &K);
        mp_neg_into(&r0x1, &r0x1);

        mp_int r1 = mp_alloc_from_scratch(&scratch, Bw);
        mp_mul_internal(&r1, &r0, &r0x1, mul_scratch);
        mp_reduce_mod_2to(&r1, b);

        mp_lshift_fixed_into(&K, &r1, b % 64);
        mp_int r_top = mp_make_alias(r, b / 64, B2w - b / 64);
        mp_add_into(&r_top, &r_top, &K);
    }

    mp_reduce_mod_2to(r, p);
    mp_free(scratch_orig);
    return r;
}

// Scalar multiplication. Two constant-time methods replace a bit-by-bit
// ladder: a comb over a table of multiples of the base point, built once per
// curve (one addition per 4 scalar bits, no doublings), and a fixed 4-bit
// window for any other point (4 doublings and one addition per 4 bits).
// Every table is read in full at every step and every choice is a masked
// select; the step counts depend only on the scalar's allocated width.
#include <cassert>

#include "putty/ecc.h"

#include "mpint_i.h"

#define WINDOW_BITS 4
#define WINDOW_SIZE (1 << WINDOW_BITS)

namespace {

// Field temporaries carved from one block for a whole multiplication.
struct Pool {
    mp_int *block;
    mp_int rest;
    size_t rw;
    Pool(size_t rw_, size_t count) : rw(rw_)
    {
        block = mp_make_sized(rw * count);
        rest = *block;
    }
    ~Pool() { mp_free(block); }
    mp_int take() { return mp_alloc_from_scratch(&rest, rw); }
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
};

struct WJ {
    mp_int X, Y, Z;
};

struct EX {
    mp_int X, Y, Z, T;
};

struct WTemps {
    mp_int t[12];
};

unsigned window_of(mp_int *n, size_t w)
{
    unsigned d = 0;
    for (unsigned b = 0; b < WINDOW_BITS; b++)
        d |= mp_get_bit(n, w * WINDOW_BITS + b) << b;
    return d;
}

// 1 when a == b, else 0, without a branch.
unsigned eq_small(unsigned a, unsigned b)
{
    return (((a ^ b) + WINDOW_SIZE - 1) >> WINDOW_BITS) ^ 1;
}

// ===========================================================================
// Weierstrass curves, Jacobian coordinates.

// For a = -3: 3 multiplications and 5 squarings.
void wj_double_minus3(WeierstrassCurve *wc, WJ *R, WJ *P, WTemps *T)
{
    monty_context *mc = wc->mc;
    mp_int *delta = &T->t[0], *gamma = &T->t[1], *beta = &T->t[2], *alpha = &T->t[3], *t = &T->t[4],
           *u = &T->t[5];

    monty_mul_into(mc, delta, &P->Z, &P->Z);
    monty_mul_into(mc, gamma, &P->Y, &P->Y);
    monty_mul_into(mc, beta, &P->X, gamma);
    monty_sub_into(mc, t, &P->X, delta);
    monty_add_into(mc, u, &P->X, delta);
    monty_mul_into(mc, alpha, t, u);
    monty_add_into(mc, t, alpha, alpha);
    monty_add_into(mc, alpha, alpha, t);

    // Z3 = (Y + Z)^2 - gamma - delta, before Y and Z are overwritten.
    monty_add_into(mc, t, &P->Y, &P->Z);
    monty_mul_into(mc, t, t, t);
    monty_sub_into(mc, t, t, gamma);
    monty_sub_into(mc, &R->Z, t, delta);

    // X3 = alpha^2 - 8 beta
    monty_add_into(mc, beta, beta, beta);
    monty_add_into(mc, beta, beta, beta);
    monty_mul_into(mc, t, alpha, alpha);
    monty_sub_into(mc, t, t, beta);
    monty_sub_into(mc, &R->X, t, beta);

    // Y3 = alpha (4 beta - X3) - 8 gamma^2
    monty_sub_into(mc, beta, beta, &R->X);
    monty_mul_into(mc, beta, alpha, beta);
    monty_mul_into(mc, gamma, gamma, gamma);
    monty_add_into(mc, gamma, gamma, gamma);
    monty_add_into(mc, gamma, gamma, gamma);
    monty_add_into(mc, gamma, gamma, gamma);
    monty_sub_into(mc, &R->Y, beta, gamma);
}

void wj_double(WeierstrassCurve *wc, WJ *R, WJ *P, WTemps *T)
{
    if (wc->a_is_minus_3)
        return wj_double_minus3(wc, R, P, T);
    monty_context *mc = wc->mc;
    mp_int *N = &T->t[0], *D = &T->t[1], *t = &T->t[2], *D2 = &T->t[3], *D2X = &T->t[4], *x3 = &T->t[5];

    monty_mul_into(mc, t, &P->X, &P->X);
    monty_add_into(mc, N, t, t);
    monty_add_into(mc, N, N, t);
    monty_mul_into(mc, t, &P->Z, &P->Z);
    monty_mul_into(mc, t, t, t);
    monty_mul_into(mc, t, t, wc->a);
    monty_add_into(mc, N, N, t);
    monty_add_into(mc, D, &P->Y, &P->Y);

    monty_mul_into(mc, D2, D, D);
    monty_mul_into(mc, D2X, D2, &P->X);
    monty_mul_into(mc, x3, N, N);
    monty_sub_into(mc, x3, x3, D2X);
    monty_sub_into(mc, x3, x3, D2X);

    monty_sub_into(mc, D2X, D2X, x3);
    monty_mul_into(mc, D2X, N, D2X);
    monty_mul_into(mc, t, D2, D);
    monty_mul_into(mc, t, t, &P->Y);
    monty_mul_into(mc, &R->Z, &P->Z, D);
    monty_sub_into(mc, &R->Y, D2X, t);
    mp_copy_into(&R->X, x3);
}

// R = P + Q for P != Q, neither the identity (the caller selects around
// those). With q_affine, Q's Z is taken as 1.
void wj_add(WeierstrassCurve *wc, WJ *R, WJ *P, WJ *Q, bool q_affine, WTemps *T)
{
    monty_context *mc = wc->mc;
    mp_int *U1 = &T->t[0], *U2 = &T->t[1], *S1 = &T->t[2], *S2 = &T->t[3], *Z1s = &T->t[4], *Z2s = &T->t[5];
    mp_int *ln = &T->t[6], *D = &T->t[7], *D2 = &T->t[8], *D3 = &T->t[9], *x3 = &T->t[10], *t = &T->t[11];

    monty_mul_into(mc, Z1s, &P->Z, &P->Z);
    if (q_affine) {
        mp_copy_into(U1, &P->X);
        mp_copy_into(S1, &P->Y);
    } else {
        monty_mul_into(mc, Z2s, &Q->Z, &Q->Z);
        monty_mul_into(mc, U1, &P->X, Z2s);
        monty_mul_into(mc, S1, &P->Y, Z2s);
        monty_mul_into(mc, S1, S1, &Q->Z);
    }
    monty_mul_into(mc, U2, &Q->X, Z1s);
    monty_mul_into(mc, S2, &Q->Y, Z1s);
    monty_mul_into(mc, S2, S2, &P->Z);
    monty_sub_into(mc, ln, S2, S1);
    monty_sub_into(mc, D, U2, U1);

    monty_mul_into(mc, D2, D, D);
    monty_mul_into(mc, D3, D2, D);
    monty_add_into(mc, t, U1, U2);
    monty_mul_into(mc, t, D2, t);
    monty_mul_into(mc, x3, ln, ln);
    monty_sub_into(mc, x3, x3, t);

    monty_mul_into(mc, t, D2, U1);
    monty_sub_into(mc, t, t, x3);
    monty_mul_into(mc, t, ln, t);
    monty_mul_into(mc, S2, D3, S1);
    monty_sub_into(mc, &R->Y, t, S2);
    if (q_affine)
        monty_mul_into(mc, &R->Z, &P->Z, D);
    else {
        monty_mul_into(mc, t, &P->Z, &Q->Z);
        monty_mul_into(mc, &R->Z, t, D);
    }
    mp_copy_into(&R->X, x3);
}

void wj_select(WJ *R, WJ *P0, WJ *P1, unsigned which)
{
    mp_select_into(&R->X, &P0->X, &P1->X, which);
    mp_select_into(&R->Y, &P0->Y, &P1->Y, which);
    mp_select_into(&R->Z, &P0->Z, &P1->Z, which);
}

WJ wj_take(Pool &pool)
{
    WJ p;
    p.X = pool.take();
    p.Y = pool.take();
    p.Z = pool.take();
    return p;
}

void wj_from_point(WJ *R, WeierstrassPoint *P)
{
    mp_copy_into(&R->X, P->X);
    mp_copy_into(&R->Y, P->Y);
    mp_copy_into(&R->Z, P->Z);
}

WeierstrassPoint *wj_to_point(WeierstrassCurve *wc, WJ *P)
{
    WeierstrassPoint *R = ecc_weierstrass_point_new_identity(wc);
    // The identity is kept as all zeros.
    unsigned id = mp_eq_integer(&P->Z, 0);
    mp_cond_clear(&P->X, id);
    mp_cond_clear(&P->Y, id);
    mp_copy_into(R->X, &P->X);
    mp_copy_into(R->Y, &P->Y);
    mp_copy_into(R->Z, &P->Z);
    return R;
}

// Affine forms (x, y) of d 16^i G for every window i and digit d = 1..15,
// normalised a row at a time with one inversion.
void weierstrass_build_base_table(WeierstrassCurve *wc)
{
    monty_context *mc = wc->mc;
    size_t rw = mc->rw, nwin = rw * BIGNUM_INT_BITS / WINDOW_BITS;
    mp_int *table = mp_make_sized(nwin * (WINDOW_SIZE - 1) * 2 * rw);

    WeierstrassPoint *B = ecc_weierstrass_point_copy(wc->base);
    WeierstrassPoint *row[WINDOW_SIZE];
    mp_int *prefix[WINDOW_SIZE];
    for (size_t i = 0; i < nwin; i++) {
        row[1] = ecc_weierstrass_point_copy(B);
        for (unsigned d = 2; d < WINDOW_SIZE; d++)
            row[d] = ecc_weierstrass_add_general(row[d - 1], B);

        prefix[1] = mp_copy(row[1]->Z);
        for (unsigned d = 2; d < WINDOW_SIZE; d++)
            prefix[d] = monty_mul(mc, prefix[d - 1], row[d]->Z);
        mp_int *inv = monty_invert_prime(mc, prefix[WINDOW_SIZE - 1]);
        for (unsigned d = WINDOW_SIZE - 1; d >= 1; d--) {
            mp_int *zinv = d > 1 ? monty_mul(mc, inv, prefix[d - 1]) : mp_copy(inv);
            if (d > 1)
                monty_mul_into(mc, inv, inv, row[d]->Z);
            mp_int *zinv2 = monty_mul(mc, zinv, zinv);
            mp_int x = mp_make_alias(table, ((i * (WINDOW_SIZE - 1) + d - 1) * 2) * rw, rw);
            mp_int y = mp_make_alias(table, ((i * (WINDOW_SIZE - 1) + d - 1) * 2 + 1) * rw, rw);
            monty_mul_into(mc, &x, row[d]->X, zinv2);
            monty_mul_into(mc, zinv2, zinv2, zinv);
            monty_mul_into(mc, &y, row[d]->Y, zinv2);
            mp_free(zinv);
            mp_free(zinv2);
        }
        mp_free(inv);
        for (unsigned d = 1; d < WINDOW_SIZE; d++) {
            mp_free(prefix[d]);
            ecc_weierstrass_point_free(row[d]);
        }

        for (unsigned b = 0; b < WINDOW_BITS; b++) {
            WeierstrassPoint *B2 = ecc_weierstrass_double(B);
            ecc_weierstrass_point_free(B);
            B = B2;
        }
    }
    ecc_weierstrass_point_free(B);
    wc->base_table = table;
    wc->base_windows = nwin;
}

WeierstrassPoint *weierstrass_multiply_base(WeierstrassCurve *wc, mp_int *n)
{
    if (!wc->base_table)
        weierstrass_build_base_table(wc);
    monty_context *mc = wc->mc;
    size_t rw = mc->rw;

    Pool pool(rw, 3 + 3 + 2 + 12);
    WJ acc = wj_take(pool), sum = wj_take(pool);
    WJ entry;
    entry.X = pool.take();
    entry.Y = pool.take();
    entry.Z = *monty_identity(mc);
    WTemps T;
    for (auto &t : T.t)
        t = pool.take();

    for (size_t i = 0; i < wc->base_windows; i++) {
        unsigned d = window_of(n, i);
        mp_clear(&entry.X);
        mp_clear(&entry.Y);
        for (unsigned j = 1; j < WINDOW_SIZE; j++) {
            mp_int x = mp_make_alias(wc->base_table, ((i * (WINDOW_SIZE - 1) + j - 1) * 2) * rw, rw);
            mp_int y = mp_make_alias(wc->base_table, ((i * (WINDOW_SIZE - 1) + j - 1) * 2 + 1) * rw, rw);
            unsigned hit = eq_small(d, j);
            mp_select_into(&entry.X, &entry.X, &x, hit);
            mp_select_into(&entry.Y, &entry.Y, &y, hit);
        }

        wj_add(wc, &sum, &acc, &entry, true, &T);
        wj_select(&sum, &sum, &entry, mp_eq_integer(&acc.Z, 0));
        wj_select(&acc, &sum, &acc, eq_small(d, 0));
    }
    return wj_to_point(wc, &acc);
}

WeierstrassPoint *weierstrass_multiply_window(WeierstrassPoint *P, mp_int *n)
{
    WeierstrassCurve *wc = P->wc;
    size_t rw = wc->mc->rw;
    Pool pool(rw, 3 * (WINDOW_SIZE + 3) + 12);

    WTemps T;
    for (auto &t : T.t)
        t = pool.take();
    WJ table[WINDOW_SIZE];
    for (auto &e : table)
        e = wj_take(pool);

    // j P for j = 1..15: one doubling, then additions of P to distinct
    // multiples (j P = P only for j = 1 when P has order above 15). The
    // identity as P stays the identity throughout.
    wj_from_point(&table[1], P);
    wj_double(wc, &table[2], &table[1], &T);
    for (unsigned j = 3; j < WINDOW_SIZE; j++) {
        wj_add(wc, &table[j], &table[j - 1], &table[1], false, &T);
        wj_select(&table[j], &table[j], &table[1], mp_eq_integer(&table[1].Z, 0));
    }

    WJ acc = wj_take(pool), sum = wj_take(pool), entry = wj_take(pool);

    size_t nwin = (mp_max_bits(n) + WINDOW_BITS - 1) / WINDOW_BITS;
    for (size_t w = nwin; w-- > 0;) {
        for (unsigned b = 0; b < WINDOW_BITS; b++)
            wj_double(wc, &acc, &acc, &T);

        unsigned d = window_of(n, w);
        mp_clear(&entry.X);
        mp_clear(&entry.Y);
        mp_clear(&entry.Z);
        for (unsigned j = 1; j < WINDOW_SIZE; j++)
            wj_select(&entry, &entry, &table[j], eq_small(d, j));

        wj_add(wc, &sum, &acc, &entry, false, &T);
        wj_select(&sum, &sum, &entry, mp_eq_integer(&acc.Z, 0));
        wj_select(&acc, &sum, &acc, eq_small(d, 0));
    }
    return wj_to_point(wc, &acc);
}

// ===========================================================================
// Edwards curves, extended coordinates; the unified addition also doubles,
// and the neutral point needs no special case.

void ex_add(EdwardsCurve *ec, EX *R, EX *P, EX *Q, bool q_affine, WTemps *T)
{
    monty_context *mc = ec->mc;
    mp_int *A = &T->t[0], *B = &T->t[1], *K = &T->t[2], *D0 = &T->t[3], *E = &T->t[4], *F = &T->t[5];
    mp_int *G = &T->t[6], *H = &T->t[7], *t = &T->t[8];

    monty_mul_into(mc, A, &P->X, &Q->X);
    monty_mul_into(mc, B, &P->Y, &Q->Y);
    monty_mul_into(mc, K, &P->T, &Q->T);
    monty_mul_into(mc, K, K, ec->d);
    if (q_affine)
        mp_copy_into(D0, &P->Z);
    else
        monty_mul_into(mc, D0, &P->Z, &Q->Z);

    monty_add_into(mc, E, &P->X, &P->Y);
    monty_add_into(mc, t, &Q->X, &Q->Y);
    monty_mul_into(mc, E, E, t);
    monty_sub_into(mc, E, E, A);
    monty_sub_into(mc, E, E, B);

    monty_sub_into(mc, F, D0, K);
    monty_add_into(mc, G, D0, K);
    if (ec->a_sign < 0) {
        monty_add_into(mc, H, B, A);
    } else if (ec->a_sign > 0) {
        monty_sub_into(mc, H, B, A);
    } else {
        monty_mul_into(mc, t, ec->a, A);
        monty_sub_into(mc, H, B, t);
    }

    monty_mul_into(mc, &R->X, E, F);
    monty_mul_into(mc, &R->Y, G, H);
    monty_mul_into(mc, &R->Z, F, G);
    monty_mul_into(mc, &R->T, H, E);
}

// 2P, without T of P: 4 multiplications and 4 squarings.
void ex_double(EdwardsCurve *ec, EX *R, EX *P, WTemps *T)
{
    monty_context *mc = ec->mc;
    mp_int *A = &T->t[0], *B = &T->t[1], *C = &T->t[2], *D = &T->t[3], *E = &T->t[4], *F = &T->t[5];
    mp_int *G = &T->t[6], *H = &T->t[7];

    monty_mul_into(mc, A, &P->X, &P->X);
    monty_mul_into(mc, B, &P->Y, &P->Y);
    monty_mul_into(mc, C, &P->Z, &P->Z);
    monty_add_into(mc, C, C, C);
    if (ec->a_sign < 0) {
        mp_int *zero = &T->t[8];
        mp_clear(zero);
        monty_sub_into(mc, D, zero, A);
    } else if (ec->a_sign > 0) {
        mp_copy_into(D, A);
    } else {
        monty_mul_into(mc, D, ec->a, A);
    }
    monty_add_into(mc, E, &P->X, &P->Y);
    monty_mul_into(mc, E, E, E);
    monty_sub_into(mc, E, E, A);
    monty_sub_into(mc, E, E, B);
    monty_add_into(mc, G, D, B);
    monty_sub_into(mc, F, G, C);
    monty_sub_into(mc, H, D, B);

    monty_mul_into(mc, &R->X, E, F);
    monty_mul_into(mc, &R->Y, G, H);
    monty_mul_into(mc, &R->T, E, H);
    monty_mul_into(mc, &R->Z, F, G);
}

EX ex_take(Pool &pool)
{
    EX p;
    p.X = pool.take();
    p.Y = pool.take();
    p.Z = pool.take();
    p.T = pool.take();
    return p;
}

void ex_select(EX *R, EX *P0, EX *P1, unsigned which)
{
    mp_select_into(&R->X, &P0->X, &P1->X, which);
    mp_select_into(&R->Y, &P0->Y, &P1->Y, which);
    mp_select_into(&R->Z, &P0->Z, &P1->Z, which);
    mp_select_into(&R->T, &P0->T, &P1->T, which);
}

void ex_set_neutral(EdwardsCurve *ec, EX *P)
{
    mp_clear(&P->X);
    mp_copy_into(&P->Y, monty_identity(ec->mc));
    mp_copy_into(&P->Z, monty_identity(ec->mc));
    mp_clear(&P->T);
}

// A new point (of the same curve as 'like') holding P.
EdwardsPoint *ex_to_point(EdwardsPoint *like, EX *P)
{
    EdwardsPoint *R = ecc_edwards_point_copy(like);
    mp_copy_into(R->X, &P->X);
    mp_copy_into(R->Y, &P->Y);
    mp_copy_into(R->Z, &P->Z);
    mp_copy_into(R->T, &P->T);
    return R;
}

// Affine (x, y, xy) of d 16^i G for every window i and digit d = 1..15.
void edwards_build_base_table(EdwardsCurve *ec)
{
    monty_context *mc = ec->mc;
    size_t rw = mc->rw, nwin = rw * BIGNUM_INT_BITS / WINDOW_BITS;
    mp_int *table = mp_make_sized(nwin * (WINDOW_SIZE - 1) * 3 * rw);

    EdwardsPoint *B = ecc_edwards_point_copy(ec->base);
    EdwardsPoint *row[WINDOW_SIZE];
    mp_int *prefix[WINDOW_SIZE];
    for (size_t i = 0; i < nwin; i++) {
        row[1] = ecc_edwards_point_copy(B);
        for (unsigned d = 2; d < WINDOW_SIZE; d++)
            row[d] = ecc_edwards_add(row[d - 1], B);

        prefix[1] = mp_copy(row[1]->Z);
        for (unsigned d = 2; d < WINDOW_SIZE; d++)
            prefix[d] = monty_mul(mc, prefix[d - 1], row[d]->Z);
        mp_int *inv = monty_invert_prime(mc, prefix[WINDOW_SIZE - 1]);
        for (unsigned d = WINDOW_SIZE - 1; d >= 1; d--) {
            mp_int *zinv = d > 1 ? monty_mul(mc, inv, prefix[d - 1]) : mp_copy(inv);
            if (d > 1)
                monty_mul_into(mc, inv, inv, row[d]->Z);
            size_t base = (i * (WINDOW_SIZE - 1) + d - 1) * 3;
            mp_int x = mp_make_alias(table, base * rw, rw);
            mp_int y = mp_make_alias(table, (base + 1) * rw, rw);
            mp_int t = mp_make_alias(table, (base + 2) * rw, rw);
            monty_mul_into(mc, &x, row[d]->X, zinv);
            monty_mul_into(mc, &y, row[d]->Y, zinv);
            monty_mul_into(mc, &t, &x, &y);
            mp_free(zinv);
        }
        mp_free(inv);
        for (unsigned d = 1; d < WINDOW_SIZE; d++) {
            mp_free(prefix[d]);
            ecc_edwards_point_free(row[d]);
        }

        for (unsigned b = 0; b < WINDOW_BITS; b++) {
            EdwardsPoint *B2 = ecc_edwards_add(B, B);
            ecc_edwards_point_free(B);
            B = B2;
        }
    }
    ecc_edwards_point_free(B);
    ec->base_table = table;
    ec->base_windows = nwin;
}

EdwardsPoint *edwards_multiply_base(EdwardsCurve *ec, mp_int *n)
{
    if (!ec->base_table)
        edwards_build_base_table(ec);
    monty_context *mc = ec->mc;
    size_t rw = mc->rw;

    Pool pool(rw, 4 + 4 + 3 + 12);
    EX acc = ex_take(pool), sum = ex_take(pool);
    EX entry;
    entry.X = pool.take();
    entry.Y = pool.take();
    entry.T = pool.take();
    entry.Z = *monty_identity(mc);
    WTemps T;
    for (auto &t : T.t)
        t = pool.take();
    ex_set_neutral(ec, &acc);

    for (size_t i = 0; i < ec->base_windows; i++) {
        unsigned d = window_of(n, i);
        mp_clear(&entry.X);
        mp_copy_into(&entry.Y, monty_identity(mc));
        mp_clear(&entry.T);
        for (unsigned j = 1; j < WINDOW_SIZE; j++) {
            size_t base = (i * (WINDOW_SIZE - 1) + j - 1) * 3;
            mp_int x = mp_make_alias(ec->base_table, base * rw, rw);
            mp_int y = mp_make_alias(ec->base_table, (base + 1) * rw, rw);
            mp_int t = mp_make_alias(ec->base_table, (base + 2) * rw, rw);
            unsigned hit = eq_small(d, j);
            mp_select_into(&entry.X, &entry.X, &x, hit);
            mp_select_into(&entry.Y, &entry.Y, &y, hit);
            mp_select_into(&entry.T, &entry.T, &t, hit);
        }
        ex_add(ec, &sum, &acc, &entry, true, &T);
        ex_select(&acc, &sum, &sum, 0);
    }
    return ex_to_point(ec->base, &acc);
}

EdwardsPoint *edwards_multiply_window(EdwardsPoint *P, mp_int *n)
{
    EdwardsCurve *ec = P->ec;
    size_t rw = ec->mc->rw;
    Pool pool(rw, 4 * (WINDOW_SIZE + 3) + 12);
    WTemps T;
    for (auto &t : T.t)
        t = pool.take();

    EX table[WINDOW_SIZE];
    for (auto &e : table)
        e = ex_take(pool);
    ex_set_neutral(ec, &table[0]);
    mp_copy_into(&table[1].X, P->X);
    mp_copy_into(&table[1].Y, P->Y);
    mp_copy_into(&table[1].Z, P->Z);
    mp_copy_into(&table[1].T, P->T);
    for (unsigned j = 2; j < WINDOW_SIZE; j++)
        ex_add(ec, &table[j], &table[j - 1], &table[1], false, &T);

    EX acc = ex_take(pool), entry = ex_take(pool), sum = ex_take(pool);
    ex_set_neutral(ec, &acc);

    size_t nwin = (mp_max_bits(n) + WINDOW_BITS - 1) / WINDOW_BITS;
    for (size_t w = nwin; w-- > 0;) {
        for (unsigned b = 0; b < WINDOW_BITS; b++)
            ex_double(ec, &acc, &acc, &T);
        unsigned d = window_of(n, w);
        ex_select(&entry, &table[0], &table[0], 0);
        for (unsigned j = 1; j < WINDOW_SIZE; j++)
            ex_select(&entry, &entry, &table[j], eq_small(d, j));
        ex_add(ec, &sum, &acc, &entry, false, &T);
        ex_select(&acc, &sum, &sum, 0);
    }
    return ex_to_point(P, &acc);
}

}  // namespace

WeierstrassPoint *ecc_weierstrass_multiply(WeierstrassPoint *P, mp_int *n)
{
    WeierstrassCurve *wc = P->wc;
    // The comb covers scalars as wide as the field.
    if (P == wc->base && n->nw <= wc->mc->rw)
        return weierstrass_multiply_base(wc, n);
    return weierstrass_multiply_window(P, n);
}

EdwardsPoint *ecc_edwards_multiply(EdwardsPoint *P, mp_int *n)
{
    EdwardsCurve *ec = P->ec;
    if (P == ec->base && n->nw <= ec->mc->rw)
        return edwards_multiply_base(ec, n);
    return edwards_multiply_window(P, n);
}

// Point arithmetic on short Weierstrass curves (Jacobian coordinates) and
// twisted Edwards curves (extended coordinates). Every operation takes its
// temporaries from one block per call and chooses with masks, never with a
// branch on coordinates or scalars.
#include "putty/ecc.h"

#include <cassert>

#include "mpint_i.h"

// Field element temporaries, carved from a single block per operation.
namespace {
struct FieldScratch {
    mp_int *block;
    mp_int pool;
    size_t rw;

    FieldScratch(size_t rw_, size_t count)
    {
        rw = rw_;
        block = mp_make_sized(rw * count);
        pool = *block;
    }
    ~FieldScratch() { mp_free(block); }
    mp_int *get(mp_int *slot)
    {
        *slot = mp_alloc_from_scratch(&pool, rw);
        return slot;
    }
    FieldScratch(const FieldScratch &) = delete;
    FieldScratch &operator=(const FieldScratch &) = delete;
};
}  // namespace

#define FE(name)                                                                                   \
    mp_int name##_store;                                                                           \
    mp_int *name = fs.get(&name##_store)

// ===========================================================================
// Weierstrass curves.

WeierstrassCurve *ecc_weierstrass_curve(mp_int *p, mp_int *a, mp_int *b, mp_int *nonsquare_mod_p)
{
    WeierstrassCurve *wc = snew(WeierstrassCurve);
    wc->p = mp_copy(p);
    wc->mc = monty_new(wc->p);
    wc->a = monty_import(wc->mc, a);
    wc->b = monty_import(wc->mc, b);
    wc->sc = nonsquare_mod_p ? modsqrt_new(p, nonsquare_mod_p) : nullptr;
    wc->base = nullptr;
    wc->base_table = nullptr;
    wc->base_windows = 0;
    mp_int *pm3 = mp_copy(p);
    mp_sub_integer_into(pm3, pm3, 3);
    wc->a_is_minus_3 = mp_cmp_eq(pm3, a);
    mp_free(pm3);
    return wc;
}

void ecc_weierstrass_curve_free(WeierstrassCurve *wc)
{
    mp_free(wc->p);
    mp_free(wc->a);
    mp_free(wc->b);
    monty_free(wc->mc);
    if (wc->sc)
        modsqrt_free(wc->sc);
    if (wc->base_table)
        mp_free(wc->base_table);
    smemclr(wc, sizeof(*wc));
    sfree(wc);
}

static WeierstrassPoint *ecc_weierstrass_point_new_empty(WeierstrassCurve *wc)
{
    WeierstrassPoint *wp = snew(WeierstrassPoint);
    wp->wc = wc;
    wp->X = mp_make_sized(wc->mc->rw);
    wp->Y = mp_make_sized(wc->mc->rw);
    wp->Z = mp_make_sized(wc->mc->rw);
    return wp;
}

static WeierstrassPoint *ecc_weierstrass_point_new_imported(WeierstrassCurve *wc, mp_int *monty_x,
                                                            mp_int *monty_y)
{
    WeierstrassPoint *wp = ecc_weierstrass_point_new_empty(wc);
    mp_copy_into(wp->X, monty_x);
    mp_copy_into(wp->Y, monty_y);
    mp_copy_into(wp->Z, monty_identity(wc->mc));
    return wp;
}

WeierstrassPoint *ecc_weierstrass_point_new(WeierstrassCurve *wc, mp_int *x, mp_int *y)
{
    WeierstrassPoint *wp = ecc_weierstrass_point_new_empty(wc);
    monty_import_into(wc->mc, wp->X, x);
    monty_import_into(wc->mc, wp->Y, y);
    mp_copy_into(wp->Z, monty_identity(wc->mc));
    return wp;
}

WeierstrassPoint *ecc_weierstrass_point_new_identity(WeierstrassCurve *wc)
{
    return ecc_weierstrass_point_new_empty(wc);
}

WeierstrassPoint *ecc_weierstrass_point_copy(WeierstrassPoint *orig)
{
    WeierstrassPoint *wp = ecc_weierstrass_point_new_empty(orig->wc);
    mp_copy_into(wp->X, orig->X);
    mp_copy_into(wp->Y, orig->Y);
    mp_copy_into(wp->Z, orig->Z);
    return wp;
}

void ecc_weierstrass_point_free(WeierstrassPoint *wp)
{
    mp_free(wp->X);
    mp_free(wp->Y);
    mp_free(wp->Z);
    smemclr(wp, sizeof(*wp));
    sfree(wp);
}

// x^3 + a x + b for x in Montgomery form.
static void weierstrass_rhs(WeierstrassCurve *wc, mp_int *out, mp_int *x)
{
    monty_context *mc = wc->mc;
    FieldScratch fs(mc->rw, 2);
    FE(x2);
    FE(t);
    monty_mul_into(mc, x2, x, x);
    monty_add_into(mc, x2, x2, wc->a);
    monty_mul_into(mc, t, x2, x);
    monty_add_into(mc, out, t, wc->b);
}

WeierstrassPoint *ecc_weierstrass_point_new_from_x(WeierstrassCurve *wc, mp_int *xorig, unsigned desired_y_parity)
{
    assert(wc->sc);
    monty_context *mc = wc->mc;
    mp_int *x = monty_import(mc, xorig);
    mp_int *rhs = mp_make_sized(mc->rw);
    weierstrass_rhs(wc, rhs, x);

    unsigned success;
    mp_int *y = monty_modsqrt(wc->sc, rhs, &success);
    mp_free(rhs);
    if (!success) {
        mp_free(x);
        mp_free(y);
        return nullptr;
    }

    // Of the two roots y and p - y, take the one with the wanted low bit.
    mp_int *tmp = monty_export(mc, y);
    unsigned flip = (unsigned)(tmp->w[0] ^ desired_y_parity) & 1;
    mp_int *zero = mp_make_sized(mc->rw);
    mp_int *negy = monty_sub(mc, zero, y);
    mp_select_into(y, y, negy, flip);

    WeierstrassPoint *wp = ecc_weierstrass_point_new_imported(wc, x, y);
    mp_free(tmp);
    mp_free(zero);
    mp_free(negy);
    mp_free(x);
    mp_free(y);
    return wp;
}

// The common tail of addition and doubling: with lambda_n / (D Z1 Z2) the
// affine slope, U1 = x1 (Z1 Z2)^2, U1 + U2 = (x1 + x2)(Z1 Z2)^2 and
// S1 = y1 (Z1 Z2)^3, this gives the sum in Jacobian coordinates.
static void weierstrass_finish(WeierstrassCurve *wc, mp_int *X3, mp_int *Y3, mp_int *Z3, mp_int *lambda_n,
                               mp_int *D, mp_int *U1, mp_int *U2, mp_int *S1, mp_int *Z1, mp_int *Z2)
{
    monty_context *mc = wc->mc;
    FieldScratch fs(mc->rw, 6);
    FE(D2);
    FE(D3);
    FE(t1);
    FE(t2);
    FE(x3);
    FE(y3);

    monty_mul_into(mc, D2, D, D);
    monty_mul_into(mc, D3, D2, D);

    monty_add_into(mc, t1, U1, U2);
    monty_mul_into(mc, t1, D2, t1);
    monty_mul_into(mc, x3, lambda_n, lambda_n);
    monty_sub_into(mc, x3, x3, t1);

    monty_mul_into(mc, t1, D2, U1);
    monty_sub_into(mc, t1, t1, x3);
    monty_mul_into(mc, t1, lambda_n, t1);
    monty_mul_into(mc, t2, D3, S1);
    monty_sub_into(mc, y3, t1, t2);

    monty_mul_into(mc, t1, Z1, Z2);
    monty_mul_into(mc, Z3, t1, D);
    mp_copy_into(X3, x3);
    mp_copy_into(Y3, y3);
}

// The slope pieces of P + Q.
static void weierstrass_add_prologue(WeierstrassCurve *wc, WeierstrassPoint *P, WeierstrassPoint *Q,
                                     mp_int *U1, mp_int *U2, mp_int *S1, mp_int *lambda_n, mp_int *D)
{
    monty_context *mc = wc->mc;
    FieldScratch fs(mc->rw, 3);
    FE(Z1s);
    FE(Z2s);
    FE(S2);

    monty_mul_into(mc, Z1s, P->Z, P->Z);
    monty_mul_into(mc, Z2s, Q->Z, Q->Z);
    monty_mul_into(mc, U1, P->X, Z2s);
    monty_mul_into(mc, U2, Q->X, Z1s);
    monty_mul_into(mc, S1, P->Y, Z2s);
    monty_mul_into(mc, S1, S1, Q->Z);
    monty_mul_into(mc, S2, Q->Y, Z1s);
    monty_mul_into(mc, S2, S2, P->Z);
    monty_sub_into(mc, lambda_n, S2, S1);
    monty_sub_into(mc, D, U2, U1);
}

static void weierstrass_add_into(WeierstrassPoint *R, WeierstrassPoint *P, WeierstrassPoint *Q)
{
    WeierstrassCurve *wc = P->wc;
    assert(Q->wc == wc);
    FieldScratch fs(wc->mc->rw, 5);
    FE(U1);
    FE(U2);
    FE(S1);
    FE(lambda_n);
    FE(D);
    weierstrass_add_prologue(wc, P, Q, U1, U2, S1, lambda_n, D);
    // Equal points would make both pieces zero; the formula cannot double.
    assert(!(mp_eq_integer(lambda_n, 0) & mp_eq_integer(D, 0)));
    weierstrass_finish(wc, R->X, R->Y, R->Z, lambda_n, D, U1, U2, S1, P->Z, Q->Z);
}

WeierstrassPoint *ecc_weierstrass_add(WeierstrassPoint *P, WeierstrassPoint *Q)
{
    WeierstrassPoint *R = ecc_weierstrass_point_new_empty(P->wc);
    weierstrass_add_into(R, P, Q);
    return R;
}

static void weierstrass_double_into(WeierstrassPoint *R, WeierstrassPoint *P)
{
    WeierstrassCurve *wc = P->wc;
    monty_context *mc = wc->mc;
    FieldScratch fs(mc->rw, 6);
    FE(N);
    FE(D);
    FE(t);
    FE(D2);
    FE(D2X);
    FE(x3);

    // N = 3 X^2 + a Z^4, D = 2 Y.
    monty_mul_into(mc, t, P->X, P->X);
    monty_add_into(mc, N, t, t);
    monty_add_into(mc, N, N, t);
    monty_mul_into(mc, t, P->Z, P->Z);
    monty_mul_into(mc, t, t, t);
    monty_mul_into(mc, t, t, wc->a);
    monty_add_into(mc, N, N, t);
    monty_add_into(mc, D, P->Y, P->Y);

    // X3 = N^2 - 2 D^2 X; Y3 = N (D^2 X - X3) - D^3 Y; Z3 = Z D.
    monty_mul_into(mc, D2, D, D);
    monty_mul_into(mc, D2X, D2, P->X);
    monty_mul_into(mc, x3, N, N);
    monty_sub_into(mc, x3, x3, D2X);
    monty_sub_into(mc, x3, x3, D2X);

    monty_sub_into(mc, D2X, D2X, x3);
    monty_mul_into(mc, D2X, N, D2X);
    monty_mul_into(mc, t, D2, D);
    monty_mul_into(mc, t, t, P->Y);
    monty_mul_into(mc, R->Z, P->Z, D);
    monty_sub_into(mc, R->Y, D2X, t);
    mp_copy_into(R->X, x3);
}

WeierstrassPoint *ecc_weierstrass_double(WeierstrassPoint *P)
{
    WeierstrassPoint *R = ecc_weierstrass_point_new_empty(P->wc);
    weierstrass_double_into(R, P);
    return R;
}

WeierstrassPoint *ecc_weierstrass_add_general(WeierstrassPoint *P, WeierstrassPoint *Q)
{
    WeierstrassCurve *wc = P->wc;
    assert(Q->wc == wc);
    monty_context *mc = wc->mc;
    FieldScratch fs(mc->rw, 9);
    FE(U1);
    FE(U2);
    FE(S1);
    FE(lambda_n);
    FE(D);
    FE(N);
    FE(t);
    FE(Z2q);
    FE(Dd);

    weierstrass_add_prologue(wc, P, Q, U1, U2, S1, lambda_n, D);

    // The doubling slope of P, scaled to the addition's form:
    // lambda_n = (3 X1^2 + a Z1^4) Z2^4, D = 2 S1.
    monty_mul_into(mc, t, P->X, P->X);
    monty_add_into(mc, N, t, t);
    monty_add_into(mc, N, N, t);
    monty_mul_into(mc, t, P->Z, P->Z);
    monty_mul_into(mc, t, t, t);
    monty_mul_into(mc, t, t, wc->a);
    monty_add_into(mc, N, N, t);
    monty_mul_into(mc, Z2q, Q->Z, Q->Z);
    monty_mul_into(mc, Z2q, Z2q, Z2q);
    monty_mul_into(mc, N, N, Z2q);
    monty_add_into(mc, Dd, S1, S1);

    unsigned same = mp_eq_integer(lambda_n, 0) & mp_eq_integer(D, 0);
    mp_select_into(lambda_n, lambda_n, N, same);
    mp_select_into(D, D, Dd, same);

    WeierstrassPoint *R = ecc_weierstrass_point_new_empty(wc);
    weierstrass_finish(wc, R->X, R->Y, R->Z, lambda_n, D, U1, U2, S1, P->Z, Q->Z);

    unsigned p_id = ecc_weierstrass_is_identity(P);
    mp_select_into(R->X, R->X, Q->X, p_id);
    mp_select_into(R->Y, R->Y, Q->Y, p_id);
    mp_select_into(R->Z, R->Z, Q->Z, p_id);
    unsigned q_id = ecc_weierstrass_is_identity(Q);
    mp_select_into(R->X, R->X, P->X, q_id);
    mp_select_into(R->Y, R->Y, P->Y, q_id);
    mp_select_into(R->Z, R->Z, P->Z, q_id);

    unsigned r_id = ecc_weierstrass_is_identity(R);
    mp_cond_clear(R->X, r_id);
    mp_cond_clear(R->Y, r_id);
    return R;
}

unsigned ecc_weierstrass_is_identity(WeierstrassPoint *P)
{
    return mp_eq_integer(P->Z, 0);
}



static void weierstrass_normalise(WeierstrassPoint *wp)
{
    WeierstrassCurve *wc = wp->wc;
    monty_context *mc = wc->mc;
    if (mp_cmp_eq(wp->Z, monty_identity(mc)))
        return;
    // The field is prime: Fermat's inversion is far cheaper than the general one.
    mp_int *zinv = monty_invert_prime(mc, wp->Z);
    FieldScratch fs(mc->rw, 1);
    FE(zinv2);
    monty_mul_into(mc, zinv2, zinv, zinv);
    monty_mul_into(mc, wp->X, wp->X, zinv2);
    monty_mul_into(mc, zinv2, zinv2, zinv);
    monty_mul_into(mc, wp->Y, wp->Y, zinv2);
    // The identity (Z = 0) has no affine form: its X and Y came out zero
    // above, and Z stays zero so that it is still the identity.
    mp_select_into(wp->Z, monty_identity(mc), wp->Z, mp_eq_integer(wp->Z, 0));
    mp_free(zinv);
}

void ecc_weierstrass_get_affine(WeierstrassPoint *wp, mp_int **x, mp_int **y)
{
    WeierstrassCurve *wc = wp->wc;
    weierstrass_normalise(wp);
    if (x)
        *x = monty_export(wc->mc, wp->X);
    if (y)
        *y = monty_export(wc->mc, wp->Y);
}

unsigned ecc_weierstrass_point_valid(WeierstrassPoint *P)
{
    WeierstrassCurve *wc = P->wc;
    monty_context *mc = wc->mc;
    FieldScratch fs(mc->rw, 5);
    FE(lhs);
    FE(rhs);
    FE(Z2);
    FE(Z4);
    FE(t);

    // Y^2 = X^3 + a X Z^4 + b Z^6.
    monty_mul_into(mc, lhs, P->Y, P->Y);
    monty_mul_into(mc, Z2, P->Z, P->Z);
    monty_mul_into(mc, Z4, Z2, Z2);
    monty_mul_into(mc, rhs, P->X, P->X);
    monty_mul_into(mc, rhs, rhs, P->X);
    monty_mul_into(mc, t, wc->a, P->X);
    monty_mul_into(mc, t, t, Z4);
    monty_add_into(mc, rhs, rhs, t);
    monty_mul_into(mc, t, Z4, Z2);
    monty_mul_into(mc, t, t, wc->b);
    monty_add_into(mc, rhs, rhs, t);
    return mp_cmp_eq(lhs, rhs);
}

// ===========================================================================
// Edwards curves.

EdwardsCurve *ecc_edwards_curve(mp_int *p, mp_int *d, mp_int *a, mp_int *nonsquare_mod_p)
{
    EdwardsCurve *ec = snew(EdwardsCurve);
    ec->p = mp_copy(p);
    ec->mc = monty_new(ec->p);
    ec->d = monty_import(ec->mc, d);
    ec->a = monty_import(ec->mc, a);
    ec->sc = nonsquare_mod_p ? modsqrt_new(p, nonsquare_mod_p) : nullptr;
    ec->base = nullptr;
    ec->base_table = nullptr;
    ec->base_windows = 0;
    mp_int *pm1 = mp_copy(p);
    mp_sub_integer_into(pm1, pm1, 1);
    ec->a_sign = mp_eq_integer(a, 1) ? 1 : mp_cmp_eq(a, pm1) ? -1 : 0;
    mp_free(pm1);
    return ec;
}

void ecc_edwards_curve_free(EdwardsCurve *ec)
{
    mp_free(ec->p);
    mp_free(ec->d);
    mp_free(ec->a);
    monty_free(ec->mc);
    if (ec->sc)
        modsqrt_free(ec->sc);
    if (ec->base_table)
        mp_free(ec->base_table);
    smemclr(ec, sizeof(*ec));
    sfree(ec);
}

static EdwardsPoint *ecc_edwards_point_new_empty(EdwardsCurve *ec)
{
    EdwardsPoint *ep = snew(EdwardsPoint);
    ep->ec = ec;
    ep->X = mp_make_sized(ec->mc->rw);
    ep->Y = mp_make_sized(ec->mc->rw);
    ep->Z = mp_make_sized(ec->mc->rw);
    ep->T = mp_make_sized(ec->mc->rw);
    return ep;
}

static EdwardsPoint *ecc_edwards_point_new_imported(EdwardsCurve *ec, mp_int *monty_x, mp_int *monty_y)
{
    EdwardsPoint *ep = ecc_edwards_point_new_empty(ec);
    mp_copy_into(ep->X, monty_x);
    mp_copy_into(ep->Y, monty_y);
    mp_copy_into(ep->Z, monty_identity(ec->mc));
    monty_mul_into(ec->mc, ep->T, ep->X, ep->Y);
    return ep;
}

EdwardsPoint *ecc_edwards_point_new(EdwardsCurve *ec, mp_int *x, mp_int *y)
{
    mp_int *mx = monty_import(ec->mc, x);
    mp_int *my = monty_import(ec->mc, y);
    EdwardsPoint *ep = ecc_edwards_point_new_imported(ec, mx, my);
    mp_free(mx);
    mp_free(my);
    return ep;
}

EdwardsPoint *ecc_edwards_point_copy(EdwardsPoint *orig)
{
    EdwardsPoint *ep = ecc_edwards_point_new_empty(orig->ec);
    mp_copy_into(ep->X, orig->X);
    mp_copy_into(ep->Y, orig->Y);
    mp_copy_into(ep->Z, orig->Z);
    mp_copy_into(ep->T, orig->T);
    return ep;
}

void ecc_edwards_point_free(EdwardsPoint *ep)
{
    mp_free(ep->X);
    mp_free(ep->Y);
    mp_free(ep->Z);
    mp_free(ep->T);
    smemclr(ep, sizeof(*ep));
    sfree(ep);
}

EdwardsPoint *ecc_edwards_point_new_from_y(EdwardsCurve *ec, mp_int *yorig, unsigned desired_x_parity)
{
    assert(ec->sc);
    monty_context *mc = ec->mc;

    // x^2 = (y^2 - 1) / (d y^2 - a).
    mp_int *y = monty_import(mc, yorig);
    mp_int *y2 = monty_mul(mc, y, y);
    mp_int *num = monty_sub(mc, y2, monty_identity(mc));
    mp_int *dy2 = monty_mul(mc, ec->d, y2);
    mp_int *den = monty_sub(mc, dy2, ec->a);
    mp_int *deninv = monty_invert_prime(mc, den);
    mp_int *x2 = monty_mul(mc, num, deninv);
    mp_free(y2);
    mp_free(num);
    mp_free(dy2);
    mp_free(den);
    mp_free(deninv);

    unsigned success;
    mp_int *x = monty_modsqrt(ec->sc, x2, &success);
    mp_free(x2);
    if (!success) {
        mp_free(x);
        mp_free(y);
        return nullptr;
    }

    mp_int *tmp = monty_export(mc, x);
    unsigned flip = (unsigned)(tmp->w[0] ^ desired_x_parity) & 1;
    mp_int *zero = mp_make_sized(mc->rw);
    mp_int *negx = monty_sub(mc, zero, x);
    mp_select_into(x, x, negx, flip);

    EdwardsPoint *ep = ecc_edwards_point_new_imported(ec, x, y);
    mp_free(tmp);
    mp_free(zero);
    mp_free(negx);
    mp_free(x);
    mp_free(y);
    return ep;
}

// The unified formula for extended coordinates; it also doubles.
static void edwards_add_into(EdwardsPoint *R, EdwardsPoint *P, EdwardsPoint *Q)
{
    EdwardsCurve *ec = P->ec;
    assert(Q->ec == ec);
    monty_context *mc = ec->mc;
    FieldScratch fs(mc->rw, 9);
    FE(A);
    FE(B);
    FE(K);
    FE(D0);
    FE(E);
    FE(F);
    FE(G);
    FE(H);
    FE(t);

    monty_mul_into(mc, A, P->X, Q->X);
    monty_mul_into(mc, B, P->Y, Q->Y);
    monty_mul_into(mc, K, P->T, Q->T);
    monty_mul_into(mc, K, K, ec->d);
    monty_mul_into(mc, D0, P->Z, Q->Z);

    monty_add_into(mc, E, P->X, P->Y);
    monty_add_into(mc, t, Q->X, Q->Y);
    monty_mul_into(mc, E, E, t);
    monty_sub_into(mc, E, E, A);
    monty_sub_into(mc, E, E, B);

    monty_sub_into(mc, F, D0, K);
    monty_add_into(mc, G, D0, K);
    monty_mul_into(mc, t, ec->a, A);
    monty_sub_into(mc, H, B, t);

    monty_mul_into(mc, R->X, E, F);
    monty_mul_into(mc, R->Y, G, H);
    monty_mul_into(mc, R->Z, F, G);
    monty_mul_into(mc, R->T, H, E);
}

EdwardsPoint *ecc_edwards_add(EdwardsPoint *P, EdwardsPoint *Q)
{
    EdwardsPoint *R = ecc_edwards_point_new_empty(P->ec);
    edwards_add_into(R, P, Q);
    return R;
}



unsigned ecc_edwards_eq(EdwardsPoint *P, EdwardsPoint *Q)
{
    EdwardsCurve *ec = P->ec;
    assert(Q->ec == ec);
    monty_context *mc = ec->mc;
    FieldScratch fs(mc->rw, 2);
    FE(a);
    FE(b);
    unsigned eq = 1;

    monty_mul_into(mc, a, P->X, Q->Z);
    monty_mul_into(mc, b, Q->X, P->Z);
    eq &= mp_cmp_eq(a, b);
    monty_mul_into(mc, a, P->Y, Q->Z);
    monty_mul_into(mc, b, Q->Y, P->Z);
    eq &= mp_cmp_eq(a, b);
    return eq;
}

static void edwards_normalise(EdwardsPoint *ep)
{
    monty_context *mc = ep->ec->mc;
    // Already in affine form (a key's public point after its first use):
    // nothing secret is learnt from that, and an inversion is saved.
    if (mp_cmp_eq(ep->Z, monty_identity(mc)))
        return;
    mp_int *zinv = monty_invert_prime(mc, ep->Z);
    monty_mul_into(mc, ep->X, ep->X, zinv);
    monty_mul_into(mc, ep->Y, ep->Y, zinv);
    mp_copy_into(ep->Z, monty_identity(mc));
    monty_mul_into(mc, ep->T, ep->X, ep->Y);
    mp_free(zinv);
}

void ecc_edwards_get_affine(EdwardsPoint *ep, mp_int **x, mp_int **y)
{
    EdwardsCurve *ec = ep->ec;
    edwards_normalise(ep);
    if (x)
        *x = monty_export(ec->mc, ep->X);
    if (y)
        *y = monty_export(ec->mc, ep->Y);
}

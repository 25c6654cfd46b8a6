// Elliptic-curve point arithmetic on short Weierstrass and twisted Edwards
// curves, the curve records of the signature algorithms and the encodings of
// their points. Coordinates are held in Montgomery form; every operation that
// may see secret values runs without branches on them.
#pragma once

#include "putty/misc.h"
#include "putty/montgomery.h"
#include "putty/mpint.h"

// y^2 = x^3 + a x + b over the field of p.
struct WeierstrassPoint;
struct EdwardsPoint;

struct WeierstrassCurve {
    mp_int *p;
    monty_context *mc;
    modsqrt_context *sc;
    mp_int *a, *b;
    bool a_is_minus_3;  // allows a cheaper doubling
    // The base point of the curve record, if any, and the table of its
    // multiples that speeds up multiplying it (built at first use).
    WeierstrassPoint *base;
    mp_int *base_table;
    size_t base_windows;
};

// Jacobian coordinates: the affine point is (X/Z^2, Y/Z^3); Z = 0 is the
// identity.
struct WeierstrassPoint {
    mp_int *X, *Y, *Z;
    WeierstrassCurve *wc;
};

// a x^2 + y^2 = 1 + d x^2 y^2 over the field of p.
struct EdwardsCurve {
    mp_int *p;
    monty_context *mc;
    modsqrt_context *sc;
    mp_int *d, *a;
    int a_sign;  // +1 or -1 when a is 1 or -1 (no multiplication by a), else 0
    EdwardsPoint *base;
    mp_int *base_table;
    size_t base_windows;
};

// Extended coordinates: affine (X/Z, Y/Z), T = XY/Z.
struct EdwardsPoint {
    mp_int *X, *Y, *Z, *T;
    EdwardsCurve *ec;
};

WeierstrassCurve *ecc_weierstrass_curve(mp_int *p, mp_int *a, mp_int *b, mp_int *nonsquare_mod_p);
void ecc_weierstrass_curve_free(WeierstrassCurve *wc);
WeierstrassPoint *ecc_weierstrass_point_new(WeierstrassCurve *wc, mp_int *x, mp_int *y);
WeierstrassPoint *ecc_weierstrass_point_new_identity(WeierstrassCurve *wc);
WeierstrassPoint *ecc_weierstrass_point_new_from_x(WeierstrassCurve *wc, mp_int *x, unsigned desired_y_parity);
WeierstrassPoint *ecc_weierstrass_point_copy(WeierstrassPoint *orig);
void ecc_weierstrass_point_free(WeierstrassPoint *point);
WeierstrassPoint *ecc_weierstrass_add(WeierstrassPoint *P, WeierstrassPoint *Q);
WeierstrassPoint *ecc_weierstrass_double(WeierstrassPoint *P);
WeierstrassPoint *ecc_weierstrass_add_general(WeierstrassPoint *P, WeierstrassPoint *Q);
WeierstrassPoint *ecc_weierstrass_multiply(WeierstrassPoint *P, mp_int *n);
unsigned ecc_weierstrass_is_identity(WeierstrassPoint *P);
void ecc_weierstrass_get_affine(WeierstrassPoint *P, mp_int **x, mp_int **y);
unsigned ecc_weierstrass_point_valid(WeierstrassPoint *P);

EdwardsCurve *ecc_edwards_curve(mp_int *p, mp_int *d, mp_int *a, mp_int *nonsquare_mod_p);
void ecc_edwards_curve_free(EdwardsCurve *ec);
EdwardsPoint *ecc_edwards_point_new(EdwardsCurve *ec, mp_int *x, mp_int *y);
EdwardsPoint *ecc_edwards_point_new_from_y(EdwardsCurve *ec, mp_int *y, unsigned desired_x_parity);
EdwardsPoint *ecc_edwards_point_copy(EdwardsPoint *orig);
void ecc_edwards_point_free(EdwardsPoint *point);
EdwardsPoint *ecc_edwards_add(EdwardsPoint *P, EdwardsPoint *Q);
EdwardsPoint *ecc_edwards_multiply(EdwardsPoint *P, mp_int *n);
unsigned ecc_edwards_eq(EdwardsPoint *P, EdwardsPoint *Q);
void ecc_edwards_get_affine(EdwardsPoint *P, mp_int **x, mp_int **y);

// ---- Curve records.

enum EllipticCurveType { EC_WEIERSTRASS = 0, EC_MONTGOMERY = 1, EC_EDWARDS = 2 };

struct ec_curve {
    EllipticCurveType type;
    const char *name;      // SSH name inside ECDSA blobs; null for Edwards curves
    const char *textname;  // display name
    size_t fieldBits, fieldBytes;
    mp_int *p;
    union {
        struct {
            WeierstrassCurve *wc;
            WeierstrassPoint *G;
            mp_int *G_order;
        } w;
        struct {
            EdwardsCurve *ec;
            EdwardsPoint *G;
            mp_int *G_order;
            unsigned log2_cofactor;
        } e;
    };
};

ec_curve *ec_p256(void);
ec_curve *ec_p384(void);
ec_curve *ec_p521(void);
ec_curve *ec_ed25519(void);
ec_curve *ec_ed448(void);

// ---- Point encodings.

void BinarySink_put_wpoint(BinarySink *bs, WeierstrassPoint *point, const ec_curve *curve, bool bare);
void BinarySink_put_epoint(BinarySink *bs, EdwardsPoint *point, const ec_curve *curve, bool bare);
#define put_wpoint(bs, point, curve, bare) BinarySink_put_wpoint(BinarySink_UPCAST(bs), point, curve, bare)
#define put_epoint(bs, point, curve, bare) BinarySink_put_epoint(BinarySink_UPCAST(bs), point, curve, bare)

WeierstrassPoint *ecdsa_decode(ptrlen encoded, const ec_curve *curve);
EdwardsPoint *eddsa_decode(ptrlen encoded, const ec_curve *curve);

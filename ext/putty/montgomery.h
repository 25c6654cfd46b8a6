// Arithmetic modulo a fixed odd modulus in Montgomery form, constant-time
// exponentiation and square roots modulo a prime.
#pragma once

#include "putty/mpint.h"

struct monty_context {
    mp_int *modulus;
    size_t r_bits;
    size_t rw;
    size_t product_nw;
    mp_int *neg_inverse_mod_r;
    mp_int *r_powers[3];
    mp_int *scratch;
};

monty_context *monty_new(mp_int *modulus);
void monty_free(monty_context *mc);
mp_int *monty_modulus(monty_context *mc);
mp_int *monty_identity(monty_context *mc);
mp_int *monty_import(monty_context *mc, mp_int *x);
mp_int *monty_export(monty_context *mc, mp_int *x);
void monty_import_into(monty_context *mc, mp_int *r, mp_int *x);
void monty_export_into(monty_context *mc, mp_int *r, mp_int *x);
void monty_mul_into(monty_context *mc, mp_int *r, mp_int *x, mp_int *y);
mp_int *monty_mul(monty_context *mc, mp_int *x, mp_int *y);
mp_int *monty_add(monty_context *mc, mp_int *x, mp_int *y);
mp_int *monty_sub(monty_context *mc, mp_int *x, mp_int *y);
void monty_add_into(monty_context *mc, mp_int *r, mp_int *x, mp_int *y);
void monty_sub_into(monty_context *mc, mp_int *r, mp_int *x, mp_int *y);
mp_int *monty_invert(monty_context *mc, mp_int *x);
// The inverse for a prime modulus, by exponentiation: much faster than the
// general inversion for the curve fields and group orders.
mp_int *monty_invert_prime(monty_context *mc, mp_int *x);
mp_int *monty_pow(monty_context *mc, mp_int *base, mp_int *exponent);
// The same for an exponent that is public (a verification exponent): its
// running time follows the exponent's bits, so never give it a secret.
mp_int *monty_pow_public(monty_context *mc, mp_int *base, mp_int *exponent);

mp_int *mp_modpow(mp_int *base, mp_int *exponent, mp_int *modulus);

struct modsqrt_context {
    mp_int *p;
    monty_context *mc;
    size_t e;
    mp_int *k;
    mp_int *half_km1;
    mp_int *z;
    mp_int *zk;
};

modsqrt_context *modsqrt_new(mp_int *p, mp_int *any_nonsquare_mod_p);
void modsqrt_free(modsqrt_context *sc);
mp_int *monty_modsqrt(modsqrt_context *sc, mp_int *x, unsigned *success);

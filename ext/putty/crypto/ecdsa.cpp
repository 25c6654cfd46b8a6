// ECDSA on the NIST curves and EdDSA on Ed25519 and Ed448, as key
// algorithms of the key interface.
#include <cassert>

#include "putty/ecc.h"
#include "putty/keyalg.h"
#include "putty/montgomery.h"
#include "putty/ssh.h"

struct ec_sign_extra {
    ec_curve *(*curve)(void);
    const ssh_hashalg *hash;
    const unsigned char *oid;
    int oidlen;
    const char *alg_desc;
    const unsigned char *hash_prefix;
    int hash_prefix_len;
};

struct ecdsa_key {
    const ec_curve *curve;
    WeierstrassPoint *publicKey;
    mp_int *privateKey;
    ssh_key sshk;
};

struct eddsa_key {
    const ec_curve *curve;
    EdwardsPoint *publicKey;
    mp_int *privateKey;
    ssh_key sshk;
};

#define MAX_EDDSA_HASH_LEN 114

// ===========================================================================
// Shared operations.

static char *ec_signkey_invalid(ssh_key *, unsigned)
{
    return nullptr;
}

static int ec_shared_pubkey_bits(const ssh_keyalg *alg, ptrlen)
{
    const ec_sign_extra *extra = (const ec_sign_extra *)alg->extra;
    return (int)extra->curve()->fieldBits;
}

static char *ec_alg_desc(const ssh_keyalg *self)
{
    const ec_sign_extra *extra = (const ec_sign_extra *)self->extra;
    return dupstr(extra->alg_desc);
}

// Arithmetic modulo the (prime) group order in a Montgomery context kept
// per curve: no division per signature, and Fermat's inversion, which is
// much faster than the general one.
static monty_context *order_context(const ec_curve *curve)
{
    static struct {
        const ec_curve *curve;
        monty_context *mc;
    } contexts[8];
    monty_context *mc = nullptr;
    for (auto &c : contexts) {
        if (c.curve == curve) {
            mc = c.mc;
            break;
        }
        if (!c.curve) {
            c.curve = curve;
            c.mc = mc = monty_new(curve->w.G_order);
            break;
        }
    }
    assert(mc);
    return mc;
}

// v mod n for v below 2^bits(n), hence below 2n: one masked subtraction.
// On the NIST curves this covers affine x coordinates (p and n have the
// same length) and digests cut to n's length.
static mp_int *reduce_once(const ec_curve *curve, mp_int *v)
{
    mp_int *order = curve->w.G_order;
    mp_int *r = mp_make_sized(order->nw);
    mp_copy_into(r, v);
    mp_cond_sub_into(r, r, order, mp_cmp_hs(r, order));
    return r;
}

static bool fits_below_2n(const ec_curve *curve, size_t bits)
{
    return bits <= mp_get_nbits(curve->w.G_order);
}

// x y mod n for x < n and y no wider than n: the Montgomery product
// x y / R, times R^2 / R. SSH integers may carry an extra word for their sign
// byte, so the operands are brought to the context's width first.
static mp_int *modmul_order(const ec_curve *curve, mp_int *x, mp_int *y)
{
    monty_context *mc = order_context(curve);
    mp_int *xw = mp_make_sized(mc->rw), *yw = mp_make_sized(mc->rw);
    mp_copy_into(xw, x);
    mp_copy_into(yw, y);
    mp_int *r = monty_mul(mc, xw, yw);
    monty_mul_into(mc, r, r, mc->r_powers[1]);
    mp_free(xw);
    mp_free(yw);
    return r;
}

static mp_int *invert_mod_order(const ec_curve *curve, mp_int *x)
{
    monty_context *mc = order_context(curve);
    // Into Montgomery form by multiplying by R^2, out again by multiplying by 1.
    mp_int *one = mp_from_integer(1);
    mp_int *xr = mp_make_sized(mc->rw);
    mp_int *xin = fits_below_2n(curve, mp_max_bits(x)) ? reduce_once(curve, x) : mp_mod(x, curve->w.G_order);
    monty_mul_into(mc, xr, xin, mc->r_powers[1]);
    mp_int *inv = monty_invert_prime(mc, xr);
    mp_int *out = monty_mul(mc, inv, one);
    mp_free(one);
    mp_free(xr);
    mp_free(xin);
    mp_free(inv);
    return out;
}

static char *cache_str_of_affine(const char *prefix, mp_int *x, mp_int *y)
{
    char *xh = mp_get_hex(x), *yh = mp_get_hex(y);
    char *s = dupprintf("%s0x%s,0x%s", prefix, xh, yh);
    sfree(xh);
    sfree(yh);
    return s;
}

// ===========================================================================
// ECDSA.

static ssh_key *ecdsa_new_pub(const ssh_keyalg *alg, ptrlen data)
{
    const ec_sign_extra *extra = (const ec_sign_extra *)alg->extra;
    ec_curve *curve = extra->curve();
    assert(curve->type == EC_WEIERSTRASS);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, data);
    get_string(src);

    // The key type name is not compared; the curve name must match.
    if (!ptrlen_eq_string(get_string(src), curve->name))
        return nullptr;

    ecdsa_key *ek = snew(ecdsa_key);
    ek->sshk.vt = alg;
    ek->curve = curve;
    ek->privateKey = nullptr;
    ek->publicKey = ecdsa_decode(get_string(src), curve);
    if (get_err(src) || !ek->publicKey) {
        ssh_key_free(&ek->sshk);
        return nullptr;
    }
    return &ek->sshk;
}

static void ecdsa_freekey(ssh_key *key)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    if (ek->publicKey)
        ecc_weierstrass_point_free(ek->publicKey);
    if (ek->privateKey)
        mp_free(ek->privateKey);
    smemclr(ek, sizeof(*ek));
    sfree(ek);
}

// A private exponent wider than the group order is not a key; refusing it
// also keeps arithmetic on an arbitrarily long integer out of signing.
static bool ecdsa_private_too_wide(ecdsa_key *ek)
{
    return mp_get_nbits(ek->privateKey) > mp_get_nbits(ek->curve->w.G_order);
}

static ssh_key *ecdsa_new_priv(const ssh_keyalg *alg, ptrlen pub, ptrlen priv)
{
    ssh_key *sshk = ecdsa_new_pub(alg, pub);
    if (!sshk)
        return nullptr;
    ecdsa_key *ek = container_of(sshk, ecdsa_key, sshk);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, priv);
    ek->privateKey = get_mp_ssh2(src);
    if (ecdsa_private_too_wide(ek)) {
        ecdsa_freekey(sshk);
        return nullptr;
    }
    return sshk;
}

static ssh_key *ecdsa_new_priv_openssh(const ssh_keyalg *alg, BinarySource *src)
{
    const ec_sign_extra *extra = (const ec_sign_extra *)alg->extra;
    ec_curve *curve = extra->curve();
    assert(curve->type == EC_WEIERSTRASS);

    get_string(src);

    ecdsa_key *ek = snew(ecdsa_key);
    ek->sshk.vt = alg;
    ek->curve = curve;
    ek->privateKey = nullptr;
    ek->publicKey = ecdsa_decode(get_string(src), curve);
    if (!ek->publicKey) {
        ecdsa_freekey(&ek->sshk);
        return nullptr;
    }
    ek->privateKey = get_mp_ssh2(src);
    if (ecdsa_private_too_wide(ek)) {
        ecdsa_freekey(&ek->sshk);
        return nullptr;
    }
    return &ek->sshk;
}

static void ecdsa_public_blob(ssh_key *key, BinarySink *bs)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    BinarySink_put_stringz(bs, ek->sshk.vt->ssh_id);
    BinarySink_put_stringz(bs, ek->curve->name);
    BinarySink_put_wpoint(bs, ek->publicKey, ek->curve, false);
}

static void ecdsa_private_blob(ssh_key *key, BinarySink *bs)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    assert(ek->privateKey);
    BinarySink_put_mp_ssh2(bs, ek->privateKey);
}

static void ecdsa_openssh_blob(ssh_key *key, BinarySink *bs)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    BinarySink_put_stringz(bs, ek->curve->name);
    BinarySink_put_wpoint(bs, ek->publicKey, ek->curve, false);
    BinarySink_put_mp_ssh2(bs, ek->privateKey);
}

static bool ecdsa_has_private(ssh_key *key)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    return ek->privateKey != nullptr;
}

static char *ecdsa_cache_str(ssh_key *key)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    mp_int *x, *y;
    ecc_weierstrass_get_affine(ek->publicKey, &x, &y);
    char *prefix = dupprintf("%s,", ek->curve->name);
    char *s = cache_str_of_affine(prefix, x, y);
    sfree(prefix);
    mp_free(x);
    mp_free(y);
    return s;
}

static key_components *ecdsa_components(ssh_key *key)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    key_components *kc = key_components_new();
    key_components_add_text(kc, "key_type", "ECDSA");
    key_components_add_text(kc, "curve_name", ek->curve->textname);

    mp_int *x, *y;
    ecc_weierstrass_get_affine(ek->publicKey, &x, &y);
    key_components_add_mp(kc, "public_affine_x", x);
    key_components_add_mp(kc, "public_affine_y", y);
    mp_free(x);
    mp_free(y);

    if (ek->privateKey)
        key_components_add_mp(kc, "private_exponent", ek->privateKey);
    return kc;
}

static mp_int *ecdsa_signing_exponent_from_data(const ec_curve *curve, const ec_sign_extra *extra, ptrlen data)
{
    unsigned char hash[64];
    size_t hlen = extra->hash->hlen;
    assert(hlen <= sizeof(hash));
    hash_simple(extra->hash, data, hash);
    mp_int *z = mp_from_bytes_be(make_ptrlen(hash, hlen));
    smemclr(hash, sizeof(hash));

    // Keep the leading bits of the digest when it is wider than the order.
    size_t hbits = 8 * hlen, nbits = mp_get_nbits(curve->w.G_order);
    size_t shift = hbits > nbits ? hbits - nbits : 0;
    mp_int *zs = mp_rshift_safe(z, shift);
    mp_free(z);
    return zs;
}

static void ecdsa_sign(ssh_key *key, ptrlen data, unsigned, BinarySink *bs)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    const ec_sign_extra *extra = (const ec_sign_extra *)ek->sshk.vt->extra;
    assert(ek->privateKey);
    mp_int *order = ek->curve->w.G_order;

    mp_int *z = ecdsa_signing_exponent_from_data(ek->curve, extra, data);
    mp_int *k = rfc6979(extra->hash, order, ek->privateKey, data);

    WeierstrassPoint *kG = ecc_weierstrass_multiply(ek->curve->w.G, k);
    mp_int *x;
    ecc_weierstrass_get_affine(kG, &x, nullptr);
    ecc_weierstrass_point_free(kG);
    mp_int *r = fits_below_2n(ek->curve, ek->curve->fieldBits) ? reduce_once(ek->curve, x) : mp_mod(x, order);
    mp_free(x);

    mp_int *rd = modmul_order(ek->curve, r, ek->privateKey);
    mp_int *zred = reduce_once(ek->curve, z);
    mp_int *zrd = monty_add(order_context(ek->curve), zred, rd);
    mp_free(rd);
    mp_free(z);
    mp_free(zred);
    mp_int *invk = invert_mod_order(ek->curve, k);
    mp_free(k);
    mp_int *s = modmul_order(ek->curve, zrd, invk);
    mp_free(zrd);
    mp_free(invk);

    BinarySink_put_stringz(bs, ek->sshk.vt->ssh_id);
    strbuf *substr = strbuf_new();
    put_mp_ssh2(substr, r);
    put_mp_ssh2(substr, s);
    BinarySink_put_stringsb(bs, substr);

    mp_free(r);
    mp_free(s);
}

static bool ecdsa_verify(ssh_key *key, ptrlen sig, ptrlen data)
{
    ecdsa_key *ek = container_of(key, ecdsa_key, sshk);
    const ec_sign_extra *extra = (const ec_sign_extra *)ek->sshk.vt->extra;
    mp_int *order = ek->curve->w.G_order;

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, sig);
    if (!ptrlen_eq_string(get_string(src), ek->sshk.vt->ssh_id))
        return false;
    ptrlen sigstr = get_string(src);
    if (get_err(src))
        return false;

    BinarySource subsrc[1];
    BinarySource_BARE_INIT_PL(subsrc, sigstr);
    mp_int *r = get_mp_ssh2(subsrc);
    mp_int *s = get_mp_ssh2(subsrc);
    size_t order_bits = mp_get_nbits(order);
    if (get_err(subsrc) || mp_get_nbits(r) > order_bits || mp_get_nbits(s) > order_bits) {
        // Values wider than the order are invalid anyway; don't compute with them.
        mp_free(r);
        mp_free(s);
        return false;
    }

    unsigned invalid = 0;
    invalid |= mp_eq_integer(r, 0);
    invalid |= mp_eq_integer(s, 0);
    invalid |= mp_cmp_hs(r, order);
    invalid |= mp_cmp_hs(s, order);

    mp_int *z = ecdsa_signing_exponent_from_data(ek->curve, extra, data);
    mp_int *w = invert_mod_order(ek->curve, s);
    mp_int *zred = reduce_once(ek->curve, z);
    mp_int *u1 = modmul_order(ek->curve, zred, w);
    mp_int *u2 = modmul_order(ek->curve, r, w);
    mp_free(zred);
    mp_free(z);
    mp_free(w);

    WeierstrassPoint *u1G = ecc_weierstrass_multiply(ek->curve->w.G, u1);
    WeierstrassPoint *u2P = ecc_weierstrass_multiply(ek->publicKey, u2);
    WeierstrassPoint *sum = ecc_weierstrass_add_general(u1G, u2P);
    mp_free(u1);
    mp_free(u2);
    ecc_weierstrass_point_free(u1G);
    ecc_weierstrass_point_free(u2P);

    mp_int *x;
    ecc_weierstrass_get_affine(sum, &x, nullptr);
    ecc_weierstrass_point_free(sum);
    mp_int *xmod = mp_make_sized(order->nw);
    if (fits_below_2n(ek->curve, ek->curve->fieldBits)) {
        mp_copy_into(xmod, x);
        mp_cond_sub_into(xmod, xmod, order, mp_cmp_hs(xmod, order));
    } else {
        mp_divmod_into(x, order, nullptr, xmod);
    }
    mp_free(x);

    invalid |= 1 ^ mp_cmp_eq(r, xmod);
    mp_free(xmod);
    mp_free(r);
    mp_free(s);
    return !invalid;
}

// ===========================================================================
// EdDSA.

static ssh_key *eddsa_new_pub(const ssh_keyalg *alg, ptrlen data)
{
    const ec_sign_extra *extra = (const ec_sign_extra *)alg->extra;
    ec_curve *curve = extra->curve();
    assert(curve->type == EC_EDWARDS);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, data);
    get_string(src);

    eddsa_key *ek = snew(eddsa_key);
    ek->sshk.vt = alg;
    ek->curve = curve;
    ek->privateKey = nullptr;
    ek->publicKey = eddsa_decode(get_string(src), curve);
    if (get_err(src) || !ek->publicKey) {
        ssh_key_free(&ek->sshk);
        return nullptr;
    }
    return &ek->sshk;
}

static void eddsa_freekey(ssh_key *key)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    if (ek->publicKey)
        ecc_edwards_point_free(ek->publicKey);
    if (ek->privateKey)
        mp_free(ek->privateKey);
    smemclr(ek, sizeof(*ek));
    sfree(ek);
}

static ssh_key *eddsa_new_priv(const ssh_keyalg *alg, ptrlen pub, ptrlen priv)
{
    ssh_key *sshk = eddsa_new_pub(alg, pub);
    if (!sshk)
        return nullptr;
    eddsa_key *ek = container_of(sshk, eddsa_key, sshk);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, priv);
    ek->privateKey = mp_from_bytes_le(get_string(src));
    return sshk;
}

static ssh_key *eddsa_new_priv_openssh(const ssh_keyalg *alg, BinarySource *src)
{
    const ec_sign_extra *extra = (const ec_sign_extra *)alg->extra;
    ec_curve *curve = extra->curve();
    assert(curve->type == EC_EDWARDS);

    ptrlen pubkey_pl = get_string(src);
    ptrlen privkey_extended_pl = get_string(src);
    if (get_err(src) || pubkey_pl.len != curve->fieldBytes)
        return nullptr;

    // The private string is the seed followed by the public key again.
    if (privkey_extended_pl.len != 2 * curve->fieldBytes ||
        !smemeq((const unsigned char *)privkey_extended_pl.ptr + curve->fieldBytes, pubkey_pl.ptr,
                curve->fieldBytes))
        return nullptr;

    eddsa_key *ek = snew(eddsa_key);
    ek->sshk.vt = alg;
    ek->curve = curve;
    ek->privateKey = nullptr;
    ek->publicKey = eddsa_decode(pubkey_pl, curve);
    if (!ek->publicKey) {
        eddsa_freekey(&ek->sshk);
        return nullptr;
    }
    ek->privateKey = mp_from_bytes_le(make_ptrlen(privkey_extended_pl.ptr, curve->fieldBytes));
    return &ek->sshk;
}

static void eddsa_public_blob(ssh_key *key, BinarySink *bs)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    BinarySink_put_stringz(bs, ek->sshk.vt->ssh_id);
    BinarySink_put_epoint(bs, ek->publicKey, ek->curve, false);
}

static void eddsa_private_blob(ssh_key *key, BinarySink *bs)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    assert(ek->privateKey);
    BinarySink_put_uint32(bs, ek->curve->fieldBytes);
    for (size_t i = 0; i < ek->curve->fieldBytes; i++)
        BinarySink_put_byte(bs, mp_get_byte(ek->privateKey, i));
}

static void eddsa_openssh_blob(ssh_key *key, BinarySink *bs)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    assert(ek->curve->type == EC_EDWARDS);

    strbuf *pub_sb = strbuf_new();
    put_epoint(pub_sb, ek->publicKey, ek->curve, true);
    ptrlen pub = ptrlen_from_strbuf(pub_sb);

    BinarySink_put_stringpl(bs, pub);
    BinarySink_put_uint32(bs, pub.len + ek->curve->fieldBytes);
    for (size_t i = 0; i < ek->curve->fieldBytes; i++)
        BinarySink_put_byte(bs, mp_get_byte(ek->privateKey, i));
    BinarySink_put_datapl(bs, pub);
    strbuf_free(pub_sb);
}

static bool eddsa_has_private(ssh_key *key)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    return ek->privateKey != nullptr;
}

static char *eddsa_cache_str(ssh_key *key)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    mp_int *x, *y;
    ecc_edwards_get_affine(ek->publicKey, &x, &y);
    char *s = cache_str_of_affine("", x, y);
    mp_free(x);
    mp_free(y);
    return s;
}

static key_components *eddsa_components(ssh_key *key)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    key_components *kc = key_components_new();
    key_components_add_text(kc, "key_type", "EdDSA");
    key_components_add_text(kc, "curve_name", ek->curve->textname);

    mp_int *x, *y;
    ecc_edwards_get_affine(ek->publicKey, &x, &y);
    key_components_add_mp(kc, "public_affine_x", x);
    key_components_add_mp(kc, "public_affine_y", y);
    mp_free(x);
    mp_free(y);

    if (ek->privateKey)
        key_components_add_mp(kc, "private_exponent", ek->privateKey);
    return kc;
}

// H(prefix || R || A || data) as a little-endian integer.
static mp_int *eddsa_signing_exponent_from_data(eddsa_key *ek, const ec_sign_extra *extra, ptrlen r_encoded,
                                                ptrlen data)
{
    ssh_hash *h = ssh_hash_new(extra->hash);
    put_data(h, extra->hash_prefix, extra->hash_prefix_len);
    put_datapl(h, r_encoded);
    put_epoint(h, ek->publicKey, ek->curve, true);
    put_datapl(h, data);

    unsigned char hash[MAX_EDDSA_HASH_LEN];
    size_t hlen = extra->hash->hlen;
    assert(hlen <= sizeof(hash));
    ssh_hash_final(h, hash);
    mp_int *toret = mp_from_bytes_le(make_ptrlen(hash, hlen));
    smemclr(hash, sizeof(hash));
    return toret;
}

static void eddsa_sign(ssh_key *key, ptrlen data, unsigned, BinarySink *bs)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    const ec_sign_extra *extra = (const ec_sign_extra *)ek->sshk.vt->extra;
    assert(ek->privateKey);
    const ec_curve *curve = ek->curve;
    size_t n = curve->fieldBytes, hlen = extra->hash->hlen;

    // The secret scalar a and the nonce material both come from H(seed).
    unsigned char hash[MAX_EDDSA_HASH_LEN];
    assert(hlen <= sizeof(hash));
    ssh_hash *h = ssh_hash_new(extra->hash);
    for (size_t i = 0; i < n; i++)
        put_byte(h, mp_get_byte(ek->privateKey, i));
    ssh_hash_final(h, hash);

    mp_int *a = mp_from_bytes_le(make_ptrlen(hash, n));
    mp_set_bit(a, curve->fieldBits - 1, 1);
    mp_reduce_mod_2to(a, curve->fieldBits);
    for (unsigned bit = 0; bit < curve->e.log2_cofactor; bit++)
        mp_set_bit(a, bit, 0);

    h = ssh_hash_new(extra->hash);
    put_data(h, extra->hash_prefix, extra->hash_prefix_len);
    put_data(h, hash + n, hlen - n);
    put_datapl(h, data);
    ssh_hash_final(h, hash);
    mp_int *rfull = mp_from_bytes_le(make_ptrlen(hash, hlen));
    mp_int *r = mp_mod(rfull, curve->e.G_order);
    mp_free(rfull);
    smemclr(hash, sizeof(hash));

    EdwardsPoint *R = ecc_edwards_multiply(curve->e.G, r);
    strbuf *r_enc = strbuf_new();
    put_epoint(r_enc, R, curve, true);
    ecc_edwards_point_free(R);

    mp_int *k = eddsa_signing_exponent_from_data(ek, extra, ptrlen_from_strbuf(r_enc), data);
    mp_int *ka = mp_modmul(k, a, curve->e.G_order);
    mp_int *S = mp_modadd(r, ka, curve->e.G_order);
    mp_free(a);
    mp_free(k);
    mp_free(ka);
    mp_free(r);

    BinarySink_put_stringz(bs, ek->sshk.vt->ssh_id);
    BinarySink_put_uint32(bs, r_enc->len + n);
    BinarySink_put_data(bs, r_enc->u, r_enc->len);
    for (size_t i = 0; i < n; i++)
        BinarySink_put_byte(bs, mp_get_byte(S, i));

    strbuf_free(r_enc);
    mp_free(S);
}

static bool eddsa_verify(ssh_key *key, ptrlen sig, ptrlen data)
{
    eddsa_key *ek = container_of(key, eddsa_key, sshk);
    const ec_sign_extra *extra = (const ec_sign_extra *)ek->sshk.vt->extra;
    const ec_curve *curve = ek->curve;
    size_t n = curve->fieldBytes;

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, sig);
    if (!ptrlen_eq_string(get_string(src), ek->sshk.vt->ssh_id))
        return false;
    ptrlen sigstr = get_string(src);
    if (get_err(src))
        return false;

    BinarySource subsrc[1];
    BinarySource_BARE_INIT_PL(subsrc, sigstr);
    ptrlen rstr = get_data(subsrc, n);
    ptrlen sstr = get_data(subsrc, n);
    if (get_err(subsrc) || get_avail(subsrc))
        return false;

    EdwardsPoint *R = eddsa_decode(rstr, curve);
    if (!R)
        return false;

    mp_int *S = mp_from_bytes_le(sstr);
    if (mp_cmp_hs(S, curve->e.G_order)) {
        mp_free(S);
        ecc_edwards_point_free(R);
        return false;
    }

    // The group has order 2^c L, so k may be reduced modulo that first: half
    // the work for Ed25519, less for Ed448.
    mp_int *kfull = eddsa_signing_exponent_from_data(ek, extra, rstr, data);
    mp_int *group_order = mp_new(mp_get_nbits(curve->e.G_order) + curve->e.log2_cofactor);
    mp_lshift_fixed_into(group_order, curve->e.G_order, curve->e.log2_cofactor);
    mp_int *k = mp_mod(kfull, group_order);
    mp_free(kfull);
    mp_free(group_order);

    EdwardsPoint *SG = ecc_edwards_multiply(curve->e.G, S);
    EdwardsPoint *kA = ecc_edwards_multiply(ek->publicKey, k);
    EdwardsPoint *rhs = ecc_edwards_add(R, kA);
    bool valid = ecc_edwards_eq(SG, rhs);

    ecc_edwards_point_free(SG);
    ecc_edwards_point_free(kA);
    ecc_edwards_point_free(rhs);
    ecc_edwards_point_free(R);
    mp_free(S);
    mp_free(k);
    return valid;
}

// ===========================================================================
// Records.

static const unsigned char nistp256_oid[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};
static const unsigned char nistp384_oid[] = {0x2b, 0x81, 0x04, 0x00, 0x22};
static const unsigned char nistp521_oid[] = {0x2b, 0x81, 0x04, 0x00, 0x23};
static const unsigned char ed25519_oid[] = {0x2b, 0x65, 0x70};
static const unsigned char ed448_oid[] = {0x2b, 0x65, 0x71};

static const unsigned char no_hash_prefix[1] = {0};

// dom4 for Ed448 with no pre-hash and an empty context.
static const unsigned char ed448_hash_prefix[] = {'S', 'i', 'g', 'E', 'd', '4', '4', '8', 0x00, 0x00};

static const ec_sign_extra sign_extra_nistp256 = {
    ec_p256, &ssh_sha256, nistp256_oid, lenof(nistp256_oid), "NIST p256", nullptr, 0,
};
static const ec_sign_extra sign_extra_nistp384 = {
    ec_p384, &ssh_sha384, nistp384_oid, lenof(nistp384_oid), "NIST p384", nullptr, 0,
};
static const ec_sign_extra sign_extra_nistp521 = {
    ec_p521, &ssh_sha512, nistp521_oid, lenof(nistp521_oid), "NIST p521", nullptr, 0,
};
static const ec_sign_extra sign_extra_ed25519 = {
    ec_ed25519, &ssh_sha512, ed25519_oid, lenof(ed25519_oid), "Ed25519", no_hash_prefix, 0,
};
static const ec_sign_extra sign_extra_ed448 = {
    ec_ed448,  &ssh_shake256_114bytes, ed448_oid, lenof(ed448_oid), "Ed448", ed448_hash_prefix,
    lenof(ed448_hash_prefix),
};

#define ECDSA_RECORD(id, extra)                                                                    \
    {                                                                                              \
        ecdsa_new_pub, ecdsa_new_priv, ecdsa_new_priv_openssh, ecdsa_freekey, ec_signkey_invalid,  \
            ecdsa_sign, ecdsa_verify, ecdsa_public_blob, ecdsa_private_blob, ecdsa_openssh_blob,   \
            ecdsa_has_private, ecdsa_cache_str, ecdsa_components, nullkey_base_key, nullptr,       \
            nullptr, nullptr, nullptr, ec_shared_pubkey_bits, nullkey_supported_flags,             \
            nullkey_alternate_ssh_id, ec_alg_desc, nullkey_variable_size_no, nullptr, id, id,      \
            &extra, false, nullptr,                                                                \
    }

#define EDDSA_RECORD(id, extra)                                                                    \
    {                                                                                              \
        eddsa_new_pub, eddsa_new_priv, eddsa_new_priv_openssh, eddsa_freekey, ec_signkey_invalid,  \
            eddsa_sign, eddsa_verify, eddsa_public_blob, eddsa_private_blob, eddsa_openssh_blob,   \
            eddsa_has_private, eddsa_cache_str, eddsa_components, nullkey_base_key, nullptr,       \
            nullptr, nullptr, nullptr, ec_shared_pubkey_bits, nullkey_supported_flags,             \
            nullkey_alternate_ssh_id, ec_alg_desc, nullkey_variable_size_no, nullptr, id, id,      \
            &extra, false, nullptr,                                                                \
    }

const ssh_keyalg ssh_ecdsa_nistp256 = ECDSA_RECORD("ecdsa-sha2-nistp256", sign_extra_nistp256);
const ssh_keyalg ssh_ecdsa_nistp384 = ECDSA_RECORD("ecdsa-sha2-nistp384", sign_extra_nistp384);
const ssh_keyalg ssh_ecdsa_nistp521 = ECDSA_RECORD("ecdsa-sha2-nistp521", sign_extra_nistp521);
const ssh_keyalg ssh_ecdsa_ed25519 = EDDSA_RECORD("ssh-ed25519", sign_extra_ed25519);
const ssh_keyalg ssh_ecdsa_ed448 = EDDSA_RECORD("ssh-ed448", sign_extra_ed448);

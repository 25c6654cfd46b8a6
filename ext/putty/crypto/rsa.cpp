// RSA keys with PKCS#1 v1.5 signatures over SHA-1, SHA-256 or SHA-512.
#include <cassert>
#include <initializer_list>

#include "putty/keyalg.h"
#include "putty/montgomery.h"
#include "putty/ssh.h"

// Montgomery contexts and CRT exponents, made at the first operation that
// needs them so that signing and verifying need no division.
struct rsa_cache {
    monty_context *mc_n;
    monty_context *mc_p, *mc_q;
    mp_int *dp, *dq;  // d mod (p - 1), d mod (q - 1)
    mp_int *iqmp_m;   // iqmp in p's Montgomery form
};

struct rsa_key {
    mp_int *modulus, *exponent, *private_exponent, *p, *q, *iqmp;
    rsa_cache *cache;
    ssh_key sshk;
};

// The largest integer a key may carry. Anything wider is not a usable RSA
// key, and exponentiating with it would take unbounded time.
#define RSA_MAX_BITS 16384

static void rsa_cache_free(rsa_key *key)
{
    rsa_cache *c = key->cache;
    if (!c)
        return;
    for (monty_context *mc : {c->mc_n, c->mc_p, c->mc_q})
        if (mc)
            monty_free(mc);
    for (mp_int *m : {c->dp, c->dq, c->iqmp_m})
        if (m)
            mp_free(m);
    smemclr(c, sizeof(*c));
    sfree(c);
    key->cache = nullptr;
}

static rsa_cache *rsa_get_cache(rsa_key *key)
{
    if (!key->cache) {
        key->cache = snew(rsa_cache);
        memset(key->cache, 0, sizeof(*key->cache));
    }
    return key->cache;
}

// A context over x in as few words as its value needs: wire integers carry
// a sign byte, which would otherwise cost a whole extra word in every product
// (and miss the product code made for the usual key sizes).
static monty_context *monty_new_fitted(mp_int *x)
{
    size_t words = (mp_get_nbits(x) + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    mp_int *fit = mp_make_sized(words ? words : 1);
    mp_copy_into(fit, x);
    monty_context *mc = monty_new(fit);
    mp_free(fit);
    return mc;
}

static monty_context *rsa_public_context(rsa_key *key)
{
    rsa_cache *c = rsa_get_cache(key);
    if (!c->mc_n)
        c->mc_n = monty_new_fitted(key->modulus);
    return c->mc_n;
}

static rsa_cache *rsa_private_cache(rsa_key *key)
{
    rsa_cache *c = rsa_get_cache(key);
    if (!c->mc_p) {
        c->mc_p = monty_new_fitted(key->p);
        c->mc_q = monty_new_fitted(key->q);
        mp_int *pm1 = mp_copy(key->p);
        mp_sub_integer_into(pm1, pm1, 1);
        mp_int *qm1 = mp_copy(key->q);
        mp_sub_integer_into(qm1, qm1, 1);
        // All below p or q, so they fit the contexts' widths.
        c->dp = mp_make_sized(c->mc_p->rw);
        c->dq = mp_make_sized(c->mc_q->rw);
        mp_divmod_into(key->private_exponent, pm1, nullptr, c->dp);
        mp_divmod_into(key->private_exponent, qm1, nullptr, c->dq);
        mp_free(pm1);
        mp_free(qm1);
        mp_int *iqmp = mp_make_sized(c->mc_p->rw);
        mp_copy_into(iqmp, key->iqmp);
        c->iqmp_m = monty_mul(c->mc_p, iqmp, c->mc_p->r_powers[1]);
        mp_free(iqmp);
    }
    return c;
}

static void freersakey(rsa_key *key)
{
    rsa_cache_free(key);
    mp_int **members[] = {&key->modulus, &key->exponent, &key->private_exponent, &key->p, &key->q, &key->iqmp};
    for (mp_int **m : members) {
        if (*m) {
            mp_free(*m);
            *m = nullptr;
        }
    }
}

static rsa_key *rsa_key_new(const ssh_keyalg *alg)
{
    rsa_key *rsa = snew(rsa_key);
    memset(rsa, 0, sizeof(*rsa));
    rsa->sshk.vt = alg;
    return rsa;
}

static void rsa2_freekey(ssh_key *key)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    freersakey(rsa);
    smemclr(rsa, sizeof(*rsa));
    sfree(rsa);
}

static bool rsa_too_wide(mp_int *x)
{
    return x && mp_get_nbits(x) > RSA_MAX_BITS;
}

// Public values fit to compute with: a bounded size and an odd modulus
// (Montgomery arithmetic needs one; an even n is no RSA modulus).
static bool rsa_public_usable(rsa_key *rsa)
{
    return !rsa_too_wide(rsa->modulus) && !rsa_too_wide(rsa->exponent) && (rsa->modulus->w[0] & 1);
}

// The consistency check of a private key. It also puts the larger prime in
// p and recomputes iqmp for that order.
static bool rsa_verify(rsa_key *key)
{
    if (rsa_too_wide(key->private_exponent) || rsa_too_wide(key->p) || rsa_too_wide(key->q) ||
        rsa_too_wide(key->iqmp))
        return false;
    if (!mp_hs_integer(key->p, 2) || !mp_hs_integer(key->q, 2))
        return false;
    // CRT signing exponentiates modulo p and q, which must be odd.
    if (!(key->p->w[0] & 1) || !(key->q->w[0] & 1))
        return false;

    unsigned ok = 1;
    mp_int *n = mp_mul(key->p, key->q);
    ok &= mp_cmp_eq(n, key->modulus);
    mp_free(n);

    mp_int *ed = mp_mul(key->exponent, key->private_exponent);
    mp_int *pm1 = mp_copy(key->p);
    mp_sub_integer_into(pm1, pm1, 1);
    mp_int *ed_pm1 = mp_mod(ed, pm1);
    ok &= mp_eq_integer(ed_pm1, 1);
    mp_free(pm1);
    mp_free(ed_pm1);

    mp_int *qm1 = mp_copy(key->q);
    mp_sub_integer_into(qm1, qm1, 1);
    mp_int *ed_qm1 = mp_mod(ed, qm1);
    ok &= mp_eq_integer(ed_qm1, 1);
    mp_free(qm1);
    mp_free(ed_qm1);
    mp_free(ed);

    mp_int *max_pq = mp_max(key->p, key->q);
    mp_int *min_pq = mp_min(key->p, key->q);
    mp_free(key->p);
    mp_free(key->q);
    key->p = max_pq;
    key->q = min_pq;
    if (key->iqmp)
        mp_free(key->iqmp);
    key->iqmp = mp_invert(key->q, key->p);

    return ok;
}

// base^d mod (p q) by the Chinese remainder theorem, with the key's cached
// contexts: base mod p enters Montgomery form by a reduction and a product
// (base < n < p R when p and q are of one size), and the halves recombine by
// Garner's formula, sq + q ((sp - sq) iqmp mod p), which is below n.
static mp_int *crt_modpow_cached(rsa_key *rsa, mp_int *base)
{
    rsa_cache *c = rsa_private_cache(rsa);
    mp_int *halves[2];
    monty_context *mcs[2] = {c->mc_p, c->mc_q};
    mp_int *exps[2] = {c->dp, c->dq};
    for (int i = 0; i < 2; i++) {
        monty_context *mc = mcs[i];
        mp_int *bm = monty_export(mc, base);
        monty_mul_into(mc, bm, bm, mc->r_powers[2]);
        mp_int *sm = monty_pow(mc, bm, exps[i]);
        halves[i] = monty_export(mc, sm);
        mp_free(bm);
        mp_free(sm);
    }

    mp_int *diff = monty_sub(c->mc_p, halves[0], halves[1]);
    mp_int *h = monty_mul(c->mc_p, diff, c->iqmp_m);
    mp_int *result = mp_make_sized(rsa->modulus->nw);
    mp_mul_into(result, rsa->q, h);
    mp_add_into(result, result, halves[1]);
    mp_free(diff);
    mp_free(h);
    mp_free(halves[0]);
    mp_free(halves[1]);
    return result;
}

// The same by the general formula, for primes of different sizes.
static mp_int *crt_modpow(mp_int *base, mp_int *exp, mp_int *mod, mp_int *p, mp_int *q, mp_int *iqmp)
{
    mp_int *pm1 = mp_copy(p);
    mp_sub_integer_into(pm1, pm1, 1);
    mp_int *qm1 = mp_copy(q);
    mp_sub_integer_into(qm1, qm1, 1);
    mp_int *pexp = mp_mod(exp, pm1);
    mp_int *qexp = mp_mod(exp, qm1);
    mp_free(pm1);
    mp_free(qm1);

    mp_int *pbase = mp_mod(base, p);
    mp_int *qbase = mp_mod(base, q);
    mp_int *presult = mp_modpow(pbase, pexp, p);
    mp_int *qresult = mp_modpow(qbase, qexp, q);
    mp_free(pbase);
    mp_free(qbase);
    mp_free(pexp);
    mp_free(qexp);

    // sp - sq, made non-negative by adding p when sq >= sp.
    mp_int *sp = mp_make_sized(p->nw + 1);
    mp_copy_into(sp, presult);
    mp_cond_add_into(sp, sp, p, mp_cmp_hs(qresult, presult));
    mp_int *diff = mp_sub(sp, qresult);
    mp_free(sp);
    mp_free(presult);

    mp_int *multiplier = mp_mul(iqmp, q);
    mp_int *product = mp_mul(multiplier, diff);
    mp_free(multiplier);
    mp_free(diff);
    mp_int *reduced = mp_mod(product, mod);
    mp_free(product);
    mp_int *result = mp_modadd(reduced, qresult, mod);
    mp_free(reduced);
    mp_free(qresult);
    return result;
}

// ===========================================================================
// PKCS#1 v1.5 encoding.

static const unsigned char sha1_asn1_prefix[] = {
    0x00, 0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14,
};
static const unsigned char sha256_asn1_prefix[] = {
    0x00, 0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
    0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20,
};
static const unsigned char sha512_asn1_prefix[] = {
    0x00, 0x30, 0x51, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
    0x65, 0x03, 0x04, 0x02, 0x03, 0x05, 0x00, 0x04, 0x40,
};

static ptrlen rsa_pkcs1_prefix_for_hash(const ssh_hashalg *halg)
{
    if (halg == &ssh_sha1)
        return make_ptrlen(sha1_asn1_prefix, sizeof(sha1_asn1_prefix));
    if (halg == &ssh_sha256)
        return make_ptrlen(sha256_asn1_prefix, sizeof(sha256_asn1_prefix));
    if (halg == &ssh_sha512)
        return make_ptrlen(sha512_asn1_prefix, sizeof(sha512_asn1_prefix));
    assert(false && "bad hash algorithm for RSA PKCS#1");
    return make_ptrlen(nullptr, 0);
}

static size_t rsa_pkcs1_length_of_fixed_parts(const ssh_hashalg *halg)
{
    return halg->hlen + rsa_pkcs1_prefix_for_hash(halg).len + 2;
}

static unsigned char *rsa_pkcs1_signature_string(size_t nbytes, const ssh_hashalg *halg, ptrlen data)
{
    ptrlen prefix = rsa_pkcs1_prefix_for_hash(halg);
    size_t fixed_parts = rsa_pkcs1_length_of_fixed_parts(halg);
    assert(nbytes >= fixed_parts);
    size_t padding = nbytes - fixed_parts;

    unsigned char *bytes = snewn(nbytes, unsigned char);
    bytes[0] = 0;
    bytes[1] = 1;
    memset(bytes + 2, 0xFF, padding);
    memcpy(bytes + 2 + padding, prefix.ptr, prefix.len);
    hash_simple(halg, data, bytes + 2 + padding + prefix.len);
    return bytes;
}

static const ssh_hashalg *rsa2_hash_alg_for_flags(unsigned flags, const char **protocol_id_out)
{
    const ssh_hashalg *halg;
    const char *protocol_id;
    if (flags & RSA_SHA2_256_FLAG) {
        halg = &ssh_sha256;
        protocol_id = "rsa-sha2-256";
    } else if (flags & RSA_SHA2_512_FLAG) {
        halg = &ssh_sha512;
        protocol_id = "rsa-sha2-512";
    } else {
        halg = &ssh_sha1;
        protocol_id = "ssh-rsa";
    }
    if (protocol_id_out)
        *protocol_id_out = protocol_id;
    return halg;
}

static unsigned rsa2_record_flags(const ssh_keyalg *alg)
{
    return *(const unsigned *)alg->extra;
}

// ===========================================================================
// Key operations.

static ssh_key *rsa2_new_pub(const ssh_keyalg *self, ptrlen data)
{
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, data);
    if (!ptrlen_eq_string(get_string(src), "ssh-rsa"))
        return nullptr;

    rsa_key *rsa = rsa_key_new(self);
    rsa->exponent = get_mp_ssh2(src);
    rsa->modulus = get_mp_ssh2(src);
    if (get_err(src) || !rsa_public_usable(rsa)) {
        rsa2_freekey(&rsa->sshk);
        return nullptr;
    }
    return &rsa->sshk;
}

static ssh_key *rsa2_new_priv(const ssh_keyalg *self, ptrlen pub, ptrlen priv)
{
    ssh_key *sshk = rsa2_new_pub(self, pub);
    if (!sshk)
        return nullptr;
    rsa_key *rsa = container_of(sshk, rsa_key, sshk);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, priv);
    rsa->private_exponent = get_mp_ssh2(src);
    rsa->p = get_mp_ssh2(src);
    rsa->q = get_mp_ssh2(src);
    rsa->iqmp = get_mp_ssh2(src);

    if (get_err(src) || !rsa_verify(rsa)) {
        rsa2_freekey(&rsa->sshk);
        return nullptr;
    }
    return &rsa->sshk;
}

static ssh_key *rsa2_new_priv_openssh(const ssh_keyalg *, BinarySource *src)
{
    rsa_key *rsa = rsa_key_new(&ssh_rsa);
    rsa->modulus = get_mp_ssh2(src);
    rsa->exponent = get_mp_ssh2(src);
    rsa->private_exponent = get_mp_ssh2(src);
    rsa->iqmp = get_mp_ssh2(src);
    rsa->p = get_mp_ssh2(src);
    rsa->q = get_mp_ssh2(src);

    if (get_err(src) || !rsa_public_usable(rsa) || !rsa_verify(rsa)) {
        rsa2_freekey(&rsa->sshk);
        return nullptr;
    }
    return &rsa->sshk;
}

static char *rsa2_invalid(ssh_key *key, unsigned flags)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    size_t bits = mp_get_nbits(rsa->modulus), nbytes = (bits + 7) / 8;
    const char *sign_alg_name;
    const ssh_hashalg *halg = rsa2_hash_alg_for_flags(flags | rsa2_record_flags(key->vt), &sign_alg_name);
    if (nbytes < rsa_pkcs1_length_of_fixed_parts(halg))
        return dupprintf("%zu-bit RSA key is too short to generate %s signatures", bits, sign_alg_name);
    return nullptr;
}

static void rsa2_sign(ssh_key *key, ptrlen data, unsigned flags, BinarySink *bs)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    const char *sign_alg_name;
    const ssh_hashalg *halg = rsa2_hash_alg_for_flags(flags | rsa2_record_flags(key->vt), &sign_alg_name);
    size_t nbytes = (mp_get_nbits(rsa->modulus) + 7) / 8;

    BinarySink_put_stringz(bs, sign_alg_name);

    // A modulus too short for the encoding can make no signature; an empty
    // one keeps the blob well-formed and never verifies.
    if (nbytes < rsa_pkcs1_length_of_fixed_parts(halg)) {
        BinarySink_put_uint32(bs, 0);
        return;
    }

    unsigned char *bytes = rsa_pkcs1_signature_string(nbytes, halg, data);
    mp_int *in = mp_from_bytes_be(make_ptrlen(bytes, nbytes));
    smemclr(bytes, nbytes);
    sfree(bytes);

    // The cached form needs p and q of one word count and n within two of them.
    rsa_cache *c = rsa_private_cache(rsa);
    mp_int *out = c->mc_p->rw == c->mc_q->rw && in->nw <= 2 * c->mc_q->rw
                      ? crt_modpow_cached(rsa, in)
                      : crt_modpow(in, rsa->private_exponent, rsa->modulus, rsa->p, rsa->q, rsa->iqmp);
    mp_free(in);

    size_t outbytes = (mp_get_nbits(out) + 7) / 8;
    BinarySink_put_uint32(bs, outbytes);
    for (size_t i = outbytes; i-- > 0;)
        BinarySink_put_byte(bs, mp_get_byte(out, i));
    mp_free(out);
}

static bool rsa2_verify(ssh_key *key, ptrlen sig, ptrlen data)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    const ssh_hashalg *halg = rsa2_hash_alg_for_flags(rsa2_record_flags(key->vt), nullptr);
    size_t nbytes = (mp_get_nbits(rsa->modulus) + 7) / 8;
    if (nbytes < rsa_pkcs1_length_of_fixed_parts(halg))
        return false;

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, sig);
    ptrlen type = get_string(src);
    ptrlen in_pl = get_string(src);
    if (get_err(src) || !ptrlen_eq_string(type, key->vt->ssh_id))
        return false;
    // A signature longer than the modulus cannot be below it.
    if (in_pl.len > nbytes)
        return false;

    // Everything here is public: a cached context and the exponent's own bits.
    monty_context *mc = rsa_public_context(rsa);
    mp_int *in = mp_from_bytes_be(in_pl);
    mp_int *in_m = monty_mul(mc, in, mc->r_powers[1]);
    mp_int *out_m = monty_pow_public(mc, in_m, rsa->exponent);
    mp_int *one = mp_from_integer(1);
    mp_int *out = monty_mul(mc, out_m, one);
    mp_free(in);
    mp_free(in_m);
    mp_free(out_m);
    mp_free(one);

    unsigned char *bytes = rsa_pkcs1_signature_string(nbytes, halg, data);
    unsigned diff = 0;
    for (size_t i = 0; i < nbytes; i++)
        diff |= bytes[nbytes - 1 - i] ^ mp_get_byte(out, i);
    smemclr(bytes, nbytes);
    sfree(bytes);
    mp_free(out);
    return diff == 0;
}

static void rsa2_public_blob(ssh_key *key, BinarySink *bs)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    BinarySink_put_stringz(bs, "ssh-rsa");
    BinarySink_put_mp_ssh2(bs, rsa->exponent);
    BinarySink_put_mp_ssh2(bs, rsa->modulus);
}

static void rsa2_private_blob(ssh_key *key, BinarySink *bs)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    BinarySink_put_mp_ssh2(bs, rsa->private_exponent);
    BinarySink_put_mp_ssh2(bs, rsa->p);
    BinarySink_put_mp_ssh2(bs, rsa->q);
    BinarySink_put_mp_ssh2(bs, rsa->iqmp);
}

static void rsa2_openssh_blob(ssh_key *key, BinarySink *bs)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    BinarySink_put_mp_ssh2(bs, rsa->modulus);
    BinarySink_put_mp_ssh2(bs, rsa->exponent);
    BinarySink_put_mp_ssh2(bs, rsa->private_exponent);
    BinarySink_put_mp_ssh2(bs, rsa->iqmp);
    BinarySink_put_mp_ssh2(bs, rsa->p);
    BinarySink_put_mp_ssh2(bs, rsa->q);
}

static bool rsa2_has_private(ssh_key *key)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    return rsa->private_exponent != nullptr;
}

static char *rsa2_cache_str(ssh_key *key)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    char *e = mp_get_hex(rsa->exponent), *n = mp_get_hex(rsa->modulus);
    char *s = dupprintf("0x%s,0x%s", e, n);
    burnstr(e);
    burnstr(n);
    return s;
}

static key_components *rsa2_components(ssh_key *key)
{
    rsa_key *rsa = container_of(key, rsa_key, sshk);
    key_components *kc = key_components_new();
    key_components_add_text(kc, "key_type", "RSA");
    key_components_add_mp(kc, "public_modulus", rsa->modulus);
    key_components_add_mp(kc, "public_exponent", rsa->exponent);
    if (rsa->private_exponent) {
        key_components_add_mp(kc, "private_exponent", rsa->private_exponent);
        key_components_add_mp(kc, "private_p", rsa->p);
        key_components_add_mp(kc, "private_q", rsa->q);
        key_components_add_mp(kc, "private_inverse_q_mod_p", rsa->iqmp);
    }
    return kc;
}

static int rsa2_pubkey_bits(const ssh_keyalg *self, ptrlen pub)
{
    ssh_key *sshk = rsa2_new_pub(self, pub);
    if (!sshk)
        return -1;
    rsa_key *rsa = container_of(sshk, rsa_key, sshk);
    int bits = (int)mp_get_nbits(rsa->modulus);
    rsa2_freekey(sshk);
    return bits;
}

static char *rsa2_alg_desc(const ssh_keyalg *)
{
    return dupstr("RSA");
}

static unsigned ssh_rsa_supported_flags(const ssh_keyalg *)
{
    return RSA_SHA2_256_FLAG | RSA_SHA2_512_FLAG;
}

static const char *ssh_rsa_alternate_ssh_id(const ssh_keyalg *self, unsigned flags)
{
    if (flags & RSA_SHA2_512_FLAG)
        return ssh_rsa_sha512.ssh_id;
    if (flags & RSA_SHA2_256_FLAG)
        return ssh_rsa_sha256.ssh_id;
    return self->ssh_id;
}

static const unsigned ssh_rsa_flags = 0;
static const unsigned ssh_rsa_sha256_flags = RSA_SHA2_256_FLAG;
static const unsigned ssh_rsa_sha512_flags = RSA_SHA2_512_FLAG;

#define RSA_RECORD(id, flags_op, alt_op, extra)                                                    \
    {                                                                                              \
        rsa2_new_pub, rsa2_new_priv, rsa2_new_priv_openssh, rsa2_freekey, rsa2_invalid, rsa2_sign, \
            rsa2_verify, rsa2_public_blob, rsa2_private_blob, rsa2_openssh_blob, rsa2_has_private, \
            rsa2_cache_str, rsa2_components, nullkey_base_key, nullptr, nullptr, nullptr, nullptr, \
            rsa2_pubkey_bits, flags_op, alt_op, rsa2_alg_desc, nullkey_variable_size_yes, nullptr, \
            id, "rsa2", &extra, false, nullptr,                                                    \
    }

const ssh_keyalg ssh_rsa = RSA_RECORD("ssh-rsa", ssh_rsa_supported_flags, ssh_rsa_alternate_ssh_id, ssh_rsa_flags);
const ssh_keyalg ssh_rsa_sha256 =
    RSA_RECORD("rsa-sha2-256", nullkey_supported_flags, nullkey_alternate_ssh_id, ssh_rsa_sha256_flags);
const ssh_keyalg ssh_rsa_sha512 =
    RSA_RECORD("rsa-sha2-512", nullkey_supported_flags, nullkey_alternate_ssh_id, ssh_rsa_sha512_flags);

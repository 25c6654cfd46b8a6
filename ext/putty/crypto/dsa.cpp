// DSA keys and "ssh-dss" signatures, with RFC 6979 nonces over SHA-1.
#include <cassert>
#include <initializer_list>

#include "putty/keyalg.h"
#include "putty/montgomery.h"
#include "putty/ssh.h"

struct dsa_key {
    mp_int *p, *q, *g, *y, *x;
    ssh_key sshk;
};

// Wider values are no usable DSA key and would make exponentiation take
// unbounded time.
#define DSA_MAX_BITS 16384

static void dsa_freekey(ssh_key *key)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    for (mp_int *m : {dsa->p, dsa->q, dsa->g, dsa->y, dsa->x})
        if (m)
            mp_free(m);
    smemclr(dsa, sizeof(*dsa));
    sfree(dsa);
}

static dsa_key *dsa_key_new(void)
{
    dsa_key *dsa = snew(dsa_key);
    memset(dsa, 0, sizeof(*dsa));
    dsa->sshk.vt = &ssh_dsa;
    return dsa;
}

// Values fit to compute with: all present, bounded, p non-zero, q at least
// 2 (signing picks its nonce from [1, q), which q = 1 leaves empty, so the
// search would never end), and p odd, since exponentiation modulo p needs an
// odd modulus.
static bool dsa_usable(dsa_key *dsa)
{
    for (mp_int *m : {dsa->p, dsa->q, dsa->g, dsa->y, dsa->x})
        if (m && mp_get_nbits(m) > DSA_MAX_BITS)
            return false;
    if (mp_eq_integer(dsa->p, 0) || !mp_hs_integer(dsa->q, 2))
        return false;
    return (dsa->p->w[0] & 1) != 0;
}

static ssh_key *dsa_new_pub(const ssh_keyalg *, ptrlen data)
{
    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, data);
    if (!ptrlen_eq_string(get_string(src), "ssh-dss"))
        return nullptr;

    dsa_key *dsa = dsa_key_new();
    dsa->p = get_mp_ssh2(src);
    dsa->q = get_mp_ssh2(src);
    dsa->g = get_mp_ssh2(src);
    dsa->y = get_mp_ssh2(src);
    dsa->x = nullptr;

    if (get_err(src) || !dsa_usable(dsa)) {
        dsa_freekey(&dsa->sshk);
        return nullptr;
    }
    return &dsa->sshk;
}

static ssh_key *dsa_new_priv(const ssh_keyalg *self, ptrlen pub, ptrlen priv)
{
    ssh_key *sshk = dsa_new_pub(self, pub);
    if (!sshk)
        return nullptr;
    dsa_key *dsa = container_of(sshk, dsa_key, sshk);

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, priv);
    dsa->x = get_mp_ssh2(src);
    if (get_err(src) || !dsa_usable(dsa)) {
        dsa_freekey(&dsa->sshk);
        return nullptr;
    }

    // An optional hash of the parameters guards against their substitution.
    ptrlen hash = get_string(src);
    if (!get_err(src) && hash.len == 20) {
        unsigned char digest[20];
        ssh_hash *h = ssh_hash_new(&ssh_sha1);
        put_mp_ssh2(h, dsa->p);
        put_mp_ssh2(h, dsa->q);
        put_mp_ssh2(h, dsa->g);
        ssh_hash_final(h, digest);
        bool matches = smemeq(hash.ptr, digest, 20);
        smemclr(digest, sizeof(digest));
        if (!matches) {
            dsa_freekey(&dsa->sshk);
            return nullptr;
        }
    }

    mp_int *ytest = mp_modpow(dsa->g, dsa->x, dsa->p);
    unsigned ok = mp_cmp_eq(ytest, dsa->y);
    mp_free(ytest);
    if (!ok) {
        dsa_freekey(&dsa->sshk);
        return nullptr;
    }
    return &dsa->sshk;
}

static ssh_key *dsa_new_priv_openssh(const ssh_keyalg *, BinarySource *src)
{
    dsa_key *dsa = dsa_key_new();
    dsa->p = get_mp_ssh2(src);
    dsa->q = get_mp_ssh2(src);
    dsa->g = get_mp_ssh2(src);
    dsa->y = get_mp_ssh2(src);
    dsa->x = get_mp_ssh2(src);

    if (get_err(src) || !dsa_usable(dsa)) {
        dsa_freekey(&dsa->sshk);
        return nullptr;
    }
    return &dsa->sshk;
}

static char *dsa_invalid(ssh_key *, unsigned)
{
    return nullptr;
}

static void dsa_sign(ssh_key *key, ptrlen data, unsigned, BinarySink *bs)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    assert(dsa->x);

    unsigned char digest[20];
    hash_simple(&ssh_sha1, data, digest);

    mp_int *k = rfc6979(&ssh_sha1, dsa->q, dsa->x, data);
    mp_int *kinv = mp_invert(k, dsa->q);

    mp_int *gkp = mp_modpow(dsa->g, k, dsa->p);
    mp_int *r = mp_mod(gkp, dsa->q);
    mp_free(gkp);

    mp_int *h = mp_from_bytes_be(make_ptrlen(digest, 20));
    mp_int *xr = mp_mul(dsa->x, r);
    mp_int *hxr = mp_add(xr, h);
    mp_int *s = mp_modmul(kinv, hxr, dsa->q);
    mp_free(hxr);
    mp_free(xr);
    mp_free(kinv);
    mp_free(k);
    mp_free(h);
    smemclr(digest, sizeof(digest));

    BinarySink_put_stringz(bs, "ssh-dss");
    BinarySink_put_uint32(bs, 40);
    for (size_t i = 0; i < 20; i++)
        BinarySink_put_byte(bs, mp_get_byte(r, 19 - i));
    for (size_t i = 0; i < 20; i++)
        BinarySink_put_byte(bs, mp_get_byte(s, 19 - i));

    mp_free(r);
    mp_free(s);
}

static bool dsa_verify(ssh_key *key, ptrlen sig, ptrlen data)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    if (!dsa->p)
        return false;

    BinarySource src[1];
    BinarySource_BARE_INIT_PL(src, sig);

    // A bare 40-byte r || s is accepted as well as the named form.
    ptrlen sigpl;
    if (sig.len == 40) {
        sigpl = sig;
    } else {
        ptrlen type = get_string(src);
        sigpl = get_string(src);
        if (get_err(src) || !ptrlen_eq_string(type, "ssh-dss") || sigpl.len != 40)
            return false;
    }

    mp_int *r = mp_from_bytes_be(make_ptrlen(sigpl.ptr, 20));
    mp_int *s = mp_from_bytes_be(make_ptrlen((const unsigned char *)sigpl.ptr + 20, 20));
    if (mp_eq_integer(r, 0) || mp_cmp_hs(r, dsa->q) || mp_eq_integer(s, 0) || mp_cmp_hs(s, dsa->q)) {
        mp_free(r);
        mp_free(s);
        return false;
    }

    mp_int *w = mp_invert(s, dsa->q);

    unsigned char digest[20];
    hash_simple(&ssh_sha1, data, digest);
    mp_int *sha = mp_from_bytes_be(make_ptrlen(digest, 20));

    mp_int *u1 = mp_modmul(sha, w, dsa->q);
    mp_int *u2 = mp_modmul(r, w, dsa->q);
    mp_int *gu1p = mp_modpow(dsa->g, u1, dsa->p);
    mp_int *yu2p = mp_modpow(dsa->y, u2, dsa->p);
    mp_int *gu1yu2p = mp_modmul(gu1p, yu2p, dsa->p);
    mp_int *v = mp_mod(gu1yu2p, dsa->q);

    bool valid = mp_cmp_eq(v, r);

    mp_free(w);
    mp_free(sha);
    mp_free(u1);
    mp_free(u2);
    mp_free(gu1p);
    mp_free(yu2p);
    mp_free(gu1yu2p);
    mp_free(v);
    mp_free(r);
    mp_free(s);
    return valid;
}

static void dsa_public_blob(ssh_key *key, BinarySink *bs)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    BinarySink_put_stringz(bs, "ssh-dss");
    BinarySink_put_mp_ssh2(bs, dsa->p);
    BinarySink_put_mp_ssh2(bs, dsa->q);
    BinarySink_put_mp_ssh2(bs, dsa->g);
    BinarySink_put_mp_ssh2(bs, dsa->y);
}

static void dsa_private_blob(ssh_key *key, BinarySink *bs)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    BinarySink_put_mp_ssh2(bs, dsa->x);
}

static void dsa_openssh_blob(ssh_key *key, BinarySink *bs)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    BinarySink_put_mp_ssh2(bs, dsa->p);
    BinarySink_put_mp_ssh2(bs, dsa->q);
    BinarySink_put_mp_ssh2(bs, dsa->g);
    BinarySink_put_mp_ssh2(bs, dsa->y);
    BinarySink_put_mp_ssh2(bs, dsa->x);
}

static bool dsa_has_private(ssh_key *key)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    return dsa->x != nullptr;
}

static char *dsa_cache_str(ssh_key *key)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    strbuf *sb = strbuf_new();
    const char *sep = "0x";
    for (mp_int *m : {dsa->p, dsa->q, dsa->g, dsa->y}) {
        char *hex = mp_get_hex(m);
        put_fmt(sb, "%s%s", sep, hex);
        burnstr(hex);
        sep = ",0x";
    }
    return strbuf_to_str(sb);
}

static key_components *dsa_components(ssh_key *key)
{
    dsa_key *dsa = container_of(key, dsa_key, sshk);
    key_components *kc = key_components_new();
    assert(dsa->p);
    key_components_add_text(kc, "key_type", "DSA");
    key_components_add_mp(kc, "p", dsa->p);
    key_components_add_mp(kc, "q", dsa->q);
    key_components_add_mp(kc, "g", dsa->g);
    key_components_add_mp(kc, "public_y", dsa->y);
    if (dsa->x)
        key_components_add_mp(kc, "private_x", dsa->x);
    return kc;
}

static int dsa_pubkey_bits(const ssh_keyalg *self, ptrlen pub)
{
    ssh_key *sshk = dsa_new_pub(self, pub);
    if (!sshk)
        return -1;
    dsa_key *dsa = container_of(sshk, dsa_key, sshk);
    int bits = (int)mp_get_nbits(dsa->p);
    dsa_freekey(sshk);
    return bits;
}

static char *dsa_alg_desc(const ssh_keyalg *)
{
    return dupstr("DSA");
}

const ssh_keyalg ssh_dsa = {
    dsa_new_pub,       dsa_new_priv,     dsa_new_priv_openssh, dsa_freekey,      dsa_invalid,
    dsa_sign,          dsa_verify,       dsa_public_blob,      dsa_private_blob, dsa_openssh_blob,
    dsa_has_private,   dsa_cache_str,    dsa_components,       nullkey_base_key, nullptr,
    nullptr,           nullptr,          nullptr,              dsa_pubkey_bits,  nullkey_supported_flags,
    nullkey_alternate_ssh_id, dsa_alg_desc, nullkey_variable_size_yes, nullptr, "ssh-dss",
    "dss",             nullptr,          false,                nullptr,
};

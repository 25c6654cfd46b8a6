// Deterministic per-signature secrets for DSA and ECDSA: the HMAC-DRBG
// construction of RFC 6979, so signing needs no random source.
#include "putty/keyalg.h"
#include "putty/ssh.h"

#include <cassert>

#include "mpint_i.h"

#define MAX_HASH_LEN 114

namespace {
struct RFC6979 {
    mp_int *q, *x;
    size_t qbits, qbytes;
    const ssh_hashalg *hashalg;
    ssh2_mac *mac;
    size_t hlen;
    unsigned char V[MAX_HASH_LEN];
    size_t T_nblocks;
    unsigned char *T;
};
}  // namespace

// The leading qbits of a byte string as an integer.
static mp_int *bits2int(RFC6979 *s, ptrlen data)
{
    size_t bytes = data.len < s->qbytes ? data.len : s->qbytes;
    mp_int *b = mp_from_bytes_be(make_ptrlen(data.ptr, bytes));
    if (8 * bytes > s->qbits)
        mp_rshift_fixed_into(b, b, 8 * bytes - s->qbits);
    return b;
}

static void put_octets_of(RFC6979 *s, BinarySink *bs, mp_int *v)
{
    for (size_t i = s->qbytes; i-- > 0;)
        BinarySink_put_byte(bs, mp_get_byte(v, i));
}

// v mod q. A value of at most qbits bits is below 2q, so one masked
// subtraction does; only wider ones need a division.
static mp_int *reduce_mod_q(RFC6979 *s, mp_int *v, bool below_2q)
{
    if (!below_2q && mp_max_bits(v) > s->qbits)
        return mp_mod(v, s->q);
    mp_int *r = mp_make_sized(s->q->nw);
    mp_copy_into(r, v);
    mp_cond_sub_into(r, r, s->q, mp_cmp_hs(r, s->q));
    return r;
}

static void int2octets(RFC6979 *s, BinarySink *bs, mp_int *v, bool below_2q)
{
    mp_int *reduced = reduce_mod_q(s, v, below_2q);
    put_octets_of(s, bs, reduced);
    mp_free(reduced);
}

static void bits2octets(RFC6979 *s, BinarySink *bs, ptrlen h)
{
    mp_int *z = bits2int(s, h);
    int2octets(s, bs, z, true);
    mp_free(z);
}

static RFC6979 *rfc6979_new(const ssh_hashalg *hashalg, mp_int *q, mp_int *x)
{
    RFC6979 *s = snew(RFC6979);
    memset(s, 0, sizeof(*s));
    s->q = q;
    s->x = x;
    s->qbits = mp_get_nbits(q);
    s->qbytes = (s->qbits + 7) / 8;
    s->hashalg = hashalg;
    s->hlen = hashalg->hlen;
    assert(s->hlen <= MAX_HASH_LEN);
    s->mac = hmac_new_from_hash(hashalg);
    s->T_nblocks = (s->qbits + 8 * s->hlen - 1) / (8 * s->hlen);
    s->T = snewn(s->T_nblocks * s->hlen, unsigned char);
    return s;
}

static void rfc6979_free(RFC6979 *s)
{
    smemclr(s->T, s->T_nblocks * s->hlen);
    sfree(s->T);
    ssh2_mac_free(s->mac);
    smemclr(s, sizeof(*s));
    sfree(s);
}

// HMAC_K(V || extra...) for the current key, into out.
static void hmac_with_key(RFC6979 *s, const unsigned char *K, unsigned char *out, int sep, ptrlen xoct,
                          ptrlen h1oct)
{
    ssh2_mac_setkey(s->mac, make_ptrlen(K, s->hlen));
    ssh2_mac_start(s->mac);
    put_data(s->mac, s->V, s->hlen);
    if (sep >= 0)
        put_byte(s->mac, (unsigned char)sep);
    put_datapl(s->mac, xoct);
    put_datapl(s->mac, h1oct);
    ssh2_mac_genresult(s->mac, out);
}

static void rfc6979_setup(RFC6979 *s, ptrlen message, unsigned char *K)
{
    unsigned char h1[MAX_HASH_LEN];
    ssh_hash *h = ssh_hash_new(s->hashalg);
    put_datapl(h, message);
    ssh_hash_final(h, h1);

    strbuf *xoct = strbuf_new_nm(), *h1oct = strbuf_new_nm();
    int2octets(s, BinarySink_UPCAST(xoct), s->x, false);
    bits2octets(s, BinarySink_UPCAST(h1oct), make_ptrlen(h1, s->hlen));

    memset(s->V, 1, s->hlen);
    memset(K, 0, s->hlen);
    ptrlen none = make_ptrlen("", 0);

    for (int sep = 0; sep < 2; sep++) {
        hmac_with_key(s, K, K, sep, ptrlen_from_strbuf(xoct), ptrlen_from_strbuf(h1oct));
        hmac_with_key(s, K, s->V, -1, none, none);
    }

    strbuf_free(xoct);
    strbuf_free(h1oct);
    smemclr(h1, sizeof(h1));
}

static mp_int *rfc6979_attempt(RFC6979 *s, unsigned char *K, unsigned *ok)
{
    ptrlen none = make_ptrlen("", 0);
    for (size_t i = 0; i < s->T_nblocks; i++) {
        hmac_with_key(s, K, s->V, -1, none, none);
        memcpy(s->T + i * s->hlen, s->V, s->hlen);
    }

    mp_int *k = bits2int(s, make_ptrlen(s->T, s->T_nblocks * s->hlen));
    *ok = mp_hs_integer(k, 1) & (1 ^ mp_cmp_hs(k, s->q));

    hmac_with_key(s, K, K, 0, none, none);
    hmac_with_key(s, K, s->V, -1, none, none);
    smemclr(s->T, s->T_nblocks * s->hlen);
    return k;
}

mp_int *rfc6979(const ssh_hashalg *hashalg, mp_int *q, mp_int *x, ptrlen message)
{
    RFC6979 *s = rfc6979_new(hashalg, q, x);
    unsigned char K[MAX_HASH_LEN];
    rfc6979_setup(s, message, K);

    mp_int *k;
    while (true) {
        unsigned ok;
        k = rfc6979_attempt(s, K, &ok);
        if (ok)
            break;
        mp_free(k);
    }

    smemclr(K, sizeof(K));
    rfc6979_free(s);
    return k;
}

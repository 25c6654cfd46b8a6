// BLAKE2b (RFC 7693), unkeyed, digests of up to 64 bytes.
#include "putty/ssh.h"

#include <cassert>

static const uint64_t iv[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

// RFC 7693's ten permutations, then the first two again for rounds 10 and 11.
static const uint8_t sigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

static inline uint64_t ror64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

#define BLAKE2_G(v, a, b, c, d, x, y)                                                              \
    do {                                                                                           \
        v[a] = v[a] + v[b] + x;                                                                    \
        v[d] = ror64(v[d] ^ v[a], 32);                                                             \
        v[c] = v[c] + v[d];                                                                        \
        v[b] = ror64(v[b] ^ v[c], 24);                                                             \
        v[a] = v[a] + v[b] + y;                                                                    \
        v[d] = ror64(v[d] ^ v[a], 16);                                                             \
        v[c] = v[c] + v[d];                                                                        \
        v[b] = ror64(v[b] ^ v[c], 63);                                                             \
    } while (0)

static void f(uint64_t h[8], const uint8_t *blk, uint64_t lenlo, uint64_t lenhi, bool final)
{
    uint64_t m[16], v[16];
    for (int i = 0; i < 16; i++)
        m[i] = GET_64BIT_LSB_FIRST(blk + 8 * i);
    for (int i = 0; i < 8; i++) {
        v[i] = h[i];
        v[i + 8] = iv[i];
    }
    v[12] ^= lenlo;
    v[13] ^= lenhi;
    if (final)
        v[14] = ~v[14];
    for (int r = 0; r < 12; r++) {
        const uint8_t *s = sigma[r];
        BLAKE2_G(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
        BLAKE2_G(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
        BLAKE2_G(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
        BLAKE2_G(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
        BLAKE2_G(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
        BLAKE2_G(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
        BLAKE2_G(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
        BLAKE2_G(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; i++)
        h[i] ^= v[i] ^ v[i + 8];
    smemclr(m, sizeof(m));
    smemclr(v, sizeof(v));
}

struct blake2b {
    uint64_t h[8];
    unsigned hashlen;
    uint8_t block[128];
    size_t used;
    uint64_t lenhi, lenlo;
    BinarySink_IMPLEMENTATION;
    ssh_hash hash;
};

static blake2b *blake2b_from_hash(ssh_hash *hash)
{
    return (blake2b *)((char *)hash - offsetof(blake2b, hash));
}

static void blake2b_write(BinarySink *bs, const void *vp, size_t len)
{
    blake2b *s = BinarySink_DOWNCAST(bs, blake2b);
    const uint8_t *p = (const uint8_t *)vp;
    while (len > 0) {
        // A full block waits until more input arrives: the last block of
        // the message is compressed by digest, with the final flag.
        if (s->used == sizeof(s->block)) {
            f(s->h, s->block, s->lenlo, s->lenhi, false);
            s->used = 0;
        }
        size_t chunk = sizeof(s->block) - s->used;
        if (chunk > len)
            chunk = len;
        memcpy(s->block + s->used, p, chunk);
        s->used += chunk;
        p += chunk;
        len -= chunk;
        s->lenlo += chunk;
        s->lenhi += (s->lenlo < chunk);
    }
}

static void blake2b_reset(ssh_hash *hash)
{
    blake2b *s = blake2b_from_hash(hash);
    memcpy(s->h, iv, sizeof(s->h));
    s->h[0] ^= 0x01010000 ^ s->hashlen;
    s->lenhi = s->lenlo = 0;
    s->used = 0;
}

static ssh_hash *blake2b_new_inner(unsigned hashlen)
{
    assert(hashlen <= ssh_blake2b.hlen);
    blake2b *s = snew(blake2b);
    s->hash.vt = &ssh_blake2b;
    s->hashlen = hashlen;
    BinarySink_INIT(s, blake2b_write);
    BinarySink_DELEGATE_INIT(&s->hash, s);
    return &s->hash;
}

static ssh_hash *blake2b_new(const ssh_hashalg *alg) { return blake2b_new_inner((unsigned)alg->hlen); }

ssh_hash *blake2b_new_general(unsigned hashlen)
{
    ssh_hash *h = blake2b_new_inner(hashlen);
    ssh_hash_reset(h);
    return h;
}

static void blake2b_copyfrom(ssh_hash *hcopy, ssh_hash *horig)
{
    blake2b *copy = blake2b_from_hash(hcopy), *orig = blake2b_from_hash(horig);
    memcpy(copy->h, orig->h, sizeof(copy->h));
    copy->hashlen = orig->hashlen;
    memcpy(copy->block, orig->block, sizeof(copy->block));
    copy->used = orig->used;
    copy->lenhi = orig->lenhi;
    copy->lenlo = orig->lenlo;
}

static void blake2b_free(ssh_hash *hash)
{
    blake2b *s = blake2b_from_hash(hash);
    smemclr(s, sizeof(*s));
    sfree(s);
}

static void blake2b_digest(ssh_hash *hash, uint8_t *digest)
{
    blake2b *s = blake2b_from_hash(hash);
    memset(s->block + s->used, 0, sizeof(s->block) - s->used);
    f(s->h, s->block, s->lenlo, s->lenhi, true);

    uint8_t hash_pre[64];
    for (int i = 0; i < 8; i++)
        PUT_64BIT_LSB_FIRST(hash_pre + 8 * i, s->h[i]);
    memcpy(digest, hash_pre, s->hashlen);
    smemclr(hash_pre, sizeof(hash_pre));
}

const ssh_hashalg ssh_blake2b = {
    .new_ = blake2b_new,
    .reset = blake2b_reset,
    .copyfrom = blake2b_copyfrom,
    .digest = blake2b_digest,
    .free = blake2b_free,
    .hlen = 64,
    .blocklen = 128,
    .text_basename = "BLAKE2b-64",
    .annotation = nullptr,
    .text_name = "BLAKE2b-64",
    .extra = nullptr,
};

// SHA-512 and SHA-384 (FIPS 180-4): one portable implementation serving both
// through the initial state held in each record's extra data.
#include "sha_common.h"

static const uint64_t sha512_initial_state[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

static const uint64_t sha384_initial_state[8] = {
    0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL, 0x152fecd8f70e5939ULL,
    0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL, 0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL,
};

static const uint64_t sha512_round_constants[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL,
};

static inline uint64_t ror64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

#define SHA512_CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define SHA512_MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))
#define SHA512_BSIG0(x) (ror64((x), 28) ^ ror64((x), 34) ^ ror64((x), 39))
#define SHA512_BSIG1(x) (ror64((x), 14) ^ ror64((x), 18) ^ ror64((x), 41))
#define SHA512_SSIG0(x) (ror64((x), 1) ^ ror64((x), 8) ^ ((x) >> 7))
#define SHA512_SSIG1(x) (ror64((x), 19) ^ ror64((x), 61) ^ ((x) >> 6))

#define SHA512_ROUND(t, a, b, c, d, e, f, g, h)                                                    \
    do {                                                                                           \
        uint64_t t1 = h + SHA512_BSIG1(e) + SHA512_CH(e, f, g) + sha512_round_constants[t] + w[t]; \
        uint64_t t2 = SHA512_BSIG0(a) + SHA512_MAJ(a, b, c);                                       \
        d += t1;                                                                                   \
        h = t1 + t2;                                                                               \
    } while (0)

static void sha512_block(uint64_t *core, const unsigned char *block)
{
    uint64_t w[80];
    for (int t = 0; t < 16; t++)
        w[t] = GET_64BIT_MSB_FIRST(block + 8 * t);
    for (int t = 16; t < 80; t++)
        w[t] = SHA512_SSIG1(w[t - 2]) + w[t - 7] + SHA512_SSIG0(w[t - 15]) + w[t - 16];

    uint64_t a = core[0], b = core[1], c = core[2], d = core[3];
    uint64_t e = core[4], f = core[5], g = core[6], h = core[7];
    for (int t = 0; t < 80; t += 8) {
        SHA512_ROUND(t + 0, a, b, c, d, e, f, g, h);
        SHA512_ROUND(t + 1, h, a, b, c, d, e, f, g);
        SHA512_ROUND(t + 2, g, h, a, b, c, d, e, f);
        SHA512_ROUND(t + 3, f, g, h, a, b, c, d, e);
        SHA512_ROUND(t + 4, e, f, g, h, a, b, c, d);
        SHA512_ROUND(t + 5, d, e, f, g, h, a, b, c);
        SHA512_ROUND(t + 6, c, d, e, f, g, h, a, b);
        SHA512_ROUND(t + 7, b, c, d, e, f, g, h, a);
    }
    core[0] += a, core[1] += b, core[2] += c, core[3] += d;
    core[4] += e, core[5] += f, core[6] += g, core[7] += h;
    smemclr(w, sizeof(w));
}

typedef sha_object<uint64_t, 8, 128> sha512_sw;

static void sha512_block_write(sha512_sw *s, const unsigned char *data, size_t len)
{
    while (len > 0) {
        if (s->used == 0 && len >= 128) {
            // Whole blocks straight from the input, without a copy.
            sha512_block(s->h, data);
            uint64_t oldlo = s->lenlo;
            s->lenlo += 1024;
            s->lenhi += s->lenlo < oldlo;
            data += 128;
            len -= 128;
            continue;
        }
        size_t chunk = 128 - s->used;
        if (chunk > len)
            chunk = len;
        memcpy(s->block + s->used, data, chunk);
        s->used += chunk;
        uint64_t oldlo = s->lenlo;
        s->lenlo += 8 * (uint64_t)chunk;
        s->lenhi += s->lenlo < oldlo;
        data += chunk;
        len -= chunk;
        if (s->used == 128) {
            s->used = 0;
            sha512_block(s->h, s->block);
        }
    }
}

static void sha512_sw_write(BinarySink *bs, const void *data, size_t len)
{
    sha512_block_write(BinarySink_DOWNCAST(bs, sha512_sw), (const unsigned char *)data, len);
}

static ssh_hash *sha512_sw_new(const ssh_hashalg *alg)
{
    sha512_sw *s = snew(sha512_sw);
    s->hash.vt = alg;
    BinarySink_INIT(s, sha512_sw_write);
    BinarySink_DELEGATE_INIT(&s->hash, s);
    return &s->hash;
}

static void sha512_sw_reset(ssh_hash *hash)
{
    sha512_sw *s = sha_from_hash<sha512_sw>(hash);
    const sha_impl_extra *extra = (const sha_impl_extra *)hash->vt->extra;
    memcpy(s->h, extra->initial_state, sizeof(s->h));
    s->used = 0;
    s->lenhi = s->lenlo = 0;
}

static void sha512_sw_copyfrom(ssh_hash *hcopy, ssh_hash *horig)
{
    sha512_sw *copy = sha_from_hash<sha512_sw>(hcopy);
    *copy = *sha_from_hash<sha512_sw>(horig);
    BinarySink_INIT(copy, sha512_sw_write);
    BinarySink_DELEGATE_INIT(&copy->hash, copy);
}

static void sha512_sw_free(ssh_hash *hash)
{
    sha512_sw *s = sha_from_hash<sha512_sw>(hash);
    smemclr(s, sizeof(*s));
    sfree(s);
}

// The final padding, through the same block-write step as the data.
static void sha512_block_pad(sha512_sw *s)
{
    uint64_t hi = s->lenhi, lo = s->lenlo;
    size_t pad = (111 - s->used) & 127;
    unsigned char buf[128 + 16];
    buf[0] = 0x80;
    memset(buf + 1, 0, pad);
    PUT_64BIT_MSB_FIRST(buf + 1 + pad, hi);
    PUT_64BIT_MSB_FIRST(buf + 1 + pad + 8, lo);
    sha512_block_write(s, buf, 1 + pad + 16);
    assert(s->used == 0 && "Should have exactly hit a block boundary");
}

static void sha512_sw_digest(ssh_hash *hash, unsigned char *out)
{
    sha512_sw *s = sha_from_hash<sha512_sw>(hash);
    sha512_block_pad(s);
    for (size_t i = 0; i < hash->vt->hlen / 8; i++)
        PUT_64BIT_MSB_FIRST(out + 8 * i, s->h[i]);
}

static bool sha512_sw_available(void) { return true; }

static hash_availability_cache sha512_sw_extra_mut;
static const sha_impl_extra sha512_sw_extra = {sha512_initial_state, sha512_sw_available,
                                               &sha512_sw_extra_mut};
static const sha_impl_extra sha384_sw_extra = {sha384_initial_state, sha512_sw_available,
                                               &sha512_sw_extra_mut};

const ssh_hashalg ssh_sha512_sw = {
    .new_ = sha512_sw_new,
    .reset = sha512_sw_reset,
    .copyfrom = sha512_sw_copyfrom,
    .digest = sha512_sw_digest,
    .free = sha512_sw_free,
    .hlen = 64,
    .blocklen = 128,
    .text_basename = "SHA-512",
    .annotation = "unaccelerated",
    .text_name = "SHA-512 (unaccelerated)",
    .extra = &sha512_sw_extra,
};

const ssh_hashalg ssh_sha384_sw = {
    .new_ = sha512_sw_new,
    .reset = sha512_sw_reset,
    .copyfrom = sha512_sw_copyfrom,
    .digest = sha512_sw_digest,
    .free = sha512_sw_free,
    .hlen = 48,
    .blocklen = 128,
    .text_basename = "SHA-384",
    .annotation = "unaccelerated",
    .text_name = "SHA-384 (unaccelerated)",
    .extra = &sha384_sw_extra,
};

static const ssh_hashalg *const real_sha512_algs_list[] = {&ssh_sha512_sw, nullptr};
static const ssh_hashalg *const real_sha384_algs_list[] = {&ssh_sha384_sw, nullptr};
static const sha_selector_extra real_sha512_algs = {real_sha512_algs_list};
static const sha_selector_extra real_sha384_algs = {real_sha384_algs_list};

static ssh_hash *sha512_select(const ssh_hashalg *alg)
{
    const sha_selector_extra *sel = (const sha_selector_extra *)alg->extra;
    ssh_hash *h = sha_select_from(sel->candidates);
    assert(h && "sha512_select ran off the end of its list");
    return h;
}

const ssh_hashalg ssh_sha512 = {
    .new_ = sha512_select,
    .reset = nullptr,
    .copyfrom = nullptr,
    .digest = nullptr,
    .free = nullptr,
    .hlen = 64,
    .blocklen = 128,
    .text_basename = "SHA-512",
    .annotation = "dummy selector vtable",
    .text_name = "SHA-512 (dummy selector vtable)",
    .extra = &real_sha512_algs,
};

const ssh_hashalg ssh_sha384 = {
    .new_ = sha512_select,
    .reset = nullptr,
    .copyfrom = nullptr,
    .digest = nullptr,
    .free = nullptr,
    .hlen = 48,
    .blocklen = 128,
    .text_basename = "SHA-384",
    .annotation = "dummy selector vtable",
    .text_name = "SHA-384 (dummy selector vtable)",
    .extra = &real_sha384_algs,
};

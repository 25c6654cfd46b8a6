// SHA-1 (FIPS 180-4), portable implementation behind a selector.
#include "sha_common.h"

static inline uint32_t rol32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

static const uint32_t sha1_initial_state[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476,
                                               0xc3d2e1f0};

typedef sha_object<uint32_t, 5, 64> sha1_sw;

static void sha1_sw_block(uint32_t *core, const unsigned char *block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; t++)
        w[t] = GET_32BIT_MSB_FIRST(block + 4 * t);
    for (int t = 16; t < 80; t++)
        w[t] = rol32(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = core[0], b = core[1], c = core[2], d = core[3], e = core[4];
    for (int t = 0; t < 20; t++) {
        uint32_t tmp = rol32(a, 5) + (d ^ (b & (c ^ d))) + e + w[t] + 0x5a827999;
        e = d, d = c, c = rol32(b, 30), b = a, a = tmp;
    }
    for (int t = 20; t < 40; t++) {
        uint32_t tmp = rol32(a, 5) + (b ^ c ^ d) + e + w[t] + 0x6ed9eba1;
        e = d, d = c, c = rol32(b, 30), b = a, a = tmp;
    }
    for (int t = 40; t < 60; t++) {
        uint32_t tmp = rol32(a, 5) + ((b & c) | (d & (b | c))) + e + w[t] + 0x8f1bbcdc;
        e = d, d = c, c = rol32(b, 30), b = a, a = tmp;
    }
    for (int t = 60; t < 80; t++) {
        uint32_t tmp = rol32(a, 5) + (b ^ c ^ d) + e + w[t] + 0xca62c1d6;
        e = d, d = c, c = rol32(b, 30), b = a, a = tmp;
    }
    core[0] += a, core[1] += b, core[2] += c, core[3] += d, core[4] += e;
    smemclr(w, sizeof(w));
}

static void sha1_block_write(sha1_sw *s, const unsigned char *data, size_t len)
{
    while (len > 0) {
        size_t chunk = 64 - s->used;
        if (chunk > len)
            chunk = len;
        memcpy(s->block + s->used, data, chunk);
        s->used += chunk;
        s->lenlo += chunk;
        data += chunk;
        len -= chunk;
        if (s->used == 64) {
            s->used = 0;
            sha1_sw_block(s->h, s->block);
        }
    }
}

static void sha1_sw_write(BinarySink *bs, const void *data, size_t len)
{
    sha1_block_write(BinarySink_DOWNCAST(bs, sha1_sw), (const unsigned char *)data, len);
}

static ssh_hash *sha1_sw_new(const ssh_hashalg *alg)
{
    sha1_sw *s = snew(sha1_sw);
    s->hash.vt = alg;
    BinarySink_INIT(s, sha1_sw_write);
    BinarySink_DELEGATE_INIT(&s->hash, s);
    return &s->hash;
}

static void sha1_sw_reset(ssh_hash *hash)
{
    sha1_sw *s = sha_from_hash<sha1_sw>(hash);
    memcpy(s->h, sha1_initial_state, sizeof(s->h));
    s->used = 0;
    s->lenhi = s->lenlo = 0;
}

static void sha1_sw_copyfrom(ssh_hash *hcopy, ssh_hash *horig)
{
    sha1_sw *copy = sha_from_hash<sha1_sw>(hcopy), *orig = sha_from_hash<sha1_sw>(horig);
    *copy = *orig;
    BinarySink_INIT(copy, sha1_sw_write);
    BinarySink_DELEGATE_INIT(&copy->hash, copy);
}

static void sha1_sw_free(ssh_hash *hash)
{
    sha1_sw *s = sha_from_hash<sha1_sw>(hash);
    smemclr(s, sizeof(*s));
    sfree(s);
}

// The final padding, through the same block-write step as the data.
static void sha1_block_pad(sha1_sw *s)
{
    uint64_t bits = s->lenlo << 3;
    size_t pad = (55 - s->used) & 63;
    unsigned char buf[64 + 8];
    buf[0] = 0x80;
    memset(buf + 1, 0, pad);
    PUT_64BIT_MSB_FIRST(buf + 1 + pad, bits);
    sha1_block_write(s, buf, 1 + pad + 8);
    assert(s->used == 0 && "Should have exactly hit a block boundary");
}

static void sha1_sw_digest(ssh_hash *hash, unsigned char *out)
{
    sha1_sw *s = sha_from_hash<sha1_sw>(hash);
    sha1_block_pad(s);
    for (int i = 0; i < 5; i++)
        PUT_32BIT_MSB_FIRST(out + 4 * i, s->h[i]);
}

static bool sha1_sw_available(void) { return true; }

static hash_availability_cache sha1_sw_extra_mut;
static const sha_impl_extra sha1_sw_extra = {nullptr, sha1_sw_available, &sha1_sw_extra_mut};

const ssh_hashalg ssh_sha1_sw = {
    .new_ = sha1_sw_new,
    .reset = sha1_sw_reset,
    .copyfrom = sha1_sw_copyfrom,
    .digest = sha1_sw_digest,
    .free = sha1_sw_free,
    .hlen = 20,
    .blocklen = 64,
    .text_basename = "SHA-1",
    .annotation = "unaccelerated",
    .text_name = "SHA-1 (unaccelerated)",
    .extra = &sha1_sw_extra,
};

static const ssh_hashalg *const real_sha1_algs[] = {&ssh_sha1_sw, nullptr};

static ssh_hash *sha1_select(const ssh_hashalg *)
{
    ssh_hash *h = sha_select_from(real_sha1_algs);
    assert(h && "sha1_select ran off the end of its list");
    return h;
}

const ssh_hashalg ssh_sha1 = {
    .new_ = sha1_select,
    .reset = nullptr,
    .copyfrom = nullptr,
    .digest = nullptr,
    .free = nullptr,
    .hlen = 20,
    .blocklen = 64,
    .text_basename = "SHA-1",
    .annotation = "dummy selector vtable",
    .text_name = "SHA-1 (dummy selector vtable)",
    .extra = nullptr,
};

// MD5 (RFC 1321). The core is shared with callers that keep an interface of
// their own; ssh_md5 wraps it in the hash interface.
#include "putty/ssh.h"

#include <cassert>

static inline uint32_t rol32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

static const uint32_t md5_initial_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
#define MD5_STEP(f, a, b, c, d, k, s, t) (a) = (b) + rol32((a) + f((b), (c), (d)) + w[k] + (t), s)

static void md5_block(uint32_t *h, const unsigned char *blk)
{
    uint32_t w[16];
    for (int i = 0; i < 16; i++)
        w[i] = GET_32BIT_LSB_FIRST(blk + 4 * i);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];

    MD5_STEP(MD5_F, a, b, c, d, 0, 7, 0xd76aa478);
    MD5_STEP(MD5_F, d, a, b, c, 1, 12, 0xe8c7b756);
    MD5_STEP(MD5_F, c, d, a, b, 2, 17, 0x242070db);
    MD5_STEP(MD5_F, b, c, d, a, 3, 22, 0xc1bdceee);
    MD5_STEP(MD5_F, a, b, c, d, 4, 7, 0xf57c0faf);
    MD5_STEP(MD5_F, d, a, b, c, 5, 12, 0x4787c62a);
    MD5_STEP(MD5_F, c, d, a, b, 6, 17, 0xa8304613);
    MD5_STEP(MD5_F, b, c, d, a, 7, 22, 0xfd469501);
    MD5_STEP(MD5_F, a, b, c, d, 8, 7, 0x698098d8);
    MD5_STEP(MD5_F, d, a, b, c, 9, 12, 0x8b44f7af);
    MD5_STEP(MD5_F, c, d, a, b, 10, 17, 0xffff5bb1);
    MD5_STEP(MD5_F, b, c, d, a, 11, 22, 0x895cd7be);
    MD5_STEP(MD5_F, a, b, c, d, 12, 7, 0x6b901122);
    MD5_STEP(MD5_F, d, a, b, c, 13, 12, 0xfd987193);
    MD5_STEP(MD5_F, c, d, a, b, 14, 17, 0xa679438e);
    MD5_STEP(MD5_F, b, c, d, a, 15, 22, 0x49b40821);

    MD5_STEP(MD5_G, a, b, c, d, 1, 5, 0xf61e2562);
    MD5_STEP(MD5_G, d, a, b, c, 6, 9, 0xc040b340);
    MD5_STEP(MD5_G, c, d, a, b, 11, 14, 0x265e5a51);
    MD5_STEP(MD5_G, b, c, d, a, 0, 20, 0xe9b6c7aa);
    MD5_STEP(MD5_G, a, b, c, d, 5, 5, 0xd62f105d);
    MD5_STEP(MD5_G, d, a, b, c, 10, 9, 0x02441453);
    MD5_STEP(MD5_G, c, d, a, b, 15, 14, 0xd8a1e681);
    MD5_STEP(MD5_G, b, c, d, a, 4, 20, 0xe7d3fbc8);
    MD5_STEP(MD5_G, a, b, c, d, 9, 5, 0x21e1cde6);
    MD5_STEP(MD5_G, d, a, b, c, 14, 9, 0xc33707d6);
    MD5_STEP(MD5_G, c, d, a, b, 3, 14, 0xf4d50d87);
    MD5_STEP(MD5_G, b, c, d, a, 8, 20, 0x455a14ed);
    MD5_STEP(MD5_G, a, b, c, d, 13, 5, 0xa9e3e905);
    MD5_STEP(MD5_G, d, a, b, c, 2, 9, 0xfcefa3f8);
    MD5_STEP(MD5_G, c, d, a, b, 7, 14, 0x676f02d9);
    MD5_STEP(MD5_G, b, c, d, a, 12, 20, 0x8d2a4c8a);

    MD5_STEP(MD5_H, a, b, c, d, 5, 4, 0xfffa3942);
    MD5_STEP(MD5_H, d, a, b, c, 8, 11, 0x8771f681);
    MD5_STEP(MD5_H, c, d, a, b, 11, 16, 0x6d9d6122);
    MD5_STEP(MD5_H, b, c, d, a, 14, 23, 0xfde5380c);
    MD5_STEP(MD5_H, a, b, c, d, 1, 4, 0xa4beea44);
    MD5_STEP(MD5_H, d, a, b, c, 4, 11, 0x4bdecfa9);
    MD5_STEP(MD5_H, c, d, a, b, 7, 16, 0xf6bb4b60);
    MD5_STEP(MD5_H, b, c, d, a, 10, 23, 0xbebfbc70);
    MD5_STEP(MD5_H, a, b, c, d, 13, 4, 0x289b7ec6);
    MD5_STEP(MD5_H, d, a, b, c, 0, 11, 0xeaa127fa);
    MD5_STEP(MD5_H, c, d, a, b, 3, 16, 0xd4ef3085);
    MD5_STEP(MD5_H, b, c, d, a, 6, 23, 0x04881d05);
    MD5_STEP(MD5_H, a, b, c, d, 9, 4, 0xd9d4d039);
    MD5_STEP(MD5_H, d, a, b, c, 12, 11, 0xe6db99e5);
    MD5_STEP(MD5_H, c, d, a, b, 15, 16, 0x1fa27cf8);
    MD5_STEP(MD5_H, b, c, d, a, 2, 23, 0xc4ac5665);

    MD5_STEP(MD5_I, a, b, c, d, 0, 6, 0xf4292244);
    MD5_STEP(MD5_I, d, a, b, c, 7, 10, 0x432aff97);
    MD5_STEP(MD5_I, c, d, a, b, 14, 15, 0xab9423a7);
    MD5_STEP(MD5_I, b, c, d, a, 5, 21, 0xfc93a039);
    MD5_STEP(MD5_I, a, b, c, d, 12, 6, 0x655b59c3);
    MD5_STEP(MD5_I, d, a, b, c, 3, 10, 0x8f0ccc92);
    MD5_STEP(MD5_I, c, d, a, b, 10, 15, 0xffeff47d);
    MD5_STEP(MD5_I, b, c, d, a, 1, 21, 0x85845dd1);
    MD5_STEP(MD5_I, a, b, c, d, 8, 6, 0x6fa87e4f);
    MD5_STEP(MD5_I, d, a, b, c, 15, 10, 0xfe2ce6e0);
    MD5_STEP(MD5_I, c, d, a, b, 6, 15, 0xa3014314);
    MD5_STEP(MD5_I, b, c, d, a, 13, 21, 0x4e0811a1);
    MD5_STEP(MD5_I, a, b, c, d, 4, 6, 0xf7537e82);
    MD5_STEP(MD5_I, d, a, b, c, 11, 10, 0xbd3af235);
    MD5_STEP(MD5_I, c, d, a, b, 2, 15, 0x2ad7d2bb);
    MD5_STEP(MD5_I, b, c, d, a, 9, 21, 0xeb86d391);

    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    smemclr(w, sizeof(w));
}

void md5_core_init(MD5Core *s)
{
    memcpy(s->h, md5_initial_state, sizeof(s->h));
    s->used = 0;
    s->len = 0;
}

static void md5_block_write(MD5Core *s, const void *vdata, size_t len)
{
    const unsigned char *data = (const unsigned char *)vdata;
    while (len > 0) {
        size_t chunk = 64 - s->used;
        if (chunk > len)
            chunk = len;
        memcpy(s->block + s->used, data, chunk);
        s->used += chunk;
        s->len += chunk;
        data += chunk;
        len -= chunk;
        if (s->used == 64) {
            s->used = 0;
            md5_block(s->h, s->block);
        }
    }
}

void md5_core_update(MD5Core *s, const void *data, size_t len) { md5_block_write(s, data, len); }

// The final padding, through the same block-write step as the data.
static void md5_block_pad(MD5Core *s)
{
    uint64_t final_len = s->len << 3;
    size_t pad = (55 - s->used) & 63;
    unsigned char buf[64 + 8];
    buf[0] = 0x80;
    memset(buf + 1, 0, pad);
    PUT_64BIT_LSB_FIRST(buf + 1 + pad, final_len);
    md5_block_write(s, buf, 1 + pad + 8);
    smemclr(buf, sizeof(buf));
    assert(s->used == 0 && "Should have exactly hit a block boundary");
}

void md5_core_final(MD5Core *s, unsigned char out[16])
{
    md5_block_pad(s);
    for (int i = 0; i < 4; i++)
        PUT_32BIT_LSB_FIRST(out + 4 * i, s->h[i]);
    smemclr(s, sizeof(*s));
}

struct md5 {
    MD5Core core;
    BinarySink_IMPLEMENTATION;
    ssh_hash hash;
};

static void md5_write(BinarySink *bs, const void *data, size_t len)
{
    md5_block_write(&BinarySink_DOWNCAST(bs, md5)->core, data, len);
}

static ssh_hash *md5_new(const ssh_hashalg *alg)
{
    md5 *s = snew(md5);
    s->hash.vt = alg;
    BinarySink_INIT(s, md5_write);
    BinarySink_DELEGATE_INIT(&s->hash, s);
    return &s->hash;
}

static md5 *md5_from_hash(ssh_hash *hash) { return (md5 *)((char *)hash - offsetof(md5, hash)); }

static void md5_reset(ssh_hash *hash) { md5_core_init(&md5_from_hash(hash)->core); }

static void md5_copyfrom(ssh_hash *hcopy, ssh_hash *horig)
{
    md5 *copy = md5_from_hash(hcopy), *orig = md5_from_hash(horig);
    *copy = *orig;
    BinarySink_INIT(copy, md5_write);
    BinarySink_DELEGATE_INIT(&copy->hash, copy);
}

static void md5_free(ssh_hash *hash)
{
    md5 *s = md5_from_hash(hash);
    smemclr(s, sizeof(*s));
    sfree(s);
}

static void md5_digest(ssh_hash *hash, unsigned char *out)
{
    MD5Core *s = &md5_from_hash(hash)->core;
    md5_block_pad(s);
    for (int i = 0; i < 4; i++)
        PUT_32BIT_LSB_FIRST(out + 4 * i, s->h[i]);
}

const ssh_hashalg ssh_md5 = {
    .new_ = md5_new,
    .reset = md5_reset,
    .copyfrom = md5_copyfrom,
    .digest = md5_digest,
    .free = md5_free,
    .hlen = 16,
    .blocklen = 64,
    .text_basename = "MD5",
    .annotation = nullptr,
    .text_name = "MD5",
    .extra = nullptr,
};

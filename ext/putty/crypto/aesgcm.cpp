// The MAC half of AES-GCM in SSH: GHASH (NIST SP 800-38D) over the 4-byte
// packet length as associated data and the ciphertext, masked with the
// encryption of counter block 1. The MAC input begins with the 4-byte
// sequence number, as for every SSH MAC; GCM does not authenticate it
// (the nonce already changes per packet), so it is skipped.
//
// The multiplication in GF(2^128) walks every bit with masks: no table and
// no branch on the hash key or the data.
#include "aes.h"

// A field element as two big-endian halves: bit 0 of the GCM bit order is
// the top bit of hi.
struct gf128 {
    uint64_t hi, lo;
};

static inline gf128 gf128_load(const uint8_t *p) { return {GET_64BIT_MSB_FIRST(p), GET_64BIT_MSB_FIRST(p + 8)}; }

static inline void gf128_store(uint8_t *p, gf128 x)
{
    PUT_64BIT_MSB_FIRST(p, x.hi);
    PUT_64BIT_MSB_FIRST(p + 8, x.lo);
}

static gf128 gf128_mul(gf128 x, gf128 h)
{
    gf128 z = {0, 0}, v = h;
    for (int i = 0; i < 128; i++) {
        uint64_t word = i < 64 ? x.hi : x.lo;
        uint64_t bit = (word >> (63 - (i & 63))) & 1;
        uint64_t mask = 0 - bit;
        z.hi ^= v.hi & mask;
        z.lo ^= v.lo & mask;
        uint64_t carry = 0 - (v.lo & 1);
        v.lo = (v.lo >> 1) | (v.hi << 63);
        v.hi = (v.hi >> 1) ^ (0xE100000000000000ULL & carry);
    }
    return z;
}

struct ghash_state {
    gf128 h, acc;
    uint8_t partial[16];
    size_t partial_used;
};

static void ghash_block(ghash_state *g, const uint8_t *blk)
{
    gf128 x = gf128_load(blk);
    g->acc.hi ^= x.hi;
    g->acc.lo ^= x.lo;
    g->acc = gf128_mul(g->acc, g->h);
}

static void ghash_feed(ghash_state *g, const uint8_t *data, size_t len)
{
    if (g->partial_used) {
        size_t n = 16 - g->partial_used < len ? 16 - g->partial_used : len;
        memcpy(g->partial + g->partial_used, data, n);
        g->partial_used += n;
        data += n;
        len -= n;
        if (g->partial_used < 16)
            return;
        ghash_block(g, g->partial);
        g->partial_used = 0;
    }
    for (; len >= 16; data += 16, len -= 16)
        ghash_block(g, data);
    if (len)
        memcpy(g->partial, data, len);
    g->partial_used = len;
}

// Pads a partial block with zeros (the end of the associated data or of
// the ciphertext).
static void ghash_flush(ghash_state *g)
{
    if (g->partial_used) {
        memset(g->partial + g->partial_used, 0, 16 - g->partial_used);
        ghash_block(g, g->partial);
        g->partial_used = 0;
    }
}

void gcm_ghash(const uint8_t *hkey, ptrlen aad, ptrlen ct, uint8_t *out)
{
    ghash_state g;
    g.h = gf128_load(hkey);
    g.acc = {0, 0};
    g.partial_used = 0;
    ghash_feed(&g, (const uint8_t *)aad.ptr, aad.len);
    ghash_flush(&g);
    ghash_feed(&g, (const uint8_t *)ct.ptr, ct.len);
    ghash_flush(&g);
    uint8_t lens[16];
    PUT_64BIT_MSB_FIRST(lens, (uint64_t)aad.len * 8);
    PUT_64BIT_MSB_FIRST(lens + 8, (uint64_t)ct.len * 8);
    ghash_block(&g, lens);
    gf128_store(out, g.acc);
    smemclr(&g, sizeof(g));
}

struct aesgcm_mac {
    cipher_object *cipher;
    ghash_state g;
    uint8_t mask[16];
    size_t skipped, aad_got;  // of the 4 sequence-number and 4 length bytes
    uint64_t ct_len;
    BinarySink_IMPLEMENTATION;
    ssh2_mac mac;
};

static aesgcm_mac *gcm_from_mac(ssh2_mac *mac)
{
    return (aesgcm_mac *)((char *)mac - offsetof(aesgcm_mac, mac));
}

static void aesgcm_write(BinarySink *bs, const void *vdata, size_t len)
{
    aesgcm_mac *ctx = BinarySink_DOWNCAST(bs, aesgcm_mac);
    const uint8_t *data = (const uint8_t *)vdata;
    while (len > 0 && ctx->skipped < 4) {
        ctx->skipped++;
        data++;
        len--;
    }
    if (len > 0 && ctx->aad_got < 4) {
        size_t n = 4 - ctx->aad_got < len ? 4 - ctx->aad_got : len;
        ghash_feed(&ctx->g, data, n);
        ctx->aad_got += n;
        data += n;
        len -= n;
        if (ctx->aad_got == 4)
            ghash_flush(&ctx->g);
    }
    if (len > 0) {
        ghash_feed(&ctx->g, data, len);
        ctx->ct_len += len;
    }
}

static void aesgcm_start(ssh2_mac *mac)
{
    aesgcm_mac *ctx = gcm_from_mac(mac);
    ctx->g.acc = {0, 0};
    ctx->g.partial_used = 0;
    ctx->skipped = ctx->aad_got = 0;
    ctx->ct_len = 0;
}

static ssh2_mac *aesgcm_new(const ssh2_macalg *alg, cipher_object *cipher)
{
    aesgcm_mac *ctx = snew(aesgcm_mac);
    memset(ctx, 0, sizeof(*ctx));
    ctx->cipher = cipher;
    ctx->mac.vt = alg;
    BinarySink_INIT(ctx, aesgcm_write);
    BinarySink_DELEGATE_INIT(&ctx->mac, ctx);
    aesgcm_start(&ctx->mac);
    return &ctx->mac;
}

static void aesgcm_free(ssh2_mac *mac)
{
    aesgcm_mac *ctx = gcm_from_mac(mac);
    smemclr(ctx, sizeof(*ctx));
    sfree(ctx);
}

// The tag mask is the encryption of counter block 1 of the message; the
// cipher's own encrypt consumes that block, so data starts at block 2.
static void aesgcm_next_message(ssh2_mac *mac)
{
    aesgcm_mac *ctx = gcm_from_mac(mac);
    memset(ctx->mask, 0, 16);
    ssh_cipher_encrypt(ctx->cipher, ctx->mask, 16);
}

static void aesgcm_setkey(ssh2_mac *mac, ptrlen)
{
    aesgcm_mac *ctx = gcm_from_mac(mac);
    const aes_impl_extra *extra = (const aes_impl_extra *)ctx->cipher->vtable->extra;
    uint8_t h[16];
    memset(h, 0, 16);
    extra->encrypt_ecb_block(ctx->cipher, h);
    ctx->g.h = gf128_load(h);
    smemclr(h, sizeof(h));
    aesgcm_next_message(mac);
}

static void aesgcm_genresult(ssh2_mac *mac, unsigned char *output)
{
    aesgcm_mac *ctx = gcm_from_mac(mac);
    ghash_state g = ctx->g;  // a copy, so more data may still follow
    if (ctx->aad_got < 4)
        ghash_flush(&g);
    ghash_flush(&g);
    uint8_t lens[16];
    PUT_64BIT_MSB_FIRST(lens, (uint64_t)ctx->aad_got * 8);
    PUT_64BIT_MSB_FIRST(lens + 8, ctx->ct_len * 8);
    ghash_block(&g, lens);
    gf128_store(output, g.acc);
    memxor(output, output, ctx->mask, 16);
    smemclr(&g, sizeof(g));
}

static const char *aesgcm_text_name(ssh2_mac *) { return "AES-GCM (unaccelerated)"; }

const ssh2_macalg ssh2_aesgcm_mac_sw = {
    .new_ = aesgcm_new,
    .free = aesgcm_free,
    .setkey = aesgcm_setkey,
    .start = aesgcm_start,
    .genresult = aesgcm_genresult,
    .next_message = aesgcm_next_message,
    .text_name = aesgcm_text_name,
    .name = "",
    .etm_name = "",
    .len = 16,
    .keylen = 0,
    .extra = nullptr,
};

static ssh2_mac *aesgcm_select(const ssh2_macalg *, cipher_object *cipher)
{
    return ssh2_mac_new(&ssh2_aesgcm_mac_sw, cipher);
}

const ssh2_macalg ssh2_aesgcm_mac = {
    .new_ = aesgcm_select,
    .free = nullptr,
    .setkey = nullptr,
    .start = nullptr,
    .genresult = nullptr,
    .next_message = nullptr,
    .text_name = nullptr,
    .name = "",
    .etm_name = "",
    .len = 16,
    .keylen = 0,
    .extra = nullptr,
};

// ChaCha20-Poly1305 as SSH uses it: two ChaCha20 instances (64-bit counter,
// 64-bit nonce) from one 64-byte key, one for the packet length and one for
// the payload and the one-time Poly1305 key; the nonce is the packet's
// sequence number. Cipher and MAC objects share one context.
#include "putty/ssh.h"

#include <cassert>

typedef unsigned __int128 u128;

// ---------------------------------------------------------------------
// ChaCha20

struct chacha20_state {
    uint32_t state[16];
    uint8_t current[64];
    int current_index;
};

static inline uint32_t rol32(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

#define CHACHA_QR(a, b, c, d)                                                                      \
    (a += b, d = rol32(d ^ a, 16), c += d, b = rol32(b ^ c, 12), a += b, d = rol32(d ^ a, 8),      \
     c += d, b = rol32(b ^ c, 7))

static void chacha20_round(chacha20_state *ctx)
{
    uint32_t copy[16];
    memcpy(copy, ctx->state, sizeof(copy));
    for (int i = 0; i < 10; i++) {
        CHACHA_QR(copy[0], copy[4], copy[8], copy[12]);
        CHACHA_QR(copy[1], copy[5], copy[9], copy[13]);
        CHACHA_QR(copy[2], copy[6], copy[10], copy[14]);
        CHACHA_QR(copy[3], copy[7], copy[11], copy[15]);
        CHACHA_QR(copy[0], copy[5], copy[10], copy[15]);
        CHACHA_QR(copy[1], copy[6], copy[11], copy[12]);
        CHACHA_QR(copy[2], copy[7], copy[8], copy[13]);
        CHACHA_QR(copy[3], copy[4], copy[9], copy[14]);
    }
    for (int i = 0; i < 16; i++)
        PUT_32BIT_LSB_FIRST(ctx->current + 4 * i, copy[i] + ctx->state[i]);
    ctx->current_index = 0;
    smemclr(copy, sizeof(copy));

    if (++ctx->state[12] == 0)
        ctx->state[13]++;
}

static void chacha20_key(chacha20_state *ctx, const uint8_t *key)
{
    static const char constant[] = "expand 32-byte k";
    for (int i = 0; i < 4; i++)
        ctx->state[i] = GET_32BIT_LSB_FIRST(constant + 4 * i);
    for (int i = 0; i < 8; i++)
        ctx->state[4 + i] = GET_32BIT_LSB_FIRST(key + 4 * i);
    ctx->current_index = 64;
}

static void chacha20_iv(chacha20_state *ctx, const uint8_t *iv, uint64_t counter)
{
    ctx->state[12] = (uint32_t)counter;
    ctx->state[13] = (uint32_t)(counter >> 32);
    ctx->state[14] = GET_32BIT_LSB_FIRST(iv);
    ctx->state[15] = GET_32BIT_LSB_FIRST(iv + 4);
    ctx->current_index = 64;
}

static void chacha20_encrypt(chacha20_state *ctx, uint8_t *blk, size_t len)
{
    while (len > 0) {
        if (ctx->current_index >= 64)
            chacha20_round(ctx);
        size_t n = 64 - (size_t)ctx->current_index;
        if (n > len)
            n = len;
        memxor(blk, blk, ctx->current + ctx->current_index, n);
        ctx->current_index += (int)n;
        blk += n;
        len -= n;
    }
}

// ---------------------------------------------------------------------
// Poly1305: numbers below a few times 2^130 in three 64-bit limbs, least
// significant first, reduced modulo p = 2^130 - 5 only partially between
// operations.

struct bigval {
    uint64_t w[3];
};

struct poly1305_state {
    uint8_t s[16];
    bigval r;
    bigval h;
    uint8_t buffer[16];
    int buffer_used;
};

// h = h * r mod p (partially). r is clamped: r1 is a multiple of 4 below
// 2^60, so 2^128 * r1 = 2^130 * (r1 / 4) folds to 5 * (r1 / 4) = s1.
static void bigval_mul_mod_p(bigval *out, const bigval *h, const bigval *r)
{
    uint64_t h0 = h->w[0], h1 = h->w[1], h2 = h->w[2];
    uint64_t r0 = r->w[0], r1 = r->w[1], s1 = r1 + (r1 >> 2);
    u128 d0 = (u128)h0 * r0 + (u128)h1 * s1;
    u128 d1 = (u128)h0 * r1 + (u128)h1 * r0 + (u128)h2 * s1;
    uint64_t d2 = h2 * r0;
    d1 += (uint64_t)(d0 >> 64);
    h0 = (uint64_t)d0;
    h1 = (uint64_t)d1;
    h2 = d2 + (uint64_t)(d1 >> 64);
    // fold bits from 130 upward, multiplied by 5
    uint64_t c = (h2 >> 2) + (h2 & ~(uint64_t)3);
    h2 &= 3;
    u128 t = (u128)h0 + c;
    h0 = (uint64_t)t;
    t = (u128)h1 + (uint64_t)(t >> 64);
    h1 = (uint64_t)t;
    h2 += (uint64_t)(t >> 64);
    out->w[0] = h0, out->w[1] = h1, out->w[2] = h2;
}

static void poly1305_add(bigval *h, const uint8_t *chunk, uint64_t top)
{
    u128 t = (u128)h->w[0] + GET_64BIT_LSB_FIRST(chunk);
    h->w[0] = (uint64_t)t;
    t = (u128)h->w[1] + GET_64BIT_LSB_FIRST(chunk + 8) + (uint64_t)(t >> 64);
    h->w[1] = (uint64_t)t;
    h->w[2] += top + (uint64_t)(t >> 64);
}

static void poly1305_feed_chunk(poly1305_state *ctx, const uint8_t *chunk)
{
    poly1305_add(&ctx->h, chunk, 1);  // + 2^128
    bigval_mul_mod_p(&ctx->h, &ctx->h, &ctx->r);
}

static void poly1305_init(poly1305_state *ctx)
{
    memset(ctx->h.w, 0, sizeof(ctx->h.w));
    ctx->buffer_used = 0;
}

static void poly1305_key(poly1305_state *ctx, const uint8_t *key)
{
    ctx->r.w[0] = GET_64BIT_LSB_FIRST(key) & 0x0ffffffc0fffffffULL;
    ctx->r.w[1] = GET_64BIT_LSB_FIRST(key + 8) & 0x0ffffffc0ffffffcULL;
    ctx->r.w[2] = 0;
    memcpy(ctx->s, key + 16, 16);
}

static void poly1305_feed(poly1305_state *ctx, const uint8_t *data, size_t len)
{
    if (ctx->buffer_used) {
        size_t n = 16 - (size_t)ctx->buffer_used;
        if (n > len)
            n = len;
        memcpy(ctx->buffer + ctx->buffer_used, data, n);
        ctx->buffer_used += (int)n;
        data += n;
        len -= n;
        if (ctx->buffer_used < 16)
            return;
        poly1305_feed_chunk(ctx, ctx->buffer);
        ctx->buffer_used = 0;
    }
    for (; len >= 16; data += 16, len -= 16)
        poly1305_feed_chunk(ctx, data);
    if (len)
        memcpy(ctx->buffer, data, len);
    ctx->buffer_used = (int)len;
}

static void poly1305_finalise(poly1305_state *ctx, uint8_t *mac)
{
    bigval h = ctx->h;
    if (ctx->buffer_used) {
        uint8_t last[16];
        memset(last, 0, 16);
        memcpy(last, ctx->buffer, (size_t)ctx->buffer_used);
        last[ctx->buffer_used] = 1;
        poly1305_add(&h, last, 0);
        bigval_mul_mod_p(&h, &h, &ctx->r);
        smemclr(last, sizeof(last));
    }

    // Full reduction: fold once more, then take h - p when h + 5 reaches 2^130.
    uint64_t c = (h.w[2] >> 2) * 5;
    h.w[2] &= 3;
    u128 t = (u128)h.w[0] + c;
    h.w[0] = (uint64_t)t;
    t = (u128)h.w[1] + (uint64_t)(t >> 64);
    h.w[1] = (uint64_t)t;
    h.w[2] += (uint64_t)(t >> 64);

    t = (u128)h.w[0] + 5;
    uint64_t g0 = (uint64_t)t;
    t = (u128)h.w[1] + (uint64_t)(t >> 64);
    uint64_t g1 = (uint64_t)t;
    uint64_t g2 = h.w[2] + (uint64_t)(t >> 64);
    uint64_t mask = 0 - (g2 >> 2);  // all ones when h + 5 >= 2^130
    h.w[0] = (h.w[0] & ~mask) | (g0 & mask);
    h.w[1] = (h.w[1] & ~mask) | (g1 & mask);

    t = (u128)h.w[0] + GET_64BIT_LSB_FIRST(ctx->s);
    PUT_64BIT_LSB_FIRST(mac, (uint64_t)t);
    t = (u128)h.w[1] + GET_64BIT_LSB_FIRST(ctx->s + 8) + (uint64_t)(t >> 64);
    PUT_64BIT_LSB_FIRST(mac + 8, (uint64_t)t);
    smemclr(&h, sizeof(h));
}

// ---------------------------------------------------------------------
// The shared context.

struct ccp_context {
    chacha20_state length_cipher, payload_cipher;
    int mac_seq_bytes;  // 0-4 while the sequence number arrives, 5 once keyed
    uint8_t mac_nonce[8];
    poly1305_state poly;
    BinarySink_IMPLEMENTATION;
    cipher_object cipher;
    ssh2_mac mac;
    bool cipher_live, mac_live;
};

static ccp_context *ccp_from_cipher(cipher_object *c)
{
    return (ccp_context *)((char *)c - offsetof(ccp_context, cipher));
}
static ccp_context *ccp_from_mac(ssh2_mac *m)
{
    return (ccp_context *)((char *)m - offsetof(ccp_context, mac));
}

static void poly_BinarySink_write(BinarySink *bs, const void *vdata, size_t len)
{
    ccp_context *ctx = BinarySink_DOWNCAST(bs, ccp_context);
    const uint8_t *data = (const uint8_t *)vdata;

    while (ctx->mac_seq_bytes < 4 && len > 0) {
        ctx->mac_nonce[7 - ctx->mac_seq_bytes] = *data++;
        ctx->mac_seq_bytes++;
        len--;
    }
    if (ctx->mac_seq_bytes == 4) {
        // Block 0 under this nonce gives the one-time key; the payload then
        // continues at block 1.
        chacha20_state *pc = &ctx->payload_cipher;
        pc->state[14] = GET_32BIT_MSB_FIRST(ctx->mac_nonce);
        pc->state[15] = GET_32BIT_MSB_FIRST(ctx->mac_nonce + 4);
        pc->state[12] = pc->state[13] = 0;
        chacha20_round(pc);
        poly1305_key(&ctx->poly, pc->current);
        pc->current_index = 64;
        ctx->mac_seq_bytes = 5;
    }
    if (len > 0 && ctx->mac_seq_bytes == 5)
        poly1305_feed(&ctx->poly, data, len);
}

static void ccp_free_if_dead(ccp_context *ctx)
{
    if (ctx->cipher_live || ctx->mac_live)
        return;
    smemclr(ctx, sizeof(*ctx));
    sfree(ctx);
}

static cipher_object *ccp_new(const cipher_vtable *alg)
{
    ccp_context *ctx = snew(ccp_context);
    memset(ctx, 0, sizeof(*ctx));
    BinarySink_INIT(ctx, poly_BinarySink_write);
    poly1305_init(&ctx->poly);
    ctx->cipher.vtable = alg;
    ctx->cipher_live = true;
    ctx->mac_live = false;
    return &ctx->cipher;
}

static void ccp_free(cipher_object *c)
{
    ccp_context *ctx = ccp_from_cipher(c);
    ctx->cipher_live = false;
    ccp_free_if_dead(ctx);
}

static void ccp_iv(cipher_object *, const void *) {}

static void ccp_key(cipher_object *c, const void *vkey)
{
    ccp_context *ctx = ccp_from_cipher(c);
    const uint8_t *key = (const uint8_t *)vkey;
    chacha20_key(&ctx->length_cipher, key + 32);
    chacha20_key(&ctx->payload_cipher, key);
}

static void ccp_encrypt(cipher_object *c, void *blk, int len)
{
    if (len > 0)
        chacha20_encrypt(&ccp_from_cipher(c)->payload_cipher, (uint8_t *)blk, (size_t)len);
}

// A stream cipher: decryption is the same keystream XOR.
static void ccp_decrypt(cipher_object *c, void *blk, int len) { ccp_encrypt(c, blk, len); }

static void ccp_length_op(cipher_object *c, void *blk, int len, uint64_t seq)
{
    ccp_context *ctx = ccp_from_cipher(c);
    uint8_t iv[8];
    PUT_32BIT_LSB_FIRST(iv, 0);
    PUT_32BIT_MSB_FIRST(iv + 4, (uint32_t)seq);
    chacha20_iv(&ctx->length_cipher, iv, 0);
    chacha20_iv(&ctx->payload_cipher, iv, 1);
    smemclr(iv, sizeof(iv));
    if (len > 0)
        chacha20_encrypt(&ctx->length_cipher, (uint8_t *)blk, (size_t)len);
}

static void ccp_encrypt_length(cipher_object *c, void *blk, int len, uint64_t seq)
{
    ccp_length_op(c, blk, len, seq);
}

static void ccp_decrypt_length(cipher_object *c, void *blk, int len, uint64_t seq)
{
    ccp_length_op(c, blk, len, seq);
}

static ssh2_mac *poly_ssh2_new(const ssh2_macalg *alg, cipher_object *cipher)
{
    ccp_context *ctx = ccp_from_cipher(cipher);
    ctx->mac.vt = alg;
    BinarySink_DELEGATE_INIT(&ctx->mac, ctx);
    ctx->mac_live = true;
    return &ctx->mac;
}

static void poly_ssh2_free(ssh2_mac *m)
{
    ccp_context *ctx = ccp_from_mac(m);
    ctx->mac_live = false;
    ccp_free_if_dead(ctx);
}

static void poly_setkey(ssh2_mac *, ptrlen) {}

static void poly_start(ssh2_mac *m)
{
    ccp_context *ctx = ccp_from_mac(m);
    ctx->mac_seq_bytes = 0;
    memset(ctx->mac_nonce, 0, sizeof(ctx->mac_nonce));
    poly1305_init(&ctx->poly);
}

static void poly_genresult(ssh2_mac *m, unsigned char *out)
{
    poly1305_finalise(&ccp_from_mac(m)->poly, out);
}

static const char *poly_text_name(ssh2_mac *) { return "Poly1305"; }

const ssh2_macalg ssh2_poly1305 = {
    .new_ = poly_ssh2_new,
    .free = poly_ssh2_free,
    .setkey = poly_setkey,
    .start = poly_start,
    .genresult = poly_genresult,
    .next_message = nullmac_next_message,
    .text_name = poly_text_name,
    .name = "",
    .etm_name = "",
    .len = 16,
    .keylen = 0,
    .extra = nullptr,
};

const cipher_vtable ssh2_chacha20_poly1305 = {
    .create = ccp_new,
    .destroy = ccp_free,
    .setiv = ccp_iv,
    .setkey = ccp_key,
    .encrypt = ccp_encrypt,
    .decrypt = ccp_decrypt,
    .encrypt_length = ccp_encrypt_length,
    .decrypt_length = ccp_decrypt_length,
    .next_message = nullcipher_next_message,
    .protocol_name = "chacha20-poly1305@openssh.com",
    .block_size = 1,
    .real_key_bits = 512,
    .padded_key_bytes = 64,
    .flags = CIPHER_SEPARATE_LENGTH,
    .text_name = "ChaCha20",
    .required_mac = &ssh2_poly1305,
    .extra = nullptr,
};

static const cipher_vtable *const ccp_list[] = {&ssh2_chacha20_poly1305};
const cipher_list ssh2_ccp = {lenof(ccp_list), ccp_list};

// Internal entry points for tests of the two primitives on their own.
void chacha20_block_for_test(const uint8_t *key, const uint8_t *nonce8, uint64_t counter, uint8_t *out)
{
    chacha20_state s;
    chacha20_key(&s, key);
    chacha20_iv(&s, nonce8, counter);
    chacha20_round(&s);
    memcpy(out, s.current, 64);
    smemclr(&s, sizeof(s));
}

void poly1305_for_test(const uint8_t *key, const uint8_t *msg, size_t len, uint8_t *tag)
{
    poly1305_state p;
    poly1305_init(&p);
    poly1305_key(&p, key);
    poly1305_feed(&p, msg, len);
    poly1305_finalise(&p, tag);
    smemclr(&p, sizeof(p));
}

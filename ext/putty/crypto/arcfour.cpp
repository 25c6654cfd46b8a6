// Arcfour (the RC4 keystream) in the SSH-2 variants that discard the first
// 1536 bytes of keystream after every key setup.
#include "putty/ssh.h"

#include <cassert>

struct arcfour_context {
    uint8_t i, j, s[256];
    cipher_object ciph;
};

static arcfour_context *arcfour_from(cipher_object *c)
{
    return (arcfour_context *)((char *)c - offsetof(arcfour_context, ciph));
}

static void arcfour_block(arcfour_context *ctx, uint8_t *blk, int len)
{
    uint8_t i = ctx->i, j = ctx->j, *s = ctx->s;
    for (int k = 0; k < len; k++) {
        i++;
        j += s[i];
        uint8_t tmp = s[i];
        s[i] = s[j];
        s[j] = tmp;
        blk[k] ^= s[(uint8_t)(s[i] + s[j])];
    }
    ctx->i = i;
    ctx->j = j;
}

static void arcfour_setkey(arcfour_context *ctx, const uint8_t *key, unsigned keybytes)
{
    assert(keybytes <= 256);
    uint8_t k[256];
    ctx->i = ctx->j = 0;
    for (unsigned n = 0; n < 256; n++) {
        ctx->s[n] = (uint8_t)n;
        k[n] = key[n % keybytes];
    }
    uint8_t j = 0;
    for (unsigned n = 0; n < 256; n++) {
        j = (uint8_t)(j + ctx->s[n] + k[n]);
        uint8_t tmp = ctx->s[n];
        ctx->s[n] = ctx->s[j];
        ctx->s[j] = tmp;
    }
    smemclr(k, sizeof(k));
}

static cipher_object *arcfour_new(const cipher_vtable *alg)
{
    arcfour_context *ctx = snew(arcfour_context);
    ctx->ciph.vtable = alg;
    return &ctx->ciph;
}

static void arcfour_free(cipher_object *c)
{
    arcfour_context *ctx = arcfour_from(c);
    smemclr(ctx, sizeof(*ctx));
    sfree(ctx);
}

static void arcfour_ssh2_setiv(cipher_object *, const void *) {}

static void arcfour_ssh2_setkey(cipher_object *c, const void *key)
{
    arcfour_context *ctx = arcfour_from(c);
    arcfour_setkey(ctx, (const uint8_t *)key, (unsigned)c->vtable->padded_key_bytes);
    // RFC 4345: the early keystream is weak, so 1536 bytes are thrown away.
    uint8_t *junk = snewn(1536, uint8_t);
    memset(junk, 0, 1536);
    arcfour_block(ctx, junk, 1536);
    smemclr(junk, 1536);
    sfree(junk);
}

static void arcfour_ssh2_block(cipher_object *c, void *blk, int len)
{
    arcfour_block(arcfour_from(c), (uint8_t *)blk, len);
}

const cipher_vtable ssh_arcfour128_ssh2 = {
    .create = arcfour_new,
    .destroy = arcfour_free,
    .setiv = arcfour_ssh2_setiv,
    .setkey = arcfour_ssh2_setkey,
    .encrypt = arcfour_ssh2_block,
    .decrypt = arcfour_ssh2_block,
    .encrypt_length = nullptr,
    .decrypt_length = nullptr,
    .next_message = nullcipher_next_message,
    .protocol_name = "arcfour128",
    .block_size = 1,
    .real_key_bits = 128,
    .padded_key_bytes = 16,
    .flags = 0,
    .text_name = "Arcfour-128",
    .required_mac = nullptr,
    .extra = nullptr,
};

const cipher_vtable ssh_arcfour256_ssh2 = {
    .create = arcfour_new,
    .destroy = arcfour_free,
    .setiv = arcfour_ssh2_setiv,
    .setkey = arcfour_ssh2_setkey,
    .encrypt = arcfour_ssh2_block,
    .decrypt = arcfour_ssh2_block,
    .encrypt_length = nullptr,
    .decrypt_length = nullptr,
    .next_message = nullcipher_next_message,
    .protocol_name = "arcfour256",
    .block_size = 1,
    .real_key_bits = 256,
    .padded_key_bytes = 32,
    .flags = 0,
    .text_name = "Arcfour-256",
    .required_mac = nullptr,
    .extra = nullptr,
};

static const cipher_vtable *const arcfour_list[] = {&ssh_arcfour256_ssh2, &ssh_arcfour128_ssh2};
const cipher_list ssh2_arcfour = {lenof(arcfour_list), arcfour_list};

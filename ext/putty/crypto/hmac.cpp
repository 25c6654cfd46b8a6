// HMAC (RFC 2104) over any hash record with a block length.
#include "putty/ssh.h"

#include <cassert>

struct hmac {
    const ssh_hashalg *hashalg;
    ssh_hash *h_outer, *h_inner, *h_live;
    uint8_t *digest;
    strbuf *text_name;
    ssh2_mac mac;
};

struct hmac_new_extra {
    hmac ctx;
    ssh2_macalg alg;
    hmac_extra extra;
};

static hmac *hmac_from_mac(ssh2_mac *mac) { return (hmac *)((char *)mac - offsetof(hmac, mac)); }

static ssh2_mac *hmac_new_inner(hmac *ctx, const ssh2_macalg *alg)
{
    const hmac_extra *extra = (const hmac_extra *)alg->extra;

    ctx->h_outer = ssh_hash_new(extra->hashalg_base);
    // The outer hash's record is the implementation the selector chose; the
    // other two reuse it without selecting again.
    ctx->hashalg = ssh_hash_alg(ctx->h_outer);
    ctx->h_inner = ssh_hash_new(ctx->hashalg);
    ctx->h_live = ssh_hash_new(ctx->hashalg);

    assert(ctx->hashalg->blocklen);

    ctx->digest = snewn(ctx->hashalg->hlen, uint8_t);

    ctx->text_name = strbuf_new();
    put_fmt(ctx->text_name, "HMAC-%s%s", ctx->hashalg->text_basename, extra->suffix);
    if (extra->annotation || ctx->hashalg->annotation) {
        put_fmt(ctx->text_name, " (");
        const char *sep = "";
        if (extra->annotation) {
            put_fmt(ctx->text_name, "%s%s", sep, extra->annotation);
            sep = ", ";
        }
        if (ctx->hashalg->annotation)
            put_fmt(ctx->text_name, "%s%s", sep, ctx->hashalg->annotation);
        put_fmt(ctx->text_name, ")");
    }

    ctx->mac.vt = alg;
    BinarySink_DELEGATE_INIT(&ctx->mac, ctx->h_live);
    return &ctx->mac;
}

static ssh2_mac *hmac_new(const ssh2_macalg *alg, cipher_object *)
{
    return hmac_new_inner(snew(hmac), alg);
}

static void hmac_free(ssh2_mac *mac)
{
    hmac *ctx = hmac_from_mac(mac);
    ssh_hash_free(ctx->h_outer);
    ssh_hash_free(ctx->h_inner);
    ssh_hash_free(ctx->h_live);
    smemclr(ctx->digest, ctx->hashalg->hlen);
    sfree(ctx->digest);
    strbuf_free(ctx->text_name);
    smemclr(ctx, sizeof(*ctx));
    sfree(ctx);
}

#define PAD_OUTER 0x5C
#define PAD_INNER 0x36

static void hmac_key(ssh2_mac *mac, ptrlen key)
{
    hmac *ctx = hmac_from_mac(mac);
    const uint8_t *kp;
    size_t klen;
    strbuf *sb = nullptr;

    if (key.len > ctx->hashalg->blocklen) {
        // Long keys are replaced by their digest, held in wiping storage.
        sb = strbuf_new_nm();
        hash_simple(ctx->hashalg, key, strbuf_append(sb, ctx->hashalg->hlen));
        kp = sb->u;
        klen = sb->len;
    } else {
        kp = (const uint8_t *)key.ptr;
        klen = key.len;
    }

    ssh_hash_reset(ctx->h_outer);
    for (size_t i = 0; i < klen; i++)
        put_byte(ctx->h_outer, PAD_OUTER ^ kp[i]);
    for (size_t i = klen; i < ctx->hashalg->blocklen; i++)
        put_byte(ctx->h_outer, PAD_OUTER);

    ssh_hash_reset(ctx->h_inner);
    for (size_t i = 0; i < klen; i++)
        put_byte(ctx->h_inner, PAD_INNER ^ kp[i]);
    for (size_t i = klen; i < ctx->hashalg->blocklen; i++)
        put_byte(ctx->h_inner, PAD_INNER);

    if (sb)
        strbuf_free(sb);
}

static void hmac_start(ssh2_mac *mac)
{
    hmac *ctx = hmac_from_mac(mac);
    ssh_hash_copyfrom(ctx->h_live, ctx->h_inner);
}

static void hmac_genresult(ssh2_mac *mac, unsigned char *output)
{
    hmac *ctx = hmac_from_mac(mac);
    ssh_hash_digest_nondestructive(ctx->h_live, ctx->digest);
    ssh_hash *htmp = ssh_hash_copy(ctx->h_outer);
    put_data(htmp, ctx->digest, ctx->hashalg->hlen);
    ssh_hash_final(htmp, ctx->digest);
    memcpy(output, ctx->digest, mac->vt->len);
    smemclr(ctx->digest, ctx->hashalg->hlen);
}

static const char *hmac_text_name(ssh2_mac *mac) { return hmac_from_mac(mac)->text_name->s; }

static const hmac_extra ssh_hmac_sha1_extra = {&ssh_sha1, "", nullptr};
const ssh2_macalg ssh_hmac_sha1 = {
    .new_ = hmac_new,
    .free = hmac_free,
    .setkey = hmac_key,
    .start = hmac_start,
    .genresult = hmac_genresult,
    .next_message = nullmac_next_message,
    .text_name = hmac_text_name,
    .name = "hmac-sha1",
    .etm_name = "hmac-sha1-etm@openssh.com",
    .len = 20,
    .keylen = 20,
    .extra = &ssh_hmac_sha1_extra,
};

static const hmac_extra ssh_hmac_sha256_extra = {&ssh_sha256, "", nullptr};
const ssh2_macalg ssh_hmac_sha256 = {
    .new_ = hmac_new,
    .free = hmac_free,
    .setkey = hmac_key,
    .start = hmac_start,
    .genresult = hmac_genresult,
    .next_message = nullmac_next_message,
    .text_name = hmac_text_name,
    .name = "hmac-sha2-256",
    .etm_name = "hmac-sha2-256-etm@openssh.com",
    .len = 32,
    .keylen = 32,
    .extra = &ssh_hmac_sha256_extra,
};

ssh2_mac *hmac_new_from_hash(const ssh_hashalg *hash)
{
    // Context first, so freeing the context releases record and extra too.
    hmac_new_extra *block = snew(hmac_new_extra);
    block->extra.hashalg_base = hash;
    block->extra.suffix = "";
    block->extra.annotation = nullptr;
    block->alg = ssh_hmac_sha256;
    block->alg.name = nullptr;
    block->alg.etm_name = nullptr;
    block->alg.len = block->alg.keylen = (int)hash->hlen;
    block->alg.extra = &block->extra;
    static_assert(offsetof(hmac_new_extra, ctx) == 0);
    return hmac_new_inner(&block->ctx, &block->alg);
}

// Software AES without lookup tables: the state is bit-sliced, so SubBytes
// is one boolean circuit evaluated on all bytes at once and no branch or
// memory address depends on key or data. The serial form has one block in
// 16-bit slices; the parallel form four blocks in 64-bit slices, block k in
// bits 16k..16k+15.
#include "aes-sliced.h"

#include <cassert>

// ---------------------------------------------------------------------
// Cores.

void aes_sliced_e_parallel(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    uint64_t x[8];
    slices_from_bytes_parallel(x, input);
    encrypt_sliced<uint64_t, uint64_t>(x, sk->roundkeys_parallel, sk->rounds);
    bytes_from_slices_parallel(output, x);
    smemclr(x, sizeof(x));
}

void aes_sliced_d_parallel(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    uint64_t x[8];
    slices_from_bytes_parallel(x, input);
    decrypt_sliced<uint64_t, uint64_t>(x, sk->roundkeys_parallel, sk->rounds);
    bytes_from_slices_parallel(output, x);
    smemclr(x, sizeof(x));
}

// ---------------------------------------------------------------------
// Key schedule, in the sliced form: a key-schedule word is four bytes held
// in the low 4 bits of eight 16-bit slices.

static const uint8_t aes_key_setup_round_constants[] = {1, 2, 4, 8, 16, 32, 64, 128, 27, 54};

// The S-box with its constant, on the low nibble of each slice.
static inline void full_sbox_word(uint16_t *w)
{
    sub_bytes_nc(w);
    w[0] ^= 0xF, w[1] ^= 0xF, w[5] ^= 0xF, w[6] ^= 0xF;
    for (int j = 0; j < 8; j++)
        w[j] &= 0xF;
}

void aes_sliced_key_setup(aes_sliced_key *sk, const void *vkey, size_t keybits)
{
    const uint8_t *key = (const uint8_t *)vkey;
    const size_t key_words = keybits / 32;
    assert(key_words == 4 || key_words == 6 || key_words == 8);
    sk->rounds = (unsigned)key_words + 6;
    const size_t sched_words = 4 * (sk->rounds + 1);

    memset(sk->roundkeys_serial, 0, sizeof(sk->roundkeys_serial));

    uint16_t words[60][8];  // every schedule word, sliced
    size_t rconpos = 0;
    for (size_t i = 0; i < sched_words; i++) {
        uint16_t *w = words[i];
        if (i < key_words) {
            for (int j = 0; j < 8; j++) {
                w[j] = 0;
                for (int b = 0; b < 4; b++)
                    w[j] |= (uint16_t)(((key[4 * i + b] >> j) & 1) << b);
            }
        } else {
            memcpy(w, words[i - 1], sizeof(words[0]));
            bool rotate = i % key_words == 0;
            if (rotate) {
                for (int j = 0; j < 8; j++)
                    w[j] = (uint16_t)(((w[j] >> 1) | (w[j] << 3)) & 0xF);
                full_sbox_word(w);
            } else if (key_words == 8 && i % 8 == 4) {
                full_sbox_word(w);
            }
            if (rotate) {
                assert(rconpos < lenof(aes_key_setup_round_constants));
                uint8_t rcon = aes_key_setup_round_constants[rconpos++];
                for (int j = 0; j < 8; j++)
                    w[j] ^= (rcon >> j) & 1;
            }
            for (int j = 0; j < 8; j++)
                w[j] ^= words[i - key_words][j];
        }
        for (int j = 0; j < 8; j++)
            sk->roundkeys_serial[i / 4][j] |= (uint16_t)(w[j] << (4 * (i % 4)));
    }
    smemclr(words, sizeof(words));

    // The cipher's SubBytes leaves out the constant 0x63; these keys put it
    // back (it passes unchanged through MixColumns and its inverse).
    for (unsigned n = 1; n <= sk->rounds; n++) {
        sk->roundkeys_serial[n][0] ^= 0xFFFF;
        sk->roundkeys_serial[n][1] ^= 0xFFFF;
        sk->roundkeys_serial[n][5] ^= 0xFFFF;
        sk->roundkeys_serial[n][6] ^= 0xFFFF;
    }

    for (unsigned n = 0; n <= sk->rounds; n++)
        for (int j = 0; j < 8; j++)
            sk->roundkeys_parallel[n][j] = rep<uint64_t>(sk->roundkeys_serial[n][j]);
}

// ---------------------------------------------------------------------
// Cipher objects.

struct aes_sw_context {
    aes_sliced_key sk;
    uint8_t rk_wide[15][8][16];  // the same keys in the wide form's layout
    union {
        struct {
            uint8_t prevblk[16];
        } cbc;
        struct {
            uint64_t counter[2];  // low word first
            uint8_t keystream[64], *keystream_pos;
        } sdctr;
        struct {
            uint64_t msg_counter;
            uint32_t fixed_iv, block_counter;
            uint8_t keystream[64], *keystream_pos;
        } gcm;
    } iv;
    cipher_object ciph;
};

static aes_sw_context *aes_from_cipher(cipher_object *ciph)
{
    return (aes_sw_context *)((char *)ciph - offsetof(aes_sw_context, ciph));
}

static cipher_object *aes_sw_new(const cipher_vtable *alg)
{
    aes_sw_context *ctx = snew(aes_sw_context);
    ctx->ciph.vtable = alg;
    return &ctx->ciph;
}

static void aes_sw_free(cipher_object *ciph)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    smemclr(ctx, sizeof(*ctx));
    sfree(ctx);
}

static void aes_sw_setkey(cipher_object *ciph, const void *vkey)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    aes_sliced_key_setup(&ctx->sk, vkey, (size_t)ciph->vtable->real_key_bits);
    aes_wide_key_setup(ctx->rk_wide, &ctx->sk);
}

static void aes_sw_setiv_cbc(cipher_object *ciph, const void *iv)
{
    memcpy(aes_from_cipher(ciph)->iv.cbc.prevblk, iv, 16);
}

static void aes_sw_setiv_sdctr(cipher_object *ciph, const void *viv)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    const uint8_t *iv = (const uint8_t *)viv;
    ctx->iv.sdctr.counter[1] = GET_64BIT_MSB_FIRST(iv);
    ctx->iv.sdctr.counter[0] = GET_64BIT_MSB_FIRST(iv + 8);
    ctx->iv.sdctr.keystream_pos = ctx->iv.sdctr.keystream + sizeof(ctx->iv.sdctr.keystream);
}

static void aes_sw_setiv_gcm(cipher_object *ciph, const void *viv)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    const uint8_t *iv = (const uint8_t *)viv;
    ctx->iv.gcm.fixed_iv = GET_32BIT_MSB_FIRST(iv);
    ctx->iv.gcm.msg_counter = GET_64BIT_MSB_FIRST(iv + 4);
    ctx->iv.gcm.block_counter = 1;
    ctx->iv.gcm.keystream_pos = ctx->iv.gcm.keystream + sizeof(ctx->iv.gcm.keystream);
}

static void aes_sw_next_message_gcm(cipher_object *ciph)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    ctx->iv.gcm.msg_counter++;
    ctx->iv.gcm.block_counter = 1;
    ctx->iv.gcm.keystream_pos = ctx->iv.gcm.keystream + sizeof(ctx->iv.gcm.keystream);
}

static void aesgcm_cipher_crypt_length(cipher_object *, void *, int, uint64_t) {}

// Modes that run serially or past whole blocks cannot take a partial block:
// such a length is a caller's error, and running on would overrun the buffer.
static inline void check_whole_blocks(int len) { assert((len & 15) == 0); }

static void aes_sw_cbc_encrypt(cipher_object *ciph, void *vblk, int blklen)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    check_whole_blocks(blklen);
    uint8_t *blk = (uint8_t *)vblk;
    for (uint8_t *p = blk, *end = blk + (blklen > 0 ? blklen : 0); p < end; p += 16) {
        for (int i = 0; i < 16; i++)
            ctx->iv.cbc.prevblk[i] ^= p[i];
        aes_sliced_e_serial(ctx->iv.cbc.prevblk, ctx->iv.cbc.prevblk, &ctx->sk);
        memcpy(p, ctx->iv.cbc.prevblk, 16);
    }
}

static void aes_sw_cbc_decrypt(cipher_object *ciph, void *vblk, int blklen)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    uint8_t *blk = (uint8_t *)vblk;
    size_t blocks = blklen > 0 ? (size_t)blklen / 16 : 0;  // a partial tail is left alone
    const size_t wb = aes_wide_blocks();
    if (wb && blocks >= wb) {
        uint8_t wide[512];
        for (; blocks >= wb; blocks -= wb, blk += 16 * wb) {
            aes_wide_decrypt(wide, blk, ctx->rk_wide, ctx->sk.rounds);
            for (size_t i = 0; i < wb; i++) {
                uint8_t *p = blk + 16 * i;
                memxor(wide + 16 * i, wide + 16 * i, ctx->iv.cbc.prevblk, 16);
                memcpy(ctx->iv.cbc.prevblk, p, 16);
                memcpy(p, wide + 16 * i, 16);
            }
        }
        smemclr(wide, sizeof(wide));
    }

    uint8_t data[64];
    memset(data, 0, sizeof(data));
    while (blocks > 0) {
        size_t taken = blocks < 4 ? blocks : 4;
        memcpy(data, blk, 16 * taken);
        aes_sliced_d_parallel(data, data, &ctx->sk);
        // The plaintext is made in the work buffer, which is wiped below.
        for (size_t i = 0; i < taken; i++) {
            uint8_t *p = blk + 16 * i;
            memxor(data + 16 * i, data + 16 * i, ctx->iv.cbc.prevblk, 16);
            memcpy(ctx->iv.cbc.prevblk, p, 16);
            memcpy(p, data + 16 * i, 16);
        }
        blk += 16 * taken;
        blocks -= taken;
    }
    smemclr(data, sizeof(data));
}

static void aes_sw_sdctr(cipher_object *ciph, void *vblk, int blklen)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    check_whole_blocks(blklen);
    uint8_t *blk = (uint8_t *)vblk;
    uint8_t *const ks_end = ctx->iv.sdctr.keystream + sizeof(ctx->iv.sdctr.keystream);
    for (uint8_t *p = blk, *end = blk + (blklen > 0 ? blklen : 0); p < end; p += 16) {
        const ptrdiff_t wb = (ptrdiff_t)aes_wide_blocks();
        if (wb && ctx->iv.sdctr.keystream_pos == ks_end && end - p >= 16 * wb) {
            // Bulk: a whole wide call of counter blocks, bypassing the cache.
            uint8_t wide[512];
            for (; end - p >= 16 * wb; p += 16 * wb) {
                for (ptrdiff_t k = 0; k < wb; k++) {
                    PUT_64BIT_MSB_FIRST(wide + 16 * k, ctx->iv.sdctr.counter[1]);
                    PUT_64BIT_MSB_FIRST(wide + 16 * k + 8, ctx->iv.sdctr.counter[0]);
                    uint64_t lo = ++ctx->iv.sdctr.counter[0];
                    ctx->iv.sdctr.counter[1] += (lo == 0);
                }
                aes_wide_encrypt(wide, wide, ctx->rk_wide, ctx->sk.rounds);
                memxor(p, p, wide, (size_t)(16 * wb));
            }
            smemclr(wide, sizeof(wide));
            if (p >= end)
                break;
        }
        if (ctx->iv.sdctr.keystream_pos == ks_end) {
            for (int k = 0; k < 4; k++) {
                uint8_t *ks = ctx->iv.sdctr.keystream + 16 * k;
                PUT_64BIT_MSB_FIRST(ks, ctx->iv.sdctr.counter[1]);
                PUT_64BIT_MSB_FIRST(ks + 8, ctx->iv.sdctr.counter[0]);
                uint64_t lo = ++ctx->iv.sdctr.counter[0];
                ctx->iv.sdctr.counter[1] += (lo == 0);
            }
            aes_sliced_e_parallel(ctx->iv.sdctr.keystream, ctx->iv.sdctr.keystream, &ctx->sk);
            ctx->iv.sdctr.keystream_pos = ctx->iv.sdctr.keystream;
        }
        memxor(p, p, ctx->iv.sdctr.keystream_pos, 16);
        ctx->iv.sdctr.keystream_pos += 16;
    }
}

static void aes_sw_gcm(cipher_object *ciph, void *vblk, int blklen)
{
    aes_sw_context *ctx = aes_from_cipher(ciph);
    check_whole_blocks(blklen);
    uint8_t *blk = (uint8_t *)vblk;
    uint8_t *const ks_end = ctx->iv.gcm.keystream + sizeof(ctx->iv.gcm.keystream);
    for (uint8_t *p = blk, *end = blk + (blklen > 0 ? blklen : 0); p < end; p += 16) {
        const ptrdiff_t wb = (ptrdiff_t)aes_wide_blocks();
        if (wb && ctx->iv.gcm.keystream_pos == ks_end && end - p >= 16 * wb) {
            uint8_t wide[512];
            for (; end - p >= 16 * wb; p += 16 * wb) {
                for (ptrdiff_t k = 0; k < wb; k++) {
                    PUT_32BIT_MSB_FIRST(wide + 16 * k, ctx->iv.gcm.fixed_iv);
                    PUT_64BIT_MSB_FIRST(wide + 16 * k + 4, ctx->iv.gcm.msg_counter);
                    PUT_32BIT_MSB_FIRST(wide + 16 * k + 12, ctx->iv.gcm.block_counter + (uint32_t)k);
                }
                ctx->iv.gcm.block_counter += (uint32_t)wb;
                aes_wide_encrypt(wide, wide, ctx->rk_wide, ctx->sk.rounds);
                memxor(p, p, wide, (size_t)(16 * wb));
            }
            smemclr(wide, sizeof(wide));
            if (p >= end)
                break;
        }
        if (ctx->iv.gcm.keystream_pos == ks_end) {
            for (int k = 0; k < 4; k++) {
                uint8_t *ks = ctx->iv.gcm.keystream + 16 * k;
                PUT_32BIT_MSB_FIRST(ks, ctx->iv.gcm.fixed_iv);
                PUT_64BIT_MSB_FIRST(ks + 4, ctx->iv.gcm.msg_counter);
                PUT_32BIT_MSB_FIRST(ks + 12, ctx->iv.gcm.block_counter + (uint32_t)k);
            }
            ctx->iv.gcm.block_counter += 4;
            aes_sliced_e_parallel(ctx->iv.gcm.keystream, ctx->iv.gcm.keystream, &ctx->sk);
            ctx->iv.gcm.keystream_pos = ctx->iv.gcm.keystream;
        }
        memxor(p, p, ctx->iv.gcm.keystream_pos, 16);
        ctx->iv.gcm.keystream_pos += 16;
    }
}

static void aes_sw_encrypt_ecb_block(cipher_object *ciph, void *blk)
{
    aes_sliced_e_serial((uint8_t *)blk, (const uint8_t *)blk, &aes_from_cipher(ciph)->sk);
}

static bool aes_sw_available(void) { return true; }

// Each key size has its own named operations; the bodies are shared, since
// the round count lives in the schedule.
#define AES_SW_PER_SIZE(bits)                                                                      \
    static void aes##bits##_sw_cbc_encrypt(cipher_object *c, void *blk, int len)                   \
    {                                                                                              \
        aes_sw_cbc_encrypt(c, blk, len);                                                           \
    }                                                                                              \
    static void aes##bits##_sw_cbc_decrypt(cipher_object *c, void *blk, int len)                   \
    {                                                                                              \
        aes_sw_cbc_decrypt(c, blk, len);                                                           \
    }                                                                                              \
    static void aes##bits##_sw_sdctr(cipher_object *c, void *blk, int len)                         \
    {                                                                                              \
        aes_sw_sdctr(c, blk, len);                                                                 \
    }                                                                                              \
    static void aes##bits##_sw_gcm(cipher_object *c, void *blk, int len)                           \
    {                                                                                              \
        aes_sw_gcm(c, blk, len);                                                                   \
    }                                                                                              \
    static void aes##bits##_sw_encrypt_ecb_block(cipher_object *c, void *blk)                      \
    {                                                                                              \
        aes_sw_encrypt_ecb_block(c, blk);                                                          \
    }

AES_SW_PER_SIZE(128)
AES_SW_PER_SIZE(192)
AES_SW_PER_SIZE(256)

static aes_availability_cache aes_sw_extra_mut;
const aes_impl_extra aes128_sw_extra = {aes_sw_available, &aes_sw_extra_mut, aes128_sw_encrypt_ecb_block};
const aes_impl_extra aes192_sw_extra = {aes_sw_available, &aes_sw_extra_mut, aes192_sw_encrypt_ecb_block};
const aes_impl_extra aes256_sw_extra = {aes_sw_available, &aes_sw_extra_mut, aes256_sw_encrypt_ecb_block};

#define AES_SW_CBC(bits)                                                                           \
    const cipher_vtable ssh_aes##bits##_cbc_sw = {                                                 \
        .create = aes_sw_new,                                                                      \
        .destroy = aes_sw_free,                                                                    \
        .setiv = aes_sw_setiv_cbc,                                                                 \
        .setkey = aes_sw_setkey,                                                                   \
        .encrypt = aes##bits##_sw_cbc_encrypt,                                                     \
        .decrypt = aes##bits##_sw_cbc_decrypt,                                                     \
        .encrypt_length = nullptr,                                                                 \
        .decrypt_length = nullptr,                                                                 \
        .next_message = nullcipher_next_message,                                                   \
        .protocol_name = "aes" #bits "-cbc",                                                       \
        .block_size = 16,                                                                          \
        .real_key_bits = bits,                                                                     \
        .padded_key_bytes = bits / 8,                                                              \
        .flags = CIPHER_IS_CBC,                                                                    \
        .text_name = "AES-" #bits " CBC (unaccelerated)",                                          \
        .required_mac = nullptr,                                                                   \
        .extra = &aes##bits##_sw_extra,                                                            \
    };

#define AES_SW_SDCTR(bits)                                                                         \
    const cipher_vtable ssh_aes##bits##_sdctr_sw = {                                               \
        .create = aes_sw_new,                                                                      \
        .destroy = aes_sw_free,                                                                    \
        .setiv = aes_sw_setiv_sdctr,                                                               \
        .setkey = aes_sw_setkey,                                                                   \
        .encrypt = aes##bits##_sw_sdctr,                                                           \
        .decrypt = aes##bits##_sw_sdctr,                                                           \
        .encrypt_length = nullptr,                                                                 \
        .decrypt_length = nullptr,                                                                 \
        .next_message = nullcipher_next_message,                                                   \
        .protocol_name = "aes" #bits "-ctr",                                                       \
        .block_size = 16,                                                                          \
        .real_key_bits = bits,                                                                     \
        .padded_key_bytes = bits / 8,                                                              \
        .flags = 0,                                                                                \
        .text_name = "AES-" #bits " SDCTR (unaccelerated)",                                        \
        .required_mac = nullptr,                                                                   \
        .extra = &aes##bits##_sw_extra,                                                            \
    };

#define AES_SW_GCM(bits, name)                                                                     \
    const cipher_vtable ssh_aes##bits##_gcm_sw = {                                                 \
        .create = aes_sw_new,                                                                      \
        .destroy = aes_sw_free,                                                                    \
        .setiv = aes_sw_setiv_gcm,                                                                 \
        .setkey = aes_sw_setkey,                                                                   \
        .encrypt = aes##bits##_sw_gcm,                                                             \
        .decrypt = aes##bits##_sw_gcm,                                                             \
        .encrypt_length = aesgcm_cipher_crypt_length,                                              \
        .decrypt_length = aesgcm_cipher_crypt_length,                                              \
        .next_message = aes_sw_next_message_gcm,                                                   \
        .protocol_name = name,                                                                     \
        .block_size = 16,                                                                          \
        .real_key_bits = bits,                                                                     \
        .padded_key_bytes = bits / 8,                                                              \
        .flags = CIPHER_SEPARATE_LENGTH,                                                           \
        .text_name = "AES-" #bits " GCM (unaccelerated)",                                          \
        .required_mac = &ssh2_aesgcm_mac,                                                          \
        .extra = &aes##bits##_sw_extra,                                                            \
    };

AES_SW_CBC(128)
AES_SW_CBC(192)
AES_SW_CBC(256)
AES_SW_SDCTR(128)
AES_SW_SDCTR(192)
AES_SW_SDCTR(256)
AES_SW_GCM(128, "aes128-gcm@openssh.com")
AES_SW_GCM(192, nullptr)
AES_SW_GCM(256, "aes256-gcm@openssh.com")

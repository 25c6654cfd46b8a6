// Software AES without lookup tables: the state is bit-sliced, so SubBytes
// is one boolean circuit evaluated on all bytes at once and no branch or
// memory address depends on key or data.
//
// Slice j holds bit j of every byte; byte i = 4c + r (row r, column c) of a
// block sits at bit i. The serial form has one block in 16-bit slices; the
// parallel form four blocks in 64-bit slices, block k in bits 16k..16k+15.
#include "aes.h"

#include <cassert>

// ---------------------------------------------------------------------
// Operations on one slice width. W is uint16_t or uint64_t; every mask is
// the 16-bit pattern repeated in each lane.

template <class W> static inline W rep(uint16_t m) { return (W)(m * (W)0x0001000100010001ULL); }

// The S-box without its additive constant 0x63, as a straight-line circuit
// over the eight slices (x[0] least significant bit).
template <class W> static inline void sub_bytes_nc(W *x)
{
    const W U0 = x[7], U1 = x[6], U2 = x[5], U3 = x[4], U4 = x[3], U5 = x[2], U6 = x[1], U7 = x[0];
    W T1 = U0 ^ U3, T2 = U0 ^ U5, T3 = U0 ^ U6, T4 = U3 ^ U5, T5 = U4 ^ U6, T6 = T1 ^ T5;
    W T7 = U1 ^ U2, T8 = U7 ^ T6, T9 = U7 ^ T7, T10 = T6 ^ T7, T11 = U1 ^ U5, T12 = U2 ^ U5;
    W T13 = T3 ^ T4, T14 = T6 ^ T11, T15 = T5 ^ T11, T16 = T5 ^ T12, T17 = T9 ^ T16;
    W T18 = U3 ^ U7, T19 = T7 ^ T18, T20 = T1 ^ T19, T21 = U6 ^ U7, T22 = T7 ^ T21;
    W T23 = T2 ^ T22, T24 = T2 ^ T10, T25 = T20 ^ T17, T26 = T3 ^ T16, T27 = T1 ^ T12;

    W M1 = T13 & T6, M2 = T23 & T8, M3 = T14 ^ M1, M4 = T19 & U7, M5 = M4 ^ M1;
    W M6 = T3 & T16, M7 = T22 & T9, M8 = T26 ^ M6, M9 = T20 & T17, M10 = M9 ^ M6;
    W M11 = T1 & T15, M12 = T4 & T27, M13 = M12 ^ M11, M14 = T2 & T10, M15 = M14 ^ M11;
    W M16 = M3 ^ M2, M17 = M5 ^ T24, M18 = M8 ^ M7, M19 = M10 ^ M15, M20 = M16 ^ M13;
    W M21 = M17 ^ M15, M22 = M18 ^ M13, M23 = M19 ^ T25, M24 = M22 ^ M23, M25 = M22 & M20;
    W M26 = M21 ^ M25, M27 = M20 ^ M21, M28 = M23 ^ M25, M29 = M28 & M27, M30 = M26 & M24;
    W M31 = M20 & M23, M32 = M27 & M31, M33 = M27 ^ M25, M34 = M21 & M22, M35 = M24 & M34;
    W M36 = M24 ^ M25, M37 = M21 ^ M29, M38 = M32 ^ M33, M39 = M23 ^ M30, M40 = M35 ^ M36;
    W M41 = M38 ^ M40, M42 = M37 ^ M39, M43 = M37 ^ M38, M44 = M39 ^ M40, M45 = M42 ^ M41;
    W M46 = M44 & T6, M47 = M40 & T8, M48 = M39 & U7, M49 = M43 & T16, M50 = M38 & T9;
    W M51 = M37 & T17, M52 = M42 & T15, M53 = M45 & T27, M54 = M41 & T10, M55 = M44 & T13;
    W M56 = M40 & T23, M57 = M39 & T19, M58 = M43 & T3, M59 = M38 & T22, M60 = M37 & T20;
    W M61 = M42 & T1, M62 = M45 & T4, M63 = M41 & T2;

    W L0 = M61 ^ M62, L1 = M50 ^ M56, L2 = M46 ^ M48, L3 = M47 ^ M55, L4 = M54 ^ M58;
    W L5 = M49 ^ M61, L6 = M62 ^ L5, L7 = M46 ^ L3, L8 = M51 ^ M59, L9 = M52 ^ M53;
    W L10 = M53 ^ L4, L11 = M60 ^ L2, L12 = M48 ^ M51, L13 = M50 ^ L0, L14 = M52 ^ M61;
    W L15 = M55 ^ L1, L16 = M56 ^ L0, L17 = M57 ^ L1, L18 = M58 ^ L8, L19 = M63 ^ L4;
    W L20 = L0 ^ L1, L21 = L1 ^ L7, L22 = L3 ^ L12, L23 = L18 ^ L2, L24 = L15 ^ L9;
    W L25 = L6 ^ L10, L26 = L7 ^ L9, L27 = L8 ^ L10, L28 = L11 ^ L14, L29 = L11 ^ L17;

    x[7] = L6 ^ L24;
    x[6] = L16 ^ L26;
    x[5] = L19 ^ L28;
    x[4] = L6 ^ L21;
    x[3] = L20 ^ L22;
    x[2] = L25 ^ L29;
    x[1] = L13 ^ L27;
    x[0] = L6 ^ L23;
}

// The linear part of the inverse affine map: bit i = in(i+2) ^ in(i+5) ^ in(i+7).
template <class W> static inline void inv_affine_linear(W *x)
{
    W y[8];
    for (int i = 0; i < 8; i++)
        y[i] = x[(i + 2) & 7] ^ x[(i + 5) & 7] ^ x[(i + 7) & 7];
    for (int i = 0; i < 8; i++)
        x[i] = y[i];
}

// Inverse of the constant-free S-box: inversion is A^-1 of the forward map,
// so G(y) = A^-1(F(A^-1(y))).
template <class W> static inline void inv_sub_bytes_nc(W *x)
{
    inv_affine_linear(x);
    sub_bytes_nc(x);
    inv_affine_linear(x);
}

template <class W> static inline W shift_rows_1(W x)
{
    W t = ((x >> 8) ^ x) & rep<W>(0x00CC);
    x ^= t ^ (t << 8);
    return (x & rep<W>(0x5555)) | ((x >> 4) & rep<W>(0x0AAA)) | ((x << 12) & rep<W>(0xA000));
}

template <class W> static inline W inv_shift_rows_1(W x)
{
    x = (x & rep<W>(0x5555)) | ((x << 4) & rep<W>(0xAAA0)) | ((x >> 12) & rep<W>(0x000A));
    W t = ((x >> 8) ^ x) & rep<W>(0x00CC);
    return x ^ t ^ (t << 8);
}

// Row rotations within each column group: row r takes the byte of row r + n.
template <class W> static inline W rot_rows_1(W x)
{
    return ((x >> 1) & rep<W>(0x7777)) | ((x << 3) & rep<W>(0x8888));
}
template <class W> static inline W rot_rows_2(W x)
{
    return ((x >> 2) & rep<W>(0x3333)) | ((x << 2) & rep<W>(0xCCCC));
}

// Multiplication by x modulo x^8 + x^4 + x^3 + x + 1: a renaming of slices.
template <class W> static inline void xtime(W *out, const W *in)
{
    W top = in[7];
    out[7] = in[6];
    out[6] = in[5];
    out[5] = in[4];
    out[4] = in[3] ^ top;
    out[3] = in[2] ^ top;
    out[2] = in[1];
    out[1] = in[0] ^ top;
    out[0] = top;
}

// b_r = 2 a_r + 3 a_(r+1) + a_(r+2) + a_(r+3)
//     = 2 (a + rot1 a)_r + (rot1 a)_r + (rot2 (a + rot1 a))_r
template <class W> static inline void mix_columns(W *x)
{
    W r1[8], t[8], xt[8];
    for (int j = 0; j < 8; j++) {
        r1[j] = rot_rows_1(x[j]);
        t[j] = x[j] ^ r1[j];
    }
    xtime(xt, t);
    for (int j = 0; j < 8; j++)
        x[j] = xt[j] ^ r1[j] ^ rot_rows_2(t[j]);
}

// InvMixColumns = MixColumns after a_r += 4 (a_r + a_(r+2)).
template <class W> static inline void inv_mix_columns(W *x)
{
    W u[8], u2[8], u4[8];
    for (int j = 0; j < 8; j++)
        u[j] = x[j] ^ rot_rows_2(x[j]);
    xtime(u2, u);
    xtime(u4, u2);
    for (int j = 0; j < 8; j++)
        x[j] ^= u4[j];
    mix_columns(x);
}

template <class W> static inline void add_round_key(W *x, const W *rk)
{
    for (int j = 0; j < 8; j++)
        x[j] ^= rk[j];
}

template <class W> static inline void encrypt_sliced(W *x, const W (*rk)[8], unsigned rounds)
{
    add_round_key(x, rk[0]);
    for (unsigned n = 1; n < rounds; n++) {
        sub_bytes_nc(x);
        for (int j = 0; j < 8; j++)
            x[j] = shift_rows_1(x[j]);
        mix_columns(x);
        add_round_key(x, rk[n]);
    }
    sub_bytes_nc(x);
    for (int j = 0; j < 8; j++)
        x[j] = shift_rows_1(x[j]);
    add_round_key(x, rk[rounds]);
}

template <class W> static inline void decrypt_sliced(W *x, const W (*rk)[8], unsigned rounds)
{
    add_round_key(x, rk[rounds]);
    for (unsigned n = rounds - 1; n > 0; n--) {
        for (int j = 0; j < 8; j++)
            x[j] = inv_shift_rows_1(x[j]);
        inv_sub_bytes_nc(x);
        add_round_key(x, rk[n]);
        inv_mix_columns(x);
    }
    for (int j = 0; j < 8; j++)
        x[j] = inv_shift_rows_1(x[j]);
    inv_sub_bytes_nc(x);
    add_round_key(x, rk[0]);
}

// ---------------------------------------------------------------------
// Transposition between bytes and slices.

// 8x8 bit matrix transpose within a word (bit 8r + c <-> bit 8c + r).
static inline uint64_t transpose8x8(uint64_t x)
{
    uint64_t t;
    t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}

static inline void swap_bytes_between(uint64_t &a, uint64_t &b, int shift, uint64_t mask)
{
    uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// 8x8 byte matrix transpose across eight words: byte j of word m <-> byte m of word j.
static inline void transpose_bytes(uint64_t *w)
{
    for (int m = 0; m < 8; m += 2)
        swap_bytes_between(w[m], w[m + 1], 8, 0x00FF00FF00FF00FFULL);
    for (int m = 0; m < 8; m += (m & 1) ? 3 : 1)  // 0, 1, 4, 5
        swap_bytes_between(w[m], w[m + 2], 16, 0x0000FFFF0000FFFFULL);
    for (int m = 0; m < 4; m++)
        swap_bytes_between(w[m], w[m + 4], 32, 0x00000000FFFFFFFFULL);
}

static inline void slices_from_bytes_parallel(uint64_t *x, const uint8_t *in)
{
    for (int m = 0; m < 8; m++)
        x[m] = transpose8x8(GET_64BIT_LSB_FIRST(in + 8 * m));
    transpose_bytes(x);
}

static inline void bytes_from_slices_parallel(uint8_t *out, uint64_t *x)
{
    transpose_bytes(x);
    for (int m = 0; m < 8; m++)
        PUT_64BIT_LSB_FIRST(out + 8 * m, transpose8x8(x[m]));
}

static inline void slices_from_bytes_serial(uint16_t *x, const uint8_t *in)
{
    uint64_t lo = transpose8x8(GET_64BIT_LSB_FIRST(in));
    uint64_t hi = transpose8x8(GET_64BIT_LSB_FIRST(in + 8));
    for (int j = 0; j < 8; j++)
        x[j] = (uint16_t)(((lo >> (8 * j)) & 0xFF) | (((hi >> (8 * j)) & 0xFF) << 8));
}

static inline void bytes_from_slices_serial(uint8_t *out, const uint16_t *x)
{
    uint64_t lo = 0, hi = 0;
    for (int j = 0; j < 8; j++) {
        lo |= (uint64_t)(x[j] & 0xFF) << (8 * j);
        hi |= (uint64_t)(x[j] >> 8) << (8 * j);
    }
    PUT_64BIT_LSB_FIRST(out, transpose8x8(lo));
    PUT_64BIT_LSB_FIRST(out + 8, transpose8x8(hi));
}

// ---------------------------------------------------------------------
// Cores.

void aes_sliced_e_serial(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    uint16_t x[8];
    slices_from_bytes_serial(x, input);
    encrypt_sliced<uint16_t>(x, sk->roundkeys_serial, sk->rounds);
    bytes_from_slices_serial(output, x);
    smemclr(x, sizeof(x));
}

void aes_sliced_e_parallel(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    uint64_t x[8];
    slices_from_bytes_parallel(x, input);
    encrypt_sliced<uint64_t>(x, sk->roundkeys_parallel, sk->rounds);
    bytes_from_slices_parallel(output, x);
    smemclr(x, sizeof(x));
}

void aes_sliced_d_parallel(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    uint64_t x[8];
    slices_from_bytes_parallel(x, input);
    decrypt_sliced<uint64_t>(x, sk->roundkeys_parallel, sk->rounds);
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
    uint8_t data[64];
    memset(data, 0, sizeof(data));
    while (blocks > 0) {
        size_t taken = blocks < 4 ? blocks : 4;
        memcpy(data, blk, 16 * taken);
        aes_sliced_d_parallel(data, data, &ctx->sk);
        for (size_t i = 0; i < taken; i++) {
            uint8_t *p = blk + 16 * i;
            uint8_t plain[16];
            memxor(plain, data + 16 * i, ctx->iv.cbc.prevblk, 16);
            memcpy(ctx->iv.cbc.prevblk, p, 16);
            memcpy(p, plain, 16);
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

static aes_availability_cache aes_sw_extra_mut;
// The three key sizes share one body each: the round count lives in the schedule.
const aes_impl_extra aes128_sw_extra = {aes_sw_available, &aes_sw_extra_mut, aes_sw_encrypt_ecb_block};
const aes_impl_extra aes192_sw_extra = {aes_sw_available, &aes_sw_extra_mut, aes_sw_encrypt_ecb_block};
const aes_impl_extra aes256_sw_extra = {aes_sw_available, &aes_sw_extra_mut, aes_sw_encrypt_ecb_block};

#define AES_SW_CBC(bits)                                                                           \
    const cipher_vtable ssh_aes##bits##_cbc_sw = {                                                 \
        .create = aes_sw_new,                                                                      \
        .destroy = aes_sw_free,                                                                    \
        .setiv = aes_sw_setiv_cbc,                                                                 \
        .setkey = aes_sw_setkey,                                                                   \
        .encrypt = aes_sw_cbc_encrypt,                                                             \
        .decrypt = aes_sw_cbc_decrypt,                                                             \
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
        .encrypt = aes_sw_sdctr,                                                                   \
        .decrypt = aes_sw_sdctr,                                                                   \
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
        .encrypt = aes_sw_gcm,                                                                     \
        .decrypt = aes_sw_gcm,                                                                     \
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

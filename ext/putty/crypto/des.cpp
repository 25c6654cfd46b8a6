// DES (FIPS 46-3) in constant time, and the single- and triple-DES ciphers
// built on it.
//
// The working form of a block is the pair after the initial permutation
// with each half rotated right by one bit: then the expansion E is a single
// rotation and every S-box input is six adjacent bits lined up with its
// subkey chunk. The S-boxes are evaluated with carry-threshold masks rather
// than lookups; P, IP and FP are short sequences of masked bit swaps.
#include "des.h"

#include <cassert>

// ---------------------------------------------------------------------
// Bit-level helpers.

static inline uint32_t rol(uint32_t x, unsigned c) { return (x << (c & 31)) | (x >> ((-c) & 31)); }
static inline uint32_t ror(uint32_t x, unsigned c) { return rol(x, -c); }

// Gathers bits of word by table, first entry ending up most significant;
// an entry of -1 gives a zero bit. Every entry is visited.
template <size_t N> static inline uint64_t bitsel(uint64_t word, const int8_t (&table)[N])
{
    uint64_t ret = 0;
    for (size_t i = 0; i < N; i++) {
        ret <<= 1;
        if (table[i] >= 0)
            ret |= (word >> table[i]) & 1;
    }
    return ret;
}

// ---------------------------------------------------------------------
// Key schedule.

static const int8_t PC1[] = {
    7,  15, 23, 31, 39, 47, 55, 63, 6,  14, 22, 30, 38, 46, 54, 62, 5,  13, 21, 29,
    37, 45, 53, 61, 4,  12, 20, 28, -1, -1, -1, -1, 1,  9,  17, 25, 33, 41, 49, 57,
    2,  10, 18, 26, 34, 42, 50, 58, 3,  11, 19, 27, 35, 43, 51, 59, 36, 44, 52, 60,
};
static const int8_t PC2_7531[] = {
    46, 43, 49, 36, 59, 55, -1, -1, 37, 41, 48, 56, 34, 52, -1, -1,
    15, 4,  25, 19, 9,  1,  -1, -1, 12, 7,  17, 0,  22, 3,  -1, -1,
};
static const int8_t PC2_6420[] = {
    57, 32, 45, 54, 39, 50, -1, -1, 44, 53, 33, 40, 47, 58, -1, -1,
    26, 16, 5,  11, 23, 8,  -1, -1, 10, 14, 6,  20, 27, 24, -1, -1,
};
static const uint32_t leftshifts[] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

void des_key_setup(uint64_t key, des_key_schedule *sched)
{
    // C in bits 59..32, D in bits 27..0; the four-bit gaps absorb the
    // rotations' overflow.
    uint64_t CD = bitsel(key, PC1);
    for (size_t i = 0; i < 16; i++) {
        CD <<= leftshifts[i];
        CD = (CD & 0x0FFFFFFF0FFFFFFFULL) | ((CD >> 28) & 0x0000000F0000000FULL);
        sched->keys7531[i] = (uint32_t)bitsel(CD, PC2_7531);
        sched->keys6420[i] = (uint32_t)bitsel(CD, PC2_6420);
    }
}

// ---------------------------------------------------------------------
// The S-box step constants, computed at compile time from the FIPS boxes.

static constexpr uint8_t fips_sbox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

// Output nibble arrangement per box: for nibble bits 3, 2, 1, 0, which
// output bit o1..o4 of the FIPS value (o1 most significant) goes there.
// It belongs with the masks of des_P below.
static constexpr uint8_t arrangement[8][4] = {
    {2, 1, 4, 3}, {1, 2, 3, 4}, {1, 2, 4, 3}, {2, 4, 3, 1},
    {1, 3, 2, 4}, {2, 1, 4, 3}, {1, 2, 3, 4}, {1, 4, 2, 3},
};

static constexpr uint8_t sbox_value(int box, unsigned v)
{
    return fips_sbox[box][((v >> 4) & 2) | (v & 1)][(v >> 1) & 15];
}

static constexpr uint8_t arrange(int box, uint8_t o)
{
    uint8_t r = 0;
    for (int bit = 0; bit < 4; bit++) {
        int src = arrangement[box][3 - bit];  // o-index for nibble bit 'bit'
        r |= (uint8_t)(((o >> (4 - src)) & 1) << bit);
    }
    return r;
}

static constexpr uint8_t T(int box, unsigned m)
{
    uint8_t a = sbox_value(box, 2 * m), b = sbox_value(box, 2 * m + 1);
    return (uint8_t)((arrange(box, a) << 4) | arrange(box, a ^ b));
}

static constexpr uint8_t step_constant(int box, unsigned j)
{
    return j == 0 ? T(box, 31) : (uint8_t)(T(box, 31 - j) ^ T(box, 32 - j));
}

struct des_step_masks {
    uint32_t m[4][32];  // per S-box input word, per step
};

static constexpr des_step_masks make_step_masks()
{
    // Boxes (upper half, lower half) per word: s6420, s6420 >> 8, s7531, s7531 >> 8.
    constexpr int pairs[4][2] = {{3, 7}, {1, 5}, {2, 6}, {0, 4}};
    des_step_masks masks{};
    for (int w = 0; w < 4; w++)
        for (unsigned j = 0; j < 32; j++)
            masks.m[w][j] = ((uint32_t)step_constant(pairs[w][0], j) << 24) |
                            ((uint32_t)step_constant(pairs[w][1], j) << 8);
    return masks;
}

static constexpr des_step_masks step_masks = make_step_masks();
static_assert(step_constant(3, 0) == 0x83 && step_constant(7, 0) == 0x85);

// Two boxes at once, one per 16-bit half of x (inputs in bits 23..18 and 7..2).
static inline uint32_t des_S_pair(uint32_t x, const uint32_t *masks)
{
    uint32_t w = (x & 0x00FC00FC) | 0xFF00FF00;
    uint32_t acc = 0;
    // Step j contributes its constant while 4v + 8j stays below 256 in a
    // half; past that the half's top byte turns from 0xFF to 0x00.
    for (uint32_t j = 0; j < 32; j++)
        acc ^= (w + j * 0x00080008) & masks[j];
    uint32_t sel = (x & 0x00040004) * 0x3C00;
    return acc ^ (sel & (acc << 4));
}

static inline uint32_t des_S(uint32_t s6420, uint32_t s7531)
{
    uint32_t out = 0;
    out |= (des_S_pair(s6420, step_masks.m[0]) >> 12) & 0x000F000F;
    out |= (des_S_pair(s6420 >> 8, step_masks.m[1]) >> 4) & 0x0F000F00;
    out |= (des_S_pair(s7531, step_masks.m[2]) >> 8) & 0x00F000F0;
    out |= (des_S_pair(s7531 >> 8, step_masks.m[3]) >> 0) & 0xF000F000;
    return out;
}

static inline uint32_t des_benes_step(uint32_t x, unsigned shift, uint32_t mask)
{
    uint32_t t = ((x >> shift) ^ x) & mask;
    return x ^ t ^ (t << shift);
}

// FIPS P of the arranged S-box outputs, delivered in working form.
static inline uint32_t des_P(uint32_t x)
{
    x = des_benes_step(x, 4, 0x07030702);
    x = des_benes_step(x, 8, 0x004E009E);
    x = des_benes_step(x, 16, 0x0000D9D3);
    x = des_benes_step(x, 4, 0x05040004);
    x = des_benes_step(x, 1, 0x04045015);
    return x;
}

static inline uint32_t des_f(uint32_t R, uint32_t k7531, uint32_t k6420)
{
    uint32_t s7531 = R ^ k7531, s6420 = rol(R, 4) ^ k6420;
    return des_P(des_S(s6420, s7531));
}

static inline des_lr des_round(des_lr in, const des_key_schedule *sched, size_t index)
{
    des_lr out = {in.R, in.L ^ des_f(in.R, sched->keys7531[index], sched->keys6420[index])};
    return out;
}

static inline void des_bitswap_IP_FP(uint32_t *a, uint32_t *b, unsigned shift, uint32_t mask)
{
    uint32_t t = ((*a >> shift) ^ *b) & mask;
    *b ^= t;
    *a ^= t << shift;
}

des_lr des_IP(des_lr lr)
{
    des_bitswap_IP_FP(&lr.L, &lr.R, 4, 0x0F0F0F0F);
    des_bitswap_IP_FP(&lr.L, &lr.R, 16, 0x0000FFFF);
    des_bitswap_IP_FP(&lr.R, &lr.L, 2, 0x33333333);
    des_bitswap_IP_FP(&lr.R, &lr.L, 8, 0x00FF00FF);
    des_bitswap_IP_FP(&lr.L, &lr.R, 1, 0x55555555);
    lr.L = ror(lr.L, 1);
    lr.R = ror(lr.R, 1);
    return lr;
}

des_lr des_FP(des_lr lr)
{
    lr.L = rol(lr.L, 1);
    lr.R = rol(lr.R, 1);
    des_bitswap_IP_FP(&lr.L, &lr.R, 1, 0x55555555);
    des_bitswap_IP_FP(&lr.R, &lr.L, 8, 0x00FF00FF);
    des_bitswap_IP_FP(&lr.R, &lr.L, 2, 0x33333333);
    des_bitswap_IP_FP(&lr.L, &lr.R, 16, 0x0000FFFF);
    des_bitswap_IP_FP(&lr.L, &lr.R, 4, 0x0F0F0F0F);
    return lr;
}

des_lr des_inner_cipher(des_lr lr, const des_key_schedule *sched, size_t start, size_t step)
{
    for (size_t i = 0, index = start; i < 16; i++, index += step)
        lr = des_round(lr, sched, index);
    return des_swap_lr(lr);
}

des_lr des_full_cipher(des_lr lr, const des_key_schedule *sched, size_t start, size_t step)
{
    return des_FP(des_inner_cipher(des_IP(lr), sched, start, step));
}

#define ENCIPHER 0, 1
#define DECIPHER 15, (size_t)-1

// ---------------------------------------------------------------------
// Single-DES CBC.

struct des_cbc_state {
    des_key_schedule sched;
    des_lr iv;
    cipher_object ciph;
};

static des_cbc_state *des_cbc_from(cipher_object *c)
{
    return (des_cbc_state *)((char *)c - offsetof(des_cbc_state, ciph));
}

static cipher_object *des_cbc_new(const cipher_vtable *alg)
{
    des_cbc_state *s = snew(des_cbc_state);
    s->ciph.vtable = alg;
    return &s->ciph;
}

static void des_cbc_free(cipher_object *c)
{
    des_cbc_state *s = des_cbc_from(c);
    smemclr(s, sizeof(*s));
    sfree(s);
}

static void des_cbc_setkey(cipher_object *c, const void *key)
{
    des_key_setup(GET_64BIT_MSB_FIRST(key), &des_cbc_from(c)->sched);
}

static void des_cbc_setiv(cipher_object *c, const void *iv) { des_cbc_from(c)->iv = des_load_lr(iv); }

// Only whole blocks are processed: a partial tail is left as it is.
static inline size_t whole_blocks(int len) { return len > 0 ? (size_t)len / 8 : 0; }

static void des_cbc_encrypt(cipher_object *c, void *vdata, int len)
{
    des_cbc_state *s = des_cbc_from(c);
    uint8_t *data = (uint8_t *)vdata;
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        des_lr x = des_xor_lr(des_load_lr(data), s->iv);
        x = des_full_cipher(x, &s->sched, ENCIPHER);
        des_store_lr(data, x);
        s->iv = x;
    }
}

static void des_cbc_decrypt(cipher_object *c, void *vdata, int len)
{
    des_cbc_state *s = des_cbc_from(c);
    uint8_t *data = (uint8_t *)vdata;
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        des_lr ct = des_load_lr(data);
        des_lr pt = des_xor_lr(des_full_cipher(ct, &s->sched, DECIPHER), s->iv);
        des_store_lr(data, pt);
        s->iv = ct;
    }
}

#define DES_CBC_RECORD(name, proto)                                                                \
    const cipher_vtable name = {                                                                   \
        .create = des_cbc_new,                                                                     \
        .destroy = des_cbc_free,                                                                   \
        .setiv = des_cbc_setiv,                                                                    \
        .setkey = des_cbc_setkey,                                                                  \
        .encrypt = des_cbc_encrypt,                                                                \
        .decrypt = des_cbc_decrypt,                                                                \
        .encrypt_length = nullptr,                                                                 \
        .decrypt_length = nullptr,                                                                 \
        .next_message = nullcipher_next_message,                                                   \
        .protocol_name = proto,                                                                    \
        .block_size = 8,                                                                           \
        .real_key_bits = 56,                                                                       \
        .padded_key_bytes = 8,                                                                     \
        .flags = CIPHER_IS_CBC,                                                                    \
        .text_name = "single-DES CBC",                                                             \
        .required_mac = nullptr,                                                                   \
        .extra = nullptr,                                                                          \
    };

DES_CBC_RECORD(ssh_des, "des-cbc")
DES_CBC_RECORD(ssh_des_sshcom_ssh2, "des-cbc@ssh.com")

static const cipher_vtable *const des_list[] = {&ssh_des, &ssh_des_sshcom_ssh2};
const cipher_list ssh2_des = {lenof(des_list), des_list};

// ---------------------------------------------------------------------
// Triple DES: encrypt with K1, decrypt with K2, encrypt with K3.

struct des3_cbc1_state {
    des_key_schedule sched[3];
    des_lr iv;
    cipher_object ciph;
};

struct des3_sdctr_state {
    des_key_schedule sched[3];
    uint64_t counter;
    cipher_object ciph;
};

struct des3_cbc3_state {
    des_key_schedule sched[3];
    des_lr ivs[3];  // in working form
    cipher_object ciph;
};

template <class S> static S *des3_from(cipher_object *c)
{
    return (S *)((char *)c - offsetof(S, ciph));
}

template <class S> static cipher_object *des3_new(const cipher_vtable *alg)
{
    S *s = snew(S);
    s->ciph.vtable = alg;
    return &s->ciph;
}

template <class S> static void des3_free(cipher_object *c)
{
    S *s = des3_from<S>(c);
    smemclr(s, sizeof(*s));
    sfree(s);
}

template <class S> static void des3_setkey(cipher_object *c, const void *vkey)
{
    S *s = des3_from<S>(c);
    const uint8_t *key = (const uint8_t *)vkey;
    for (int i = 0; i < 3; i++)
        des_key_setup(GET_64BIT_MSB_FIRST(key + 8 * i), &s->sched[i]);
}

static inline des_lr des3_ede_inner(des_lr x, const des_key_schedule *sched)
{
    x = des_inner_cipher(x, &sched[0], ENCIPHER);
    x = des_inner_cipher(x, &sched[1], DECIPHER);
    return des_inner_cipher(x, &sched[2], ENCIPHER);
}

// Each construction's operations under its own names.
#define DES3_OPS(prefix, S)                                                                        \
    static cipher_object *prefix##_new(const cipher_vtable *alg) { return des3_new<S>(alg); }      \
    static void prefix##_free(cipher_object *c) { des3_free<S>(c); }                               \
    static void prefix##_setkey(cipher_object *c, const void *key) { des3_setkey<S>(c, key); }

DES3_OPS(des3_cbc1, des3_cbc1_state)
DES3_OPS(des3_sdctr, des3_sdctr_state)
DES3_OPS(des3_cbc3, des3_cbc3_state)

static void des3_cbc1_setiv(cipher_object *c, const void *iv)
{
    des3_from<des3_cbc1_state>(c)->iv = des_load_lr(iv);
}

static void des3_cbc1_cbc_encrypt(cipher_object *c, void *vdata, int len)
{
    des3_cbc1_state *s = des3_from<des3_cbc1_state>(c);
    uint8_t *data = (uint8_t *)vdata;
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        des_lr x = des_IP(des_xor_lr(des_load_lr(data), s->iv));
        x = des_FP(des3_ede_inner(x, s->sched));
        des_store_lr(data, x);
        s->iv = x;
    }
}

static void des3_cbc1_cbc_decrypt(cipher_object *c, void *vdata, int len)
{
    des3_cbc1_state *s = des3_from<des3_cbc1_state>(c);
    uint8_t *data = (uint8_t *)vdata;
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        des_lr prev = s->iv;
        des_lr ct = des_load_lr(data);
        s->iv = ct;
        des_lr x = des_IP(ct);
        x = des_inner_cipher(x, &s->sched[2], DECIPHER);
        x = des_inner_cipher(x, &s->sched[1], ENCIPHER);
        x = des_inner_cipher(x, &s->sched[0], DECIPHER);
        des_store_lr(data, des_xor_lr(des_FP(x), prev));
    }
}

static void des3_sdctr_setiv(cipher_object *c, const void *iv)
{
    des3_from<des3_sdctr_state>(c)->counter = GET_64BIT_MSB_FIRST(iv);
}

static void des3_sdctr_encrypt_decrypt(cipher_object *c, void *vdata, int len)
{
    des3_sdctr_state *s = des3_from<des3_sdctr_state>(c);
    uint8_t *data = (uint8_t *)vdata;
    uint8_t iv_buf[8];
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        PUT_64BIT_MSB_FIRST(iv_buf, s->counter);
        s->counter++;
        des_lr ks = des_FP(des3_ede_inner(des_IP(des_load_lr(iv_buf)), s->sched));
        des_store_lr(data, des_xor_lr(des_load_lr(data), ks));
    }
    smemclr(iv_buf, sizeof(iv_buf));
}

static void des3_cbc3_setiv(cipher_object *c, const void *iv)
{
    des3_cbc3_state *s = des3_from<des3_cbc3_state>(c);
    des_lr w = des_IP(des_load_lr(iv));
    s->ivs[0] = s->ivs[1] = s->ivs[2] = w;
}

// Each stage keeps its own chain, held in working form so the XORs
// between stages need no permutation.
static void des3_cbc3_cbc_encrypt(cipher_object *c, void *vdata, int len)
{
    des3_cbc3_state *s = des3_from<des3_cbc3_state>(c);
    uint8_t *data = (uint8_t *)vdata;
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        des_lr x = des_IP(des_load_lr(data));
        x = des_inner_cipher(des_xor_lr(x, s->ivs[0]), &s->sched[0], ENCIPHER);
        s->ivs[0] = x;
        des_lr stage2_in = x;
        x = des_xor_lr(des_inner_cipher(x, &s->sched[1], DECIPHER), s->ivs[1]);
        s->ivs[1] = stage2_in;
        x = des_inner_cipher(des_xor_lr(x, s->ivs[2]), &s->sched[2], ENCIPHER);
        s->ivs[2] = x;
        des_store_lr(data, des_FP(x));
    }
}

static void des3_cbc3_cbc_decrypt(cipher_object *c, void *vdata, int len)
{
    des3_cbc3_state *s = des3_from<des3_cbc3_state>(c);
    uint8_t *data = (uint8_t *)vdata;
    for (size_t n = whole_blocks(len); n > 0; n--, data += 8) {
        des_lr x = des_IP(des_load_lr(data));
        des_lr y = des_xor_lr(des_inner_cipher(x, &s->sched[2], DECIPHER), s->ivs[2]);
        s->ivs[2] = x;
        y = des_inner_cipher(des_xor_lr(y, s->ivs[1]), &s->sched[1], ENCIPHER);
        s->ivs[1] = y;
        des_lr z = des_xor_lr(des_inner_cipher(y, &s->sched[0], DECIPHER), s->ivs[0]);
        s->ivs[0] = y;
        des_store_lr(data, des_FP(z));
    }
}

#define DES3_RECORD(name, prefix, setiv_fn, enc, dec, proto, flg, text)                            \
    const cipher_vtable name = {                                                                   \
        .create = prefix##_new,                                                                    \
        .destroy = prefix##_free,                                                                  \
        .setiv = setiv_fn,                                                                         \
        .setkey = prefix##_setkey,                                                                 \
        .encrypt = enc,                                                                            \
        .decrypt = dec,                                                                            \
        .encrypt_length = nullptr,                                                                 \
        .decrypt_length = nullptr,                                                                 \
        .next_message = nullcipher_next_message,                                                   \
        .protocol_name = proto,                                                                    \
        .block_size = 8,                                                                           \
        .real_key_bits = 168,                                                                      \
        .padded_key_bytes = 24,                                                                    \
        .flags = flg,                                                                              \
        .text_name = text,                                                                         \
        .required_mac = nullptr,                                                                   \
        .extra = nullptr,                                                                          \
    };

DES3_RECORD(ssh_3des_ssh2, des3_cbc1, des3_cbc1_setiv, des3_cbc1_cbc_encrypt,
            des3_cbc1_cbc_decrypt, "3des-cbc", CIPHER_IS_CBC, "triple-DES CBC")
DES3_RECORD(ssh_3des_ssh2_ctr, des3_sdctr, des3_sdctr_setiv, des3_sdctr_encrypt_decrypt,
            des3_sdctr_encrypt_decrypt, "3des-ctr", 0, "triple-DES SDCTR")
DES3_RECORD(ssh_3des_ssh1, des3_cbc3, des3_cbc3_setiv, des3_cbc3_cbc_encrypt,
            des3_cbc3_cbc_decrypt, nullptr, CIPHER_IS_CBC, "triple-DES inner-CBC")

static const cipher_vtable *const des3_list[] = {&ssh_3des_ssh2_ctr, &ssh_3des_ssh2};
const cipher_list ssh2_3des = {lenof(des3_list), des3_list};

// ---------------------------------------------------------------------
// Key-file entry points.

static void des3_pubkey_ssh1(const void *vkey, void *blk, int len, bool encrypt)
{
    uint8_t keybuf[24];
    memcpy(keybuf, vkey, 16);
    memcpy(keybuf + 16, vkey, 8);  // K3 = K1
    cipher_object *c = ssh_cipher_new(&ssh_3des_ssh1);
    ssh_cipher_setkey(c, keybuf);
    smemclr(keybuf, sizeof(keybuf));
    uint8_t iv[8] = {0};
    ssh_cipher_setiv(c, iv);
    if (encrypt)
        ssh_cipher_encrypt(c, blk, len);
    else
        ssh_cipher_decrypt(c, blk, len);
    ssh_cipher_free(c);
}

void des3_decrypt_pubkey(const void *key, void *blk, int len) { des3_pubkey_ssh1(key, blk, len, false); }
void des3_encrypt_pubkey(const void *key, void *blk, int len) { des3_pubkey_ssh1(key, blk, len, true); }

static void des3_pubkey_ossh(const void *key, const void *iv, void *blk, int len, bool encrypt)
{
    cipher_object *c = ssh_cipher_new(&ssh_3des_ssh2);
    ssh_cipher_setkey(c, key);
    ssh_cipher_setiv(c, iv);
    if (encrypt)
        ssh_cipher_encrypt(c, blk, len);
    else
        ssh_cipher_decrypt(c, blk, len);
    ssh_cipher_free(c);
}

void des3_decrypt_pubkey_ossh(const void *key, const void *iv, void *blk, int len)
{
    des3_pubkey_ossh(key, iv, blk, len, false);
}
void des3_encrypt_pubkey_ossh(const void *key, const void *iv, void *blk, int len)
{
    des3_pubkey_ossh(key, iv, blk, len, true);
}

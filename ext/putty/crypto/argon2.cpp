// Argon2 (RFC 9106, version 0x13) in its three flavours, with the
// variable-length hash H' and a pass count chosen from a time budget.
#include "putty/ssh.h"

#include <cassert>

// ---------------------------------------------------------------------
// H'

static ssh_hash *hprime_new(unsigned length)
{
    ssh_hash *h = blake2b_new_general(length > 64 ? 64 : length);
    put_uint32_le(h, length);
    return h;
}

static void hprime_final(ssh_hash *h, unsigned length, void *vout)
{
    uint8_t *out = (uint8_t *)vout;
    while (length > 64) {
        uint8_t hashbuf[64];
        ssh_hash_final(h, hashbuf);
        memcpy(out, hashbuf, 32);
        out += 32;
        length -= 32;
        h = blake2b_new_general(length > 64 ? 64 : length);
        put_data(h, hashbuf, 64);
        smemclr(hashbuf, sizeof(hashbuf));
    }
    ssh_hash_final(h, out);
}

strbuf *argon2_long_hash(unsigned length, ptrlen data)
{
    ssh_hash *h = hprime_new(length);
    put_datapl(h, data);
    strbuf *out = strbuf_new();
    hprime_final(h, length, strbuf_append(out, length));
    return out;
}

// ---------------------------------------------------------------------
// The compression function G with the BlaMka permutation.

static inline uint64_t ror64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

static inline uint64_t blamka(uint64_t a, uint64_t b)
{
    return a + b + 2 * (uint64_t)(uint32_t)a * (uint32_t)b;
}

#define GB(a, b, c, d)                                                                             \
    do {                                                                                           \
        a = blamka(a, b);                                                                          \
        d = ror64(d ^ a, 32);                                                                      \
        c = blamka(c, d);                                                                          \
        b = ror64(b ^ c, 24);                                                                      \
        a = blamka(a, b);                                                                          \
        d = ror64(d ^ a, 16);                                                                      \
        c = blamka(c, d);                                                                          \
        b = ror64(b ^ c, 63);                                                                      \
    } while (0)

// P on 16 words given by pointers into a block.
static inline void P(uint64_t *w[16])
{
    GB(*w[0], *w[4], *w[8], *w[12]);
    GB(*w[1], *w[5], *w[9], *w[13]);
    GB(*w[2], *w[6], *w[10], *w[14]);
    GB(*w[3], *w[7], *w[11], *w[15]);
    GB(*w[0], *w[5], *w[10], *w[15]);
    GB(*w[1], *w[6], *w[11], *w[12]);
    GB(*w[2], *w[7], *w[8], *w[13]);
    GB(*w[3], *w[4], *w[9], *w[14]);
}

// out ^= G(X, Y)
static void G_xor(uint64_t *out, const uint64_t *X, const uint64_t *Y)
{
    uint64_t R[128], Q[128];
    for (int i = 0; i < 128; i++)
        R[i] = Q[i] = X[i] ^ Y[i];

    uint64_t *w[16];
    for (int row = 0; row < 8; row++) {
        for (int k = 0; k < 16; k++)
            w[k] = &Q[16 * row + k];
        P(w);
    }
    for (int col = 0; col < 8; col++) {
        for (int k = 0; k < 8; k++) {
            w[2 * k] = &Q[2 * col + 16 * k];
            w[2 * k + 1] = &Q[2 * col + 16 * k + 1];
        }
        P(w);
    }
    for (int i = 0; i < 128; i++)
        out[i] ^= R[i] ^ Q[i];
    smemclr(R, sizeof(R));
    smemclr(Q, sizeof(Q));
}

// ---------------------------------------------------------------------

const char *argon2_check_params(uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen)
{
    if (parallel < 1)
        return "Argon2 parallelism must be at least 1";
    if (parallel > 0xFFFFFF)
        return "Argon2 parallelism too large";
    if (mem > ARGON2_MAX_MEMORY_KIB)
        return "Argon2 memory size too large";
    if (mem < 8 * (uint64_t)parallel)
        return "Argon2 memory size too small for its parallelism";
    if (passes < 1)
        return "Argon2 pass count must be at least 1";
    if (taglen < 4)
        return "Argon2 tag length too small";
    return nullptr;
}

typedef uint64_t block_t[128];

static void hprime_into_block(const uint8_t *h0, uint32_t col, uint32_t lane, uint64_t *out)
{
    ssh_hash *h = hprime_new(1024);
    put_data(h, h0, 64);
    put_uint32_le(h, col);
    put_uint32_le(h, lane);
    uint8_t bytes[1024];
    hprime_final(h, 1024, bytes);
    for (int i = 0; i < 128; i++)
        out[i] = GET_64BIT_LSB_FIRST(bytes + 8 * i);
    smemclr(bytes, sizeof(bytes));
}

static void argon2_internal(uint32_t p, uint32_t T, uint32_t m, uint32_t t, uint32_t y, ptrlen P,
                            ptrlen S, ptrlen K, ptrlen X, uint8_t *out)
{
    uint8_t h0[64];
    {
        ssh_hash *h = blake2b_new_general(64);
        put_uint32_le(h, p);
        put_uint32_le(h, T);
        put_uint32_le(h, m);
        put_uint32_le(h, t);
        put_uint32_le(h, 0x13);
        put_uint32_le(h, y);
        put_stringpl_le(h, P);
        put_stringpl_le(h, S);
        put_stringpl_le(h, K);
        put_stringpl_le(h, X);
        ssh_hash_final(h, h0);
    }

    const size_t SL = m / (4 * (size_t)p), q = 4 * SL, mprime = q * p;
    // Block (lane i, column j) at j * p + i: a column's blocks lie together.
    block_t *B = snewn(mprime, block_t);
    memset(B, 0, mprime * sizeof(block_t));
#define BLOCK(i, j) B[(size_t)(j) * p + (i)]

    for (uint32_t i = 0; i < p; i++)
        hprime_into_block(h0, 0, i, BLOCK(i, 0));
    for (uint32_t i = 0; i < p; i++)
        hprime_into_block(h0, 1, i, BLOCK(i, 1));

    block_t zero, addr_in, tmp, addr;
    memset(zero, 0, sizeof(zero));

    for (uint32_t r = 0; r < t; r++) {
        for (uint32_t s = 0; s < 4; s++) {
            for (uint32_t i = 0; i < p; i++) {
                const bool data_independent = y == Argon2i || (y == Argon2id && r == 0 && s < 2);
                const size_t first = (r == 0 && s == 0) ? 2 : 0;
                for (size_t idx = first; idx < SL; idx++) {
                    const size_t j = s * SL + idx;
                    const uint64_t *prev = BLOCK(i, j == 0 ? q - 1 : j - 1);

                    uint32_t J1, J2;
                    if (data_independent) {
                        if (idx == first || idx % 128 == 0) {
                            memset(addr_in, 0, sizeof(addr_in));
                            addr_in[0] = r;
                            addr_in[1] = i;
                            addr_in[2] = s;
                            addr_in[3] = mprime;
                            addr_in[4] = t;
                            addr_in[5] = y;
                            addr_in[6] = idx / 128 + 1;
                            memset(tmp, 0, sizeof(tmp));
                            G_xor(tmp, zero, addr_in);
                            memset(addr, 0, sizeof(addr));
                            G_xor(addr, zero, tmp);
                        }
                        uint64_t word = addr[idx % 128];
                        J1 = (uint32_t)word;
                        J2 = (uint32_t)(word >> 32);
                    } else {
                        J1 = (uint32_t)prev[0];
                        J2 = (uint32_t)(prev[0] >> 32);
                    }

                    const uint32_t l = (r == 0 && s == 0) ? i : J2 % p;
                    const size_t start = r == 0 ? 0 : ((s + 1) % 4) * SL;
                    size_t W;
                    if (r == 0)
                        W = l == i ? j - 1 : s * SL;
                    else
                        W = l == i ? q - SL + idx - 1 : q - SL;
                    if (l != i && idx == 0)
                        W--;

                    const uint64_t x = ((uint64_t)J1 * J1) >> 32;
                    const uint64_t k = ((uint64_t)W * x) >> 32;
                    const size_t z = (start + W - 1 - k) % q;
                    G_xor(BLOCK(i, j), prev, BLOCK(l, z));
                }
            }
        }
    }

    block_t final;
    memcpy(final, BLOCK(0, q - 1), sizeof(final));
    for (uint32_t i = 1; i < p; i++)
        for (int w = 0; w < 128; w++)
            final[w] ^= BLOCK(i, q - 1)[w];
#undef BLOCK

    ssh_hash *h = hprime_new(T);
    uint8_t finalbytes[1024];
    for (int w = 0; w < 128; w++)
        PUT_64BIT_LSB_FIRST(finalbytes + 8 * w, final[w]);
    put_data(h, finalbytes, sizeof(finalbytes));
    hprime_final(h, T, out);

    smemclr(finalbytes, sizeof(finalbytes));
    smemclr(h0, sizeof(h0));
    smemclr(addr_in, sizeof(addr_in));
    smemclr(tmp, sizeof(tmp));
    smemclr(addr, sizeof(addr));
    smemclr(final, sizeof(final));
    smemclr(B, mprime * sizeof(block_t));
    sfree(B);
}

bool argon2(Argon2Flavour flavour, uint32_t mem, uint32_t passes, uint32_t parallel, uint32_t taglen,
            ptrlen P, ptrlen S, ptrlen K, ptrlen X, strbuf *out)
{
    if (argon2_check_params(mem, passes, parallel, taglen))
        return false;
    argon2_internal(parallel, taglen, mem, passes, (uint32_t)flavour, P, S, K, X,
                    (uint8_t *)strbuf_append(out, taglen));
    return true;
}

bool argon2_choose_passes(Argon2Flavour flavour, uint32_t mem, uint32_t milliseconds, uint32_t *passes,
                          uint32_t parallel, uint32_t taglen, ptrlen P, ptrlen S, ptrlen K, ptrlen X,
                          strbuf *out)
{
    if (argon2_check_params(mem, 1, parallel, taglen))
        return false;
    uint32_t a = 1, b = 1;
    while (true) {
        unsigned long start = getticks();
        bool ok = argon2(flavour, mem, b, parallel, taglen, P, S, K, X, out);
        assert(ok);
        (void)ok;
        unsigned long ticks = getticks() - start;
        if (ticks >= milliseconds || a > UINT32_MAX - b) {
            *passes = b;
            return true;
        }
        strbuf_clear(out);
        uint32_t next = a + b;
        a = b;
        b = next;
    }
}

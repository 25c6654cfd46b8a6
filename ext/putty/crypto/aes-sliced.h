// The bit-sliced AES rounds and the transposition between bytes and slices,
// as templates over the slice word, so that one source serves the serial
// (16-bit), parallel (64-bit) and wide (vector) cores. Everything here has
// internal linkage: a file may include it under different target options.
//
// Slice j holds bit j of every byte; byte i = 4c + r (row r, column c) of a
// block sits at bit i of each 16-bit lane, one block per lane.
#pragma once

#include "aes.h"

#define AES_INLINE inline __attribute__((always_inline))

template <class W> static AES_INLINE W splat(uint64_t v);
template <> AES_INLINE uint16_t splat<uint16_t>(uint64_t v) { return (uint16_t)v; }
template <> AES_INLINE uint64_t splat<uint64_t>(uint64_t v) { return v; }

// ---------------------------------------------------------------------
// Operations on one slice width; every mask is the 16-bit pattern repeated
// in each lane.

template <class W> static AES_INLINE W rep(uint16_t m) { return splat<W>(m * 0x0001000100010001ULL); }

// The S-box without its additive constant 0x63, as a straight-line circuit
// over the eight slices (x[0] least significant bit).
template <class W> static AES_INLINE void sub_bytes_nc(W *x)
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
template <class W> static AES_INLINE void inv_affine_linear(W *x)
{
    W y[8];
    for (int i = 0; i < 8; i++)
        y[i] = x[(i + 2) & 7] ^ x[(i + 5) & 7] ^ x[(i + 7) & 7];
    for (int i = 0; i < 8; i++)
        x[i] = y[i];
}

// Inverse of the constant-free S-box: inversion is A^-1 of the forward map,
// so G(y) = A^-1(F(A^-1(y))).
template <class W> static AES_INLINE void inv_sub_bytes_nc(W *x)
{
    inv_affine_linear(x);
    sub_bytes_nc(x);
    inv_affine_linear(x);
}

template <class W> static AES_INLINE W shift_rows_1(W x)
{
    W t = ((x >> 8) ^ x) & rep<W>(0x00CC);
    x ^= t ^ (t << 8);
    return (x & rep<W>(0x5555)) | ((x >> 4) & rep<W>(0x0AAA)) | ((x << 12) & rep<W>(0xA000));
}

template <class W> static AES_INLINE W inv_shift_rows_1(W x)
{
    x = (x & rep<W>(0x5555)) | ((x << 4) & rep<W>(0xAAA0)) | ((x >> 12) & rep<W>(0x000A));
    W t = ((x >> 8) ^ x) & rep<W>(0x00CC);
    return x ^ t ^ (t << 8);
}

// Row rotations within each column group: row r takes the byte of row r + n.
template <class W> static AES_INLINE W rot_rows_1(W x)
{
    return ((x >> 1) & rep<W>(0x7777)) | ((x << 3) & rep<W>(0x8888));
}
template <class W> static AES_INLINE W rot_rows_2(W x)
{
    return ((x >> 2) & rep<W>(0x3333)) | ((x << 2) & rep<W>(0xCCCC));
}

// Multiplication by x modulo x^8 + x^4 + x^3 + x + 1: a renaming of slices.
template <class W> static AES_INLINE void xtime(W *out, const W *in)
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
template <class W> static AES_INLINE void mix_columns(W *x)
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
template <class W> static AES_INLINE void inv_mix_columns(W *x)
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

template <class W, class K> static AES_INLINE void add_round_key(W *x, const K *rk)
{
    for (int j = 0; j < 8; j++)
        x[j] ^= splat<W>(rk[j]);
}

template <class W, class K> static AES_INLINE void encrypt_sliced(W *x, const K (*rk)[8], unsigned rounds)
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

template <class W, class K> static AES_INLINE void decrypt_sliced(W *x, const K (*rk)[8], unsigned rounds)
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
static AES_INLINE uint64_t transpose8x8(uint64_t x)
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

static AES_INLINE void swap_bytes_between(uint64_t &a, uint64_t &b, int shift, uint64_t mask)
{
    uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// 8x8 byte matrix transpose across eight words: byte j of word m <-> byte m of word j.
static AES_INLINE void transpose_bytes(uint64_t *w)
{
    for (int m = 0; m < 8; m += 2)
        swap_bytes_between(w[m], w[m + 1], 8, 0x00FF00FF00FF00FFULL);
    for (int m = 0; m < 8; m += (m & 1) ? 3 : 1)  // 0, 1, 4, 5
        swap_bytes_between(w[m], w[m + 2], 16, 0x0000FFFF0000FFFFULL);
    for (int m = 0; m < 4; m++)
        swap_bytes_between(w[m], w[m + 4], 32, 0x00000000FFFFFFFFULL);
}

static AES_INLINE void slices_from_bytes_parallel(uint64_t *x, const uint8_t *in)
{
    for (int m = 0; m < 8; m++)
        x[m] = transpose8x8(GET_64BIT_LSB_FIRST(in + 8 * m));
    transpose_bytes(x);
}

static AES_INLINE void bytes_from_slices_parallel(uint8_t *out, uint64_t *x)
{
    transpose_bytes(x);
    for (int m = 0; m < 8; m++)
        PUT_64BIT_LSB_FIRST(out + 8 * m, transpose8x8(x[m]));
}

static AES_INLINE void slices_from_bytes_serial(uint16_t *x, const uint8_t *in)
{
    uint64_t lo = transpose8x8(GET_64BIT_LSB_FIRST(in));
    uint64_t hi = transpose8x8(GET_64BIT_LSB_FIRST(in + 8));
    for (int j = 0; j < 8; j++)
        x[j] = (uint16_t)(((lo >> (8 * j)) & 0xFF) | (((hi >> (8 * j)) & 0xFF) << 8));
}

static AES_INLINE void bytes_from_slices_serial(uint8_t *out, const uint16_t *x)
{
    uint64_t lo = 0, hi = 0;
    for (int j = 0; j < 8; j++) {
        lo |= (uint64_t)(x[j] & 0xFF) << (8 * j);
        hi |= (uint64_t)(x[j] >> 8) << (8 * j);
    }
    PUT_64BIT_LSB_FIRST(out, transpose8x8(lo));
    PUT_64BIT_LSB_FIRST(out + 8, transpose8x8(hi));
}


// The serial core: one block in 16-bit slices. The eight slices sit side by
// side in one 128-bit vector (slice j in 16-bit lane j, the layout of a
// serial round key), so ShiftRows, MixColumns and AddRoundKey act on all of
// them at once; only SubBytes takes them apart, one slice per register. The
// unused lanes of those registers carry junk that never reaches the result.
// It is built for AVX2 and again for AVX-512, where the compiler folds gate
// pairs into three-input logic instructions; other processors keep the
// slices in general registers.
#include "aes-sliced.h"

typedef uint16_t V16 __attribute__((vector_size(16)));
typedef uint64_t V64 __attribute__((vector_size(16)));
typedef uint8_t V8 __attribute__((vector_size(16)));

static AES_INLINE V16 vsplat16(uint16_t m) { return V16{m, m, m, m, m, m, m, m}; }

static AES_INLINE V16 load16(const void *p)
{
    V16 v;
    memcpy(&v, p, sizeof(v));
    return v;
}

#if defined(__x86_64__) || defined(__i386__)
#define AES_HAVE_VECTOR_SERIAL 1
#endif

template <int S> static AES_INLINE V16 rotl16(V16 x)
{
    if constexpr (S == 0)
        return x;
    else
        return (x << S) | (x >> (16 - S));
}

// Row r of every column moves to column c - r (ShiftRows), then to row
// r - N of that column: the byte that row r - N of MixColumns' input takes
// from N rows below. In each 16-bit lane that is a rotation per source row.
template <int N, int R> static AES_INLINE V16 perm_row(V16 y)
{
    constexpr int d = (16 - 5 * R + ((R - N) & 3)) & 15;
    constexpr uint16_t dest = (uint16_t)(0x1111u << ((R - N) & 3));
    return rotl16<d>(y) & vsplat16(dest);
}

template <int N> static AES_INLINE V16 shift_rows_rot(V16 y)
{
    return (perm_row<N, 0>(y) | perm_row<N, 1>(y)) | (perm_row<N, 2>(y) | perm_row<N, 3>(y));
}

// Slice j of the state becomes slice j + 1; slice 7 becomes slice 0 and is reduced into 1, 3 and 4.
static AES_INLINE V16 xtime_packed(V16 t)
{
    V16 moved = __builtin_shufflevector(t, t, 7, 0, 1, 2, 3, 4, 5, 6);
    V16 top = __builtin_shufflevector(t, t, 7, 7, 7, 7, 7, 7, 7, 7);
    return moved ^ (top & V16{0, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0, 0, 0});
}

// Whole-lane moves across the vector, zeros shifted in.
template <int J> static AES_INLINE V16 lanes_down(V16 x)
{
    const V16 z{};
    return __builtin_shufflevector(x, z, (J + 0 < 8 ? J + 0 : 8), (J + 1 < 8 ? J + 1 : 8), (J + 2 < 8 ? J + 2 : 8),
                                   (J + 3 < 8 ? J + 3 : 8), (J + 4 < 8 ? J + 4 : 8), (J + 5 < 8 ? J + 5 : 8),
                                   (J + 6 < 8 ? J + 6 : 8), (J + 7 < 8 ? J + 7 : 8));
}
template <int J> static AES_INLINE V16 lanes_up(V16 x)
{
    const V16 z{};
    return __builtin_shufflevector(x, z, (0 >= J ? 0 - J : 8), (1 >= J ? 1 - J : 8), (2 >= J ? 2 - J : 8),
                                   (3 >= J ? 3 - J : 8), (4 >= J ? 4 - J : 8), (5 >= J ? 5 - J : 8),
                                   (6 >= J ? 6 - J : 8), (7 >= J ? 7 - J : 8));
}

// Each slice goes alone into lane 0 of its own register, the other lanes
// zero. The constant-free S-box circuit has no NOT gates and maps zero to
// zero, so those lanes stay zero and the results fit back together with ORs.
static AES_INLINE void sub_bytes_packed(V16 &x)
{
    const V16 lane0{0xFFFF, 0, 0, 0, 0, 0, 0, 0};
    V16 s[8];
    s[0] = x & lane0;
    s[1] = lanes_down<1>(x) & lane0;
    s[2] = lanes_down<2>(x) & lane0;
    s[3] = lanes_down<3>(x) & lane0;
    s[4] = lanes_down<4>(x) & lane0;
    s[5] = lanes_down<5>(x) & lane0;
    s[6] = lanes_down<6>(x) & lane0;
    s[7] = lanes_down<7>(x);
    sub_bytes_nc(s);
    x = (s[0] | lanes_up<1>(s[1]) | lanes_up<2>(s[2])) | (lanes_up<3>(s[3]) | lanes_up<4>(s[4]) | lanes_up<5>(s[5])) |
        (lanes_up<6>(s[6]) | lanes_up<7>(s[7]));
}

// 8x8 bit transpose within each 64-bit half.
static AES_INLINE V64 transpose8x8_v(V64 x)
{
    V64 t;
    t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}

static AES_INLINE void encrypt_serial_body(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    // After the bit transpose, byte j of each half holds slice j's bits of
    // that half's eight bytes; interleaving the halves gives the slices.
    V64 in;
    memcpy(&in, input, sizeof(in));
    V8 tb = (V8)transpose8x8_v(in);
    V16 x = (V16)__builtin_shufflevector(tb, tb, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);

    const unsigned rounds = sk->rounds;
    x ^= load16(sk->roundkeys_serial[0]);
    for (unsigned n = 1; n < rounds; n++) {
        sub_bytes_packed(x);
        // MixColumns of the shifted state y: b_r = 2 (y_r + y_(r+1)) + y_(r+1) + y_(r+2) + y_(r+3),
        // each y_(r+k) one rotation of the S-box output.
        V16 a = shift_rows_rot<0>(x), b = shift_rows_rot<1>(x);
        V16 c = shift_rows_rot<2>(x), d = shift_rows_rot<3>(x);
        x = xtime_packed(a ^ b) ^ b ^ (c ^ d) ^ load16(sk->roundkeys_serial[n]);
    }
    sub_bytes_packed(x);
    x = shift_rows_rot<0>(x) ^ load16(sk->roundkeys_serial[rounds]);

    V8 xb = (V8)x;
    V64 out = transpose8x8_v((V64)__builtin_shufflevector(xb, xb, 0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
    memcpy(output, &out, sizeof(out));
}

// Without vector registers worth the moves, the slices stay in general registers.
static void encrypt_serial_portable(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    uint16_t x[8];
    slices_from_bytes_serial(x, input);
    encrypt_sliced<uint16_t, uint16_t>(x, sk->roundkeys_serial, sk->rounds);
    bytes_from_slices_serial(output, x);
    smemclr(x, sizeof(x));
}

#ifdef AES_HAVE_VECTOR_SERIAL
__attribute__((target("avx2"))) static void encrypt_serial_avx2(uint8_t *output, const uint8_t *input,
                                                                 const aes_sliced_key *sk)
{
    encrypt_serial_body(output, input, sk);
}

__attribute__((target("avx2,avx512f,avx512vl,avx512bw"))) static void
encrypt_serial_avx512(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    encrypt_serial_body(output, input, sk);
}

static unsigned serial_form(void)
{
    if (__builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"))
        return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
#else
static unsigned serial_form(void) { return 0; }
#endif

static unsigned serial_form_limit = 2;

unsigned aes_serial_forms(void)
{
    static const unsigned form = serial_form();
    return form;
}

void aes_serial_limit_form(unsigned limit) { serial_form_limit = limit; }

void aes_sliced_e_serial(uint8_t *output, const uint8_t *input, const aes_sliced_key *sk)
{
    const unsigned form = aes_serial_forms() < serial_form_limit ? aes_serial_forms() : serial_form_limit;
#ifdef AES_HAVE_VECTOR_SERIAL
    if (form == 2)
        return encrypt_serial_avx512(output, input, sk);
    if (form == 1)
        return encrypt_serial_avx2(output, input, sk);
#endif
    encrypt_serial_portable(output, input, sk);
}

// Wide forms of the bit-sliced AES for bulk work: sixteen blocks per call
// with AVX2, thirty-two with AVX-512. Each 128-bit lane of a slice holds
// eight blocks with one byte per state position (bit k of byte i is bit j
// of byte i of block k), so ShiftRows and the row rotations of MixColumns
// become single byte shuffles. SubBytes is the same circuit as in the
// narrow forms, and the results equal theirs block for block. They serve
// only where blocks are independent (CBC decryption, counter keystreams).
#include "aes-sliced.h"

#include <cpuid.h>
#include <immintrin.h>

void aes_wide_key_setup(uint8_t (*rk_wide)[8][16], const aes_sliced_key *sk)
{
    for (unsigned n = 0; n <= sk->rounds; n++)
        for (int j = 0; j < 8; j++)
            for (int i = 0; i < 16; i++)
                rk_wide[n][j][i] = (uint8_t)(0 - ((sk->roundkeys_serial[n][j] >> i) & 1));
}

static unsigned detect_width(void)
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return 0;
    bool osxsave = c & (1u << 27), avx = c & (1u << 28);
    if (!osxsave || !avx)
        return 0;
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    if ((lo & 6) != 6 || !__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return 0;
    bool avx2 = b & (1u << 5), avx512f = b & (1u << 16), avx512bw = b & (1u << 30);
    bool zmm_state = (lo & 0xE6) == 0xE6;
    if (avx512f && avx512bw && zmm_state)
        return 32;
    return avx2 ? 16 : 0;
}

static unsigned width_limit = 32;

unsigned aes_wide_blocks(void)
{
    static const unsigned width = detect_width();
    return width < width_limit ? width : width_limit;
}

void aes_wide_limit_blocks(unsigned limit) { width_limit = limit; }

struct wide_tables {
    uint8_t shift_rows[16], inv_shift_rows[16], rot1[16], rot2[16];
};

static constexpr wide_tables make_tables()
{
    wide_tables t{};
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            t.shift_rows[4 * c + r] = (uint8_t)(4 * ((c + r) % 4) + r);
            t.inv_shift_rows[4 * c + r] = (uint8_t)(4 * ((c + 4 - r) % 4) + r);
            t.rot1[4 * c + r] = (uint8_t)(4 * c + (r + 1) % 4);
            t.rot2[4 * c + r] = (uint8_t)(4 * c + (r + 2) % 4);
        }
    return t;
}
static constexpr wide_tables tables = make_tables();

namespace wide16 {
#define WIDE_TARGET __attribute__((target("avx2")))
typedef long long V __attribute__((vector_size(32)));
#define SPLAT64(v) (V{(v), (v), (v), (v)})
#define SHUFFLE(x, idx) ((V)_mm256_shuffle_epi8((__m256i)(x), (__m256i)(idx)))
#define SRLI(x, n) ((V)_mm256_srli_epi64((__m256i)(x), (n)))
#define SLLI(x, n) ((V)_mm256_slli_epi64((__m256i)(x), (n)))
#define BCAST128(p) ((V)_mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)(p))))
#define LOAD_LANES(in, k)                                                                          \
    ((V)_mm256_loadu2_m128i((const __m128i *)((in) + 16 * ((k) + 8)), (const __m128i *)((in) + 16 * (k))))
#define STORE_LANES(out, k, v)                                                                     \
    _mm256_storeu2_m128i((__m128i *)((out) + 16 * ((k) + 8)), (__m128i *)((out) + 16 * (k)), (__m256i)(v))
#include "aes-sw-wide-impl.h"
#undef SPLAT64
#undef SHUFFLE
#undef SRLI
#undef SLLI
#undef BCAST128
#undef LOAD_LANES
#undef STORE_LANES
#undef WIDE_TARGET
} // namespace wide16

// GCC 12's own AVX-512 headers trip this warning on their undefined-vector idiom.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace wide32 {
#define WIDE_TARGET __attribute__((target("avx512f,avx512bw")))
typedef long long V __attribute__((vector_size(64)));
#define SPLAT64(v) (V{(v), (v), (v), (v), (v), (v), (v), (v)})
#define SHUFFLE(x, idx) ((V)_mm512_shuffle_epi8((__m512i)(x), (__m512i)(idx)))
#define SRLI(x, n) ((V)_mm512_srli_epi64((__m512i)(x), (n)))
#define SLLI(x, n) ((V)_mm512_slli_epi64((__m512i)(x), (n)))
#define BCAST128(p) ((V)_mm512_broadcast_i32x4(_mm_loadu_si128((const __m128i *)(p))))
static AES_INLINE WIDE_TARGET V load_lanes(const uint8_t *in, int k)
{
    __m512i v = _mm512_castsi128_si512(_mm_loadu_si128((const __m128i *)(in + 16 * k)));
    v = _mm512_inserti32x4(v, _mm_loadu_si128((const __m128i *)(in + 16 * (k + 8))), 1);
    v = _mm512_inserti32x4(v, _mm_loadu_si128((const __m128i *)(in + 16 * (k + 16))), 2);
    v = _mm512_inserti32x4(v, _mm_loadu_si128((const __m128i *)(in + 16 * (k + 24))), 3);
    return (V)v;
}
static AES_INLINE WIDE_TARGET void store_lanes(uint8_t *out, int k, V x)
{
    __m512i v = (__m512i)x;
    _mm_storeu_si128((__m128i *)(out + 16 * k), _mm512_extracti32x4_epi32(v, 0));
    _mm_storeu_si128((__m128i *)(out + 16 * (k + 8)), _mm512_extracti32x4_epi32(v, 1));
    _mm_storeu_si128((__m128i *)(out + 16 * (k + 16)), _mm512_extracti32x4_epi32(v, 2));
    _mm_storeu_si128((__m128i *)(out + 16 * (k + 24)), _mm512_extracti32x4_epi32(v, 3));
}
#define LOAD_LANES(in, k) load_lanes((in), (k))
#define STORE_LANES(out, k, v) store_lanes((out), (k), (v))
#include "aes-sw-wide-impl.h"
#undef SPLAT64
#undef SHUFFLE
#undef SRLI
#undef SLLI
#undef BCAST128
#undef LOAD_LANES
#undef STORE_LANES
#undef WIDE_TARGET
} // namespace wide32
#pragma GCC diagnostic pop

void aes_wide_encrypt(uint8_t *out, const uint8_t *in, const uint8_t (*rk)[8][16], unsigned rounds)
{
    if (aes_wide_blocks() == 32)
        wide32::encrypt(out, in, rk, rounds);
    else
        wide16::encrypt(out, in, rk, rounds);
}

void aes_wide_decrypt(uint8_t *out, const uint8_t *in, const uint8_t (*rk)[8][16], unsigned rounds)
{
    if (aes_wide_blocks() == 32)
        wide32::decrypt(out, in, rk, rounds);
    else
        wide16::decrypt(out, in, rk, rounds);
}

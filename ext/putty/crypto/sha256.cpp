// SHA-256 (FIPS 180-4): a portable implementation and, ahead of it in the
// selector, one using the processor's SHA extensions where present.
#include "sha_common.h"

#include <cpuid.h>
#include <immintrin.h>

static const uint32_t sha256_initial_state[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

alignas(16) static const uint32_t sha256_round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

static inline uint32_t ror32(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#define SHA256_CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define SHA256_MAJ(x, y, z) (((x) & (y)) | ((z) & ((x) | (y))))
#define SHA256_BSIG0(x) (ror32((x), 2) ^ ror32((x), 13) ^ ror32((x), 22))
#define SHA256_BSIG1(x) (ror32((x), 6) ^ ror32((x), 11) ^ ror32((x), 25))
#define SHA256_SSIG0(x) (ror32((x), 7) ^ ror32((x), 18) ^ ((x) >> 3))
#define SHA256_SSIG1(x) (ror32((x), 17) ^ ror32((x), 19) ^ ((x) >> 10))

// The eight working variables rotate by renaming instead of moving.
#define SHA256_ROUND(t, a, b, c, d, e, f, g, h)                                                    \
    do {                                                                                           \
        uint32_t t1 = h + SHA256_BSIG1(e) + SHA256_CH(e, f, g) + sha256_round_constants[t] + w[t]; \
        uint32_t t2 = SHA256_BSIG0(a) + SHA256_MAJ(a, b, c);                                       \
        d += t1;                                                                                   \
        h = t1 + t2;                                                                               \
    } while (0)

static void sha256_sw_block_one(uint32_t *core, const unsigned char *block)
{
    uint32_t w[64];
    for (int t = 0; t < 16; t++)
        w[t] = GET_32BIT_MSB_FIRST(block + 4 * t);
    for (int t = 16; t < 64; t++)
        w[t] = SHA256_SSIG1(w[t - 2]) + w[t - 7] + SHA256_SSIG0(w[t - 15]) + w[t - 16];

    uint32_t a = core[0], b = core[1], c = core[2], d = core[3];
    uint32_t e = core[4], f = core[5], g = core[6], h = core[7];
    for (int t = 0; t < 64; t += 8) {
        SHA256_ROUND(t + 0, a, b, c, d, e, f, g, h);
        SHA256_ROUND(t + 1, h, a, b, c, d, e, f, g);
        SHA256_ROUND(t + 2, g, h, a, b, c, d, e, f);
        SHA256_ROUND(t + 3, f, g, h, a, b, c, d, e);
        SHA256_ROUND(t + 4, e, f, g, h, a, b, c, d);
        SHA256_ROUND(t + 5, d, e, f, g, h, a, b, c);
        SHA256_ROUND(t + 6, c, d, e, f, g, h, a, b);
        SHA256_ROUND(t + 7, b, c, d, e, f, g, h, a);
    }
    core[0] += a, core[1] += b, core[2] += c, core[3] += d;
    core[4] += e, core[5] += f, core[6] += g, core[7] += h;
    smemclr(w, sizeof(w));
}

static void sha256_sw_blocks(uint32_t *core, const unsigned char *blocks, size_t n)
{
    for (; n > 0; n--, blocks += 64)
        sha256_sw_block_one(core, blocks);
}

// The state is kept as the standard's eight words; the accelerated block
// function rearranges it into the instructions' ABEF/CDGH form once per call.
__attribute__((target("sha,sse4.1,ssse3"))) static void sha256_ni_blocks(uint32_t *core,
                                                                           const unsigned char *block,
                                                                           size_t nblocks)
{
    const __m128i bswap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128((const __m128i *)core);
    __m128i hgfe = _mm_loadu_si128((const __m128i *)(core + 4));
    __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    __m128i m[4];
    for (; nblocks > 0; nblocks--, block += 64) {
        const __m128i abef_save = abef, cdgh_save = cdgh;
        for (int i = 0; i < 4; i++)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(block + 16 * i)), bswap);

#pragma GCC unroll 16
        for (int g = 0; g < 16; g++) {
            __m128i msg = _mm_add_epi32(m[g & 3],
                                        _mm_load_si128((const __m128i *)(sha256_round_constants + 4 * g)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, msg);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(msg, 0x0E));
            if (g < 12) {
                __m128i w7 = _mm_alignr_epi8(m[(g + 3) & 3], m[(g + 2) & 3], 4);
                __m128i t = _mm_add_epi32(_mm_sha256msg1_epu32(m[g & 3], m[(g + 1) & 3]), w7);
                m[g & 3] = _mm_sha256msg2_epu32(t, m[(g + 3) & 3]);
            }
        }

        abef = _mm_add_epi32(abef, abef_save);
        cdgh = _mm_add_epi32(cdgh, cdgh_save);
    }
    __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128((__m128i *)core, _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128((__m128i *)(core + 4), _mm_alignr_epi8(dchg, feba, 8));
    for (int i = 0; i < 4; i++)
        m[i] = _mm_setzero_si128();
    smemclr(m, sizeof(m));
}

bool cpu_has_sha_ni(void)
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & (1u << 29));
}

typedef sha_object<uint32_t, 8, 64> sha256_state;

template <void (*BLOCKS)(uint32_t *, const unsigned char *, size_t)> struct sha256_impl {
    static void block_write(sha256_state *s, const unsigned char *data, size_t len)
    {
        while (len > 0) {
            if (s->used == 0 && len >= 64) {
                // Whole blocks straight from the input, without a copy.
                size_t n = len / 64;
                BLOCKS(s->h, data, n);
                s->lenlo += 64 * n;
                data += 64 * n;
                len -= 64 * n;
                continue;
            }
            size_t chunk = 64 - s->used;
            if (chunk > len)
                chunk = len;
            memcpy(s->block + s->used, data, chunk);
            s->used += chunk;
            s->lenlo += chunk;
            data += chunk;
            len -= chunk;
            if (s->used == 64) {
                s->used = 0;
                BLOCKS(s->h, s->block, 1);
            }
        }
    }
    static void write(BinarySink *bs, const void *data, size_t len)
    {
        block_write(BinarySink_DOWNCAST(bs, sha256_state), (const unsigned char *)data, len);
    }
    static ssh_hash *make(const ssh_hashalg *alg)
    {
        sha256_state *s = snew(sha256_state);
        s->hash.vt = alg;
        BinarySink_INIT(s, write);
        BinarySink_DELEGATE_INIT(&s->hash, s);
        return &s->hash;
    }
    static void reset(ssh_hash *hash)
    {
        sha256_state *s = sha_from_hash<sha256_state>(hash);
        memcpy(s->h, sha256_initial_state, sizeof(s->h));
        s->used = 0;
        s->lenhi = s->lenlo = 0;
    }
    static void copyfrom(ssh_hash *hcopy, ssh_hash *horig)
    {
        sha256_state *copy = sha_from_hash<sha256_state>(hcopy);
        *copy = *sha_from_hash<sha256_state>(horig);
        BinarySink_INIT(copy, write);
        BinarySink_DELEGATE_INIT(&copy->hash, copy);
    }
    static void free(ssh_hash *hash)
    {
        sha256_state *s = sha_from_hash<sha256_state>(hash);
        smemclr(s, sizeof(*s));
        sfree(s);
    }
    // The final padding, through the same block-write step as the data.
    static void block_pad(sha256_state *s)
    {
        uint64_t bits = s->lenlo << 3;
        size_t pad = (55 - s->used) & 63;
        unsigned char buf[64 + 8];
        buf[0] = 0x80;
        memset(buf + 1, 0, pad);
        PUT_64BIT_MSB_FIRST(buf + 1 + pad, bits);
        block_write(s, buf, 1 + pad + 8);
        assert(s->used == 0 && "Should have exactly hit a block boundary");
    }
    static void digest(ssh_hash *hash, unsigned char *out)
    {
        sha256_state *s = sha_from_hash<sha256_state>(hash);
        block_pad(s);
        for (int i = 0; i < 8; i++)
            PUT_32BIT_MSB_FIRST(out + 4 * i, s->h[i]);
    }
};

typedef sha256_impl<sha256_sw_blocks> sha256_sw;
typedef sha256_impl<sha256_ni_blocks> sha256_ni;

// The portable implementation's operations under their own names.
static constexpr auto sha256_block_write = sha256_sw::block_write;
static constexpr auto sha256_block_pad = sha256_sw::block_pad;
static constexpr auto sha256_sw_write = sha256_sw::write;
static constexpr auto sha256_sw_new = sha256_sw::make;
static constexpr auto sha256_sw_reset = sha256_sw::reset;
static constexpr auto sha256_sw_copyfrom = sha256_sw::copyfrom;
static constexpr auto sha256_sw_digest = sha256_sw::digest;
static constexpr auto sha256_sw_free = sha256_sw::free;

static bool sha256_sw_available(void) { return true; }

static hash_availability_cache sha256_sw_extra_mut, sha256_ni_extra_mut;
static const sha_impl_extra sha256_sw_extra = {nullptr, sha256_sw_available, &sha256_sw_extra_mut};
static const sha_impl_extra sha256_ni_extra = {nullptr, cpu_has_sha_ni, &sha256_ni_extra_mut};

const ssh_hashalg ssh_sha256_sw = {
    .new_ = sha256_sw_new,
    .reset = sha256_sw_reset,
    .copyfrom = sha256_sw_copyfrom,
    .digest = sha256_sw_digest,
    .free = sha256_sw_free,
    .hlen = 32,
    .blocklen = 64,
    .text_basename = "SHA-256",
    .annotation = "unaccelerated",
    .text_name = "SHA-256 (unaccelerated)",
    .extra = &sha256_sw_extra,
};

const ssh_hashalg ssh_sha256_ni = {
    .new_ = sha256_ni::make,
    .reset = sha256_ni::reset,
    .copyfrom = sha256_ni::copyfrom,
    .digest = sha256_ni::digest,
    .free = sha256_ni::free,
    .hlen = 32,
    .blocklen = 64,
    .text_basename = "SHA-256",
    .annotation = "SHA-NI accelerated",
    .text_name = "SHA-256 (SHA-NI accelerated)",
    .extra = &sha256_ni_extra,
};

static const ssh_hashalg *const real_sha256_algs[] = {&ssh_sha256_ni, &ssh_sha256_sw, nullptr};

static ssh_hash *sha256_select(const ssh_hashalg *)
{
    ssh_hash *h = sha_select_from(real_sha256_algs);
    assert(h && "sha256_select ran off the end of its list");
    return h;
}

const ssh_hashalg ssh_sha256 = {
    .new_ = sha256_select,
    .reset = nullptr,
    .copyfrom = nullptr,
    .digest = nullptr,
    .free = nullptr,
    .hlen = 32,
    .blocklen = 64,
    .text_basename = "SHA-256",
    .annotation = "dummy selector vtable",
    .text_name = "SHA-256 (dummy selector vtable)",
    .extra = nullptr,
};

// SHAKE256 (FIPS 202) with a fixed 114-byte output.
#include "putty/ssh.h"

#include <cassert>

static const uint64_t round_constants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL,
};

// Rotation of lane (x, y) in the rho step.
static const unsigned rotation_counts[5][5] = {
    {0, 36, 3, 41, 18}, {1, 44, 10, 45, 2}, {62, 6, 43, 15, 61}, {28, 55, 25, 21, 56},
    {27, 20, 39, 8, 14},
};

static inline uint64_t rol64(uint64_t x, unsigned n) { return n ? (x << n) | (x >> (64 - n)) : x; }

// Lanes indexed [x][y].
static void keccak_f(uint64_t A[5][5])
{
    for (int round = 0; round < 24; round++) {
        uint64_t C[5], D[5], B[5][5];
        for (int x = 0; x < 5; x++)
            C[x] = A[x][0] ^ A[x][1] ^ A[x][2] ^ A[x][3] ^ A[x][4];
        for (int x = 0; x < 5; x++)
            D[x] = C[(x + 4) % 5] ^ rol64(C[(x + 1) % 5], 1);
        for (int x = 0; x < 5; x++)
            for (int y = 0; y < 5; y++)
                A[x][y] ^= D[x];
        // rho and pi: B[y][2x + 3y] = rot(A[x][y])
        for (int x = 0; x < 5; x++)
            for (int y = 0; y < 5; y++)
                B[y][(2 * x + 3 * y) % 5] = rol64(A[x][y], rotation_counts[x][y]);
        // chi
        for (int x = 0; x < 5; x++)
            for (int y = 0; y < 5; y++)
                A[x][y] = B[x][y] ^ (~B[(x + 1) % 5][y] & B[(x + 2) % 5][y]);
        A[0][0] ^= round_constants[round];
        smemclr(B, sizeof(B));
        smemclr(C, sizeof(C));
        smemclr(D, sizeof(D));
    }
}

struct keccak_state {
    uint64_t A[5][5];
    unsigned char bytes[25 * 8];
    unsigned char first_pad_byte;
    size_t bytes_got, bytes_wanted, hash_bytes;
};

struct keccak_hash {
    keccak_state state;
    BinarySink_IMPLEMENTATION;
    ssh_hash hash;
};

static keccak_hash *keccak_from_hash(ssh_hash *hash)
{
    return (keccak_hash *)((char *)hash - offsetof(keccak_hash, hash));
}

static void keccak_accumulate(keccak_state *s, const void *vdata, size_t len)
{
    const unsigned char *data = (const unsigned char *)vdata;
    while (len > 0) {
        size_t chunk = s->bytes_wanted - s->bytes_got;
        if (chunk > len)
            chunk = len;
        memcpy(s->bytes + s->bytes_got, data, chunk);
        s->bytes_got += chunk;
        data += chunk;
        len -= chunk;
        if (s->bytes_got == s->bytes_wanted) {
            for (size_t i = 0; i < s->bytes_wanted / 8; i++)
                s->A[i % 5][i / 5] ^= GET_64BIT_LSB_FIRST(s->bytes + 8 * i);
            keccak_f(s->A);
            s->bytes_got = 0;
        }
    }
}

static void keccak_BinarySink_write(BinarySink *bs, const void *data, size_t len)
{
    keccak_accumulate(&BinarySink_DOWNCAST(bs, keccak_hash)->state, data, len);
}

static void shake256_reset(ssh_hash *hash)
{
    keccak_state *s = &keccak_from_hash(hash)->state;
    memset(s->A, 0, sizeof(s->A));
    s->first_pad_byte = 0x1F;
    s->bytes_wanted = 136;
    s->hash_bytes = hash->vt->hlen;
    s->bytes_got = 0;
}

static ssh_hash *keccak_new(const ssh_hashalg *alg)
{
    keccak_hash *kh = snew(keccak_hash);
    kh->hash.vt = alg;
    BinarySink_INIT(kh, keccak_BinarySink_write);
    BinarySink_DELEGATE_INIT(&kh->hash, kh);
    alg->reset(&kh->hash);
    return &kh->hash;
}

static void keccak_copyfrom(ssh_hash *hcopy, ssh_hash *horig)
{
    keccak_from_hash(hcopy)->state = keccak_from_hash(horig)->state;
}

static void keccak_free(ssh_hash *hash)
{
    keccak_hash *kh = keccak_from_hash(hash);
    smemclr(kh, sizeof(*kh));
    sfree(kh);
}

static void keccak_digest(ssh_hash *hash, unsigned char *out)
{
    keccak_state *s = &keccak_from_hash(hash)->state;
    size_t padlen = s->bytes_wanted - s->bytes_got;
    if (padlen == 0)
        padlen = s->bytes_wanted;
    unsigned char padding[200];
    memset(padding, 0, padlen);
    padding[0] |= s->first_pad_byte;
    padding[padlen - 1] |= 0x80;
    keccak_accumulate(s, padding, padlen);
    smemclr(padding, sizeof(padding));

    assert(s->hash_bytes <= s->bytes_wanted);
    for (size_t i = 0; i < s->hash_bytes; i++) {
        size_t lane = i / 8;
        out[i] = (unsigned char)(s->A[lane % 5][lane / 5] >> (8 * (i % 8)));
    }
}

const ssh_hashalg ssh_shake256_114bytes = {
    .new_ = keccak_new,
    .reset = shake256_reset,
    .copyfrom = keccak_copyfrom,
    .digest = keccak_digest,
    .free = keccak_free,
    .hlen = 114,
    .blocklen = 0,
    .text_basename = "SHAKE256",
    .annotation = nullptr,
    .text_name = "SHAKE256",
    .extra = nullptr,
};

#include "adt/adt_xxhash.h"

#include <cstring>

namespace adt {

namespace {

constexpr uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t P5 = 0x27D4EB2F165667C5ULL;

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t read64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline uint32_t read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t round(uint64_t acc, uint64_t input)
{
    acc += input * P2;
    acc = rotl(acc, 31);
    return acc * P1;
}

inline uint64_t mergeRound(uint64_t acc, uint64_t val)
{
    acc ^= round(0, val);
    return acc * P1 + P4;
}

inline uint64_t avalanche(uint64_t h)
{
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

// Consumes whole 32-byte stripes; returns the pointer past the last one.
inline const uint8_t* stripes(uint64_t v[4], const uint8_t* p, const uint8_t* limit)
{
    uint64_t v1 = v[0], v2 = v[1], v3 = v[2], v4 = v[3];
    while (p + 32 <= limit) {
        v1 = round(v1, read64(p));
        v2 = round(v2, read64(p + 8));
        v3 = round(v3, read64(p + 16));
        v4 = round(v4, read64(p + 24));
        p += 32;
    }
    v[0] = v1; v[1] = v2; v[2] = v3; v[3] = v4;
    return p;
}

inline uint64_t converge(const uint64_t v[4])
{
    uint64_t h = rotl(v[0], 1) + rotl(v[1], 7) + rotl(v[2], 12) + rotl(v[3], 18);
    h = mergeRound(h, v[0]);
    h = mergeRound(h, v[1]);
    h = mergeRound(h, v[2]);
    h = mergeRound(h, v[3]);
    return h;
}

inline uint64_t tail(uint64_t h, const uint8_t* p, size_t len)
{
    while (len >= 8) {
        h ^= round(0, read64(p));
        h = rotl(h, 27) * P1 + P4;
        p += 8;
        len -= 8;
    }
    if (len >= 4) {
        h ^= uint64_t(read32(p)) * P1;
        h = rotl(h, 23) * P2 + P3;
        p += 4;
        len -= 4;
    }
    while (len > 0) {
        h ^= uint64_t(*p) * P5;
        h = rotl(h, 11) * P1;
        ++p;
        --len;
    }
    return h;
}

inline void seedAccumulators(uint64_t v[4])
{
    v[0] = P1 + P2;
    v[1] = P2;
    v[2] = 0;
    v[3] = 0 - P1;
}

} // namespace

void XXHash::reset()
{
    std::memset(&_state, 0, sizeof _state);
    seedAccumulators(_state.v);
}

void XXHash::add(const void* data, size_t size) const
{
    if (size == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint8_t* const end = p + size;
    State& s = _state;
    s.totalLen += size;
    uint8_t* mem = reinterpret_cast<uint8_t*>(s.mem64);

    if (s.memsize + size < 32) {
        std::memcpy(mem + s.memsize, p, size);
        s.memsize += uint32_t(size);
        return;
    }
    if (s.memsize) {
        size_t fill = 32 - s.memsize;
        std::memcpy(mem + s.memsize, p, fill);
        stripes(s.v, mem, mem + 32);
        p += fill;
        s.memsize = 0;
    }
    p = stripes(s.v, p, end);
    if (p < end) {
        std::memcpy(mem, p, size_t(end - p));
        s.memsize = uint32_t(end - p);
    }
}

void XXHash::addScalar(const void* v, unsigned n) const
{
    State& s = _state;
    if (s.memsize + n <= 32) {
        // Scalars go into the block; a full block is processed at once.
        std::memcpy(reinterpret_cast<uint8_t*>(s.mem64) + s.memsize, v, n);
        s.memsize += n;
        s.totalLen += n;
        if (s.memsize == 32) {
            uint8_t* mem = reinterpret_cast<uint8_t*>(s.mem64);
            stripes(s.v, mem, mem + 32);
            s.memsize = 0;
        }
        return;
    }
    add(v, n);
}

uint64_t XXHash::digest() const
{
    const State& s = _state;
    uint64_t h;
    if (s.totalLen >= 32)
        h = converge(s.v);
    else
        h = P5;
    h += s.totalLen;
    return avalanche(tail(h, reinterpret_cast<const uint8_t*>(s.mem64), s.memsize));
}

uint64_t XXHash::digest(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t h;
    if (size >= 32) {
        uint64_t v[4];
        seedAccumulators(v);
        p = stripes(v, p, p + size);
        h = converge(v);
    } else {
        h = P5;
    }
    h += size;
    const uint8_t* end = static_cast<const uint8_t*>(data) + size;
    return avalanche(tail(h, p, size_t(end - p)));
}

uint64_t XXHash::digest8(uint8_t v)
{
    uint64_t h = P5 + 1;
    h ^= uint64_t(v) * P5;
    h = rotl(h, 11) * P1;
    return avalanche(h);
}

uint64_t XXHash::digest16(uint16_t v)
{
    uint64_t h = P5 + 2;
    h ^= uint64_t(v & 0xFF) * P5;
    h = rotl(h, 11) * P1;
    h ^= uint64_t(v >> 8) * P5;
    h = rotl(h, 11) * P1;
    return avalanche(h);
}

uint64_t XXHash::digest32(uint32_t v)
{
    uint64_t h = P5 + 4;
    h ^= uint64_t(v) * P1;
    h = rotl(h, 23) * P2 + P3;
    return avalanche(h);
}

uint64_t XXHash::digest64(uint64_t v)
{
    uint64_t h = P5 + 8;
    h ^= round(0, v);
    h = rotl(h, 27) * P1 + P4;
    return avalanche(h);
}

uint64_t XXHash::digest(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return digest64(bits);
}

} // namespace adt

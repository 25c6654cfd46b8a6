#pragma once

#include <cstddef>
#include <cstdint>

namespace adt {

// 64-bit non-cryptographic hash (XXH64, seed 0). Keys built from many values
// of different types are fed through one object; single values use the
// static forms. Values hash as their native little-endian bytes, so a value
// and its unsigned counterpart of the same width hash alike.
class XXHash {
public:
    XXHash() { reset(); }
    XXHash(const XXHash&) = default;
    XXHash& operator=(const XXHash&) = default;

    void add(const void* data, size_t size) const;
    void add(signed char v) const { addScalar(&v, 1); }
    void add(unsigned char v) const { addScalar(&v, 1); }
    void add(short v) const { addScalar(&v, 2); }
    void add(unsigned short v) const { addScalar(&v, 2); }
    void add(int v) const { addScalar(&v, 4); }
    void add(unsigned int v) const { addScalar(&v, 4); }
    void add(long v) const { addScalar(&v, 8); }
    void add(unsigned long v) const { addScalar(&v, 8); }
    void add(double v) const { addScalar(&v, 8); }

    uint64_t digest() const;

    static uint64_t digest(const void* data, size_t size);
    static uint64_t digest(signed char v) { return digest8(uint8_t(v)); }
    static uint64_t digest(unsigned char v) { return digest8(v); }
    static uint64_t digest(short v) { return digest16(uint16_t(v)); }
    static uint64_t digest(unsigned short v) { return digest16(v); }
    static uint64_t digest(int v) { return digest32(uint32_t(v)); }
    static uint64_t digest(unsigned int v) { return digest32(v); }
    static uint64_t digest(long v) { return digest64(uint64_t(v)); }
    static uint64_t digest(unsigned long v) { return digest64(v); }
    static uint64_t digest(double v);

private:
    static_assert(sizeof(short) == 2 && sizeof(int) == 4 && sizeof(long) == 8 && sizeof(double) == 8);

    // The streaming state, laid out as the published XXH64 state (88 bytes).
    // Adding is logically const: the object stands for a hash under construction.
    struct State {
        uint64_t totalLen;
        uint64_t v[4];
        uint64_t mem64[4];
        uint32_t memsize;
        uint32_t reserved32;
        uint64_t reserved64;
    };
    static_assert(sizeof(State) == 88);

    void reset();
    void addScalar(const void* p, unsigned n) const;

    static uint64_t digest8(uint8_t v);
    static uint64_t digest16(uint16_t v);
    static uint64_t digest32(uint32_t v);
    static uint64_t digest64(uint64_t v);

    mutable State _state;
};

} // namespace adt

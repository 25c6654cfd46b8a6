// CRC-32 with the reflected polynomial 0xEDB88320, without a lookup table:
// the 4-bit step value is a carry-less product computed by multiplication.
#include "putty/ssh.h"

// T(n) = n (carry-less) * 0x1DB71064 for a 4-bit n: each multiplier's set
// bits lie at least four places apart, so no product carries.
static inline uint32_t crc_nibble_step(uint32_t n)
{
    return (n * 0x11111044u) ^ (n * 0x08840020u) ^ (n * 0x04220000u);
}

uint32_t crc32_update(uint32_t crc, const void *vdata, size_t len)
{
    const uint8_t *data = (const uint8_t *)vdata;
    for (size_t i = 0; i < len; i++) {
        crc ^= data[i];
        crc = (crc >> 4) ^ crc_nibble_step(crc & 0xF);
        crc = (crc >> 4) ^ crc_nibble_step(crc & 0xF);
    }
    return crc;
}

uint32_t crc32_ssh1(const void *data, size_t len) { return crc32_update(0, data, len); }

uint32_t crc32_rfc1662(const void *data, size_t len) { return ~crc32_update(0xFFFFFFFF, data, len); }

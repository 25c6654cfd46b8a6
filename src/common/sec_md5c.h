#pragma once
// MD5 (RFC 1321) with the interface of its reference code, over the one MD5 core of the
// crypto library. Used by the proxy digest authentication, the script MD5 object and the
// text helpers that name things by their digest.

#include "putty/ssh.h"

#include <cstdint>

constexpr unsigned MD5_HASH_LEN = 16;

// The chaining words, the message length and the pending block live in the crypto core's
// state; the context is plain data and may be copied to fork a digest.
struct MD5_CTX {
    MD5Core core;
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length);
// Writes the 16-byte digest, then clears the whole context.
void MD5Final(unsigned char digest[16], MD5_CTX* context);
// One compression step over a 64-byte block.
void MD5Transform(uint32_t state[4], const unsigned char block[64]);

namespace security {

// The digest as 32 lower-case hexadecimal digits, without a terminating NUL.
void MD5HashToHex(const unsigned char* hash, unsigned char* out, unsigned long bufSize);

} // namespace security
